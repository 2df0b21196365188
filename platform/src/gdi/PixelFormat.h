#pragma once
// One set of pixel primitives per bitmap format. Everything above works on "native" pixel values
// (24/32 bits: 0x00RRGGBB as the bytes blue, green, red in memory; 1 bit: 0 or 1) and reduces
// every raster operation to an (and, xor) pair applied to the destination value.

#include <cstdint>

#include "wintypes.h"

namespace platform::gdi {

struct PixelFormat {
    int bitsPerPixel;
    std::uint32_t (*fromColor)(COLORREF color);
    COLORREF (*toColor)(std::uint32_t value);
    std::uint32_t (*get)(const BYTE* row, int x);
    void (*put)(BYTE* row, int x, std::uint32_t value);
    // Pixels [x0, x1) of the row become (value & andMask) ^ xorMask.
    void (*span)(BYTE* row, int x0, int x1, std::uint32_t andMask, std::uint32_t xorMask);
};

// The primitives for 1, 24 or 32 bits per pixel; nullptr for any other depth.
const PixelFormat* FormatFor(int bitsPerPixel);

// The (and, xor) pair of a binary raster operation (R2_x) for one pen or brush value.
struct MixMasks {
    std::uint32_t andMask;
    std::uint32_t xorMask;
};
MixMasks Rop2Masks(int rop2, std::uint32_t penValue);

// The (and, xor) pair of a ternary raster operation (its truth-table byte) for the pattern and
// source values of one pixel.
MixMasks Rop3Masks(BYTE rop3, std::uint32_t pattern, std::uint32_t source);

// Applies a pair to a destination value.
inline std::uint32_t ApplyMix(std::uint32_t destination, MixMasks masks) {
    return (destination & masks.andMask) ^ masks.xorMask;
}

// Swaps COLORREF (0x00BBGGRR) and native (0x00RRGGBB) byte orders.
inline std::uint32_t SwapRedBlue(std::uint32_t value) {
    return ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
}

}  // namespace platform::gdi
