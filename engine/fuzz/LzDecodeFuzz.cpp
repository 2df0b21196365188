// The block decoder alone: any stream into a buffer of any room, never a write past it or a
// read before the output's start.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/LzBlockCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The first two bytes choose the room of the output, so small and exact fits are tried too.
    size_t capacity = (static_cast<size_t>(data[0]) << 8 | data[1]) % 70000;
    std::vector<BYTE> out(capacity + 1);
    int written = LzBlockCodec::Decode(data + 2, out.data(), size - 2, capacity);
    if (written > static_cast<int>(capacity)) __builtin_trap();
    return 0;
}
