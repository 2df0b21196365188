#pragma once
// One POI table section: records in ascending x, names and the name index, read in place from
// the mapped file through one-block caches.

#include <array>
#include <cstdint>

#include "engine/LayerSection.h"

class ViewProjection;
struct SearchResult;

class PoiTable : public LayerSection {
public:
    PoiTable(const MappedMapFile& file, const AdminAreaTable& areas, const SectionDescriptor& descriptor);
    // Finds the tables at the section's end and allocates the block buffers: 1, or 0 when the
    // section cannot hold what its descriptor claims.
    int Open();

    int ReadRecord(int index, PoiRecord* record);
    // Name into a buffer of at least 64 characters: characters + 1, -1 for a bad index.
    int ReadName(int index, WCHAR* buffer);
    // With a projection the entry gets screen coordinates, and a POI off the screen gives -1.
    int ReadDisplayEntry(PoiDisplayEntry* entry, int index, const ViewProjection* projection, WCHAR* nameBuffer,
                         int namesFlag);
    int FillResult(int index, SearchResult* result);
    // The records whose x may lie in low..high, every equal x at both ends included.
    IndexRange FindXWindow(int32_t low, int32_t high);
    // 0 on the screen; else 1 above, 2 above right, 4 right, 3 below right, 5 below, 6 below
    // left, 7 left, 8 above left.
    static int ScreenRegion(int32_t sx, int32_t sy, const ViewProjection& projection);
    const WCHAR* EmptyString() const { return m_emptyString; }

private:
    bool SearchName(int record, WCHAR* name128, uint16_t* county, uint16_t* town) override;
};
