#pragma once
// Generates a synthetic but realistic ".Q37" map of Taiwan, or of some of its counties: the real
// counties and districts as the county and town table; in each district a street grid named as
// Taiwanese streets are (忠孝東路四段, 216巷, 3弄) with house numbers on both sides, one-way lanes
// and forbidden left turns; district centres joined by provincial, county and township roads
// (ferries to the islands); national freeways with interchanges, ramps, service areas, toll
// stations and kilometre markers; railways, rivers, parks, built-up areas; POI tables by
// category including speed cameras, and the door-number tables of Taipei, Taichung and
// Kaohsiung. The same options always give the same bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/mapwriter/MapWriter.h"

namespace mapgen {

struct GenerateOptions {
    uint32_t seed = 1;
    std::vector<std::u16string> counties;  // names from the county table; empty: the whole island
    int64_t targetLinks = 20000;            // road links wanted, roughly
    std::u16string title;                   // empty: made from the counties
    std::u16string mapId;                   // empty: made from the seed
};

struct GenerateStats {
    size_t links = 0;
    size_t nodes = 0;
    size_t pois = 0;
    size_t doorNumbers = 0;
    size_t turnBans = 0;
    int gridSize = 0;  // blocks along each side of a district's street grid
};

// Fills `model`; false with `error` for an unknown county name or a map that cannot be made.
bool GenerateTaiwanMap(const GenerateOptions& options, mapwriter::MapModel& model, GenerateStats* stats,
                       std::string* error);

// 1 -> 一, 4 -> 四, 12 -> 十二, 21 -> 二十一: section numbers as streets carry them.
std::u16string ChineseCount(int n);

}  // namespace mapgen
