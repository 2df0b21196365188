/*
 * Reads the compressed blocks of a map section through the file mapping and searches its names.
 * The constructor marks the section's end, tables are reserved backwards from there, and
 * AllocateBuffers must have run before a block is read, since it sizes the caches and sets the
 * limit for compressed data. A read tries the current block, then the cache, and decodes only when
 * both miss. The searches get their names from the derived class through SearchName.
 */
#include "engine/LayerSection.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/AdminAreaTable.h"
#include "engine/FileRecords.h"
#include "engine/LzBlockCodec.h"
#include "engine/MappedMapFile.h"

namespace {

// Decoded bytes each cache of a section may keep: enough for every block of a large map's layer,
// so that a search that visits them all decodes each once.
constexpr size_t kCacheBudget = size_t{48} << 20;

}  // namespace

void DecodedBlockCache::Reset(int blocks, size_t bufferBytes, size_t budgetBytes) {
    m_slotOf.clear();
    m_slots.clear();
    m_blocks = blocks;
    m_bufferBytes = bufferBytes;
    // The inner maximum prevents a division by zero and the outer one leaves a slot even for no
    // blocks. With 7200-byte buffers, 48 MiB gives 6990 slots, but a section of 10 blocks gets 10.
    m_maxSlots = std::max<size_t>(1, std::min<size_t>(budgetBytes / std::max<size_t>(bufferBytes, 1), size_t(blocks)));
    m_oldest = 0;
    m_taking = -1;
}

BYTE* DecodedBlockCache::Take(int block) {
    if (block < 0 || block >= m_blocks) {
        return nullptr;
    }
    if (m_slotOf.empty()) {
        m_slotOf.assign(size_t(m_blocks), -1);
    }
    size_t slot = m_slots.size();
    if (slot < m_maxSlots) {
        std::unique_ptr<BYTE[]> bytes(new (std::nothrow) BYTE[m_bufferBytes]);
        if (!bytes) {
            return nullptr;
        }
        // When the vector grows, only the owning pointers move; the buffers stay in place, so
        // block pointers already handed out remain valid.
        m_slots.push_back(Slot{-1, 0, std::move(bytes)});
    } else {
        // Slots are reused in rotation. The old block is unlisted before its bytes are
        // overwritten, so a lookup cannot return another block's data, even if the new decode
        // fails.
        slot = m_oldest;
        m_oldest = (m_oldest + 1) % m_slots.size();
        Slot& old = m_slots[slot];
        if (old.block >= 0) {
            m_slotOf[size_t(old.block)] = -1;
            old.block = -1;
        }
    }
    m_taking = static_cast<int32_t>(slot);
    return m_slots[slot].bytes.get();
}

// Must follow the Take for the same block, whose slot is in m_taking. It runs only after a good
// decode, so a damaged block stays unlisted and is tried again at the next request.
void DecodedBlockCache::Keep(int block, int length) {
    Slot& slot = m_slots[size_t(m_taking)];
    slot.block = block;
    slot.length = length;
    m_slotOf[size_t(block)] = m_taking;
}

LayerSection::LayerSection(const MappedMapFile& file, const AdminAreaTable& areas, const SectionDescriptor& descriptor)
    : m_file(file), m_areas(areas), m_descriptor(descriptor), m_viewBase(file.Base()) {
    // This offset counts from the file's start, as the table readers add it straight to the view
    // base.
    m_tailEnd = uint64_t{descriptor.offset} + descriptor.length;
    m_wideNameIndex = descriptor.recordCount >= 65535;
}

bool LayerSection::TakeTail(uint64_t bytes, uint64_t* tableOffset) {
    // Compared by subtraction so that a huge size cannot wrap around. With a section at 1000 of
    // length 500, reserving 100 and then 40 bytes gives tables at 1400 and 1360, so calls must go
    // from the last table to the first.
    if (bytes > m_tailEnd - m_descriptor.offset) {
        return false;
    }
    m_tailEnd -= bytes;
    *tableOffset = m_tailEnd;
    return true;
}

