#include "engine/LzBlockCodec.h"

#include <cstring>

int LzBlockCodec::Decode(const BYTE* source, BYTE* destination, size_t sourceLength, size_t destinationCapacity) {
    size_t in = 0;
    size_t out = 0;
    while (in < sourceLength) {
        const unsigned t = source[in++];
        if (t >= 1 && t <= 8) {
            if (t > sourceLength - in || t > destinationCapacity - out) {
                return -1;
            }
            std::memcpy(destination + out, source + in, t);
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
            if (distance >= length) {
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
