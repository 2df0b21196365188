#pragma once
// Records inside the sections of a map file, and the display entries built from them.

#include <cstddef>
#include <cstdint>

#include "engine/MapRecords.h"
#include "wintypes.h"

inline constexpr int kRecordsPerBlock = 200;

struct PoiRecord {
    uint16_t county;  // row of the county table
    uint16_t town;    // column within that row
    int32_t x;
    int32_t y;
    uint8_t type;  // icon number
    uint8_t subCategory;
    uint8_t unread[2];
};
static_assert(sizeof(PoiRecord) == 16);
static_assert(offsetof(PoiRecord, x) == 4 && offsetof(PoiRecord, type) == 12);

struct FeatureRecord {
    int32_t id;  // layer's first id + record index; for roads the road graph's link id
    int32_t minX;
    int32_t minY;
    int32_t maxX;
    int32_t maxY;
    uint16_t county;
    uint16_t town;
    uint8_t featureClass;  // road class for roads
    uint8_t secondNameLength;  // characters
    uint16_t nameLength;       // characters
    uint16_t pointCount;
    uint8_t absolute;  // 1: points stored as int32 pairs; 0: int16 offsets from the box centre
    uint8_t oneWay;    // 0 two-way, 1 along the point order, 2 against it
    uint8_t flag1;
    uint8_t flag2;  // road attribute byte
    uint8_t unread[2];
};
static_assert(sizeof(FeatureRecord) == 36);
static_assert(offsetof(FeatureRecord, county) == 20 && offsetof(FeatureRecord, featureClass) == 24 &&
              offsetof(FeatureRecord, nameLength) == 26 && offsetof(FeatureRecord, absolute) == 30 &&
              offsetof(FeatureRecord, flag1) == 32);

struct HouseNumbers {
    int16_t sideAFrom;
    int16_t sideATo;
    int16_t sideBFrom;
    int16_t sideBTo;
};
static_assert(sizeof(HouseNumbers) == 8);

struct PoiDisplayEntry {
    uint16_t county;
    uint16_t town;
    int32_t x;  // screen, after rotation
    int32_t y;
    uint8_t type;
    uint8_t subCategory;
    uint8_t unread[2];
    const WCHAR* name;  // into the display name buffer, or the table's empty string
};

struct FeatureDisplayEntry {
    FeatureRecord record;  // point count replaced by the number of points kept
    HouseNumbers houseNumbers;
    MapPoint* points;  // screen points
    const WCHAR* name;
    const WCHAR* secondName;
};
