/*
 * Serves points of interest by index from one section of the mapped file. Open must succeed first:
 * it takes the tables off the section's tail and allocates the block buffers. ReadRecord copies a
 * fixed-size record out of its block, and the display, result, x-window and name-search methods
 * all build on it. ReadName works separately, through the name block and its per-record start
 * offsets.
 */
#include "engine/PoiTable.h"

#include <algorithm>
#include <cstring>

#include "engine/SearchResult.h"
#include "engine/ViewProjection.h"

namespace {
// Halved by integer division in ReadName, 127 gives 63, which leaves room for the terminator in a
// 64-character buffer.
constexpr int kMaxPoiNameBytes = 127;  // 63 characters
}

PoiTable::PoiTable(const MappedMapFile& file, const AdminAreaTable& areas, const SectionDescriptor& descriptor)
    : LayerSection(file, areas, descriptor) {}

int PoiTable::Open() {
    // Widened to 64 bits so that the table sizes below cannot overflow 32-bit arithmetic.
    const uint64_t count = uint64_t(Count());
    const uint64_t offsetTable = 4ull * OffsetEntries();
    // Each call takes its table from what is left at the section's end, so the order of the calls
    // decides which bytes each table gets.
    if (!TakeTail(offsetTable, &m_nameBlockOffsets) || !TakeTail(offsetTable, &m_recordBlockOffsets) ||
        !TakeTail((m_wideNameIndex ? 4 : 2) * count, &m_nameIndex) || !TakeTail(2 * count, &m_nameOffsets)) {
        return 0;
    }
    m_nameIndexEntries = Count();
    // The entry one past the last block's offset marks where the name area begins.
    m_nameAreaStart = TableInt32(m_recordBlockOffsets, BlockCount());
    return AllocateBuffers(10, sizeof(PoiRecord));
}

int PoiTable::ReadRecord(int index, PoiRecord* record) {
    // The index is checked before the division, so a negative one never selects a block.
    const BYTE* records = index < 0 || index >= Count() ? nullptr : RecordBlock(index / kRecordsPerBlock, sizeof(PoiRecord));
    if (records == nullptr) {
        return 0;
    }
    std::memcpy(record, records + sizeof(PoiRecord) * size_t(index % kRecordsPerBlock), sizeof(PoiRecord));
    return 1;
}

int PoiTable::ReadName(int index, WCHAR* buffer) {
    if (index < 0 || index >= Count()) {
        return -1;
    }
    buffer[0] = 0;
    const int block = index / kRecordsPerBlock;
    if (!LoadNameBlock(block)) {
        // The result is the length plus one, so a block that fails to load reads as an empty name,
        // not as a bad index.
        return 1;
    }
    // A name runs to the next record's name in the same block, or to the block's end.
    const int start = TableUInt16(m_nameOffsets, index);
    int end = m_nameBlockLength;
    if (index + 1 < Count() && (index + 1) / kRecordsPerBlock == block) {
        // A next offset beyond the block is cut to the block's length.
        end = std::min<int>(TableUInt16(m_nameOffsets, index + 1), m_nameBlockLength);
    }
    if (end <= start) {
        return 1;
    }
    // Offsets 10 and 30 give 20 bytes, 10 characters and a result of 11; a span of 200 bytes is
    // cut to 127, so 63 characters.
    const int bytes = std::min(end - start, kMaxPoiNameBytes);
    return CopyFromNameBlock(start, bytes / 2, buffer) + 1;
}

int PoiTable::ScreenRegion(int32_t sx, int32_t sy, const ViewProjection& projection) {
    const int32_t w = projection.ScreenWidth();
    const int32_t h = projection.ScreenHeight();
    // The comparisons are strict, so a point exactly on the right or bottom edge counts as on the
    // screen. With width 800, sx 801 and sy -5 give column 2, row 0 and region 2.
    const int column = sx < 0 ? 0 : (sx > w ? 2 : 1);
    const int row = sy < 0 ? 0 : (sy > h ? 2 : 1);
    static const int kRegions[3][3] = {{8, 1, 2}, {7, 0, 4}, {6, 5, 3}};
    return kRegions[row][column];
}

int PoiTable::ReadDisplayEntry(PoiDisplayEntry* entry, int index, const ViewProjection* projection, WCHAR* nameBuffer,
                               int namesFlag) {
    PoiRecord record;
    if (!ReadRecord(index, &record)) {
        return -1;
    }
    entry->county = record.county;
    entry->town = record.town;
    entry->x = record.x;
    entry->y = record.y;
    entry->type = record.type;
    entry->subCategory = record.subCategory;
    std::memcpy(entry->unread, record.unread, sizeof entry->unread);
    if (projection != nullptr) {
        const MapPoint screen = projection->WorldToScreen(record.x, record.y);
        // An entry refused here has already received its map coordinates and attributes, so a
        // caller must go by the -1.
        if (ScreenRegion(screen.x, screen.y, *projection) != 0) {
            return -1;
        }
        entry->x = screen.x;
        entry->y = screen.y;
    }
    if (namesFlag == 1) {
        entry->name = nameBuffer;
        return ReadName(index, nameBuffer);
    }
    entry->name = m_emptyString;
    return 1;
}

int PoiTable::FillResult(int index, SearchResult* result) {
    PoiRecord record;
    if (!ReadRecord(index, &record)) {
        return 0;
    }
    *result = SearchResult{};
    result->kind = 0;
    // The index was proved valid by ReadRecord, so the return value can be ignored: a failed block
    // load leaves an empty name.
    ReadName(index, result->name);
    result->featureClass = record.type;
    result->subCategory = record.subCategory;
    result->county = record.county;
    result->town = record.town;
    result->x = record.x;
    result->y = record.y;
    return 1;
}

IndexRange PoiTable::FindXWindow(int32_t low, int32_t high) {
    return KeyWindow(Count(), low, high, [this](int index, int32_t* key) {
        PoiRecord record;
        if (!ReadRecord(index, &record)) {
            return false;
        }
        *key = record.x;
        return true;
    });
}

bool PoiTable::SearchName(int record, WCHAR* name128, uint16_t* county, uint16_t* town) {
    PoiRecord poi;
    if (!ReadRecord(record, &poi)) {
        return false;
    }
    *county = poi.county;
    *town = poi.town;
    ReadName(record, name128);
    return true;
}
