/*
 * Reads the records, names, points and house numbers of one layer section out of the mapped file.
 * Open has to succeed first, since it works out the table offsets that the other methods add to
 * the view base. A read turns an index into a block and a place within it, copies the record out
 * of the block cache, and then uses the offset tables to reach its name and points. The record
 * therefore comes first in each path, because its lengths, point count and box say how to read the
 * rest.
 */
#include "engine/FeatureLayer.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/FileRecords.h"
#include "engine/MappedMapFile.h"
#include "engine/SearchResult.h"
#include "engine/ViewProjection.h"

namespace {

// Room behind a block's records for four edge columns: 4 * 4 * 200 = 3200 bytes. IndexBlock fills
// it and BlockColumns hands it out.
constexpr size_t kColumnBytes = 4 * sizeof(int32_t) * kRecordsPerBlock;

}  // namespace

FeatureLayer::FeatureLayer(const MappedMapFile& file, const AdminAreaTable& areas, const SectionDescriptor& descriptor)
    : LayerSection(file, areas, descriptor) {}

// The TakeTail calls pass only sizes, so their order decides which table gets which place.
// Optional tables are skipped when the descriptor lacks them; adding, dropping or moving a call
// would shift the tables taken after it.
int FeatureLayer::Open() {
    const uint64_t count = uint64_t(Count());
    const uint64_t offsetTable = 4ull * OffsetEntries();
    const bool names = m_descriptor.hasNames != 0;
    uint64_t xKeys = 0;
    if ((m_descriptor.hasAttributes && !TakeTail(8 * count, &m_attributes)) || !TakeTail(4 * count, &xKeys) ||
        (names && !TakeTail(offsetTable, &m_nameBlockOffsets)) || !TakeTail(offsetTable, &m_recordBlockOffsets)) {
        return 0;
    }
    if (names) {
        // The sign is tested before the conversion to unsigned, where a negative entry count would
        // turn into an enormous size.
        if (m_descriptor.nameIndexEntries < 0 ||
            !TakeTail(uint64_t(m_wideNameIndex ? 4 : 2) * uint64_t(m_descriptor.nameIndexEntries), &m_nameIndex) ||
            !TakeTail(2 * count, &m_nameOffsets)) {
            return 0;
        }
        m_nameIndexEntries = m_descriptor.nameIndexEntries;
    }
    if (!TakeTail(4 * count, &m_geometryOffsets)) {
        return 0;
    }
    m_xKeys = m_viewBase + xKeys;
    // The offset entry one past the last block marks the end of the record blocks. The name area
    // begins there, or the geometry itself when the section has no names.
    m_nameAreaStart = TableInt32(m_recordBlockOffsets, BlockCount());
    m_geometryStart = m_nameAreaStart;
    if (names) {
        // The name area of a count that is a multiple of 200 ends with an empty 4-byte block.
        m_geometryStart += TableInt32(m_nameBlockOffsets, BlockCount()) + (Count() % kRecordsPerBlock == 0 ? 4 : 0);
    }
    return AllocateBuffers(1, sizeof(FeatureRecord), kColumnBytes);
}

HouseNumbers FeatureLayer::ReadAttributes(int index) const {
    if (!m_descriptor.hasAttributes || index < 0 || index >= Count()) {
        return HouseNumbers{};
    }
    return LoadFileRecord<HouseNumbers>(m_viewBase + m_attributes + 8ull * index);
}

int FeatureLayer::ReadNames(int index, WCHAR* name, WCHAR* secondName) {
    // Both buffers are emptied before anything can fail, so they hold terminated strings whatever
    // is returned, and NamesOf relies on finding them empty.
    name[0] = 0;
    if (secondName != nullptr) {
        secondName[0] = 0;
    }
    FeatureRecord record;
    if (!ReadRecord(index, &record)) {
        return -1;
    }
    return NamesOf(index, record, name, secondName);
}

// Gives 0 both for a record without a name and for a name block that cannot be loaded, leaving the
// buffers untouched. A record whose first name is empty gets no second name either.
int FeatureLayer::NamesOf(int index, const FeatureRecord& record, WCHAR* name, WCHAR* secondName) {
    if (!m_descriptor.hasNames || record.nameLength == 0 || !LoadNameBlock(index / kRecordsPerBlock)) {
        return 0;
    }
    // Name offsets count bytes within the name block, while lengths count 16-bit characters: a
    // 5-character name at offset 40 has its second name at 50.
    const int64_t start = TableUInt16(m_nameOffsets, index);
    const int copied = CopyFromNameBlock(start, std::min<int>(record.nameLength, kMaxNameChars), name);
    if (secondName != nullptr) {
        // The second name follows the whole name, even when only 127 characters of it are kept.
        CopyFromNameBlock(start + 2 * int64_t{record.nameLength}, std::min<int>(record.secondNameLength, kMaxNameChars),
                          secondName);
    }
    return copied;
}

