#pragma once
// Encoders that turn POIs and line or area features into the body of a map section: records,
// names, geometry and attributes in blocks of 200, each block LZ-compressed, and the tables at
// the section's end (name offsets, name index, block offsets, x keys, house numbers).

#include <cstdint>
#include <string>
#include <vector>

#include "tools/mapwriter/MapWriter.h"

namespace mapwriter {

struct Poi {
    uint16_t county = 0;
    uint16_t town = 0;
    int32_t x = 0;
    int32_t y = 0;
    uint8_t type = 0;
    uint8_t subCategory = 0;
    std::u16string name;  // at most 63 characters are read back
};

struct Feature {
    std::vector<std::pair<int32_t, int32_t>> points;
    bool relative = false;  // 16-bit offsets from the box centre, when every point fits
    uint16_t county = 0;
    uint16_t town = 0;
    uint8_t featureClass = 0;
    uint8_t oneWay = 0;
    uint8_t flag1 = 0;
    uint8_t flag2 = 0;
    std::u16string name;
    std::u16string secondName;
    int16_t houseNumbers[4] = {0, 0, 0, 0};
};

// Fills the section's body and descriptor fields from the POIs, stored in ascending x (stable).
// Returns the input index of each stored record.
std::vector<size_t> EncodePoiTable(SectionModel& section, const std::vector<Poi>& pois);
// The same for a line or area layer: records in ascending west edge (stable); record i gets the
// id section.firstId + i.
std::vector<size_t> EncodeFeatureLayer(SectionModel& section, const std::vector<Feature>& features, bool withNames,
                                       bool withAttributes);

// Upper-cases ASCII letters; name indexes are ordered by the folded names, code unit by code unit.
std::u16string FoldForIndex(const std::u16string& name);

}  // namespace mapwriter
