/*
 * Checks the LZ block decoder with hand-written streams, with damaged streams and with what
 * mapwriter::LzCompress packs. The cases go through a local helper that reports the decoder's
 * result and checks that it kept to its capacity. A good stream must give the number of bytes
 * written, a damaged one -1.
 */
#include "engine/LzBlockCodec.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tools/mapwriter/LzEncoder.h"

namespace {

// Returns only as many bytes as the decoder claims. An empty vector can mean an empty stream or a
// failure, so callers must look at the result as well.
std::vector<uint8_t> Decode(const std::vector<uint8_t>& stream, size_t capacity, int* result) {
    // The extra byte lies just past the announced capacity: if 0xEE is gone, the decoder wrote too
    // far.
    std::vector<uint8_t> out(capacity + 1, 0xEE);
    *result = LzBlockCodec::Decode(stream.data(), out.data(), stream.size(), capacity);
    EXPECT_EQ(out[capacity], 0xEE) << "wrote past the capacity";
    out.resize(*result > 0 ? size_t(*result) : 0);
    return out;
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST(LzBlockCodecTest, DecodesVectors) {
    // Distance 2047, length 18: v = 0x8000 | 2047 << 4 | 15.
    std::vector<uint8_t> far;
    std::vector<uint8_t> farExpected;
    // The values run from 9 to 108, so none is taken for a run count (1 to 8) or for a reference
    // (high bit set).
    for (int i = 0; i < 2047; ++i) {
        const uint8_t byte = static_cast<uint8_t>(9 + i % 100);
        far.push_back(byte);
        farExpected.push_back(byte);
    }
    // 0x8000 | 0x7FF0 | 0x0F is 0xFFFF, a copy from the very first output byte.
    far.push_back(0xFF);
    far.push_back(0xFF);
    farExpected.insert(farExpected.end(), farExpected.begin(), farExpected.begin() + 18);
    struct Case {
        const char* name;
        std::vector<uint8_t> stream;
        std::vector<uint8_t> expected;
    };
    // A reference holds its length less 3 in the low four bits. 0x80 0x33 is 0x8033: distance 3,
    // length 6, which turns abc into abcabcabc by reading bytes the same copy has just written.
    const Case cases[] = {
        {"literal run", {0x03, 'a', 'b', 'c'}, Bytes("abc")},
        {"bytes standing for themselves", {0x00, 0x09, 'z', 0x7F}, {0x00, 0x09, 'z', 0x7F}},
        {"literal run of control values", {0x08, 1, 2, 3, 4, 5, 6, 7, 0xFF}, {1, 2, 3, 4, 5, 6, 7, 0xFF}},
        {"overlapping copy", {0x03, 'a', 'b', 'c', 0x80, 0x33}, Bytes("abcabcabc")},
        {"run of one byte", {'x', 0x80, 0x1F}, std::vector<uint8_t>(19, 'x')},
        {"distance 2047", far, farExpected},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int result = 0;
        EXPECT_EQ(Decode(c.stream, 4096, &result), c.expected);
        EXPECT_EQ(result, static_cast<int>(c.expected.size()));
    }
}

TEST(LzBlockCodecTest, DamagedStreamsStayInsideTheBuffer) {
    struct Case {
        const char* name;
        std::vector<uint8_t> stream;
        size_t capacity;
    };
    // 0x80 0x3F asks for 18 bytes after 3 literals, 21 in a buffer of 10.
    const Case cases[] = {
        {"reference before the start", {'a', 'b', 0x80, 0x30}, 64},
        {"reference with distance 0", {'a', 0x80, 0x00}, 64},
        {"reference cut off", {'a', 0x80}, 64},
        {"literal run cut off", {0x05, 'a', 'b'}, 64},
        {"output beyond the buffer", {0x03, 'a', 'b', 'c', 0x80, 0x3F}, 10},
        {"literal beyond the buffer", {0x03, 'a', 'b', 'c'}, 2},
        {"single byte beyond the buffer", {'a', 'b'}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int result = 0;
        Decode(c.stream, c.capacity, &result);
        EXPECT_EQ(result, -1);
    }
}

TEST(LzBlockCodecTest, WriterStreamsRoundTripAndCompress) {
    std::mt19937 random(7);
    std::vector<uint8_t> noise(5000);
    for (auto& b : noise) {
        b = static_cast<uint8_t>(random());
    }
    std::vector<uint8_t> records;
    for (int i = 0; i < 200; ++i) {  // records that differ in a few bytes, like a block of POIs
        const uint8_t record[16] = {3, 0, 7, 0, uint8_t(i), 0x2A, 0x36, 0x07, 0x40, 0x78, 0x7D, 0x01, 12, 1, 0, 0};
        records.insert(records.end(), record, record + 16);
    }
    // Each input is unpacked into a capacity of exactly its own size, 0 for the empty one.
    const std::vector<uint8_t> inputs[] = {{}, {42}, noise, records, std::vector<uint8_t>(3000, 0x80)};
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.size());
        const std::vector<uint8_t> packed = mapwriter::LzCompress(input);
        int result = 0;
        EXPECT_EQ(Decode(packed, input.size(), &result), input);
    }
    EXPECT_LT(mapwriter::LzCompress(records).size(), records.size() / 3);
    // A run of 3000 needs about 167 references of two bytes after its first literal, some 336
    // bytes.
    EXPECT_LT(mapwriter::LzCompress(std::vector<uint8_t>(3000, 0x80)).size(), 400u);
}

}  // namespace
