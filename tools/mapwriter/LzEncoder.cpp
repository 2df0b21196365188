/*
 * Greedy LZ77 compression in one pass over the input. At each position, chains of earlier
 * positions with the same three-byte hash are searched for the longest match, which becomes a
 * two-byte copy. Bytes without a match go out alone or gather in a short literal run, which must
 * be flushed before any copy is written to keep the output in order.
 */
#include "tools/mapwriter/LzEncoder.h"

#include <algorithm>
#include <array>

namespace mapwriter {

namespace {

// Limits set by the copy pair: 11 bits of distance reach 2047, and 4 bits of length hold 0..15,
// which stands for 3..18.
constexpr size_t kMaxDistance = 2047;
constexpr size_t kMinMatch = 3;
constexpr size_t kMaxMatch = 18;
constexpr size_t kMaxLiteralRun = 8;
constexpr int kMaxProbes = 48;
constexpr size_t kHashSize = 1 << 12;

// Reads three bytes, so callers check that many remain. Collisions only cost time, since
// candidates are compared byte by byte.
size_t Hash3(const uint8_t* p) { return ((p[0] << 7) ^ (p[1] << 4) ^ p[2]) & (kHashSize - 1); }

bool StandsForItself(uint8_t byte) { return byte == 0 || (byte >= 9 && byte <= 127); }

}  // namespace

std::vector<uint8_t> LzCompress(const std::vector<uint8_t>& input) {
    std::vector<uint8_t> out;
    out.reserve(input.size() / 2 + 16);
    std::vector<int> head(kHashSize, -1);
    std::vector<int> previous(input.size(), -1);
    std::vector<uint8_t> run;
    auto flushRun = [&]() {
        if (!run.empty()) {
            out.push_back(static_cast<uint8_t>(run.size()));
            out.insert(out.end(), run.begin(), run.end());
            run.clear();
        }
    };
    // head holds the newest position for a hash and previous links each position to the next older
    // one, so a chain runs from near to far.
    auto insert = [&](size_t at) {
        if (at + kMinMatch <= input.size()) {
            const size_t h = Hash3(&input[at]);
            previous[at] = head[h];
            head[h] = static_cast<int>(at);
        }
    };
    size_t i = 0;
    while (i < input.size()) {
        size_t bestLength = 0;
        size_t bestDistance = 0;
        if (i + kMinMatch <= input.size()) {
            int candidate = head[Hash3(&input[i])];
            for (int probes = 0; candidate >= 0 && probes < kMaxProbes; ++probes) {
                const size_t distance = i - size_t(candidate);
                // Distances only grow along the chain, so the first one out of reach ends the
                // search.
                if (distance > kMaxDistance) {
                    break;
                }
                const size_t limit = std::min(kMaxMatch, input.size() - i);
                size_t length = 0;
                // The copy may overlap what it writes, so comparing byte by byte is exact.
                while (length < limit && input[size_t(candidate) + length] == input[i + length]) {
                    ++length;
                }
                // Strictly longer, so the nearest of equally long matches wins.
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = distance;
                }
                candidate = previous[size_t(candidate)];
            }
        }
        if (bestLength >= kMinMatch) {
            flushRun();
            // Distance 5 and length 4 give 0x8000 | 0x50 | 1 = 0x8051, written high byte first as
            // 0x80 0x51.
            const unsigned v = 0x8000u | unsigned(bestDistance << 4) | unsigned(bestLength - kMinMatch);
            out.push_back(static_cast<uint8_t>(v >> 8));
            out.push_back(static_cast<uint8_t>(v & 0xFF));
            // Positions inside the copy are indexed too, so later matches can start there.
            for (size_t k = 0; k < bestLength; ++k) {
                insert(i + k);
            }
            i += bestLength;
            continue;
        }
        const uint8_t byte = input[i];
        // With a run open, even a byte that could stand for itself must join it, or it would
        // overtake the bytes still waiting.
        if (run.empty() && StandsForItself(byte)) {
            out.push_back(byte);
        } else {
            run.push_back(byte);
            if (run.size() == kMaxLiteralRun) {
                flushRun();
            }
        }
        insert(i);
        ++i;
    }
    flushRun();
    return out;
}

}  // namespace mapwriter