int LayerSection::AllocateBuffers(int32_t nameBlockSlack, size_t recordSize, size_t blockIndexBytes) {
    if (m_descriptor.maxNameBlockSize < 0 || m_descriptor.maxCompressedBlockSize < 0) {
        return 0;
    }
    // The block sizes are bounded by the section itself; a larger claim is damage.
    if (uint64_t(m_descriptor.maxCompressedBlockSize) > m_descriptor.length ||
        uint64_t(m_descriptor.maxNameBlockSize) > 0x7FFFFFFFu - 16) {
        return 0;
    }
    m_nameBlockCapacity = size_t(m_descriptor.maxNameBlockSize);
    m_compressedCapacity = size_t(m_descriptor.maxCompressedBlockSize);
    // Each buffer has room for 200 records even when the last block holds fewer, so the index area
    // starts at the same place in all of them.
    m_recordCache.Reset(BlockCount(), recordSize * kRecordsPerBlock + blockIndexBytes, kCacheBudget);
    m_nameCache.Reset(BlockCount(), m_nameBlockCapacity + size_t(nameBlockSlack), kCacheBudget);
    // Reset has freed the buffers, so the current-block pointers must be dropped with them.
    m_currentRecordBlock = m_currentNameBlock = -1;
    m_recordBlock = m_nameBlock = nullptr;
    m_nameBlockLength = 0;
    return 1;
}

// The index is not checked here; it must lie within a table that has been reserved.
int32_t LayerSection::TableInt32(uint64_t tableOffset, int index) const {
    return LoadFileRecord<int32_t>(m_viewBase + tableOffset + 4ull * index);
}

uint16_t LayerSection::TableUInt16(uint64_t tableOffset, int index) const {
    return LoadFileRecord<uint16_t>(m_viewBase + tableOffset + 2ull * index);
}

int LayerSection::NameOrderRecord(int position) const {
    if (position < 0 || position >= m_nameIndexEntries) {
        return 0;
    }
    // A 16-bit entry such as 40000 stays positive, while a damaged 32-bit one can be negative, so
    // the range is tested at both ends.
    const int64_t record = m_wideNameIndex ? TableInt32(m_nameIndex, position) : TableUInt16(m_nameIndex, position);
    return record >= 0 && record < Count() ? static_cast<int>(record) : 0;
}

int LayerSection::DecodeBlock(int64_t relativeOffset, BYTE* destination, size_t capacity) const {
    const uint64_t sectionLength = m_descriptor.length;
    // A block is a 4-byte length followed by its data, so the length must fit before it is read.
    // In a section of 1000 bytes, a block at 990 has 6 bytes left for data, and a length of 7 is
    // refused.
    if (relativeOffset < 0 || uint64_t(relativeOffset) > sectionLength || sectionLength - relativeOffset < 4) {
        return -1;
    }
    const uint64_t at = uint64_t{m_descriptor.offset} + uint64_t(relativeOffset);
    const int32_t length = LoadFileRecord<int32_t>(m_viewBase + at);
    if (length < 0 || size_t(length) > m_compressedCapacity || uint64_t(length) > sectionLength - relativeOffset - 4) {
        return -1;
    }
    // Decoded straight from the mapping.
    return LzBlockCodec::Decode(m_viewBase + at + 4, destination, size_t(length), capacity);
}

const BYTE* LayerSection::LoadRecordBlock(int block, size_t recordSize) {
    // The last block may be partly filled: with 450 records, block 2 holds 50.
    const int inBlock = std::min(kRecordsPerBlock, Count() - block * kRecordsPerBlock);
    int decoded = 0;
    const BYTE* records = m_recordCache.Get(block, &decoded, [&](BYTE* buffer) {
        const int length = DecodeBlock(TableInt32(m_recordBlockOffsets, block), buffer, recordSize * kRecordsPerBlock);
        if (length < 0 || size_t(length) < recordSize * size_t(inBlock)) {
            return -1;
        }
        // Runs before the block is listed in the cache, so a cached block has its index already
        // and later hits do not build it again.
        IndexBlock(buffer, inBlock, buffer + recordSize * kRecordsPerBlock);
        return length;
    });
    // A failed decode may have overwritten the buffer that was current, so the old pointer is
    // dropped instead of kept.
    m_currentRecordBlock = records == nullptr ? -1 : block;
    m_recordBlock = records;
    return records;
}

