#pragma once
// UTF-16 text helpers and the formatter. Every function is bounded by its arguments and always
// terminates what it writes (when it has room for at least the terminator).

#include <cstdarg>
#include <string>
#include <string_view>

#include "wintypes.h"

size_t WStrLen(const WCHAR* s);
size_t WStrNLen(const WCHAR* s, size_t max);
int WStrCmp(const WCHAR* a, const WCHAR* b);
int WStrNCmp(const WCHAR* a, const WCHAR* b, size_t n);
// Compare with ASCII letters folded to lower case; other code units compare as they are.
int WStrICmp(const WCHAR* a, const WCHAR* b);
int WStrNICmp(const WCHAR* a, const WCHAR* b, size_t n);
// 1 when `s` begins with `prefix` (ASCII case folded), else 0.
int WStrIPrefix(const WCHAR* s, const WCHAR* prefix);
WCHAR WCharFold(WCHAR c);
const WCHAR* WStrStr(const WCHAR* haystack, const WCHAR* needle);
const WCHAR* WStrIStr(const WCHAR* haystack, const WCHAR* needle);
const WCHAR* WStrChr(const WCHAR* s, WCHAR c);
const WCHAR* WStrRChr(const WCHAR* s, WCHAR c);
// Copies at most capacity - 1 code units and terminates; returns the number copied.
size_t WStrCopy(WCHAR* dst, size_t capacity, const WCHAR* src);
size_t WStrCopyN(WCHAR* dst, size_t capacity, const WCHAR* src, size_t count);
// Appends within the capacity of the whole destination buffer; returns the new length.
size_t WStrCat(WCHAR* dst, size_t capacity, const WCHAR* src);
// Decimal integer at the start of s (optional sign, leading blanks), 0 when none.
long WStrToLong(const WCHAR* s, const WCHAR** end = nullptr);
double WStrToDouble(const WCHAR* s, const WCHAR** end = nullptr);

// printf-style formatting into UTF-16 in the C locale. %s and %ls take a UTF-16 string, %hs and
// %S an 8-bit one, %c a UTF-16 code unit; d i u x X o c e E f g G p with flags, width and
// precision (also '*') and the h, l, ll, z length modifiers behave as in C. Returns the length
// written, or -1 when the output was cut to fit (it is still terminated).
int WFormat(WCHAR* dst, size_t capacity, const WCHAR* format, ...);
int WFormatV(WCHAR* dst, size_t capacity, const WCHAR* format, va_list args);
// The device's wsprintfW: at most 1024 code units including the terminator.
int wsprintfW(WCHAR* dst, const WCHAR* format, ...);
int swprintf(WCHAR* dst, size_t capacity, const WCHAR* format, ...);

// Host-side conversions (file names, logs of tests). Invalid sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
std::string Utf16ToUtf8(const WCHAR* s);

// Code pages.
#define CP_ACP 0
#define CP_OEMCP 1
#define CP_UTF8 65001
UINT GetACP();
// Chooses the code page that CP_ACP stands for (950 unless set).
void PlatformSetAnsiCodePage(UINT codePage);
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* src, int srcLength, WCHAR* dst, int dstCapacity);
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* src, int srcLength, char* dst, int dstCapacity,
                        const char* defaultChar, BOOL* usedDefault);
