/*
 * Rebuilds a fixed-size table of COM ports from two registry branches. Refresh empties the table
 * and scans the active drivers before the built-in ones. Both scans end in Add, which refuses a
 * label already listed, so the active driver's entry wins a clash. FindByLabel and Entry return
 * pointers into the table itself, and the next Refresh overwrites what they point to.
 */
#include "gps/SerialPortList.h"

#include "winreg.h"
#include "wstr.h"

namespace {

// Calls `visit(subkey)` for each subkey of HKLM\<path> in enumeration order.
template <class Visit>
void ForEachSubkey(const WCHAR* path, Visit visit) {
    HKEY parent = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &parent) != ERROR_SUCCESS) return;
    for (DWORD i = 0;; ++i) {
        WCHAR name[64] = {};
        // The call replaces this with the length of the name it found, so it is set back to the
        // full capacity on each pass.
        DWORD length = 64;
        if (RegEnumKeyExW(parent, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        HKEY key = nullptr;
        // A subkey that cannot be opened is skipped, while a failed enumeration call ends the
        // walk.
        if (RegOpenKeyExW(parent, name, 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
        visit(key);
        RegCloseKey(key);
    }
    RegCloseKey(parent);
}

// A string value of at most capacity - 1 characters into a cleared buffer (missing: empty).
void ReadString(HKEY key, const WCHAR* name, WCHAR* out, size_t capacity) {
    for (size_t i = 0; i < capacity; ++i) out[i] = 0;
    // The size is in bytes and leaves out the last character, which stays zero as terminator: a
    // capacity of 64 allows 126 bytes.
    DWORD size = static_cast<DWORD>((capacity - 1) * sizeof(WCHAR));
    RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(out), &size);
}

}  // namespace

void SerialPortList::Refresh() {
    m_count = 0;
    m_entries.fill(SerialPortEntry{});
    ScanActive();
    ScanBuiltIn();
}

void SerialPortList::ScanActive() {
    ForEachSubkey(u"Drivers\\Active", [this](HKEY key) {
        WCHAR name[64], pnpId[64];
        ReadString(key, u"Name", name, 64);
        ReadString(key, u"PnpId", pnpId, 64);
        size_t idLength = WStrLen(pnpId);
        if (!WStrIPrefix(name, u"COM") || idLength <= 5) return;
        // The identifier ends in a 5-character instance suffix; the rest names the device.
        WCHAR label[64] = {};
        // With the suffix cut and hyphens replaced, "ABC-DEF-0001" gives the label "ABC_DEF". The
        // length test above keeps at least one character.
        WStrCopyN(label, 64, pnpId, idLength - 5);
        for (WCHAR* c = label; *c; ++c) {
            if (*c == u'-') *c = u'_';
        }
        Add(1, static_cast<BYTE>(WStrToLong(name + 3)), label);
    });
}

void SerialPortList::ScanBuiltIn() {
    ForEachSubkey(u"Drivers\\BuiltIn", [this](HKEY key) {
        // Stays 0 when the driver has no Index value, and the entry is then listed as port 0.
        DWORD index = 0;
        DWORD size = sizeof index;
        RegQueryValueExW(key, u"Index", nullptr, nullptr, reinterpret_cast<BYTE*>(&index), &size);
        WCHAR friendlyName[64], prefix[6];
        ReadString(key, u"FriendlyName", friendlyName, 64);
        ReadString(key, u"Prefix", prefix, 6);
        if (!WStrIPrefix(prefix, u"COM")) return;
        WCHAR label[64] = {};
        if (friendlyName[0]) {
            WStrCopy(label, 64, friendlyName);
        } else {
            WFormat(label, 64, u"COM%d:", static_cast<int>(index));
        }
        Add(0, static_cast<BYTE>(index), label);
    });
}

int SerialPortList::Add(BYTE kind, BYTE portNumber, const WCHAR* label) {
    if (m_count >= kCapacity || FindByLabel(label)) return 0;
    SerialPortEntry& entry = m_entries[m_count++];
    entry.kind = kind;
    entry.portNumber = portNumber;
    WStrCopy(entry.label, 64, label);
    return 1;
}

const SerialPortEntry* SerialPortList::FindByLabel(const WCHAR* label) const {
    for (size_t i = 0; i < m_count; ++i) {
        if (WStrICmp(m_entries[i].label, label) == 0) return &m_entries[i];
    }
    return nullptr;
}
