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
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/mapwriter/MapWriter.h"

namespace mapgen {

// Real road names by county and district, in the order they are to be used.
using StreetNames = std::map<std::pair<std::u16string, std::u16string>, std::vector<std::u16string>>;

struct GenerateOptions {
    uint32_t seed = 1;
    std::vector<std::u16string> counties;  // names from the county table; empty: the whole island
    int64_t targetLinks = 20000;            // road links wanted, roughly
    std::u16string title;                   // empty: made from the counties
    std::u16string mapId;                   // empty: made from the seed
    // Names the arterials of a district carries before the made-up ones (as many as it has).
    StreetNames streetNames;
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

// Reads road names from a table whose second tab-separated column is county, district and road
// written together, as in the postal-code tables ("臺北市中正區重慶南路1段"; of an entry that lists
// several roads separated by '/' the first; a line naming no known district is passed over). Section digits become numerals (重慶南路一段). False with `error` for an
// unreadable file.
bool LoadStreetNames(const std::string& path, StreetNames& names, std::string* error);

// 1 -> 一, 4 -> 四, 12 -> 十二, 21 -> 二十一: section numbers as streets carry them.
std::u16string ChineseCount(int n);

}  // namespace mapgen
