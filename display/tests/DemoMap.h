#pragma once
// The demo map as the build makes it: Taipei, 30000 road links, generated once per program. Debug
// and sanitizer builds make a smaller Taipei of the same seed, which they generate in seconds.

#include "platform/tests/BuildKind.h"
#include "tools/mapwriter/MapWriter.h"
#include "tools/q37-mapgen/TaiwanMapGenerator.h"

namespace citymap {

inline const mapwriter::MapModel& DemoMapModel() {
    static const mapwriter::MapModel model = [] {
        mapgen::GenerateOptions options;
        options.seed = 2026;
        options.targetLinks = kOptimisedBuild ? 30000 : 5000;
        options.counties = {u"臺北市"};
        options.mapId = u"TWDEMO-TAIPEI";
        mapwriter::MapModel m;
        mapgen::GenerateTaiwanMap(options, m, nullptr, nullptr);
        return m;
    }();
    return model;
}

}  // namespace citymap
