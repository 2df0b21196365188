// make-fuzz-seeds DIR: writes a few small but complete maps (POI table, roads on a grid with
// names and a road graph, a turn ban, a park) into DIR, as seeds for the map-file fuzzer.
// make-fuzz-seeds --large DIR: writes one map of a few hundred kilobytes instead, whose counts
// and offsets deep in the file the fuzzer can damage (made by scripts/fuzz at each run rather
// than committed).

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/mapwriter/MapWriter.h"
#include "tools/mapwriter/RoadGraphWriter.h"
#include "tools/mapwriter/SectionWriter.h"

namespace {

using namespace mapwriter;

// Longitude and latitude in millionths of a degree: 121.5 east and 25.04 north.
constexpr int32_t kOriginX = 121500000;
constexpr int32_t kOriginY = 25040000;
constexpr int32_t kSpacing = 1000;  // about 100 m
constexpr int kLargeGridSize = 48;   // 2,304 nodes and 4,512 named roads

// Builds a model of size * size nodes joined by 2 * size * (size - 1) roads: 4 for size 2, 12 for
// size 3. The size must be at least 2, since the turn ban at the end names links 0 and 1.
// `relative` goes unchanged into each road feature, so the seeds can cover both values.
MapModel GridTown(int size, bool relative) {
    MapModel m;
    m.header.title = u"Fuzz Town";
    m.header.mapId = u"FUZZTOWN";
    m.header.roadClassCount = 1;
    m.header.mapKind = 1;
    m.header.originX = kOriginX;
    m.header.originY = kOriginY;
    m.header.boundX1 = kOriginX;
    m.header.boundY1 = kOriginY;
    m.header.boundX2 = kOriginX + kSpacing * size;
    m.header.boundY2 = kOriginY + kSpacing * size;
    m.counties = {{kOriginX, kOriginY, u"臺北市", {{kOriginX, kOriginY, u"中正區"}, {kOriginX + 10, kOriginY, u"大安區"}}}};

    SectionModel pois;
    pois.kind = kPoiSection;
    pois.name = u"Fuel";
    pois.subCategories = {u"Station"};
    std::vector<Poi> poiList;
    for (int i = 0; i < size; ++i) {
        Poi p;
        p.x = kOriginX + i * kSpacing + 300;
        p.y = kOriginY + 300;
        p.name = i % 2 ? u"中油加油站" : u"Shell Station";
        p.type = 1;
        poiList.push_back(p);
    }
    // The encoder fills in the section and push_back stores a copy of it, so encoding has to come
    // first.
    EncodePoiTable(pois, poiList);
    m.sections.push_back(pois);

    // Row by row: node r * size + c, so row 1, column 2 of a 3 by 3 grid is node 5. Roads refer to
    // nodes by this index, so the vector has its full length before the first road is added.
    std::vector<GraphNode> nodes(size * size);
    for (int r = 0; r < size; ++r) {
        for (int c = 0; c < size; ++c) {
            nodes[r * size + c].x = kOriginX + c * kSpacing;
            nodes[r * size + c].y = kOriginY + r * kSpacing;
        }
    }
    std::vector<Feature> roads;
    // The id is read before push_back, so roads count from 0 in the order they are added. The
    // middle point is raised by 50 units: a road from (0, 0) to (1000, 0) bends through (500, 50),
    // while one from (0, 0) to (0, 1000) stays straight through (0, 550).
    auto addRoad = [&](int a, int b, const char16_t* name) {
        int32_t id = static_cast<int32_t>(roads.size());
        Feature f;
        f.points = {{nodes[a].x, nodes[a].y}, {(nodes[a].x + nodes[b].x) / 2, (nodes[a].y + nodes[b].y) / 2 + 50},
                    {nodes[b].x, nodes[b].y}};
        f.relative = relative;
        f.name = name;
        f.houseNumbers[0] = 1;
        f.houseNumbers[1] = 99;
        roads.push_back(f);
        AddTwoWayRoad(nodes, a, b, id, 100, 0);
    };
    for (int r = 0; r < size; ++r) {
        // Stopping at c + 1 < size keeps the last node of a row from being joined to the first
        // node of the next row.
        for (int c = 0; c + 1 < size; ++c) addRoad(r * size + c, r * size + c + 1, r % 2 ? u"忠孝東路四段" : u"中山北路");
    }
    for (int c = 0; c < size; ++c) {
        for (int r = 0; r + 1 < size; ++r) addRoad(r * size + c, (r + 1) * size + c, u"216巷");
    }
    SectionModel lines;
    lines.kind = kLineSection;
    lines.name = u"Street";
    lines.firstId = 0;
    lines.mapMatching = 1;
    EncodeFeatureLayer(lines, roads, true, true);
    m.sections.push_back(lines);

    SectionModel areas;
    areas.kind = kAreaSection;
    areas.name = u"Park";
    // Area ids go on where the road ids end, at 12 in the 3 by 3 grid.
    areas.firstId = static_cast<int32_t>(roads.size());
    Feature park;
    park.points = {{kOriginX + 100, kOriginY + 100}, {kOriginX + 900, kOriginY + 100}, {kOriginX + 900, kOriginY + 900},
                   {kOriginX + 100, kOriginY + 900}};
    park.name = u"大安森林公園";
    EncodeFeatureLayer(areas, {park}, true, false);
    m.sections.push_back(areas);

    // The ban block is appended directly to the graph block, with no padding between them.
    m.afterSections = BuildRoadGraphBlock(nodes);
    std::vector<uint8_t> bans = BuildTurnRestrictionBlock({{0, 1}});
    m.afterSections.insert(m.afterSections.end(), bans.begin(), bans.end());
    return m;
}

// A failed open puts the stream into a failed state, in which the write does nothing and the
// result is false.
bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    const bool large = argc == 3 && std::string(argv[1]) == "--large";
    if (argc != 2 && !large) {
        std::fprintf(stderr, "usage: make-fuzz-seeds [--large] DIR\n");
        return 2;
    }
    std::string dir = argv[argc - 1];
    // Both small maps belong to the second branch, as && binds tighter than ?:, and the second map
    // is not attempted once the first has failed.
    bool ok = large ? Write(dir + "/grid-large.q37", BuildMapImage(GridTown(kLargeGridSize, true)))
                    : Write(dir + "/grid2.q37", BuildMapImage(GridTown(2, false))) &&
                          Write(dir + "/grid3-relative.q37", BuildMapImage(GridTown(3, true)));
    if (!ok) {
        std::fprintf(stderr, "make-fuzz-seeds: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
