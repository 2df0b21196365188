#pragma once
// Small UTF-16 text helpers shared by every screen: fields of separator-delimited texts ("|"
// between a name and its alternative names, "," in lists), joined place names, number texts and
// a tolerant decimal reader. Texts are zero-terminated.

#include <cstddef>

#include "wintypes.h"

// Field n (from 0) of `text` split at `separator`. The first `capacity` characters of the output
// are zeroed and at most `capacity` characters copied, so a caller passes one less than its
// buffer to keep the result terminated.
void GetField(const WCHAR* text, WCHAR separator, int n, WCHAR* output, size_t capacity);
void GetFirstField(const WCHAR* text, WCHAR separator, WCHAR* output, size_t capacity);
// The first occurrence of `character` becomes the end of the text.
void CutAtChar(WCHAR* text, WCHAR character);
// Appends CR LF unless the text is empty or already ends with CR LF; `capacity` is the size of
// the text's buffer in characters, and nothing is appended when CR LF would not fit.
void AppendCrLf(WCHAR* text, size_t capacity);
// "first,second"; the first alone when both are equal; the second alone when the two together
// leave no room in `capacity` (the output buffer's size, terminator included); nothing when
// either is missing. The output is always terminated.
void JoinNames(const WCHAR* first, const WCHAR* second, WCHAR* output, size_t capacity);
// Formats a double with an 8-bit printf format and widens it: at most `capacity` characters are
// written, terminated when there is room (callers hand a zero-filled buffer).
void FormatDoubleWide(double value, const char* format, WCHAR* output, size_t capacity);
// Millionths of a degree as a decimal degree text: 121500000 gives "121.500000", -23500000
// "-23.500000", 500000 "0.500000". `capacity` is the output buffer's size (16 is always enough).
void FormatMicroDegrees(LONG value, WCHAR* output, size_t capacity);
// Reads "[+|-]digits[.digits]": 1 with the value, or 0 (value 0) when another character occurs.
int ParseWideDecimal(double* value, const WCHAR* text);
