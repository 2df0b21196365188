// A whole map file, opened with routing and then queried the way the application does: a
// viewport, identify, nearest road, a route between two points and a name search. Damaged
// input must fail the open or give empty answers, never read outside the mapping.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "PlatformHost.h"
#include "engine/MapDatabase.h"
#include "platform/fuzz/FuzzSupport.h"
#include "winfile.h"
#include "wstr.h"

namespace {

void Exercise(MapDatabase& map) {
    const MapHeader& header = map.Header();
    (void)header;
    if (map.TownCount(0) > 0) map.TownPosition(0, 0);
    for (int32_t rotation : {0, 45}) {
        ViewWindow view{};
        view.centreX = 121501000;
        view.centreY = 25041000;
        view.width = 4000;
        view.height = 5000;
        view.rotation = rotation;
        view.decimationStep = rotation ? 2 : 1;
        map.QueryView(view);
        map.GetDisplayLists();
    }
    SearchResult found{};
    map.Identify(120, 160, &found, 8, 8, 1);
    RoadSnap start{}, end{};
    int a = map.SnapToRoad(121500100, 25040100, 0, 0, &start);
    int b = map.SnapToRoad(121502000, 25042000, 1, 0, &end);
    if (a && b) {
        AvoidDescriptor avoid{};
        avoid.headingNode = -1;
        for (int32_t mode = 0; mode < 6; ++mode) {
            avoid.routeMode = mode;
            map.PlanRoute(start, end, avoid);
        }
        map.GetRouteItems();
    }
    SearchRequest request = MakeSearchRequest(kSearchNamePrefix, u"中");
    map.Search(request);
    request.type = kSearchKeywords;
    map.Search(request);
    request.type = kSearchAddress;
    WStrCopy(request.texts[0], kSearchTextLength, u"臺北市中正區中山北路216巷3號");
    map.Search(request);
    for (int32_t id = 0; id < 4; ++id) {
        SearchResult info{};
        map.LineInfo(id, &info);
        map.AreaInfo(id, &info);
        map.LineGeometry(id);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzzsupport::UseTemporaryDeviceRoot() || !fuzzsupport::WriteDeviceFile(u"\\fuzz.Q37", data, size)) return 0;
    MapDatabase map;
    ScreenSetup screen{240, 320, 120, 160};
    int opened = map.Open(u"\\fuzz.Q37", screen, 1);
    if (opened) Exercise(map);
    if (std::getenv("TARVOMA_FUZZ_VERBOSE")) std::fprintf(stderr, "open: %d\n", opened);
    map.Close();
    return 0;
}
