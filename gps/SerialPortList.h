#pragma once
// The device's serial ports as the driver registry lists them.

#include <array>

#include "wintypes.h"

struct SerialPortEntry {
    BYTE kind;  // 1 from "Drivers\Active", 0 from "Drivers\BuiltIn"
    BYTE portNumber;
    WCHAR label[64];  // 63 used
};

class SerialPortList {
public:
    static constexpr size_t kCapacity = 16;

    SerialPortList() = default;
    virtual ~SerialPortList() = default;

    void Refresh();
    // 1, or 0 when the label is already listed (letter case ignored) or the list is full.
    int Add(BYTE kind, BYTE portNumber, const WCHAR* label);
    const SerialPortEntry* FindByLabel(const WCHAR* label) const;
    size_t Count() const { return m_count; }
    const SerialPortEntry* Entry(size_t index) const { return index < m_count ? &m_entries[index] : nullptr; }

private:
    void ScanActive();
    void ScanBuiltIn();

    std::array<SerialPortEntry, kCapacity> m_entries{};
    BYTE m_count = 0;
};
