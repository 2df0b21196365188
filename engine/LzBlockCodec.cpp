#include "engine/LzBlockCodec.h"

#include <cstring>

namespace {

// Room that lets a step copy a whole 8 or 16 bytes and let the next step overwrite the excess.
constexpr size_t kWideStep = 16;

void Copy8(BYTE* to, const BYTE* from) {
    uint64_t word;
    std::memcpy(&word, from, 8);
    std::memcpy(to, &word, 8);
}

}  // namespace

int LzBlockCodec::Decode(const BYTE* source, BYTE* destination, size_t sourceLength, size_t destinationCapacity) {
    size_t in = 0;
    size_t out = 0;
    while (in < sourceLength) {
        const unsigned t = source[in++];
        if (t >= 1 && t <= 8) {
            if (t > sourceLength - in || t > destinationCapacity - out) {
                return -1;
            }
            if (sourceLength - in >= 8 && destinationCapacity - out >= 8) {
                Copy8(destination + out, source + in);
            } else {
                std::memcpy(destination + out, source + in, t);
            }
            out += t;
            in += t;
        } else if (t < 128) {
            if (out >= destinationCapacity) {
                return -1;
            }
            destination[out++] = static_cast<BYTE>(t);
        } else {
            if (in >= sourceLength) {
                return -1;
            }
            const unsigned v = t * 256 + source[in++];
            const size_t distance = (v / 16) & 2047;
            const size_t length = (v & 15) + 3;
            if (distance == 0 || distance > out || length > destinationCapacity - out) {
                return -1;
            }
            BYTE* to = destination + out;
            const BYTE* from = to - distance;
            if (distance >= 8 && destinationCapacity - out >= length + kWideStep) {
                // Eight bytes at a time read only bytes already final, since they lie at least
                // eight behind; the last step may write past the reference into room the next
                // step overwrites.
                for (size_t k = 0; k < length; k += 8) {
                    Copy8(to + k, from + k);
                }
            } else if (distance >= length) {
                std::memcpy(to, from, length);
            } else {
                // The copy overlaps what it writes: byte by byte repeats the last `distance` bytes.
                for (size_t k = 0; k < length; ++k) {
                    to[k] = from[k];
                }
            }
            out += length;
        }
    }
    return static_cast<int>(out);
}
