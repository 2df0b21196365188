#pragma once
// The n-th stored shape point of a line or area feature, read from its geometry in the mapped
// file: absolute int32 pairs, or int16 offsets from the bounding box centre (halves rounded
// toward zero).

#include <cstdint>

#include "engine/FileRecords.h"
#include "engine/MapRecords.h"
#include "wintypes.h"

inline MapPoint StoredShapePoint(const BYTE* stored, bool absolute, int32_t minX, int32_t minY, int32_t maxX,
                                 int32_t maxY, int n) {
    if (absolute) {
        return MapPoint{LoadFileRecord<int32_t>(stored + 8 * n), LoadFileRecord<int32_t>(stored + 8 * n + 4)};
    }
    const int64_t centreX = (int64_t{minX} + maxX) / 2;
    const int64_t centreY = (int64_t{minY} + maxY) / 2;
    return MapPoint{int32_t(centreX + LoadFileRecord<int16_t>(stored + 4 * n)),
                    int32_t(centreY + LoadFileRecord<int16_t>(stored + 4 * n + 2))};
}