int64_t FeatureLayer::GeometryOffsetOf(int index, const FeatureRecord& record) const {
    const int64_t relative = m_geometryStart + int64_t{TableInt32(m_geometryOffsets, index)};
    // Absolute points take two 32-bit values, relative ones two 16-bit values.
    const int64_t bytes = int64_t{record.pointCount} * (record.absolute ? 8 : 4);
    // The size is compared with what is left of the section. In a section of 1000 bytes, 6
    // relative points at 980 need 24 bytes where 20 remain, so the result is -1.
    if (relative < 0 || relative > int64_t{m_descriptor.length} || bytes > int64_t{m_descriptor.length} - relative) {
        return -1;
    }
    return int64_t{m_descriptor.offset} + relative;
}

int64_t FeatureLayer::GeometryOffset(int index) {
    FeatureRecord record;
    if (!ReadRecord(index, &record)) {
        return -1;
    }
    return GeometryOffsetOf(index, record);
}

const BYTE* FeatureLayer::GeometryAddress(int index) {
    const int64_t offset = GeometryOffset(index);
    // The pointer leads into the mapping and not into the block cache, so reading other records
    // does not disturb it.
    return offset < 0 ? nullptr : m_viewBase + offset;
}

const BYTE* FeatureLayer::GeometryAddressById(int32_t featureId) {
    const int index = LocalIndex(featureId);
    return index < 0 ? nullptr : GeometryAddress(index);
}

MapPoint FeatureLayer::StoredPoint(const FeatureRecord& record, const BYTE* points, int n) const {
    if (record.absolute) {
        return MapPoint{LoadFileRecord<int32_t>(points + 8 * n), LoadFileRecord<int32_t>(points + 8 * n + 4)};
    }
    // Relative points are offsets from the box centre (halves rounded toward zero).
    const int64_t centreX = (int64_t{record.minX} + record.maxX) / 2;
    // The sum is taken in 64 bits because two large coordinates could overflow 32. Edges -7 and 2
    // give -5 / 2 = -2, and a stored offset of 30 then gives 28.
    const int64_t centreY = (int64_t{record.minY} + record.maxY) / 2;
    return MapPoint{static_cast<int32_t>(centreX + LoadFileRecord<int16_t>(points + 4 * n)),
                    static_cast<int32_t>(centreY + LoadFileRecord<int16_t>(points + 4 * n + 2))};
}

void FeatureLayer::StoredPoints(const FeatureRecord& record, const BYTE* points, int count, MapPoint* out) const {
    if (record.absolute) {
        static_assert(sizeof(MapPoint) == 8);  // x then y, as the file stores them
        std::memcpy(out, points, 8 * size_t(count));
        return;
    }
    // The centre is the same for all points and is worked out once. It has to round exactly as in
    // StoredPoint, or thinned and full shapes of one record would be shifted against each other.
    const int64_t centreX = (int64_t{record.minX} + record.maxX) / 2;
    const int64_t centreY = (int64_t{record.minY} + record.maxY) / 2;
    for (int n = 0; n < count; ++n) {
        out[n] = MapPoint{static_cast<int32_t>(centreX + LoadFileRecord<int16_t>(points + 4 * n)),
                          static_cast<int32_t>(centreY + LoadFileRecord<int16_t>(points + 4 * n + 2))};
    }
}

