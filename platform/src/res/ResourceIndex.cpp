/*
 * Indexes a compiled resource file and looks up entries and strings in it. Parse walks the image
 * once and stores, per entry, its type, name and a span into the caller's bytes; nothing is copied
 * from the data. Find then scans the entries in file order using ResourceId::Matches, and
 * FindString builds on Find to reach one string inside a block of sixteen. Parsing again refills
 * the vector, so entry pointers handed out earlier no longer hold.
 */
#include "res/ResourceData.h"

#include "res/ByteReader.h"
#include "wstr.h"

namespace platform::res {

namespace {

bool TextsEqualFolded(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (WCharFold(a[i]) != WCharFold(b[i])) return false;
    }
    return true;
}

// Size of the fixed part that follows the type and name in an entry header: data version,
// memory flags, language, version and characteristics.
constexpr size_t kEntryTailSize = 16;

}  // namespace

bool ResourceId::Matches(const ResourceId& other) const {
    // An ordinal never matches a text, even one spelling the same number. Two empty ids do match.
    if (isOrdinal || other.isOrdinal) return isOrdinal == other.isOrdinal && ordinal == other.ordinal;
    return TextsEqualFolded(text, other.text);
}

ResourceId ResourceId::FromArgument(LPCWSTR argument) {
    if (argument == nullptr) return ResourceId{};
    if (IS_INTRESOURCE(argument)) return Ordinal(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(argument)));
    if (argument[0] == u'#') {
        unsigned long value = 0;
        size_t i = 1;
        // The limit on `value` stops the loop before it can overflow. "#32" becomes ordinal 32,
        // while "#", "#12a" and "#70000" fail the test after the loop and stay names.
        for (; argument[i] >= u'0' && argument[i] <= u'9' && value <= 0xFFFF; ++i) {
            value = value * 10 + static_cast<unsigned long>(argument[i] - u'0');
        }
        if (i > 1 && argument[i] == 0 && value <= 0xFFFF) return Ordinal(static_cast<WORD>(value));
    }
    return ResourceId{false, 0, std::u16string(argument)};
}

bool ResourceIndex::Parse(std::span<const BYTE> image) {
    m_entries.clear();
    size_t position = 0;
    bool first = true;
    while (position + 8 <= image.size()) {
        ByteReader header(image, position);
        DWORD dataSize = 0;
        DWORD headerSize = 0;
        header.ReadDword(dataSize);
        header.ReadDword(headerSize);
        // Once the leading marker entry has been read, `!first` is true, so damage further on ends
        // the walk but keeps the earlier entries.
        if (headerSize < 8 + 4 + 4 + kEntryTailSize || headerSize > image.size() - position) return !first;
        // Limited to this header, so an unterminated name cannot run on into the entry's data.
        // Reading starts after the two sizes.
        ByteReader fields(image.subspan(position, headerSize), 8);
        ResourceEntry entry;
        DWORD dataVersion = 0;
        DWORD version = 0;
        DWORD characteristics = 0;
        if (!fields.ReadIdOrText(entry.type) || !fields.ReadIdOrText(entry.name)) return !first;
        fields.AlignDword();
        if (!fields.ReadDword(dataVersion) || !fields.ReadWord(entry.memoryFlags) ||
            !fields.ReadWord(entry.language) || !fields.ReadDword(version) || !fields.ReadDword(characteristics)) {
            return !first;
        }
        size_t dataStart = position + headerSize;
        if (dataSize > image.size() - dataStart) return !first;
        entry.data = image.subspan(dataStart, dataSize);
        // The file starts with an empty entry (type and name 0) that marks the format.
        if (first) {
            if (dataSize != 0 || !entry.type.isOrdinal || entry.type.ordinal != 0) return false;
            first = false;
        } else {
            m_entries.push_back(std::move(entry));
        }
        // Rounds up to the next DWORD: data ending at 69 puts the next entry at 72. This may pass
        // the end of the image, which ends the loop.
        position = (dataStart + dataSize + 3) & ~size_t{3};
    }
    return !first;
}

const ResourceEntry* ResourceIndex::Find(const ResourceId& type, const ResourceId& name) const {
    for (const auto& entry : m_entries) {
        // The first match wins; language is not compared.
        if (entry.type.Matches(type) && entry.name.Matches(name)) return &entry;
    }
    return nullptr;
}

bool ResourceIndex::Owns(const ResourceEntry* entry) const {
    if (entry == nullptr || m_entries.empty()) return false;
    return entry >= m_entries.data() && entry < m_entries.data() + m_entries.size();
}

const ResourceEntry* ResourceIndex::EntryHolding(const void* pointer) const {
    const BYTE* p = static_cast<const BYTE*>(pointer);
    for (const auto& entry : m_entries) {
        // The end address is excluded, so a pointer just past one entry is not credited to it.
        if (!entry.data.empty() && p >= entry.data.data() && p < entry.data.data() + entry.data.size()) return &entry;
    }
    return nullptr;
}

bool FindString(const ResourceIndex& index, UINT id, std::span<const BYTE>& units) {
    units = {};
    if (id > 0xFFFF) return false;
    // String 100 is in block 100 / 16 + 1 = 7, slot 4. The limit on `id` keeps the block number
    // within a WORD.
    const ResourceEntry* block =
        index.Find(ResourceId::Ordinal(6), ResourceId::Ordinal(static_cast<WORD>(id / 16 + 1)));
    if (block == nullptr) return false;
    // Sixteen counted strings (a WORD length in units, then the units, no terminator).
    ByteReader reader(block->data);
    // Strings vary in length, so the slots before the wanted one must be stepped over in turn.
    for (UINT slot = 0; slot < 16; ++slot) {
        WORD length = 0;
        if (!reader.ReadWord(length)) return false;
        std::span<const BYTE> text = reader.Take(size_t{length} * 2);
        // No bytes for a non-zero length means a truncated block; a zero length is just an absent
        // string.
        if (length != 0 && text.empty()) return false;
        if (slot == id % 16) {
            units = text;
            return length != 0;
        }
    }
    return false;
}

bool FindString(const ResourceIndex& index, UINT id, std::u16string& text) {
    std::span<const BYTE> units;
    text.clear();
    if (!FindString(index, id, units)) return false;
    text.resize(units.size() / 2);
    for (size_t i = 0; i < text.size(); ++i) {
        // Joined low byte first, so neither alignment nor the host's byte order matters: AC 20
        // gives 0x20AC.
        text[i] = static_cast<char16_t>(units[2 * i] | (units[2 * i + 1] << 8));
    }
    return true;
}

}  // namespace platform::res
