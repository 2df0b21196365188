#pragma once
// Writes ".Q37" map files from an in-memory model: the scrambled header, the section directory,
// the POI sub-category names, the county and town block and the sections. Written from the file
// format itself and shares nothing with the engine's reader.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "wintypes.h"

namespace mapwriter {

// Every header byte is stored XORed with this byte.
inline constexpr uint8_t kHeaderXorByte = 0xA7;
inline constexpr size_t kHeaderBytes = 2048;
inline constexpr size_t kDirectoryEntryBytes = 320;

struct Town {
    int32_t x = 0;
    int32_t y = 0;
    std::u16string name;
};

struct County {
    int32_t x = 0;
    int32_t y = 0;
    std::u16string name;
    std::vector<Town> towns;
};

struct HeaderModel {
    std::string tag = "NVR1002.Q37";
    std::u16string styleProfile;
    int32_t roadClassCount = 0;
    int32_t maxPointCount = -1;  // -1: the largest point count of the sections
    int32_t mapKind = 0;
    int32_t boundX1 = 0, boundY1 = 0, boundX2 = 0, boundY2 = 0;
    int32_t gpsSupport = 1;
    int32_t routingSupport = 1;
    std::u16string mapId;
    std::u16string title;
    std::u16string contents;
    std::u16string vendor;
    std::u16string furtherLine;
    std::u16string date;
    int32_t originX = 0, originY = 0;
    std::u16string originName;
    std::vector<int32_t> cityDataCounties;  // unused slots are written as -1
};

enum : int32_t { kPoiSection = 0, kLineSection = 1, kAreaSection = 2 };

struct SectionModel {
    int32_t kind = kPoiSection;
    std::u16string name;
    std::vector<std::u16string> subCategories;  // POI tables
    int32_t firstId = 0;
    int32_t enabled = 1;
    int32_t mapMatching = 0;
    int32_t xMargin = 0;
    int32_t yMargin = 0;
    // Filled by the section encoders (or by hand for a raw body).
    int32_t recordCount = 0;
    int32_t nameIndexEntries = 0;
    int32_t maxNameBlock = 0;
    int32_t maxCompressedBlock = 0;
    int32_t hasNames = 0;
    int32_t hasAttributes = 0;
    int32_t maxPointCount = 0;
    std::vector<uint8_t> body;
};

struct MapModel {
    HeaderModel header;
    std::vector<SectionModel> sections;  // POI tables, then line layers, then area layers
    std::vector<County> counties;
    std::vector<uint8_t> afterSections;  // road graph and turn restrictions
};

// Offsets of what the image holds, for tests that damage it on purpose.
struct MapLayout {
    size_t adminBlockOffset = 0;
    std::vector<size_t> sectionOffsets;
};

std::vector<uint8_t> BuildMapImage(const MapModel& model, MapLayout* layout = nullptr);
// Writes bytes to a device path; true on success.
bool WriteFileBytes(const WCHAR* devicePath, const std::vector<uint8_t>& bytes);
bool WriteMapFile(const MapModel& model, const WCHAR* devicePath);

}  // namespace mapwriter
