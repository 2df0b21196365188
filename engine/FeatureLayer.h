#pragma once
// One line or area layer section: records in ascending west edge, names, geometry and the
// house-number attributes, read in place from the mapped file through one-block caches.

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/FileRecords.h"
#include "engine/LayerSection.h"

class ViewProjection;
struct SearchResult;

// The box around the record boxes of one block.
struct BlockBox {
    int32_t minX, minY, maxX, maxY;
};

class FeatureLayer : public LayerSection {
public:
    static constexpr int kMaxNameChars = 127;

    FeatureLayer(const MappedMapFile& file, const AdminAreaTable& areas, const SectionDescriptor& descriptor);
    int Open();

    int ReadRecord(int index, FeatureRecord* record) {
        const BYTE* stored = RecordBytes(index);
        if (stored == nullptr) {
            return 0;
        }
        std::memcpy(record, stored, sizeof(FeatureRecord));
        return 1;
    }
    // The record as decoded in the block cache, valid until the next record read; null for a bad
    // index or a damaged block.
    const BYTE* RecordBytes(int index) {
        const BYTE* records =
            index >= 0 && index < Count() ? RecordBlock(index / kRecordsPerBlock, sizeof(FeatureRecord)) : nullptr;
        return records == nullptr ? nullptr : records + sizeof(FeatureRecord) * size_t(index % kRecordsPerBlock);
    }
    HouseNumbers ReadAttributes(int index) const;
    // Name into `name` (128 characters) and, when given, the second name into `secondName`
    // (128): the name characters copied, 0 without names, -1 for a bad index.
    int ReadNames(int index, WCHAR* name, WCHAR* secondName);
    // Fills the entry with the record, its house numbers and its kept screen points in `points`
    // (room for the record's point count); names go to `names` (room for name length + second
    // name length + 2) when asked for. The number of points kept; 0 for a bad or damaged record.
    int ReadGeometry(FeatureDisplayEntry* entry, int index, int step, const ViewProjection& projection,
                     MapPoint* scratch, size_t scratchCapacity, MapPoint* points, WCHAR* names, int withNames);
    int FillResult(int index, SearchResult* result);
    int FillResultById(int32_t featureId, SearchResult* result);
    int LocalIndex(int32_t featureId) const;
    // Address of the record's stored points in the view; null for a bad index or damage.
    const BYTE* GeometryAddress(int index);
    const BYTE* GeometryAddressById(int32_t featureId);
    // File offset of the stored points; -1 for a bad index or damage.
    int64_t GeometryOffset(int index);
    MapPoint PointOf(int32_t featureId, int n);
    int FindKey(int32_t key) const;
    // The records whose west edges may lie in low..high, every equal key at both ends included.
    IndexRange FindKeyWindow(int32_t low, int32_t high) const;
    // The box around every record of block b, worked out at its first use and kept; false when
    // the block is damaged.
    bool BlockBounds(int block, BlockBox* box);
    // The box edges of block b's records, each a column of kRecordsPerBlock, valid until a record
    // of another block is read; false for a damaged block.
    struct BoxColumns {
        const int32_t* minX;
        const int32_t* maxX;
        const int32_t* minY;
        const int32_t* maxY;
    };
    bool BlockColumns(int block, BoxColumns* columns);
    int32_t Key(int index) const { return LoadFileRecord<int32_t>(m_xKeys + 4 * size_t(index)); }
    const WCHAR* EmptyString() const { return m_emptyString; }

private:
    bool SearchName(int record, WCHAR* name128, uint16_t* county, uint16_t* town) override;
    void IndexBlock(const BYTE* records, int count, BYTE* index) override;
    int64_t GeometryOffsetOf(int index, const FeatureRecord& record) const;
    // ReadNames once the record is read; the buffers start out empty.
    int NamesOf(int index, const FeatureRecord& record, WCHAR* name, WCHAR* secondName);
    MapPoint StoredPoint(const FeatureRecord& record, const BYTE* points, int n) const;
    // The first `count` stored points in order.
    void StoredPoints(const FeatureRecord& record, const BYTE* points, int count, MapPoint* out) const;

    const BYTE* m_xKeys = nullptr;  // read in place from the mapping
    std::vector<BlockBox> m_blockBounds;  // per block; empty (min above max) until worked out
    uint64_t m_attributes = 0;
    uint64_t m_geometryOffsets = 0;
    int64_t m_geometryStart = 0;
};
