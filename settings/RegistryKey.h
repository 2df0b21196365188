#pragma once
// An owned registry key handle; closed by Close or the destructor.

#include "winreg.h"

class RegistryKey {
public:
    RegistryKey() = default;
    virtual ~RegistryKey();
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    // Error code (0 success). The key held before is closed only on success.
    LONG Open(HKEY root, LPCWSTR path, DWORD access = KEY_READ);
    LONG Create(HKEY root, LPCWSTR path, LPWSTR keyClass = nullptr, DWORD options = REG_OPTION_NON_VOLATILE,
                DWORD access = KEY_ALL_ACCESS, LPSECURITY_ATTRIBUTES security = nullptr,
                LPDWORD disposition = nullptr);
    // A 4-byte value; anything else (missing, another size) fails and leaves `value` as it was.
    LONG QueryDword(DWORD& value, LPCWSTR name) const;
    // `size` in bytes: the buffer's size in, the bytes read out. The buffer stays untouched when
    // the value is missing, is not a string or does not fit with its terminator.
    LONG QueryString(LPWSTR buffer, LPCWSTR name, DWORD& size) const;
    LONG SetDword(DWORD value, LPCWSTR name);
    // REG_SZ with the text's length in bytes including the terminator.
    LONG SetString(LPCWSTR text, LPCWSTR name);
    // The subkey name at `index` (at most capacity - 1 characters); ERROR_NO_MORE_ITEMS past the end.
    LONG EnumSubkey(DWORD index, LPWSTR name, DWORD capacity) const;
    void Close();

    HKEY Handle() const { return m_key; }
    bool IsOpen() const { return m_key != nullptr; }

private:
    HKEY m_key = nullptr;
};
