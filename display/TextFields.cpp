/*
 * Splits, cuts, joins and formats zero-terminated UTF-16 texts in buffers owned by the caller, and
 * reads decimals back from them. The functions keep no state between calls. Capacities count
 * characters, not bytes, but whether the terminator is included differs between functions. Null
 * texts are accepted throughout and mostly end the call early.
 */
#include "display/TextFields.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "wstr.h"

void GetField(const WCHAR* text, WCHAR separator, int n, WCHAR* output, size_t capacity) {
    if (output == nullptr) return;
    for (size_t i = 0; i < capacity; ++i) output[i] = 0;
    if (text == nullptr) return;
    // For "a|b|c" and n = 1, the first separator starts copying at b and the second ends the loop.
    // A negative n or one past the last field leaves the output all zeros.
    int separators = 0;
    size_t copied = 0;
    for (const WCHAR* c = text; *c != 0 && copied < capacity && separators <= n; ++c) {
        if (*c == separator) {
            ++separators;
        } else if (separators == n) {
            output[copied++] = *c;
        }
    }
}

void GetFirstField(const WCHAR* text, WCHAR separator, WCHAR* output, size_t capacity) {
    GetField(text, separator, 0, output, capacity);
}

void CutAtChar(WCHAR* text, WCHAR character) {
    if (text == nullptr) return;
    for (WCHAR* c = text; *c != 0; ++c) {
        if (*c == character) {
            *c = 0;
            return;
        }
    }
}

void AppendCrLf(WCHAR* text, size_t capacity) {
    if (text == nullptr) return;
    const size_t length = WStrNLen(text, capacity);
    // A length that reaches the capacity means no terminator was found inside the buffer.
    if (length == 0 || length >= capacity) return;
    if (length >= 2 && text[length - 2] == u'\r' && text[length - 1] == u'\n') return;
    // Two characters and the terminator must fit: with capacity 10, a length of 7 is extended and
    // 8 is left alone.
    if (length + 3 > capacity) return;
    text[length] = u'\r';
    text[length + 1] = u'\n';
    text[length + 2] = 0;
}

void JoinNames(const WCHAR* first, const WCHAR* second, WCHAR* output, size_t capacity) {
    if (first == nullptr || second == nullptr || output == nullptr || capacity == 0) return;
    if (WStrCmp(first, second) == 0) {
        WStrCopy(output, capacity, first);
        return;
    }
    const size_t together = WStrLen(first) + WStrLen(second);
    // The small capacities are tested first because capacity - 2 is unsigned and would wrap to a
    // huge number.
    if (capacity < 2 || together >= capacity - 2) {
        WStrCopy(output, capacity, second);
        return;
    }
    WStrCopy(output, capacity, first);
    WStrCat(output, capacity, u",");
    WStrCat(output, capacity, second);
}

void FormatDoubleWide(double value, const char* format, WCHAR* output, size_t capacity) {
    if (format == nullptr || output == nullptr) return;
    char narrow[100] = {};
    // The formats are the program's own constants ("%2.1f", "%5.9f").
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(narrow, sizeof narrow, format, value);
#pragma GCC diagnostic pop
    size_t i = 0;
    // Going through unsigned char keeps a byte above 127 from being sign-extended.
    for (; i < capacity && narrow[i] != 0; ++i) output[i] = static_cast<unsigned char>(narrow[i]);
    if (i < capacity) output[i] = 0;
}

void FormatMicroDegrees(LONG value, WCHAR* output, size_t capacity) {
    if (output == nullptr) return;
    // Widened before taking the magnitude, since the lowest LONG has no positive counterpart in
    // its own type.
    const long long magnitude = std::llabs(static_cast<long long>(value));
    // The sign is printed apart from the digits because the whole part can be 0: -500000 gives
    // "-0.500000".
    WFormat(output, capacity, u"%s%lld.%06lld", value < 0 ? u"-" : u"", magnitude / 1000000, magnitude % 1000000);
}

int ParseWideDecimal(double* value, const WCHAR* text) {
    double result = 0.0;
    bool negative = false;
    bool fraction = false;
    int fractionDigits = 0;
    // A null text is read as an empty one, which gives 1 with the value 0.
    const WCHAR* c = text == nullptr ? u"" : text;
    if (*c == u'-') {
        negative = true;
        ++c;
    } else if (*c == u'+') {
        ++c;
    }
    for (; *c != 0; ++c) {
        if (*c == u'.') {
            fraction = true;
        } else if (*c >= u'0' && *c <= u'9') {
            const int digit = *c - u'0';
            if (fraction) {
                // The first digit after the point weighs 0.1, the next 0.01, so "-12.5" builds 12
                // + 0.5 and is negated at the end.
                result += digit * std::pow(0.1, ++fractionDigits);
            } else {
                result = result * 10.0 + digit;
            }
        } else {
            // Digits already read are dropped: "12a" gives 0, not 12.
            if (value != nullptr) *value = 0.0;
            return 0;
        }
    }
    if (value != nullptr) *value = negative ? -result : result;
    return 1;
}
