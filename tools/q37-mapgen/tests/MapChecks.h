#pragma once
// What the map tools' tests ask of a map they made: opened by the engine with routing, a
// viewport query, searches and a planned route.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "PlatformTestRoot.h"
#include "engine/MapDatabase.h"
#include "tools/mapwriter/MapWriter.h"
#include "wstr.h"

namespace maptest {

inline constexpr ScreenSetup kScreen{240, 320, 120, 160};

struct OpenedMap {
    platform::ScopedDeviceRoot root;
    MapDatabase db;

    // Writes the image into the device root and opens it with routing: 1 on success.
    int Open(const std::vector<uint8_t>& image) {
        std::ofstream(root.HostPath("map.Q37"), std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
        return db.Open(u"\\map.Q37", kScreen, 1);
    }
    int Open(const mapwriter::MapModel& model) { return Open(mapwriter::BuildMapImage(model)); }
};

// Entries of every kind that a window of the given size around (x, y) shows.
inline int ViewEntries(MapDatabase& db, int32_t x, int32_t y, int32_t width) {
    ViewWindow w{};
    w.centreX = x;
    w.centreY = y;
    w.width = width;
    w.height = width * 4 / 3;
    if (db.QueryView(w) != 1 || !db.GetDisplayLists()) {
        return -1;
    }
    const DisplayLists* lists = db.GetDisplayLists();
    return lists->poiCount + lists->lineCount + lists->areaCount;
}

inline SearchRequest Request(int32_t type, const std::u16string& text, int32_t county = -1, int32_t town = -1) {
    SearchRequest r = MakeSearchRequest(type, text.c_str());
    r.county = county;
    r.town = town;
    return r;
}

inline const SearchResults& Search(MapDatabase& db, SearchRequest request) {
    db.Search(request);
    return *db.GetSearchResults();
}

// Snaps both points to roads and plans between them: the planner's result; the route's metres
// (sum of the step lengths) in `metres`.
inline int Route(MapDatabase& db, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int64_t* metres = nullptr,
                 int* steps = nullptr) {
    RoadSnap start{}, end{};
    if (db.SnapToRoad(x1, y1, 0, 0, &start) != 1 || db.SnapToRoad(x2, y2, 0, 0, &end) != 1) {
        return 0;
    }
    const int result = db.PlanRoute(start, end, AvoidDescriptor{0, nullptr, 0, -1});
    if (result == 1 && db.GetRouteItems()) {
        const PlanResult* plan = db.GetRouteItems();
        int64_t sum = 0;
        for (int i = 0; i < plan->pathCount; ++i) {
            sum += plan->path[i].length;
        }
        if (metres) {
            *metres = sum;
        }
        if (steps) {
            *steps = plan->pathCount;
        }
    }
    return result;
}

inline std::string Utf8(const WCHAR* s) { return Utf16ToUtf8(s); }

}  // namespace maptest
