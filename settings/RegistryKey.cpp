/*
 * Wraps one registry handle and turns the raw registry calls into typed reads and writes that
 * return the system's error codes. Open or Create must succeed first; until then, and after Close,
 * the value and enumeration calls return ERROR_INVALID_HANDLE. Reads ask for type and size before
 * fetching data, and hand the result to the caller only once it has passed the checks.
 */
#include "settings/RegistryKey.h"

#include <vector>

#include "wstr.h"

RegistryKey::~RegistryKey() {
    Close();
}

LONG RegistryKey::Open(HKEY root, LPCWSTR path, DWORD access) {
    HKEY key = nullptr;
    LONG result = RegOpenKeyExW(root, path, 0, access, &key);
    if (result != ERROR_SUCCESS) return result;
    // The old handle is closed after the new one is open, so root may even be the handle held now.
    Close();
    m_key = key;
    return ERROR_SUCCESS;
}

LONG RegistryKey::Create(HKEY root, LPCWSTR path, LPWSTR keyClass, DWORD options, DWORD access,
                         LPSECURITY_ATTRIBUTES security, LPDWORD disposition) {
    HKEY key = nullptr;
    LONG result = RegCreateKeyExW(root, path, 0, keyClass, options, access, security, &key, disposition);
    if (result != ERROR_SUCCESS) return result;
    Close();
    m_key = key;
    return ERROR_SUCCESS;
}

LONG RegistryKey::QueryDword(DWORD& value, LPCWSTR name) const {
    if (m_key == nullptr) return ERROR_INVALID_HANDLE;
    DWORD type = REG_NONE;
    DWORD size = 0;
    LONG result = RegQueryValueExW(m_key, name, nullptr, &type, nullptr, &size);
    if (result != ERROR_SUCCESS) return result;
    // The size alone does not prove a DWORD: a one-character string also takes 4 bytes.
    if (type != REG_DWORD || size != sizeof(DWORD)) return ERROR_INVALID_DATA;
    DWORD read = 0;
    size = sizeof read;
    result = RegQueryValueExW(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(&read), &size);
    if (result == ERROR_SUCCESS) value = read;
    return result;
}

LONG RegistryKey::QueryString(LPWSTR buffer, LPCWSTR name, DWORD& size) const {
    if (m_key == nullptr) return ERROR_INVALID_HANDLE;
    if (buffer == nullptr) return ERROR_INVALID_PARAMETER;
    DWORD type = REG_NONE;
    DWORD stored = 0;
    LONG result = RegQueryValueExW(m_key, name, nullptr, &type, nullptr, &stored);
    if (result != ERROR_SUCCESS) return result;
    if (type != REG_SZ) return ERROR_INVALID_DATA;
    if (stored > size) return ERROR_MORE_DATA;
    // Read into a copy first: the caller's buffer changes only when the text and its
    // terminator fit.
    std::vector<WCHAR> text(stored / sizeof(WCHAR) + 1, 0);
    // The copy has one zeroed unit more than the stored data, so it ends in a zero even when the
    // value was stored without one.
    DWORD read = stored;
    result = RegQueryValueExW(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &read);
    if (result != ERROR_SUCCESS) return result;
    size_t length = WStrNLen(text.data(), read / sizeof(WCHAR));
    // Catches text stored without a terminator: 12 bytes holding 6 characters pass the first check
    // for a 12-byte buffer, but need 14 with the terminator.
    if ((length + 1) * sizeof(WCHAR) > size) return ERROR_MORE_DATA;
    for (size_t i = 0; i < length; ++i) buffer[i] = text[i];
    buffer[length] = 0;
    size = static_cast<DWORD>((length + 1) * sizeof(WCHAR));
    return ERROR_SUCCESS;
}

LONG RegistryKey::SetDword(DWORD value, LPCWSTR name) {
    if (m_key == nullptr) return ERROR_INVALID_HANDLE;
    return RegSetValueExW(m_key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

LONG RegistryKey::SetString(LPCWSTR text, LPCWSTR name) {
    if (m_key == nullptr) return ERROR_INVALID_HANDLE;
    if (text == nullptr) text = u"";
    DWORD bytes = static_cast<DWORD>((WStrLen(text) + 1) * sizeof(WCHAR));
    return RegSetValueExW(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes);
}

LONG RegistryKey::EnumSubkey(DWORD index, LPWSTR name, DWORD capacity) const {
    if (m_key == nullptr) return ERROR_INVALID_HANDLE;
    // The call overwrites this with the name's length, which is dropped here.
    DWORD length = capacity;
    return RegEnumKeyExW(m_key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
}

void RegistryKey::Close() {
    if (m_key != nullptr) {
        RegCloseKey(m_key);
        // Clearing the handle keeps the destructor from closing it a second time after Close.
        m_key = nullptr;
    }
}
