#pragma once
// Little-endian reads from a byte span, each checked against its end. Values are assembled
// byte by byte, so unaligned data is read cleanly.

#include <cstddef>
#include <span>
#include <string>

#include "wintypes.h"
#include "res/ResourceData.h"

namespace platform::res {

class ByteReader {
public:
    explicit ByteReader(std::span<const BYTE> bytes, size_t position = 0) : m_bytes(bytes), m_position(position) {}

    size_t Position() const { return m_position; }
    size_t Remaining() const { return m_position <= m_bytes.size() ? m_bytes.size() - m_position : 0; }
    bool AtEnd() const { return Remaining() == 0; }

    bool Skip(size_t count) {
        if (count > Remaining()) return false;
        m_position += count;
        return true;
    }
    // Aligns to a multiple of 4 counted from the start of the span; past the end is allowed
    // (the last item of a template needs no padding).
    void AlignDword() { m_position = (m_position + 3) & ~size_t{3}; }

    bool ReadByte(BYTE& value) {
        if (Remaining() < 1) return false;
        value = m_bytes[m_position++];
        return true;
    }
    bool ReadWord(WORD& value) {
        if (Remaining() < 2) return false;
        value = static_cast<WORD>(m_bytes[m_position] | (m_bytes[m_position + 1] << 8));
        m_position += 2;
        return true;
    }
    bool ReadShort(SHORT& value) {
        WORD raw = 0;
        if (!ReadWord(raw)) return false;
        value = static_cast<SHORT>(raw);
        return true;
    }
    bool ReadDword(DWORD& value) {
        WORD low = 0;
        WORD high = 0;
        if (Remaining() < 4) return false;
        ReadWord(low);
        ReadWord(high);
        value = static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16);
        return true;
    }
    bool ReadLong(LONG& value) {
        DWORD raw = 0;
        if (!ReadDword(raw)) return false;
        value = static_cast<LONG>(raw);
        return true;
    }
    // A zero-terminated UTF-16 text.
    bool ReadText(std::u16string& text) {
        text.clear();
        for (;;) {
            WORD unit = 0;
            if (!ReadWord(unit)) return false;
            if (unit == 0) return true;
            text.push_back(static_cast<char16_t>(unit));
        }
    }
    // 0x0000: none; 0xFFFF followed by an ordinal; otherwise a zero-terminated text.
    bool ReadIdOrText(ResourceId& id) {
        id = ResourceId{};
        WORD first = 0;
        if (Remaining() < 2) return false;
        size_t start = m_position;
        ReadWord(first);
        if (first == 0) return true;
        if (first == 0xFFFF) {
            id.isOrdinal = true;
            return ReadWord(id.ordinal);
        }
        m_position = start;
        return ReadText(id.text);
    }
    std::span<const BYTE> Take(size_t count) {
        if (count > Remaining()) return {};
        auto part = m_bytes.subspan(m_position, count);
        m_position += count;
        return part;
    }

private:
    std::span<const BYTE> m_bytes;
    size_t m_position;
};

}  // namespace platform::res
