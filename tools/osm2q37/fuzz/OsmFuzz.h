#pragma once
// What the two OpenStreetMap fuzz programs share: the input written as an extract of the given
// kind (the reader chooses the format by the file name), converted, and a map that converted
// built and opened by the engine, as a map the tool wrote must open.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/MapDatabase.h"
#include "platform/fuzz/FuzzSupport.h"
#include "tools/mapwriter/MapWriter.h"
#include "tools/osm2q37/OsmConverter.h"

namespace osmfuzz {

// libosmium's PBF parser closes the file it reads only when the parse succeeds: each refused
// .pbf leaves one descriptor open. Harmless for the tool, which converts one file and ends, but
// after some twenty thousand refused inputs a fuzzing process could open no file any more. The
// reading is over (its threads joined) when the conversion returns, so the leftovers are closed.
inline void CloseLeftOpen(const std::string& path) {
    std::vector<int> leftOpen;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        std::error_code linkError;
        if (std::filesystem::read_symlink(entry.path(), linkError) == path) {
            leftOpen.push_back(std::atoi(entry.path().filename().c_str()));
        }
    }
    for (int fd : leftOpen) ::close(fd);
}

inline int ConvertInput(const uint8_t* data, size_t size, const char* fileName) {
    if (!fuzzsupport::UseTemporaryDeviceRoot()) return 0;
    const std::string path = platform::DeviceRoot() + "/" + fileName;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) return 0;
    }
    mapwriter::MapModel model;
    osm2q37::ConvertStats stats;
    std::string error;
    const bool converted = osm2q37::ConvertOsmFile(path, osm2q37::ConvertOptions{}, model, &stats, &error);
    CloseLeftOpen(path);
    if (!converted) return 0;
    const std::vector<uint8_t> image = mapwriter::BuildMapImage(model);
    if (!fuzzsupport::WriteDeviceFile(u"\\converted.Q37", image.data(), image.size())) return 0;
    MapDatabase map;
    if (!map.Open(u"\\converted.Q37", ScreenSetup{240, 320, 120, 160}, 1)) std::abort();
    map.Close();
    return 0;
}

}  // namespace osmfuzz
