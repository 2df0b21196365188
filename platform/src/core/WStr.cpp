/*
 * Works on zero-terminated strings of 16-bit code units: measuring, comparing, searching, bounded
 * copying, number parsing, printf-style formatting and conversion to and from UTF-8. The
 * comparisons without a limit call their counted forms with the largest size_t, and the
 * case-insensitive ones go through one ASCII folding function. The formatting entry points share
 * one engine, which rebuilds each numeric conversion as a narrow spec for snprintf and writes the
 * result through a bounded sink. Functions keep no state between calls, and returned pointers
 * point into the caller's own string.
 */
#include "wstr.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

size_t WStrLen(const WCHAR* s) {
    if (!s) return 0;
    size_t n = 0;
    while (s[n]) ++n;
    return n;
}

// The limit is tested before the unit is read, so s[max] is not touched and a buffer without a
// terminator is acceptable. A result equal to max means no terminator was found within the limit.
size_t WStrNLen(const WCHAR* s, size_t max) {
    if (!s) return 0;
    size_t n = 0;
    while (n < max && s[n]) ++n;
    return n;
}

// Folds A to Z only, whatever the locale; an accented capital stays as it is and so differs from
// its small form.
WCHAR WCharFold(WCHAR c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<WCHAR>(c + (u'a' - u'A')) : c;
}

int WStrCmp(const WCHAR* a, const WCHAR* b) {
    return WStrNCmp(a, b, static_cast<size_t>(-1));
}

// Null counts as an empty string. Order is by code unit value, not by language rules, so "B" sorts
// before "a". With n of 0 the strings count as equal.
int WStrNCmp(const WCHAR* a, const WCHAR* b, size_t n) {
    if (!a) a = u"";
    if (!b) b = u"";
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
        // Both units are equal here, so a zero ends both strings. If just one string ends, the
        // line above has already returned: "ab" against "abc" compares 0 with 'c' and gives -1.
        if (!a[i]) return 0;
    }
    return 0;
}

int WStrICmp(const WCHAR* a, const WCHAR* b) {
    return WStrNICmp(a, b, static_cast<size_t>(-1));
}

