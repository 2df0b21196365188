// osm2q37: converts an OpenStreetMap extract (.osm or .osm.pbf) into a ".Q37" map file.
//
//   osm2q37 [--title TEXT] [--id TEXT] [--county NAME] INPUT OUTPUT.Q37

#include <cstdio>
#include <string>

#include "tools/mapwriter/AtomicFile.h"
#include "tools/mapwriter/MapWriter.h"
#include "tools/osm2q37/OsmConverter.h"
#include "wstr.h"

// Exit status is 0 once the map is written, 1 when converting or writing fails, and 2 for a bad
// command line.
int main(int argc, char** argv) {
    osm2q37::ConvertOptions options;
    std::string input, output;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last has no value, so it matches no option branch below and, starting
        // with a dash, ends up as a bad argument. A value that is present is taken as it stands,
        // even with a leading dash.
        const bool hasValue = i + 1 < argc;
        if (arg == "--title" && hasValue) {
            options.title = Utf8ToUtf16(argv[++i]);
        } else if (arg == "--id" && hasValue) {
            options.mapId = Utf8ToUtf16(argv[++i]);
        } else if (arg == "--county" && hasValue) {
            options.county = Utf8ToUtf16(argv[++i]);
        } else if (!arg.empty() && arg[0] != '-' && input.empty()) {
            // The first plain argument is the input and the second the output; a third finds both
            // filled and is refused.
            input = arg;
        } else if (!arg.empty() && arg[0] != '-' && output.empty()) {
            output = arg;
        } else {
            std::fprintf(stderr, "osm2q37: bad argument '%s'\n", arg.c_str());
            // Emptying the input makes the check after the loop print the usage and return 2, even
            // if both paths were already read.
            input.clear();
            break;
        }
    }
    if (input.empty() || output.empty()) {
        std::fprintf(stderr, "usage: osm2q37 [--title TEXT] [--id TEXT] [--county NAME] INPUT.osm[.pbf] OUTPUT.Q37\n");
        return 2;
    }
    mapwriter::MapModel model;
    osm2q37::ConvertStats stats;
    std::string error;
    if (!osm2q37::ConvertOsmFile(input, options, model, &stats, &error)) {
        std::fprintf(stderr, "osm2q37: %s\n", error.c_str());
        return 1;
    }
    const std::vector<uint8_t> image = mapwriter::BuildMapImage(model);
    // The whole image is in memory before the output path is touched, so a refused extract leaves
    // an older map there unchanged.
    if (!mapwriter::WriteHostFileAtomically(output, image, &error)) {
        std::fprintf(stderr, "osm2q37: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %zu highways, %zu links, %zu turn bans, %zu POIs, %zu areas, %zu door numbers, %zu bytes\n",
                output.c_str(), stats.highways, stats.links, stats.restrictions, stats.pois, stats.areas,
                stats.doorNumbers, image.size());
    if (stats.cutWays) {
        std::printf("%zu ways cut where their nodes are missing from the extract\n", stats.cutWays);
    }
    if (stats.viaWayRestrictions) {
        std::printf("%zu turn restrictions through a via way left out: the map holds bans between two links only\n",
                    stats.viaWayRestrictions);
    }
    if (stats.uTurnRestrictions) {
        std::printf("%zu bans of turning back left out: the map would ban it at both ends of the road piece\n",
                    stats.uTurnRestrictions);
    }
    if (stats.droppedLinks) {
        std::printf("%zu links left out at junctions of more than 13 links\n", stats.droppedLinks);
    }
    return 0;
}
