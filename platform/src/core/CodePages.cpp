/*
 * Converts text between code pages and UTF-16 through iconv, behind the two Win32 conversion
 * calls. Both get an encoding name from IconvName, run the whole input through Convert into a
 * string, and only then compare its size with the caller's buffer, so a buffer that is too small
 * gets nothing written. CP_ACP and CP_OEMCP both stand for one process-wide code page, which
 * PlatformSetAnsiCodePage changes.
 */
#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "wstr.h"

namespace {

std::atomic<UINT> g_ansiCodePage{950};

// Gives nullptr for a code page not listed. PlatformSetAnsiCodePage takes any number, so an
// unlisted one shows up only here, when a conversion fails.
const char* IconvName(UINT codePage) {
    if (codePage == CP_ACP || codePage == CP_OEMCP) codePage = g_ansiCodePage.load();
    switch (codePage) {
    case 950: return "CP950";
    case 936: return "GBK";
    case 1252: return "WINDOWS-1252";
    case 437: return "CP437";
    case CP_UTF8: return "UTF-8";
    default: return nullptr;
    }
}

// Converts with iconv; invalid input is replaced by `replacement` (already in the target
// encoding) one input unit at a time, so one bad byte never swallows the rest of the text.
bool Convert(const char* to, const char* from, const char* input, size_t inputBytes, size_t inputUnit,
             const std::string& replacement, std::string& output, bool* replaced) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    output.clear();
    char* in = const_cast<char*>(input);
    size_t inLeft = inputBytes;
    std::vector<char> chunk(256);
    while (inLeft > 0) {
        char* out = chunk.data();
        size_t outLeft = chunk.size();
        size_t r = iconv(cd, &in, &inLeft, &out, &outLeft);
        // Comes before the error check because iconv may have written good output ahead of the bad
        // input.
        output.append(chunk.data(), chunk.size() - outLeft);
        if (r == static_cast<size_t>(-1)) {
            // The chunk is full, which is no input error; in and inLeft have already moved on, so
            // the next pass continues with an empty chunk.
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL (incomplete sequence at the end): replace one unit and go on.
            size_t skip = std::min(inputUnit, inLeft);
            in += skip;
            // With UTF-8 input and a unit of 1, the bytes 41 FF 42 become A, the replacement, B.
            inLeft -= skip;
            output += replacement;
            if (replaced) *replaced = true;
            // Puts the converter back in its initial state, so the bad input has no effect on what
            // follows.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    char* out = chunk.data();
    size_t outLeft = chunk.size();
    // A call without input makes iconv write out anything it still holds.
    iconv(cd, nullptr, nullptr, &out, &outLeft);
    output.append(chunk.data(), chunk.size() - outLeft);
    iconv_close(cd);
    return true;
}

}  // namespace

UINT GetACP() {
    return g_ansiCodePage.load();
}

void PlatformSetAnsiCodePage(UINT codePage) {
    g_ansiCodePage.store(codePage);
}

int MultiByteToWideChar(UINT codePage, DWORD, const char* src, int srcLength, WCHAR* dst, int dstCapacity) {
    const char* name = IconvName(codePage);
    if (!src || !name || dstCapacity < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A negative length takes in the terminator, which is then converted and counted in the result
    // as well.
    size_t bytes = srcLength < 0 ? std::strlen(src) + 1 : static_cast<size_t>(srcLength);
    std::string converted;
    static const std::string kReplacement("\xFD\xFF", 2);  // U+FFFD, little-endian
    if (!Convert("UTF-16LE", name, src, bytes, 1, kReplacement, converted, nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int units = static_cast<int>(converted.size() / 2);
    // A capacity of 0 asks for the size, so dst may be null here.
    if (dstCapacity == 0) return units;
    if (!dst || units > dstCapacity) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    for (int i = 0; i < units; ++i) {
        // Joins the bytes by hand, whatever the host's byte order: 2D 4E gives 0x4E2D.
        dst[i] = static_cast<WCHAR>(static_cast<unsigned char>(converted[2 * i]) |
                                    (static_cast<unsigned char>(converted[2 * i + 1]) << 8));
    }
    return units;
}

int WideCharToMultiByte(UINT codePage, DWORD, const WCHAR* src, int srcLength, char* dst, int dstCapacity,
                        const char* defaultChar, BOOL* usedDefault) {
    const char* name = IconvName(codePage);
    if (usedDefault) *usedDefault = FALSE;
    if (!src || !name || dstCapacity < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t units = srcLength < 0 ? WStrLen(src) + 1 : static_cast<size_t>(srcLength);
    std::string input(units * 2, '\0');
    for (size_t i = 0; i < units; ++i) {
        input[2 * i] = static_cast<char>(src[i] & 0xFF);
        input[2 * i + 1] = static_cast<char>(src[i] >> 8);
    }
    std::string converted;
    bool replaced = false;
    std::string replacement = defaultChar ? std::string(defaultChar) : std::string("?");
    // The unit is two bytes, so a surrogate pair the target cannot express yields two
    // replacements.
    if (!Convert(name, "UTF-16LE", input.data(), input.size(), 2, replacement, converted, &replaced)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (usedDefault) *usedDefault = replaced ? TRUE : FALSE;
    int bytes = static_cast<int>(converted.size());
    if (dstCapacity == 0) return bytes;
    if (!dst || bytes > dstCapacity) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(dst, converted.data(), converted.size());
    return bytes;
}
