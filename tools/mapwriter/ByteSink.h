#pragma once
// Little-endian output for the map writer, byte by byte, so the written layout does not depend
// on any struct of the host.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mapwriter {

class ByteSink {
public:
    void U8(uint8_t v) { m_bytes.push_back(v); }
    void U16(uint16_t v) {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void U32(uint32_t v) {
        U16(static_cast<uint16_t>(v));
        U16(static_cast<uint16_t>(v >> 16));
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void Zeros(size_t count) { m_bytes.insert(m_bytes.end(), count, 0); }
    void Bytes(const std::vector<uint8_t>& bytes) { m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end()); }
    // UTF-16 text in a fixed field of `units` code units, cut to leave room for the NUL.
    void TextField(const std::u16string& text, size_t units) {
        size_t written = 0;
        for (; written < text.size() && written + 1 < units; ++written) {
            U16(text[written]);
        }
        Zeros(2 * (units - written));
    }
    // UTF-16 text without terminator.
    void Text(const std::u16string& text) {
        for (char16_t c : text) {
            U16(c);
        }
    }
    void PatchU32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            m_bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
        }
    }
    size_t Size() const { return m_bytes.size(); }
    std::vector<uint8_t>& Bytes() { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

}  // namespace mapwriter