// Orders by the folded units, so '_' (0x5F) sorts before "A", which is compared as 'a' (0x61),
// although the unfolded 'A' (0x41) is smaller.
int WStrNICmp(const WCHAR* a, const WCHAR* b, size_t n) {
    if (!a) a = u"";
    if (!b) b = u"";
    for (size_t i = 0; i < n; ++i) {
        WCHAR ca = WCharFold(a[i]);
        WCHAR cb = WCharFold(b[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
        if (!ca) return 0;
    }
    return 0;
}

// Returns 1 for a match. A null or empty prefix matches everything, a null s included.
int WStrIPrefix(const WCHAR* s, const WCHAR* prefix) {
    if (!prefix) return 1;
    if (!s) s = u"";
    for (size_t i = 0; prefix[i]; ++i) {
        // When s is shorter than the prefix, its terminator differs from the prefix unit and ends
        // the loop, so nothing after the end of s is read.
        if (WCharFold(s[i]) != WCharFold(prefix[i])) return 0;
    }
    return 1;
}

// Tries each start position in turn. An empty needle is found at the start, while a null one gives
// nullptr.
const WCHAR* WStrStr(const WCHAR* haystack, const WCHAR* needle) {
    if (!haystack || !needle) return nullptr;
    if (!*needle) return haystack;
    for (const WCHAR* h = haystack; *h; ++h) {
        size_t i = 0;
        while (needle[i] && h[i] == needle[i]) ++i;
        // The inner loop ran through the whole needle. At the end of the haystack its terminator
        // fails the comparison instead, which keeps h[i] within the string.
        if (!needle[i]) return h;
    }
    return nullptr;
}

const WCHAR* WStrIStr(const WCHAR* haystack, const WCHAR* needle) {
    if (!haystack || !needle) return nullptr;
    if (!*needle) return haystack;
    for (const WCHAR* h = haystack; *h; ++h) {
        if (WStrIPrefix(h, needle)) return h;
    }
    return nullptr;
}

// The unit is compared before the test for the end, so searching for 0 returns the address of the
// terminator and not nullptr.
const WCHAR* WStrChr(const WCHAR* s, WCHAR c) {
    if (!s) return nullptr;
    for (;; ++s) {
        if (*s == c) return s;
        if (!*s) return nullptr;
    }
}

// Remembers the latest match while walking to the end. As in WStrChr, a search for 0 yields the
// terminator.
const WCHAR* WStrRChr(const WCHAR* s, WCHAR c) {
    if (!s) return nullptr;
    const WCHAR* last = nullptr;
    for (;; ++s) {
        if (*s == c) last = s;
        if (!*s) return last;
    }
}

// Copies at most count units and at most capacity - 1, then terminates. The result is the number
// copied without the terminator: "hello" into a capacity of 4 leaves "hel" and returns 3. A null
// src leaves an empty string.
size_t WStrCopyN(WCHAR* dst, size_t capacity, const WCHAR* src, size_t count) {
    if (!dst || capacity == 0) return 0;
    size_t n = 0;
    if (src) {
        // The test of n against count comes before src[n] is read, so src needs no terminator if
        // it holds count units.
        while (n + 1 < capacity && n < count && src[n]) {
            dst[n] = src[n];
            ++n;
        }
    }
    dst[n] = 0;
    return n;
}

size_t WStrCopy(WCHAR* dst, size_t capacity, const WCHAR* src) {
    return WStrCopyN(dst, capacity, src, static_cast<size_t>(-1));
}

// Returns the length of the joined text, which may have been cut to fit.
size_t WStrCat(WCHAR* dst, size_t capacity, const WCHAR* src) {
    if (!dst || capacity == 0) return 0;
    // Bounded by capacity, because dst may hold no terminator.
    size_t len = WStrNLen(dst, capacity);
    if (len >= capacity) {  // not terminated within the buffer: terminate at its end
        dst[capacity - 1] = 0;
        return capacity - 1;
    }
    // The remaining room includes the terminator: with capacity 8 and "abc" in dst, 5 is passed on
    // and up to 4 units are added.
    return len + WStrCopy(dst + len, capacity - len, src);
}

namespace {

std::string Narrow(const WCHAR* s, const WCHAR** end) {
    // Digits, signs, points and exponent letters are all ASCII: anything else ends the number.
    std::string out;
    const WCHAR* p = s;
    while (*p && *p < 0x80) {
        out.push_back(static_cast<char>(*p));
        ++p;
        // Bounds the copy to 65 characters, so a long text is not copied whole just to read the
        // number at its start.
        if (out.size() > 64) break;
    }
    if (end) *end = p;
    return out;
}

}  // namespace

// Parses a decimal number by way of a narrow copy. Without digits the result is 0 and *end equals
// s, which is how a caller tells that from a real 0.
long WStrToLong(const WCHAR* s, const WCHAR** end) {
    if (!s) {
        if (end) *end = s;
        return 0;
    }
    std::string text = Narrow(s, nullptr);
    char* stop = nullptr;
    long value = std::strtol(text.c_str(), &stop, 10);
    // Narrow makes one char from each unit, so the offset in the copy is also the offset in s: for
    // "42px" stop is 2 characters in and *end points at 'p'.
    if (end) *end = s + (stop - text.c_str());
    return value;
}

double WStrToDouble(const WCHAR* s, const WCHAR** end) {
    if (!s) {
        if (end) *end = s;
        return 0;
    }
    std::string text = Narrow(s, nullptr);
    char* stop = nullptr;
    double value = std::strtod(text.c_str(), &stop);
    if (end) *end = s + (stop - text.c_str());
    return value;
}

// ---- Formatter ---------------------------------------------------------------------------

namespace {

// Bounded sink for the formatter. Text beyond the capacity is dropped and remembered in
// m_truncated, so the formatter need not check for room itself. Finish has to come last, since
// nothing is terminated before it.
class Output {
public:
    Output(WCHAR* dst, size_t capacity) : m_dst(dst), m_capacity(capacity) {}
    void Put(WCHAR c) {
        // Keeps one unit free for the terminator that Finish writes: a capacity of 4 takes 3
        // units.
        if (m_length + 1 < m_capacity) {
            m_dst[m_length++] = c;
        } else {
            m_truncated = true;
        }
    }
    void PutAscii(const char* s, size_t n) {
        // The cast to unsigned char stops a byte such as 0xE9 from being sign-extended to 0xFFE9.
        for (size_t i = 0; i < n; ++i) Put(static_cast<unsigned char>(s[i]));
    }
    void Pad(size_t count, WCHAR c) {
        for (size_t i = 0; i < count; ++i) Put(c);
    }
    int Finish() {
        if (m_capacity == 0 || !m_dst) return -1;
        m_dst[m_length] = 0;
        return m_truncated ? -1 : static_cast<int>(m_length);
    }

private:
    WCHAR* m_dst;
    size_t m_capacity;
    size_t m_length = 0;
    bool m_truncated = false;
};

// Fills up to width with spaces, before the text or after it when left is set. Text longer than
// width is written in full.
void PutPadded(Output& out, const WCHAR* text, size_t length, int width, bool left) {
    size_t pad = (width > 0 && static_cast<size_t>(width) > length) ? static_cast<size_t>(width) - length : 0;
    if (!left) out.Pad(pad, u' ');
    for (size_t i = 0; i < length; ++i) out.Put(text[i]);
    if (left) out.Pad(pad, u' ');
}

}  // namespace

// Returns the length written, or -1 when the text did not fit or there is no buffer. After
// truncation dst still holds the terminated beginning of the text.
int WFormatV(WCHAR* dst, size_t capacity, const WCHAR* format, va_list args) {
    if (!dst || capacity == 0) return -1;
    Output out(dst, capacity);
    if (!format) return out.Finish();
    for (const WCHAR* p = format; *p; ++p) {
        if (*p != u'%') {
            out.Put(*p);
            continue;
        }
        ++p;
        if (*p == u'%') {
            out.Put(u'%');
            continue;
        }
        // Flags, width, precision and length, collected as an ASCII spec for snprintf.
        std::string spec = "%";
        bool left = false;
        while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0') {
            if (*p == u'-') left = true;
            spec.push_back(static_cast<char>(*p++));
        }
        int width = -1;
        if (*p == u'*') {
            width = va_arg(args, int);
            // A negative width argument means left alignment, as in printf: -8 becomes the '-'
            // flag and width 8.
            if (width < 0) {
                left = true;
                width = -width;
                spec.push_back('-');
            }
            spec += std::to_string(width);
            ++p;
        } else if (*p >= u'0' && *p <= u'9') {
            width = 0;
            while (*p >= u'0' && *p <= u'9') {
                // The width is kept twice: as a number for PutPadded, which serves characters and
                // strings, and in spec for the conversions done by snprintf.
                width = width * 10 + (*p - u'0');
                spec.push_back(static_cast<char>(*p++));
            }
        }
        int precision = -1;
        if (*p == u'.') {
            spec.push_back('.');
            ++p;
            // A point without digits means precision 0, whereas -1 stands for no precision given.
            precision = 0;
            if (*p == u'*') {
                precision = va_arg(args, int);
                if (precision < 0) precision = -1;
                spec += std::to_string(precision < 0 ? 0 : precision);
                ++p;
            } else {
                while (*p >= u'0' && *p <= u'9') {
                    precision = precision * 10 + (*p - u'0');
                    spec.push_back(static_cast<char>(*p++));
                }
            }
        }
        enum class Length { None, Short, Long, LongLong, Size } length = Length::None;
        bool narrowString = false;
        bool wideString = false;
        if (*p == u'h') {
            length = Length::Short;
            ++p;
            if (*p == u'h') ++p;
        } else if (*p == u'l') {
            length = Length::Long;
            ++p;
            if (*p == u'l') {
                length = Length::LongLong;
                ++p;
            }
        } else if (*p == u'z' || *p == u'I') {
            length = Length::Size;
            ++p;
        }
        WCHAR conversion = *p;
        // The format ended inside a conversion. Leaving the loop here keeps its ++p from stepping
        // over the terminator.
        if (!conversion) break;
        char buffer[512];
        switch (conversion) {
        case u'd':
        case u'i': {
            long long value;
            if (length == Length::LongLong) value = va_arg(args, long long);
            else if (length == Length::Long) value = va_arg(args, long);
            else if (length == Length::Size) value = va_arg(args, std::ptrdiff_t);
            else value = va_arg(args, int);
            // Variadic arguments arrive as int, so the narrowing happens here: 70000 with %hd
            // prints 4464.
            if (length == Length::Short) value = static_cast<short>(value);
            // The value has been widened to long long, so one length modifier suits every case
            // above.
            spec += "lld";
            int n = std::snprintf(buffer, sizeof buffer, spec.c_str(), value);
            // snprintf returns the length it wanted, which can exceed the buffer; the clamp keeps
            // PutAscii inside it.
            out.PutAscii(buffer, n > 0 ? std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1) : 0);
            break;
        }
        case u'u':
        case u'x':
        case u'X':
        case u'o': {
            unsigned long long value;
            if (length == Length::LongLong) value = va_arg(args, unsigned long long);
            else if (length == Length::Long) value = va_arg(args, unsigned long);
            else if (length == Length::Size) value = va_arg(args, size_t);
            else value = va_arg(args, unsigned int);
            if (length == Length::Short) value = static_cast<unsigned short>(value);
            spec += "ll";
            spec.push_back(static_cast<char>(conversion));
            int n = std::snprintf(buffer, sizeof buffer, spec.c_str(), value);
            out.PutAscii(buffer, n > 0 ? std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1) : 0);
            break;
        }
        case u'e':
        case u'E':
        case u'f':
        case u'F':
        case u'g':
        case u'G': {
            double value = va_arg(args, double);
            spec.push_back(static_cast<char>(conversion));
            int n = std::snprintf(buffer, sizeof buffer, spec.c_str(), value);
            out.PutAscii(buffer, n > 0 ? std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1) : 0);
            break;
        }
        case u'p': {
            void* value = va_arg(args, void*);
            int n = std::snprintf(buffer, sizeof buffer, "%p", value);
            out.PutAscii(buffer, n > 0 ? static_cast<size_t>(n) : 0);
            break;
        }
        case u'c':
        case u'C': {
            WCHAR c = static_cast<WCHAR>(va_arg(args, int));
            PutPadded(out, &c, 1, width, left);
            break;
        }
        case u'S':
            narrowString = true;
            [[fallthrough]];
        case u's': {
            if (length == Length::Short) narrowString = true;
            if (length == Length::Long) wideString = true;
            // Plain %s takes 16-bit text, %hs and %S take narrow text, and an l makes either one
            // wide.
            if (narrowString && !wideString) {
                const char* s = va_arg(args, const char*);
                if (!s) s = "(null)";
                size_t n = std::strlen(s);
                if (precision >= 0 && static_cast<size_t>(precision) < n) n = static_cast<size_t>(precision);
                std::u16string wide;
                for (size_t i = 0; i < n; ++i) wide.push_back(static_cast<unsigned char>(s[i]));
                PutPadded(out, wide.data(), wide.size(), width, left);
            } else {
                const WCHAR* s = va_arg(args, const WCHAR*);
                if (!s) s = u"(null)";
                // With a precision at most that many units are read, so the argument may lack a
                // terminator.
                size_t n = precision >= 0 ? WStrNLen(s, static_cast<size_t>(precision)) : WStrLen(s);
                PutPadded(out, s, n, width, left);
            }
            break;
        }
        default:
            // An unknown conversion is echoed without its flags and width: "%5k" prints "%k".
            out.Put(u'%');
            out.Put(conversion);
            break;
        }
    }
    return out.Finish();
}

