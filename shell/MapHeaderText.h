#pragma once
// Texts of the map header's fixed-size UTF-16 fields: a field need not end with a terminator,
// so it is copied up to its terminator or its end, never further.

#include <cstddef>

#include "wintypes.h"

void CopyHeaderField(const WCHAR* field, size_t fieldChars, WCHAR* out, size_t capacity);

template <size_t N>
void CopyHeaderField(const WCHAR (&field)[N], WCHAR* out, size_t capacity) {
    CopyHeaderField(field, N, out, capacity);
}