bool LayerSection::FetchNameBlock(int block) {
    int decoded = 0;
    const BYTE* names = m_nameCache.Get(block, &decoded, [&](BYTE* buffer) {
        // Name block offsets count from the start of the name area, unlike record block offsets,
        // which count from the section's start.
        return DecodeBlock(m_nameAreaStart + int64_t{TableInt32(m_nameBlockOffsets, block)}, buffer,
                           m_nameBlockCapacity);
    });
    m_currentNameBlock = names == nullptr ? -1 : block;
    m_nameBlock = names;
    m_nameBlockLength = names == nullptr ? 0 : decoded;
    return names != nullptr;
}

const WCHAR* LayerSection::CountyName(uint16_t county) const { return m_areas.RowName(county); }

const WCHAR* LayerSection::TownName(uint16_t county, uint16_t town) const { return m_areas.ColumnName(county, town); }

// The destination needs room for maxChars + 1 characters, as the terminator is written even when
// nothing is copied. An odd byte at the end is dropped: from offset 10 in a block of 21 bytes, 5
// characters are available.
int LayerSection::CopyFromNameBlock(int64_t byteOffset, int maxChars, WCHAR* destination) const {
    int copied = 0;
    if (byteOffset >= 0 && byteOffset <= m_nameBlockLength && maxChars > 0) {
        const int64_t available = (m_nameBlockLength - byteOffset) / 2;
        copied = static_cast<int>(std::min<int64_t>(available, maxChars));
        std::memcpy(destination, m_nameBlock + byteOffset, size_t(copied) * 2);
    }
    destination[copied] = 0;
    return copied;
}

namespace {

void UpperInPlace(WCHAR* text) {
    for (; *text != 0; ++text) {
        *text = UpperFold(*text);
    }
}

bool Contains(const WCHAR* haystack, const WCHAR* needle) {
    if (*needle == 0) {
        return true;
    }
    for (; *haystack != 0; ++haystack) {
        const WCHAR* h = haystack;
        const WCHAR* n = needle;
        // The haystack's terminator differs from any needle character still to be matched, so this
        // cannot run past its end.
        while (*n != 0 && *h == *n) {
            ++h;
            ++n;
        }
        if (*n == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

int LayerSection::FindNamePrefix(const WCHAR* text) {
    if (text == nullptr || text[0] == 0) {
        return 0;
    }
    int length = 0;
    while (length < 127 && text[length] != 0) {
        ++length;
    }
    int lo = 0;
    int hi = m_nameIndexEntries - 1;
    WCHAR name[128];
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        uint16_t county = 0, town = 0;
        // A damaged record counts as an empty name, which sorts before the text and sends the
        // search to the right.
        if (!SearchName(NameOrderRecord(mid), name, &county, &town)) {
            name[0] = 0;
        }
        int order = 0;
        // Only the text's own length is compared, so a name that begins with it counts as equal
        // and the search goes on to the left. For "main" among AB, MAIN ROAD, MAIN STREET and Z,
        // positions 1 and 0 are tried and the result is 1.
        for (int k = 0; k < length && order == 0; ++k) {
            order = int(UpperFold(text[k])) - int(UpperFold(name[k]));
            if (name[k] == 0) {
                break;
            }
        }
        if (order > 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    // Equals the number of entries when all names sort before the text, so the caller must check
    // it before using it as a position.
    return lo;
}

int LayerSection::FindKeywords(WCHAR (*keywords)[128], int count, int start) {
    if (count <= 0 || start < 0 || start >= m_nameIndexEntries) {
        return -1;
    }
    for (int k = 0; k < count; ++k) {
        // Ends a keyword that fills its whole buffer, as the folding and matching below stop only
        // at a terminator.
        keywords[k][127] = 0;
        UpperInPlace(keywords[k]);
    }
    WCHAR name[128];
    // A plain scan in name order; passing the last result plus 1 as the start finds the next
    // match.
    for (int position = start; position < m_nameIndexEntries; ++position) {
        uint16_t county = 0, town = 0;
        if (!SearchName(NameOrderRecord(position), name, &county, &town)) {
            continue;
        }
        UpperInPlace(name);
        const WCHAR* countyName = CountyName(county);
        const WCHAR* townName = TownName(county, town);
        bool all = true;
        for (int k = 0; k < count && all; ++k) {
            // Keywords may match in different fields, one in the name and another in the town, but
            // a single match cannot span two fields.
            all = Contains(name, keywords[k]) || Contains(countyName, keywords[k]) || Contains(townName, keywords[k]);
        }
        if (all) {
            return position;
        }
    }
    return -1;
}
