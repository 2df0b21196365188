#include "gps/NmeaTokenizer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// GP first, so a GPS-only receiver is talker 0.
constexpr char kTalkers[NmeaTokenizer::kTalkerCount][3] = {"GP", "GN", "GL", "GA", "GB", "BD"};

// The talker index of the two characters, or kTalkerCount for none of ours.
size_t TalkerOf(const char* text) {
    size_t i = 0;
    while (i < NmeaTokenizer::kTalkerCount && !(text[0] == kTalkers[i][0] && text[1] == kTalkers[i][1])) ++i;
    return i;
}

bool IsSeparator(char c) {
    return c == ',' || c == '*' || c == '\r' || c == '\n';
}

}  // namespace

void NmeaTokenizer::Clear() {
    // Entries past the count are already zero: only the used ones are cleared.
    std::fill(m_tokens.begin(), m_tokens.begin() + static_cast<std::ptrdiff_t>(m_tokenCount), NmeaToken{0, 0});
    m_tokenCount = 0;
    m_fieldCount = 0;
}

BYTE NmeaTokenizer::Checksum() const {
    BYTE sum = 0;
    for (size_t i = 1; i < m_length; ++i) {
        char c = m_text[i];
        if (c == '*' || c == '\r' || c == '\n') break;
        sum ^= static_cast<BYTE>(c);
    }
    return sum;
}

bool NmeaTokenizer::Tokenize(const char* text, size_t length) {
    Clear();
    // The text stays zero-filled beyond the sentence; only what the last one used is cleared.
    std::fill(m_text.begin(), m_text.begin() + static_cast<std::ptrdiff_t>(m_length), '\0');
    m_length = length < kTextCapacity ? length : kTextCapacity;
    std::memcpy(m_text.data(), text, m_length);
    if (m_length < 3 || m_text[0] != '$' || TalkerOf(m_text.data() + 1) == kTalkerCount) return false;

    size_t fieldStart = 1;
    size_t star = 0;  // index of the first '*', 0 when none
    for (size_t i = 1; i < m_length; ++i) {
        char c = m_text[i];
        if (!IsSeparator(c)) continue;
        if (c == '*' && star == 0) {
            star = i;
            m_fieldCount = m_tokenCount + 1;  // the field that '*' closes is the last data field
        }
        if (m_tokenCount < kTokenCapacity - 1) {
            size_t fieldLength = i - fieldStart;
            if (fieldLength > kMaxFieldLength) {
                Clear();
                return false;
            }
            m_tokens[m_tokenCount++] = NmeaToken{static_cast<WORD>(fieldStart), static_cast<WORD>(fieldLength)};
        }
        fieldStart = i + 1;
        if (c == '\r' || c == '\n') break;  // the sentence ends at its first line end
    }
    // The checksum is the token right after '*', exactly two hex digits, and the last token.
    const size_t checksumToken = m_fieldCount;
    bool valid = star != 0 && checksumToken + 1 == m_tokenCount && m_tokens[checksumToken].start == star + 1 &&
                 m_tokens[checksumToken].length == 2;
    if (valid) {
        int high = HexDigit(m_text[star + 1]);
        int low = HexDigit(m_text[star + 2]);
        valid = high >= 0 && low >= 0 && static_cast<BYTE>(high * 16 + low) == Checksum();
    }
    if (!valid) {
        Clear();
        return false;
    }
    return true;
}

void NmeaTokenizer::Field(size_t n, char* out, size_t capacity) const {
    if (capacity == 0) return;
    out[0] = 0;
    if (n >= m_fieldCount) return;
    size_t length = m_tokens[n].length;
    if (length > capacity - 1) length = capacity - 1;
    std::memcpy(out, m_text.data() + m_tokens[n].start, length);
    out[length] = 0;
}

bool NmeaTokenizer::FieldIs(size_t n, const char* text) const {
    if (n >= m_fieldCount) return false;
    size_t length = std::strlen(text);
    return m_tokens[n].length == length && std::memcmp(m_text.data() + m_tokens[n].start, text, length) == 0;
}

bool NmeaTokenizer::SentenceIs(const char* type) const {
    constexpr size_t kTalkerLength = 2;
    if (m_fieldCount == 0) return false;
    size_t length = std::strlen(type);
    return m_tokens[0].length == kTalkerLength + length &&
           std::memcmp(m_text.data() + m_tokens[0].start + kTalkerLength, type, length) == 0;
}

size_t NmeaTokenizer::TalkerIndex() const { return TalkerOf(m_text.data() + 1); }

char NmeaTokenizer::FirstChar(size_t n) const {
    if (n >= m_fieldCount || m_tokens[n].length == 0) return 0;
    return m_text[m_tokens[n].start];
}
