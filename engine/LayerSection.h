#pragma once
// What POI tables and line and area layers have in common: the descriptor, the offset tables at
// the section's end, and the caches of decoded record and name blocks, which keep what was
// decoded between reads up to a budget. Every offset is checked against the section before it is
// followed; a damaged block reads as missing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/LayerRecords.h"
#include "engine/MapRecords.h"
#include "engine/SortedKeys.h"
#include "wintypes.h"

class AdminAreaTable;
class MappedMapFile;

// Decoded blocks of one kind, each in a buffer of the same size, kept until the budget is spent;
// then the block decoded longest ago gives up its buffer.
class DecodedBlockCache {
public:
    // Forgets every block and sets the buffer size and the most buffers kept (at least one).
    void Reset(int blocks, size_t bufferBytes, size_t budgetBytes);
    // The buffer of a cached block and its decoded length; null when the block is not cached.
    const BYTE* Find(int block, int* length) const {
        const int32_t slot = m_slotOf.empty() ? -1 : m_slotOf[size_t(block)];
        if (slot < 0) {
            return nullptr;
        }
        *length = m_slots[size_t(slot)].length;
        return m_slots[size_t(slot)].bytes.get();
    }
    // The block's buffer and decoded length, decoding it first with `decode` (which fills the
    // buffer it is given and returns the length, or -1 for damage) when it is not cached; null for
    // damage or when memory runs out.
    template <class Decode>
    const BYTE* Get(int block, int* length, Decode decode) {
        if (const BYTE* cached = Find(block, length)) {
            return cached;
        }
        BYTE* buffer = Take(block);
        const int decoded = buffer == nullptr ? -1 : decode(buffer);
        if (decoded < 0) {
            return nullptr;
        }
        Keep(block, decoded);
        *length = decoded;
        return buffer;
    }

private:
    // A buffer for `block`, taken from the oldest block when the budget is spent; null when memory
    // runs out. `Keep` then records what was decoded into it.
    BYTE* Take(int block);
    void Keep(int block, int length);

    struct Slot {
        int32_t block = -1;
        int32_t length = 0;
        std::unique_ptr<BYTE[]> bytes;
    };
    std::vector<int32_t> m_slotOf;  // per block: its slot, or -1; sized at the first block taken
    std::vector<Slot> m_slots;
    int m_blocks = 0;
    size_t m_bufferBytes = 0;
    size_t m_maxSlots = 1;
    size_t m_oldest = 0;  // next slot to give up once every slot is taken
    int32_t m_taking = -1;
};

class LayerSection {
public:
    LayerSection(const LayerSection&) = delete;
    LayerSection& operator=(const LayerSection&) = delete;
    virtual ~LayerSection() = default;

    const SectionDescriptor& Descriptor() const { return m_descriptor; }
    int32_t Count() const { return m_descriptor.recordCount; }
    int BlockCount() const { return (Count() + kRecordsPerBlock - 1) / kRecordsPerBlock; }
    // Entries of each offsets table: count / 200 + 2 (one more than blocks + 1 when the count is a
    // multiple of 200).
    int OffsetEntries() const { return Count() / kRecordsPerBlock + 2; }
    int NameIndexEntries() const { return m_nameIndexEntries; }
    // Record index at a name-index position; 0 for a position outside the index or a damaged entry.
    int NameOrderRecord(int position) const;
    // Lower bound of `text` in the name index, comparing the first min(length, 127) characters
    // without regard to ASCII letter case; 0 for an empty text.
    int FindNamePrefix(const WCHAR* text);
    // First name-index position at or after `start` whose record's name (or county or town name)
    // holds every keyword; the keywords (128 characters each) are upper-cased in place. -1 when
    // none, for no keywords or an invalid start.
    int FindKeywords(WCHAR (*keywords)[128], int count, int start);

protected:
    // The record's name as the name searches see it (POI names at most 63 characters, others at
    // most 127) into a buffer of 128, and its county and town codes; false for a damaged record.
    virtual bool SearchName(int record, WCHAR* name128, uint16_t* county, uint16_t* town) = 0;
    // Copies at most `maxChars` UTF-16 characters at `byteOffset` of the cached name block, cut at
    // the block's end, and terminates: the number copied.
    int CopyFromNameBlock(int64_t byteOffset, int maxChars, WCHAR* destination) const;

    LayerSection(const MappedMapFile& file, const AdminAreaTable& areas, const SectionDescriptor& descriptor);

    // Reserves a table of `bytes` just before the current end of the tail (from the section's
    // end backwards); false when it does not fit in the section.
    bool TakeTail(uint64_t bytes, uint64_t* tableOffset);
    // Checks the block sizes and sets up the caches, with `nameBlockSlack` bytes of room after each
    // name block and `blockIndexBytes` after each record block for IndexBlock; 1, or 0 for damage.
    int AllocateBuffers(int32_t nameBlockSlack, size_t recordSize, size_t blockIndexBytes = 0);
    // Called once a record block is decoded, with the room after it, to keep what the section
    // wants to look up fast beside the records; evicted with them.
    virtual void IndexBlock(const BYTE* records, int count, BYTE* index) {
        (void)records;
        (void)count;
        (void)index;
    }
    int32_t TableInt32(uint64_t tableOffset, int index) const;
    uint16_t TableUInt16(uint64_t tableOffset, int index) const;
    // Decodes the block at `relativeOffset` from the section's start into `destination`: the
    // decoded length, or -1 when the block lies outside the section or does not decode.
    int DecodeBlock(int64_t relativeOffset, BYTE* destination, size_t capacity) const;
    // The decoded records of block b (`recordSize` bytes each); null when it is damaged.
    const BYTE* RecordBlock(int block, size_t recordSize) {
        return block == m_currentRecordBlock ? m_recordBlock : LoadRecordBlock(block, recordSize);
    }
    // Makes name block b the current one; false when it is damaged.
    bool LoadNameBlock(int block) { return block == m_currentNameBlock || FetchNameBlock(block); }
    const WCHAR* CountyName(uint16_t county) const;
    const WCHAR* TownName(uint16_t county, uint16_t town) const;

    const MappedMapFile& m_file;
    const AdminAreaTable& m_areas;
    SectionDescriptor m_descriptor;
    const BYTE* m_viewBase;
    uint64_t m_tailEnd = 0;  // section offset of the lowest table read so far from the end
    uint64_t m_nameOffsets = 0;
    uint64_t m_nameIndex = 0;
    uint64_t m_recordBlockOffsets = 0;
    uint64_t m_nameBlockOffsets = 0;
    bool m_wideNameIndex = false;  // 32-bit entries from 65535 records on
    int m_nameIndexEntries = 0;
    size_t m_nameBlockCapacity = 0;
    int m_currentNameBlock = -1;
    const BYTE* m_nameBlock = nullptr;  // the current name block's decoded bytes
    int m_nameBlockLength = 0;
    size_t m_compressedCapacity = 0;
    int64_t m_nameAreaStart = 0;
    const WCHAR m_emptyString[1] = {0};

private:
    const BYTE* LoadRecordBlock(int block, size_t recordSize);
    bool FetchNameBlock(int block);

    DecodedBlockCache m_recordCache;
    DecodedBlockCache m_nameCache;
    int m_currentRecordBlock = -1;
    const BYTE* m_recordBlock = nullptr;
};

// ASCII letters to upper case; the order of name indexes is built on this fold.
inline WCHAR UpperFold(WCHAR c) { return (c >= u'a' && c <= u'z') ? static_cast<WCHAR>(c - 32) : c; }