// Works in a fixed order: thin out the stored points, project them in place in scratch, drop
// repeated pixels into points, then rotate. On success the record's point count is replaced by the
// number of screen points, so the entry no longer tells how many are stored.
int FeatureLayer::ReadGeometry(FeatureDisplayEntry* entry, int index, int step, const ViewProjection& projection,
                               MapPoint* scratch, size_t scratchCapacity, MapPoint* points, WCHAR* names,
                               int withNames) {
    if (!ReadRecord(index, &entry->record)) {
        return 0;
    }
    const FeatureRecord& record = entry->record;
    entry->houseNumbers = ReadAttributes(index);
    entry->name = m_emptyString;
    entry->secondName = m_emptyString;
    const int total = record.pointCount;
    const int64_t offset = GeometryOffsetOf(index, record);
    // The scratch test uses the full stored count, even when decimation would need less. The count
    // is zeroed because the entry's points are not set on this path.
    if (offset < 0 || size_t(total) > scratchCapacity) {
        entry->record.pointCount = 0;
        return 0;
    }
    const BYTE* stored = m_viewBase + offset;
    // Decimation keeps the first point, every step-th after it and the last point.
    int kept = total;
    if (step > 1 && total >= 2) {
        // With 10 points and step 4 this is 8 / 4 + 2 = 4, the points 0, 4, 8 and 9. Fewer than
        // two points skip the formula, which would give 2 for a single point.
        kept = (total - 2) / step + 2;
    }
    if (kept == total) {
        StoredPoints(record, stored, total, scratch);
    } else {
        for (int k = 0; k < kept; ++k) {
            // The last kept slot takes the final point whatever the step, so the end of a line
            // stays where it is.
            scratch[k] = StoredPoint(record, stored, k == kept - 1 ? total - 1 : k * step);
        }
    }
    // Repeated pixels are dropped before rotating.
    projection.WorldToScreenFlat(scratch, scratch, kept);
    int screenCount = 0;
    if (kept > 0) {
        // Each point is written and kept only when it differs from the last one kept.
        points[0] = scratch[0];
        screenCount = 1;
        for (int k = 1; k < kept; ++k) {
            const MapPoint p = scratch[k];
            // The slot is written first and counted afterwards, so a repeat is overwritten by the
            // next point. Pixels A, A, B leave A, B and a count of 2.
            points[screenCount] = p;
            screenCount += p == points[screenCount - 1] ? 0 : 1;
        }
    }
    projection.RotateScreen(points, screenCount);
    entry->points = points;
    entry->record.pointCount = static_cast<uint16_t>(screenCount);
    if (withNames && record.nameLength != 0 && m_descriptor.hasNames && LoadNameBlock(index / kRecordsPerBlock)) {
        const int64_t start = TableUInt16(m_nameOffsets, index);
        CopyFromNameBlock(start, std::min<int>(record.nameLength, kMaxNameChars), names);
        // The second name is placed by the full length of the first, which is why the buffer is
        // sized from both lengths: after a 5-character name it starts at names + 6.
        WCHAR* second = names + record.nameLength + 1;
        CopyFromNameBlock(start + 2 * int64_t{record.nameLength}, record.secondNameLength, second);
        entry->name = names;
        entry->secondName = second;
    }
    return screenCount;
}

// The result is left untouched when the record cannot be read; otherwise it is reset first, so
// fields not set below keep their defaults.
int FeatureLayer::FillResult(int index, SearchResult* result) {
    FeatureRecord record;
    if (!ReadRecord(index, &record)) {
        return 0;
    }
    *result = SearchResult{};
    result->kind = 1;
    result->key = record.id;
    ReadNames(index, result->name, result->secondName);
    result->featureClass = record.featureClass;
    result->county = record.county;
    result->town = record.town;
    result->minX = record.minX;
    result->minY = record.minY;
    result->maxX = record.maxX;
    result->maxY = record.maxY;
    // This is the centre of the box, which need not lie on the line or inside the area.
    result->x = static_cast<int32_t>((int64_t{record.minX} + record.maxX) / 2);
    result->y = static_cast<int32_t>((int64_t{record.minY} + record.maxY) / 2);
    result->absolute = record.absolute;
    result->oneWay = record.oneWay;
    result->flag1 = record.flag1;
    result->flag2 = record.flag2;
    result->pointCount = record.pointCount;
    const HouseNumbers numbers = ReadAttributes(index);
    result->houseNumbers[0] = numbers.sideAFrom;
    result->houseNumbers[1] = numbers.sideATo;
    result->houseNumbers[2] = numbers.sideBFrom;
    result->houseNumbers[3] = numbers.sideBTo;
    return 1;
}

int FeatureLayer::FillResultById(int32_t featureId, SearchResult* result) {
    const int index = LocalIndex(featureId);
    return index < 0 ? 0 : FillResult(index, result);
}

int FeatureLayer::LocalIndex(int32_t featureId) const {
    // Ids run on from the section's first id, so with a first id of 1000, id 1005 is index 5. The
    // difference is taken in 64 bits so that it cannot overflow.
    const int64_t index = int64_t{featureId} - m_descriptor.firstFeatureId;
    return index >= 0 && index < Count() ? static_cast<int>(index) : -1;
}

