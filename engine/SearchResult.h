#pragma once
// One found place or feature: the answer record of search, identify, feature information by id,
// nearest road and road snapping. Copied whole; unfilled fields are 0.

#include <cstdint>

#include "wintypes.h"

struct SearchResult {
    int32_t kind;  // 0 POI, 1 line feature, 2 area feature
    int32_t key;   // line or area record key; for a road the link id
    WCHAR name[128];
    uint8_t featureClass;  // line/area: class (road class); POI: type byte (icon)
    WCHAR secondName[128];
    uint8_t subCategory;
    uint16_t county;
    uint16_t town;
    int32_t x;
    int32_t y;
    int32_t minX;
    int32_t minY;
    int32_t maxX;
    int32_t maxY;
    uint8_t absolute;
    uint8_t oneWay;  // 1 forward, 2 backward
    uint8_t flag1;
    uint8_t flag2;  // road attribute byte
    uint16_t pointCount;
    int32_t displayIndex;
    int32_t footX;
    int32_t footY;
    int32_t segment;
    int32_t distance;
    int16_t houseNumbers[4];  // side A from, to, side B from, to; 0 = not given
};
