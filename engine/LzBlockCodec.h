#pragma once
// The map's own LZ variant. A control byte t of 1..8 is followed by t literal bytes; 0 and 9..127
// stand for themselves; 128..255 start a back-reference: with the next byte b, v = t * 256 + b,
// distance = (v / 16) & 2047 and length = (v & 15) + 3, copied as if byte by byte (it may overlap).

#include <cstddef>
#include <cstdint>

#include "wintypes.h"

class LzBlockCodec {
public:
    // Decodes `sourceLength` bytes into at most `destinationCapacity` bytes: the number written,
    // or -1 for a damaged stream (a literal run or reference cut off by the end, a reference to
    // before the start or to the byte being written, output that would not fit).
    static int Decode(const BYTE* source, BYTE* destination, size_t sourceLength, size_t destinationCapacity);
};
