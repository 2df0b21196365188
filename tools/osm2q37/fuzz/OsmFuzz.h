#pragma once
// What the two OpenStreetMap fuzz programs share: the input written as an extract of the given
// kind (the reader chooses the format by the file name), converted, and a map that converted
// built and opened by the engine, as a map the tool wrote must open.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/MapDatabase.h"
#include "platform/fuzz/FuzzSupport.h"
#include "tools/mapwriter/MapWriter.h"
#include "tools/osm2q37/OsmConverter.h"

namespace osmfuzz {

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
    if (!osm2q37::ConvertOsmFile(path, osm2q37::ConvertOptions{}, model, &stats, &error)) return 0;
    const std::vector<uint8_t> image = mapwriter::BuildMapImage(model);
    if (!fuzzsupport::WriteDeviceFile(u"\\converted.Q37", image.data(), image.size())) return 0;
    MapDatabase map;
    if (!map.Open(u"\\converted.Q37", ScreenSetup{240, 320, 120, 160}, 1)) std::abort();
    map.Close();
    return 0;
}

}  // namespace osmfuzz
