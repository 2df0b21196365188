#pragma once
// What POI tables and line and area layers have in common: the descriptor, the offset tables at
// the section's end, and the one-block caches of decoded records and names. Every offset is
// checked against the section before it is followed; a damaged block reads as missing.

#include <cstdint>
#include <memory>

#include "engine/LayerRecords.h"
#include "engine/MapRecords.h"
#include "engine/SortedKeys.h"
#include "wintypes.h"

class AdminAreaTable;
class MappedMapFile;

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
    int AllocateBuffers(int32_t nameBlockSlack, int32_t compressedSlack);
    int32_t TableInt32(uint64_t tableOffset, int index) const;
    uint16_t TableUInt16(uint64_t tableOffset, int index) const;
    // Decodes the block at `relativeOffset` from the section's start into `destination`: the
    // decoded length, or -1 when the block lies outside the section or does not decode.
    int DecodeBlock(int64_t relativeOffset, BYTE* destination, size_t capacity) const;
    // Makes record block b the cached one; false when it is damaged.
    bool LoadRecordBlock(int block, void* records, size_t recordSize);
    // Makes name block b the cached one; false when it is damaged.
    bool LoadNameBlock(int block);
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
    int m_cachedRecordBlock = -1;
    std::unique_ptr<BYTE[]> m_nameBlock;
    size_t m_nameBlockCapacity = 0;
    int m_cachedNameBlock = -1;
    int m_nameBlockLength = 0;
    std::unique_ptr<BYTE[]> m_compressed;
    size_t m_compressedCapacity = 0;
    int64_t m_nameAreaStart = 0;
    const WCHAR m_emptyString[1] = {0};
};

// ASCII letters to upper case; the order of name indexes is built on this fold.
inline WCHAR UpperFold(WCHAR c) { return (c >= u'a' && c <= u'z') ? static_cast<WCHAR>(c - 32) : c; }
