#pragma once
// One open serial port: a host tty opened non-blocking, with a wake-up descriptor that closing
// the handle signals, so a thread blocked in a read or an event wait returns at once.

#include <memory>
#include <mutex>
#include <string>

#include "core/KernelObject.h"
#include "wincomm.h"

namespace platform {

class SerialDevice : public KernelObject {
public:
    // Opens `hostPath` exclusively within the process; nullptr with the last error set.
    static std::shared_ptr<SerialDevice> Open(const std::string& hostPath, DWORD access);
    ~SerialDevice() override;

    BOOL Read(void* buffer, DWORD toRead, DWORD* read) override;
    BOOL Write(const void* buffer, DWORD toWrite, DWORD* written) override;
    void HandleClosed() override;

    BOOL Setup(DWORD inQueue, DWORD outQueue);
    BOOL Purge(DWORD flags);
    BOOL GetState(DCB& dcb);
    BOOL SetState(const DCB& dcb);
    BOOL GetTimeouts(COMMTIMEOUTS& timeouts);
    BOOL SetTimeouts(const COMMTIMEOUTS& timeouts);
    BOOL GetMask(DWORD& mask);
    BOOL SetMask(DWORD mask);
    BOOL WaitEvent(DWORD& mask);
    BOOL ClearError(DWORD* errors, COMSTAT* status);
    BOOL Escape(DWORD function);

private:
    struct WakeSignal;
    SerialDevice(int fd, int closeSignal, std::string hostPath, DWORD access);
    bool IsClosed();
    // Waits for input or a wake-up; returns 1 input, 0 time-out, -1 closed, -2 mask change.
    int WaitInput(long long milliseconds, const WakeSignal* maskChange);
    DWORD QueuedBytes();

    const int m_fd;
    const int m_closeSignal;  // eventfd, made readable once by HandleClosed
    const std::string m_hostPath;
    const DWORD m_access;
    std::mutex m_mutex;
    bool m_closed = false;
    bool m_hungUp = false;  // the far side went away: input then never arrives
    DWORD m_mask = 0;
    COMMTIMEOUTS m_timeouts{};
    DCB m_dcb{};
    std::shared_ptr<WakeSignal> m_maskChange;  // replaced, and signalled, by every SetMask
};

}  // namespace platform
