#pragma once
// A GPS port read on EV_RXCHAR events: its reader thread waits for the event, drains the input
// queue and hands each byte to the callback.

#include <atomic>
#include <memory>

#include "wintypes.h"

using SerialByteCallback = void (*)(const BYTE* bytes, DWORD count, void* user);

class EventSerialPort {
public:
    EventSerialPort() = default;
    ~EventSerialPort();
    EventSerialPort(const EventSerialPort&) = delete;
    EventSerialPort& operator=(const EventSerialPort&) = delete;

    int Open(unsigned portNumber, DWORD baud);
    int StartReader(SerialByteCallback callback, void* user);
    void Close();
    bool IsOpen() const;

private:
    // Kept from the first open until destruction, so a reader never outlives what it reads.
    struct PortState {
        HANDLE port = INVALID_HANDLE_VALUE;
        std::atomic<bool> open{false};
        HANDLE events[2] = {nullptr, nullptr};
        std::atomic<DWORD> readerThreadId{0};
        HANDLE readerThread = nullptr;
        bool queuesSet = false;
    };
    struct ReaderStart {
        PortState* state;
        SerialByteCallback callback;
        void* user;
    };
    static DWORD ReaderThread(LPVOID start);
    static DWORD ReadQueued(PortState& state, BYTE* buffer, DWORD wanted);

    std::unique_ptr<PortState> m_state;
    ReaderStart m_start{};
};
