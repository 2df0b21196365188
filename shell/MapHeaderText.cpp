/*
 * Measures the field with WStrNLen first, so reading stops at fieldChars.
 */
#include "shell/MapHeaderText.h"

#include "wstr.h"

void CopyHeaderField(const WCHAR* field, size_t fieldChars, WCHAR* out, size_t capacity) {
    if (capacity == 0) return;
    WStrCopyN(out, capacity, field, WStrNLen(field, fieldChars));
}
