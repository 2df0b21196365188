#pragma once
// A GPS receiver on a serial port: collects the port's bytes into sentences, decodes them and
// publishes the fix record once per RMC.

#include <array>
#include <atomic>

#include "gps/EventSerialPort.h"
#include "gps/GpsFix.h"
#include "gps/NmeaDecoder.h"
#include "gps/PolledSerialPort.h"

class SharedRwLock;

using GpsFixCallback = void (*)(const GpsFix* fix, void* user);
using GpsSentenceCallback = void (*)(const char* text, DWORD length, void* user);

class GpsReceiver : public NmeaDecoder {
public:
    static constexpr size_t kSentenceCapacity = 1024;
    // A line longer than this without CR or LF is offered to the decoder as it stands.
    static constexpr size_t kMaxLine = 512;

    GpsReceiver();
    ~GpsReceiver() override;

    // The owner sets the port number and the baud rate first. 1 or 0.
    int Open(int polled);
    int Close();
    bool IsOpen() const;

    // On the port's reader thread; also feeds recorded bytes from memory.
    void FeedByte(BYTE byte);
    // The ports' byte callback: ignores bytes while neither port is open.
    static void OnBytes(const BYTE* bytes, DWORD count, void* user);

    // Set before Open; called on the reader thread.
    GpsFixCallback m_fixCallback = nullptr;
    void* m_fixUser = nullptr;
    // May also be changed while the port is open, from another thread: install the user value
    // first and the callback after it, remove the callback first. A callback that runs while
    // they change may see a null user value.
    std::atomic<GpsSentenceCallback> m_sentenceCallback{nullptr};
    std::atomic<void*> m_sentenceUser{nullptr};
    BYTE m_portNumber = 0;
    DWORD m_baud = 4800;
    // When set, the published record is replaced under its write side; readers of the record
    // on other threads take the read side.
    SharedRwLock* m_publishLock = nullptr;

    // The record published at the last RMC.
    const GpsFix& Published() const { return m_published; }
    PolledSerialPort& Polled() { return m_polledPort; }
    bool IsEventPortOpen() const { return m_eventPort.IsOpen(); }
    bool IsPolledPortOpen() const { return m_polledPort.IsOpen(); }

private:
    void ClearFixes();

    GpsFix m_published{};
    EventSerialPort m_eventPort;
    PolledSerialPort m_polledPort;
    GpsFix m_scratch{};
    std::array<char, kSentenceCapacity> m_sentence{};
    size_t m_sentenceLength = 0;
};