int WFormat(WCHAR* dst, size_t capacity, const WCHAR* format, ...) {
    va_list args;
    va_start(args, format);
    int n = WFormatV(dst, capacity, format, args);
    va_end(args);
    return n;
}

// Takes no capacity, so 1024 units is the fixed limit. Truncated text reports the length that was
// kept, 1023, instead of -1.
int wsprintfW(WCHAR* dst, const WCHAR* format, ...) {
    va_list args;
    va_start(args, format);
    int n = WFormatV(dst, 1024, format, args);
    va_end(args);
    return n < 0 ? static_cast<int>(WStrLen(dst)) : n;
}

int swprintf(WCHAR* dst, size_t capacity, const WCHAR* format, ...) {
    va_list args;
    va_start(args, format);
    int n = WFormatV(dst, capacity, format, args);
    va_end(args);
    return n;
}

// ---- UTF-8 / UTF-16 ------------------------------------------------------------------------

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input, since no byte yields more than one unit; four bytes make at most a
    // pair.
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        char32_t cp;
        size_t extra;
        if (c < 0x80) {
            cp = c;
            extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (size_t k = 1; k <= extra; ++k) {
            if (i + k >= utf8.size()) {
                ok = false;
                break;
            }
            unsigned char cc = static_cast<unsigned char>(utf8[i + k]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips just the lead byte, so a valid character straight after a broken sequence is
            // still decoded.
            ++i;
            continue;
        }
        i += extra + 1;
        static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        // Rejects overlong forms, values above 0x10FFFF and encoded surrogates. C0 80 decodes to
        // 0, below the minimum of 0x80 for two bytes, and becomes a single 0xFFFD.
        if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
        } else if (cp >= 0x10000) {
            // Splits the value into a surrogate pair: 0x1F600 leaves 0xF600, which gives 0xD83D
            // and 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    // Three bytes per unit is the worst case; a surrogate pair needs four for its two units.
    out.reserve(utf16.size() * 3);
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t cp = utf16[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // A surrogate without its partner has no UTF-8 form, so the replacement character is
            // written.
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::string Utf16ToUtf8(const WCHAR* s) {
    return Utf16ToUtf8(std::u16string_view(s ? s : u"", WStrLen(s)));
}
