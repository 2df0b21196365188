/*
 * Gathers one NMEA command with its checksum in a small buffer and writes it to a port opened just
 * for that write. The buffer is not emptied before or after sending, so text already in a message
 * passed by the caller goes out first.
 */
#include "gps/SirfReset.h"

#include "gps/SerialPortConfig.h"
#include "wincomm.h"
#include "winfile.h"

void NmeaCommandPort::AppendByte(char c) {
    // The last byte is never written, so Message() stays zero-terminated.
    if (m_length < m_message.size() - 1) m_message[m_length++] = c;
}

void NmeaCommandPort::Append(const char* text) {
    for (; *text; ++text) AppendByte(*text);
}

void NmeaCommandPort::Send(unsigned portNumber, DWORD baud) {
    WCHAR name[16];
    FormatPortName(name, 16, portNumber);
    m_port = CreateFileW(name, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (m_port == INVALID_HANDLE_VALUE) return;
    SetupComm(m_port, 2048, 2048);
    ConfigureBlockingPort(m_port, baud);
    DWORD written = 0;
    WriteFile(m_port, m_message.data(), static_cast<DWORD>(m_length), &written, nullptr);
    CloseHandle(m_port);
    m_port = INVALID_HANDLE_VALUE;
}

void SendSirfColdStart(unsigned portNumber, DWORD configuredBaud, NmeaCommandPort* message) {
    static constexpr char kBody[] = "$PSRF104,0,0,0,96000,237759,922,12,4*";
    NmeaCommandPort local;
    NmeaCommandPort& port = message ? *message : local;
    port.Append("\r\n");
    port.Append(kBody);
    BYTE sum = 0;
    // The checksum leaves out both '$' and '*'. For this body it is 0x2E, sent as the characters
    // "2E".
    for (const char* c = kBody + 1; *c && *c != '*'; ++c) sum ^= static_cast<BYTE>(*c);
    auto hex = [](int nibble) { return static_cast<char>(nibble < 10 ? '0' + nibble : 'A' + nibble - 10); };
    port.AppendByte(hex(sum >> 4));
    port.AppendByte(hex(sum & 0x0F));
    port.Append("\r\n");
    port.Send(portNumber, ValidateBaudRate(configuredBaud));
}
