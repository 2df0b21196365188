#pragma once
// Compressor for the map's LZ blocks. Output format: a byte t of 1..8 then t literal bytes; a
// byte of 0 or 9..127 stands for itself; a pair t (128..255), b with v = t * 256 + b encodes a
// copy of (v & 15) + 3 bytes from (v >> 4) & 2047 bytes back.

#include <cstdint>
#include <vector>

namespace mapwriter {

std::vector<uint8_t> LzCompress(const std::vector<uint8_t>& input);

}  // namespace mapwriter
