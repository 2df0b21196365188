#include "gdi/PixelFormat.h"

#include <cstring>

namespace platform::gdi {
namespace {

// ---- 24 bits: blue, green, red ---------------------------------------------------------------
std::uint32_t Color24(COLORREF color) { return SwapRedBlue(color & 0xFFFFFF); }
COLORREF Value24ToColor(std::uint32_t value) { return SwapRedBlue(value & 0xFFFFFF); }

std::uint32_t Get24(const BYTE* row, int x) {
    const BYTE* p = row + x * 3;
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16);
}

void Put24(BYTE* row, int x, std::uint32_t value) {
    BYTE* p = row + x * 3;
    p[0] = BYTE(value);
    p[1] = BYTE(value >> 8);
    p[2] = BYTE(value >> 16);
}

void Span24(BYTE* row, int x0, int x1, std::uint32_t andMask, std::uint32_t xorMask) {
    if (x1 <= x0) return;
    BYTE* p = row + x0 * 3;
    const BYTE b = BYTE(xorMask), g = BYTE(xorMask >> 8), r = BYTE(xorMask >> 16);
    if ((andMask & 0xFFFFFF) == 0) {
        // A plain fill: one row of 24-bit pixels is a repeated 3-byte pattern.
        if (b == g && g == r) {
            std::memset(p, b, size_t(x1 - x0) * 3);
            return;
        }
        // Eight pixels are three whole 64-bit words and four pixels three 32-bit words: spans are
        // stored 24 bytes at a time, what is left twelve bytes at a time.
        std::uint64_t words[3];
        const std::uint64_t pixel = std::uint64_t(xorMask & 0xFFFFFF);
        const std::uint64_t stream = pixel | (pixel << 24) | (pixel << 48);  // bytes 0-7
        words[0] = stream;
        words[1] = (stream >> 16) | (pixel << 32) | (std::uint64_t(BYTE(pixel)) << 56);
        words[2] = (stream >> 8) | (std::uint64_t(BYTE(pixel >> 16)) << 56);
        int x = x0;
        for (; x + 8 <= x1; x += 8, p += 24) std::memcpy(p, words, 24);
        for (; x + 4 <= x1; x += 4, p += 12) std::memcpy(p, words, 12);
        for (; x < x1; ++x, p += 3) {
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
        return;
    }
    const BYTE ab = BYTE(andMask), ag = BYTE(andMask >> 8), ar = BYTE(andMask >> 16);
    for (int x = x0; x < x1; ++x, p += 3) {
        p[0] = BYTE((p[0] & ab) ^ b);
        p[1] = BYTE((p[1] & ag) ^ g);
        p[2] = BYTE((p[2] & ar) ^ r);
    }
}

// ---- 32 bits: blue, green, red, unused -------------------------------------------------------
std::uint32_t Get32(const BYTE* row, int x) {
    std::uint32_t value;
    std::memcpy(&value, row + x * 4, 4);
    return value & 0xFFFFFF;
}

void Put32(BYTE* row, int x, std::uint32_t value) {
    value &= 0xFFFFFF;
    std::memcpy(row + x * 4, &value, 4);
}

void Span32(BYTE* row, int x0, int x1, std::uint32_t andMask, std::uint32_t xorMask) {
    for (int x = x0; x < x1; ++x) Put32(row, x, (Get32(row, x) & andMask) ^ xorMask);
}

// ---- 1 bit: most significant bit first, 1 = white --------------------------------------------
std::uint32_t Color1(COLORREF color) {
    const unsigned sum = GetRValue(color) + GetGValue(color) + GetBValue(color);
    return sum >= 384 ? 1u : 0u;
}
COLORREF Value1ToColor(std::uint32_t value) { return (value & 1) ? 0xFFFFFFu : 0u; }

std::uint32_t Get1(const BYTE* row, int x) { return (row[x >> 3] >> (7 - (x & 7))) & 1u; }

void Put1(BYTE* row, int x, std::uint32_t value) {
    const BYTE bit = BYTE(0x80u >> (x & 7));
    if (value & 1)
        row[x >> 3] |= bit;
    else
        row[x >> 3] &= BYTE(~bit);
}

void Span1(BYTE* row, int x0, int x1, std::uint32_t andMask, std::uint32_t xorMask) {
    for (int x = x0; x < x1; ++x) Put1(row, x, (Get1(row, x) & andMask & 1u) ^ (xorMask & 1u));
}

constexpr PixelFormat kFormat1{1, Color1, Value1ToColor, Get1, Put1, Span1};
constexpr PixelFormat kFormat24{24, Color24, Value24ToColor, Get24, Put24, Span24};
constexpr PixelFormat kFormat32{32, Color24, Value24ToColor, Get32, Put32, Span32};

}  // namespace

const PixelFormat* FormatFor(int bitsPerPixel) {
    switch (bitsPerPixel) {
        case 1: return &kFormat1;
        case 24: return &kFormat24;
        case 32: return &kFormat32;
        default: return nullptr;
    }
}

MixMasks Rop2Masks(int rop2, std::uint32_t pen) {
    // rop2 - 1 is a truth table indexed by (pen bit << 1) | destination bit. For each bit the
    // result is (d & a) ^ x with x = f(p, 0) and a = f(p, 0) ^ f(p, 1).
    const unsigned table = unsigned(rop2 - 1) & 0xF;
    auto all = [](unsigned bit) { return bit ? 0xFFFFFFFFu : 0u; };
    const std::uint32_t x0 = all(table & 1), x1 = all(table & 4);
    const std::uint32_t a0 = all(((table >> 0) ^ (table >> 1)) & 1);
    const std::uint32_t a1 = all(((table >> 2) ^ (table >> 3)) & 1);
    return {(pen & a1) | (~pen & a0), (pen & x1) | (~pen & x0)};
}

MixMasks Rop3Masks(BYTE rop3, std::uint32_t pattern, std::uint32_t source) {
    // Truth-table bit index is (p << 2) | (s << 1) | d.
    std::uint32_t x = 0, one = 0;
    for (unsigned ps = 0; ps < 4; ++ps) {
        const std::uint32_t p = (ps & 2) ? pattern : ~pattern;
        const std::uint32_t s = (ps & 1) ? source : ~source;
        const std::uint32_t term = p & s;
        const unsigned index = ((ps & 2) << 1) | ((ps & 1) << 1);
        if (rop3 & (1u << index)) x |= term;
        if (rop3 & (1u << (index | 1))) one |= term;
    }
    return {x ^ one, x};
}

}  // namespace platform::gdi
