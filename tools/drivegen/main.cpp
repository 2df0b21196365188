// drivegen: writes the NMEA log of a car driving a route planned on a map, with a stop at a light
// and one missed turn that forces a re-route.
//
//   drivegen --map MAP.Q37 --from LON,LAT --to LON,LAT [--seed N] OUTPUT.nmea
//
// Positions are millionths of a degree (121520000,25046000).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "PlatformHost.h"
#include "engine/MapDatabase.h"
#include "tools/drivegen/DriveGenerator.h"
#include "wstr.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: drivegen --map MAP.Q37 --from LON,LAT --to LON,LAT [--seed N] OUTPUT.nmea\n");
    // A wrong command line ends with 2, while a run that fails later ends with 1.
    return 2;
}

// Reads "LON,LAT" as whole numbers and leaves point unchanged on failure. Both numbers must be
// present and nothing may follow the second, so "121.52,25.04" is refused at its first dot.
bool Point(const char* text, MapPoint& point) {
    char* end = nullptr;
    const long x = std::strtol(text, &end, 10);
    if (end == text || *end != ',') return false;
    const char* rest = end + 1;
    const long y = std::strtol(rest, &end, 10);
    if (end == rest || *end != 0) return false;
    point = MapPoint{int32_t(x), int32_t(y)};
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    drivegen::DriveOptions options;
    std::string mapPath;
    std::string output;
    bool from = false;
    bool to = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last, without its value, matches none of the option branches. Its
        // leading dash also keeps it from being taken as the output name, so it ends in Usage.
        const bool hasValue = i + 1 < argc;
        if (arg == "--map" && hasValue) {
            mapPath = argv[++i];
        } else if (arg == "--from" && hasValue) {
            from = Point(argv[++i], options.from);
            if (!from) return Usage();
        } else if (arg == "--to" && hasValue) {
            to = Point(argv[++i], options.to);
            if (!to) return Usage();
        } else if (arg == "--seed" && hasValue) {
            options.seed = uint32_t(std::strtoul(argv[++i], nullptr, 10));
        } else if (output.empty() && arg[0] != '-') {
            // One output name is accepted; a second plain argument falls through to Usage.
            output = arg;
        } else {
            return Usage();
        }
    }
    if (mapPath.empty() || output.empty() || !from || !to) return Usage();
    // Made absolute first, because a bare file name has no parent folder to use as the device
    // root.
    const std::filesystem::path map = std::filesystem::absolute(mapPath);
    if (!platform::SetDeviceRoot(map.parent_path().string())) {
        std::fprintf(stderr, "drivegen: cannot use %s\n", map.parent_path().c_str());
        return 1;
    }
    MapDatabase database;
    // The map's folder is now the device's root, so on the device the map is its file name after a
    // single backslash.
    const std::u16string devicePath = u"\\" + Utf8ToUtf16(map.filename().string().c_str());
    if (database.Open(devicePath.c_str(), ScreenSetup{240, 320, 120, 160}, 1) != 1) {
        std::fprintf(stderr, "drivegen: %s does not open\n", mapPath.c_str());
        return 1;
    }
    std::string nmea;
    std::string error;
    drivegen::DriveSummary summary;
    if (!drivegen::GenerateDrive(database, options, nmea, summary, error)) {
        std::fprintf(stderr, "drivegen: %s\n", error.c_str());
        return 1;
    }
    // Opened after the drive has been generated, so a failed run does not empty an existing log.
    // Binary mode keeps the "\r\n" line ends as they are.
    std::ofstream out(output, std::ios::binary);
    out << nmea;
    // A file that could not be opened shows up here as well, since the stream is then already in
    // its failed state.
    if (!out) {
        std::fprintf(stderr, "drivegen: cannot write %s\n", output.c_str());
        return 1;
    }
    std::printf("%d samples, %.0f m; stop at %d,%d; missed turn at %d,%d\n", summary.samples, summary.metres,
                summary.stopAt.x, summary.stopAt.y, summary.missedTurnAt.x, summary.missedTurnAt.y);
    return 0;
}
