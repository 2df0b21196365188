#pragma once
// Splits one NMEA sentence into its fields and checks its talker and checksum.

#include <array>
#include <cstddef>

#include "wintypes.h"

struct NmeaToken {
    // 16-bit: a sentence may be up to 513 bytes long, so 8-bit offsets would wrap onto the
    // wrong field.
    WORD start;
    WORD length;
};

class NmeaTokenizer {
public:
    static constexpr size_t kTextCapacity = 1024;
    static constexpr size_t kTokenCapacity = 1024;
    static constexpr size_t kMaxFieldLength = 56;

    virtual ~NmeaTokenizer() = default;
    // XOR of the bytes after '$' up to the first '*', CR or LF.
    virtual BYTE Checksum() const;
    // true when the text begins with '$' and the talker of a satellite receiver (GP, or the
    // GNSS talkers GN, GL, GA, GB and BD), has no field over 56 characters and ends its data
    // with '*' and exactly two hexadecimal digits equal to the checksum. A rejected sentence
    // leaves the table empty.
    virtual bool Tokenize(const char* text, size_t length);

    // Fields of the sentence: 0 is the identifier ("GPRMC"); the checksum is not one of them.
    size_t FieldCount() const { return m_fieldCount; }
    // Copies field n, terminated, into `out` (empty when the sentence has no such field).
    void Field(size_t n, char* out, size_t capacity) const;
    bool FieldIs(size_t n, const char* text) const;
    // The identifier's sentence type after its two-letter talker: "RMC" for "GNRMC".
    bool SentenceIs(const char* type) const;
    // Which satellite talker sent the sentence: an index below kTalkerCount (0 for GP).
    size_t TalkerIndex() const;
    static constexpr size_t kTalkerCount = 6;
    char FirstChar(size_t n) const;
    size_t TokenCount() const { return m_tokenCount; }

private:
    void Clear();

    std::array<char, kTextCapacity> m_text{};
    size_t m_length = 0;
    std::array<NmeaToken, kTokenCapacity> m_tokens{};
    size_t m_tokenCount = 0;
    size_t m_fieldCount = 0;  // tokens before the checksum token
};