MapPoint FeatureLayer::PointOf(int32_t featureId, int n) {
    const int index = LocalIndex(featureId);
    FeatureRecord record;
    // The order of these tests matters: the record holds nothing until ReadRecord has filled it,
    // so n can only be compared after that.
    if (index < 0 || !ReadRecord(index, &record) || n < 0 || n >= record.pointCount) {
        return MapPoint{0, 0};
    }
    const int64_t offset = GeometryOffsetOf(index, record);
    return offset < 0 ? MapPoint{0, 0} : StoredPoint(record, m_viewBase + offset, n);
}

// Turns the boxes of a block into one column per edge, in the order minX, maxX, minY, maxY that
// BlockColumns expects. Slots past count stay zero, so a reader of a short last block has to stop
// at its record count.
void FeatureLayer::IndexBlock(const BYTE* records, int count, BYTE* index) {
    int32_t columns[4][kRecordsPerBlock] = {};
    for (int k = 0; k < count; ++k) {
        const FeatureRecord r = LoadFileRecord<FeatureRecord>(records + sizeof(FeatureRecord) * size_t(k));
        columns[0][k] = r.minX;
        columns[1][k] = r.maxX;
        columns[2][k] = r.minY;
        columns[3][k] = r.maxY;
    }
    std::memcpy(index, columns, sizeof columns);
}

bool FeatureLayer::BlockColumns(int block, BoxColumns* columns) {
    // The columns start behind the space of a full block even when the last block is short, so
    // their place does not depend on the record count.
    const BYTE* records = block >= 0 && block < BlockCount() ? RecordBlock(block, sizeof(FeatureRecord)) : nullptr;
    if (records == nullptr) {
        return false;
    }
    // The columns lie right after the records, in the same buffer, which is aligned for them.
    const int32_t* index = reinterpret_cast<const int32_t*>(records + sizeof(FeatureRecord) * kRecordsPerBlock);
    *columns = BoxColumns{index, index + kRecordsPerBlock, index + 2 * kRecordsPerBlock, index + 3 * kRecordsPerBlock};
    return true;
}

bool FeatureLayer::BlockBounds(int block, BlockBox* box) {
    if (block < 0 || block >= BlockCount()) {
        return false;
    }
    if (m_blockBounds.empty()) {
        // A minimum above the maximum marks a box not yet worked out. A block that fails to load
        // keeps this mark, so the next call tries it again.
        m_blockBounds.assign(size_t(BlockCount()), BlockBox{1, 1, 0, 0});
    }
    BlockBox& bounds = m_blockBounds[size_t(block)];
    if (bounds.minX > bounds.maxX) {
        const BYTE* records = RecordBlock(block, sizeof(FeatureRecord));
        if (records == nullptr) {
            return false;
        }
        // The last block may be short: of 450 records, block 2 holds 450 - 400 = 50.
        const int inBlock = std::min(kRecordsPerBlock, Count() - block * kRecordsPerBlock);
        // Starting from the opposite extremes lets the first record set all four edges.
        BlockBox b{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (int k = 0; k < inBlock; ++k) {
            const FeatureRecord r = LoadFileRecord<FeatureRecord>(records + sizeof(FeatureRecord) * size_t(k));
            b.minX = std::min(b.minX, r.minX);
            b.minY = std::min(b.minY, r.minY);
            b.maxX = std::max(b.maxX, r.maxX);
            b.maxY = std::max(b.maxY, r.maxY);
        }
        bounds = b;
    }
    *box = bounds;
    return true;
}

namespace {

// Adapts the key table to the search helpers. It reports success each time because Key reads
// straight from the mapping, with no block to load. The layer is held by reference and has to
// outlive the returned function.
auto StoredKeys(const FeatureLayer& layer) {
    return [&layer](int index, int32_t* k) {
        *k = layer.Key(index);
        return true;
    };
}

}  // namespace

// Key has no range check of its own, so the search has to stay within the count passed here. It
// also depends on the keys being in ascending order.
int FeatureLayer::FindKey(int32_t key) const { return LastProbedIndex(Count(), key, StoredKeys(*this)); }

IndexRange FeatureLayer::FindKeyWindow(int32_t low, int32_t high) const {
    return KeyWindow(Count(), low, high, StoredKeys(*this));
}

bool FeatureLayer::SearchName(int record, WCHAR* name128, uint16_t* county, uint16_t* town) {
    FeatureRecord feature;
    if (!ReadRecord(record, &feature)) {
        return false;
    }
    *county = feature.county;
    *town = feature.town;
    // NamesOf writes nothing for a record without a name, so the buffer has to be emptied here.
    // The result is still true then, with county and town set.
    name128[0] = 0;
    NamesOf(record, feature, name128, nullptr);
    return true;
}
