/*
 * Builds file images in memory as byte strings for a test to write out. Structs go in as their raw
 * bytes, so their layout follows the declarations in use, while headers and lengths are worked out
 * here. A result of SmallBitmap can serve DetailRecord as icon or picture.
 */
#pragma once
// For tests: MyBook index and detail files written byte for byte: places, the index around them,
// a small picture and a detail record.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "places/MyBookFile.h"
#include "wstr.h"

namespace mybookfixture {

inline MyBookEntry Entry(int32_t x, int32_t y, const std::u16string& name, uint32_t detailOffset = 0,
                         const std::u16string& first = u"短一", const std::u16string& second = u"短二") {
    MyBookEntry e{};
    e.x = x;
    e.y = y;
    WStrCopy(e.name, 32, name.c_str());
    WStrCopy(e.shortField1, 8, first.c_str());
    WStrCopy(e.shortField2, 8, second.c_str());
    e.detailOffset = detailOffset;
    return e;
}

// T must be trivially copyable; its bytes are taken in host order, padding included.
template <typename T>
std::string Bytes(const T& value) {
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

// The header is 4 + 524 = 528 bytes, so entry n starts at 528 + n * sizeof(MyBookEntry).
inline std::string IndexFile(const std::vector<MyBookEntry>& entries) {
    std::string bytes = Bytes(uint32_t{0xAD02}) + std::string(524, '\x5A');
    for (const MyBookEntry& e : entries) bytes += Bytes(e);
    return bytes;
}

// A width x height 24-bit Windows bitmap file of one colour (blue, green, red).
inline std::string SmallBitmap(int32_t width = 2, int32_t height = 2, uint8_t blue = 0x40, uint8_t green = 0x40,
                               uint8_t red = 0x40) {
    // Bitmap rows are padded to a multiple of 4 bytes: width 2 needs 6 and gets (6 + 3) / 4 * 4 =
    // 8.
    const int32_t stride = (width * 3 + 3) / 4 * 4;
    std::string pixels(static_cast<size_t>(stride * height), '\0');
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t column = 0; column < width; ++column) {
            char* pixel = pixels.data() + row * stride + column * 3;
            pixel[0] = static_cast<char>(blue);
            pixel[1] = static_cast<char>(green);
            pixel[2] = static_cast<char>(red);
        }
    }
    std::string info(40, '\0');
    const int32_t fields[] = {40, width, height};
    std::memcpy(info.data(), fields, sizeof fields);
    const uint16_t planesBits[] = {1, 24};
    std::memcpy(info.data() + 12, planesBits, sizeof planesBits);
    // Pixels begin at 54, after the 14-byte file header and the 40-byte info header; a 2 x 2
    // picture makes 54 + 16 = 70 bytes.
    std::string file = "BM" + Bytes(uint32_t(14 + 40 + pixels.size())) + Bytes(uint32_t{0}) + Bytes(uint32_t{54});
    return file + info + pixels;
}

// An empty icon or picture still writes its 4-byte length, 0, so the part after it stays findable.
inline std::string DetailRecord(const std::u16string& first, const std::u16string& description, const std::string& icon,
                                const std::string& picture, const std::u16string& second = u"") {
    MyBookTexts t{};
    WStrCopy(t.firstText, 32, first.c_str());
    WStrCopy(t.secondText, 32, second.c_str());
    WStrCopy(t.description, 512, description.c_str());
    return Bytes(t) + Bytes(uint32_t(icon.size())) + icon + Bytes(uint32_t(picture.size())) + picture;
}

}  // namespace mybookfixture
