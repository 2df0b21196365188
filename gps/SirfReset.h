#pragma once
// The SiRF receiver reset: NMEA input message 104 (initialise data source) with reset
// configuration 4, written once through a write-only port.

#include <array>

#include "wintypes.h"

// The sender's scratch message; bytes past 63 are dropped.
class NmeaCommandPort {
public:
    void Append(const char* text);
    void AppendByte(char c);
    // Opens "COM<port>:", configures it and writes the message once; silent on failure.
    void Send(unsigned portNumber, DWORD baud);
    const char* Message() const { return m_message.data(); }
    size_t Length() const { return m_length; }

private:
    std::array<char, 64> m_message{};
    size_t m_length = 0;
    HANDLE m_port = INVALID_HANDLE_VALUE;
};

// CR LF "$PSRF104,0,0,0,96000,237759,922,12,4*" checksum CR LF; the message it builds is
// returned through `message` when given (tests).
void SendSirfColdStart(unsigned portNumber, DWORD configuredBaud, NmeaCommandPort* message = nullptr);
