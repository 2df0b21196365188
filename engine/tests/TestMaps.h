/*
 * Provides the layers that engine tests build on. The base fixture supplies a temporary device
 * root and counts open handles and mapped views, so a test can prove that everything was released.
 * Free functions assemble map models and sections or overwrite fields in a finished image. The
 * derived fixture turns a model into image bytes, writes them under the device root and opens
 * them; keeping the bytes in a member lets a test damage them and open the result again.
 */
#pragma once
// Fixtures shared by the engine tests: a temporary device root and small writer-made maps.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "PlatformHost.h"
#include "PlatformTestRoot.h"
#include "engine/MapEngine.h"
#include "tools/mapwriter/MapWriter.h"
#include "tools/mapwriter/RoadGraphWriter.h"
#include "tools/mapwriter/SectionWriter.h"

class DeviceRootFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_root.Path().empty());
        // The counts are compared with this starting point rather than with zero, so handles that
        // were already open do not matter.
        m_handlesBefore = platform::OpenHandleCount();
        m_viewsBefore = platform::MappedViewCount();
    }
    // Call this after closing whatever the test opened; an engine that is still open may hold a
    // handle or view and fail the check.
    void ExpectNothingHeld() const {
        EXPECT_EQ(platform::OpenHandleCount(), m_handlesBefore);
        EXPECT_EQ(platform::MappedViewCount(), m_viewsBefore);
    }
    void Write(const char16_t* path, const std::vector<uint8_t>& bytes) const {
        ASSERT_TRUE(mapwriter::WriteFileBytes(path, bytes));
    }

    platform::ScopedDeviceRoot m_root;
    size_t m_handlesBefore = 0;
    size_t m_viewsBefore = 0;
};

// Two POI tables, three line layers and one area layer, three counties; the sections hold no records.
inline mapwriter::MapModel SmallMapModel() {
    using namespace mapwriter;
    MapModel m;
    m.header.title = u"Test Map";
    m.header.mapId = u"TESTMAP0001";
    m.header.vendor = u"Vendor";
    m.header.roadClassCount = 2;
    m.header.mapKind = 1;
    m.header.originX = 121500000;
    m.header.originY = 25000000;
    m.header.originName = u"臺北市";
    m.header.cityDataCounties = {0, 2};
    // Even without records a section goes through its encoder, so that it carries the tables of an
    // empty section of its kind.
    auto section = [](int32_t kind, const char16_t* name) {
        SectionModel s;
        s.kind = kind;
        s.name = name;
        if (kind == kPoiSection) {
            EncodePoiTable(s, {});
        } else {
            EncodeFeatureLayer(s, {}, true, false);
        }
        return s;
    };
    m.sections.push_back(section(kPoiSection, u"Food"));
    m.sections.back().subCategories = {u"Tea", u"Noodles"};
    m.sections.push_back(section(kPoiSection, u"Fuel"));
    m.sections.back().subCategories = {u"A", u"B", u"C"};
    m.sections.back().enabled = 0;
    m.sections.push_back(section(kLineSection, u"Freeway"));
    m.sections.push_back(section(kLineSection, u"Street"));
    // The second layer named Street is deliberate test data: a section name does not identify one
    // section.
    m.sections.push_back(section(kLineSection, u"Street"));
    m.sections.push_back(section(kAreaSection, u"Park"));
    m.counties = {
        {121500000, 25050000, u"臺北市", {{121510000, 25040000, u"中正區"}, {121520000, 25030000, u"大安區"}}},
        {121450000, 25010000, u"新北市", {}},
        {120680000, 24150000, u"臺中市", {{120690000, 24140000, u"西屯區"}}},
    };
    // One two-way road of two nodes, so the map also opens for routing.
    std::vector<GraphNode> nodes(2);
    // The nodes lie 1000 units apart on the same latitude, the first at the header's origin.
    nodes[0].x = 121500000;
    nodes[0].y = 25000000;
    nodes[1].x = 121501000;
    nodes[1].y = 25000000;
    AddTwoWayRoad(nodes, 0, 1, 1, 100, 1);
    m.afterSections = BuildRoadGraphBlock(nodes);
    return m;
}

// Header bytes are scrambled in the image: patch a field through this.
inline void PatchHeaderInt32(std::vector<uint8_t>& image, size_t offset, int32_t value) {
    // Writes the lowest byte first and scrambles each byte separately. The cast to uint32_t makes
    // the shifts well defined for negative values too.
    for (int i = 0; i < 4; ++i) {
        image[offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)) ^ mapwriter::kHeaderXorByte;
    }
}

// For fields outside the scrambled header, with the same byte order: 0x01020304 is stored as 04 03
// 02 01.
inline void PatchInt32(std::vector<uint8_t>& image, size_t offset, int32_t value) {
    for (int i = 0; i < 4; ++i) {
        image[offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    }
}

// Entries of 320 bytes start at offset 2048, so field 8 of entry 2 is at 2048 + 640 + 8 = 2696.
inline size_t DirectoryField(size_t entry, size_t field) { return 2048 + 320 * entry + field; }

// Header and county table of SmallMapModel without its sections.
inline mapwriter::MapModel BaseMapModel() {
    // With the section list emptied, the first section a caller adds gets index 0.
    mapwriter::MapModel m = SmallMapModel();
    m.sections.clear();
    m.afterSections.clear();  // no area layer, so no road graph either
    return m;
}

inline mapwriter::SectionModel PoiSection(const char16_t* name, const std::vector<mapwriter::Poi>& pois,
                                          std::vector<size_t>* order = nullptr) {
    mapwriter::SectionModel s;
    s.kind = mapwriter::kPoiSection;
    s.name = name;
    // The encoder returns the source position of each stored record. Pass order when a test has to
    // find a given record again after encoding.
    auto stored = mapwriter::EncodePoiTable(s, pois);
    if (order != nullptr) {
        *order = stored;
    }
    return s;
}

inline mapwriter::SectionModel FeatureSection(int32_t kind, const char16_t* name, int32_t firstId,
                                              const std::vector<mapwriter::Feature>& features, bool names = true,
                                              bool attributes = false, std::vector<size_t>* order = nullptr) {
    mapwriter::SectionModel s;
    s.kind = kind;
    s.name = name;
    // Stored features are numbered upwards from firstId in storage order, which callers combine
    // with order to work out the id of a particular feature.
    s.firstId = firstId;
    auto stored = mapwriter::EncodeFeatureLayer(s, features, names, attributes);
    if (order != nullptr) {
        *order = stored;
    }
    return s;
}

// The points are absolute map coordinates, unlike the offsets MakeRoad takes.
inline mapwriter::Feature Line(std::vector<std::pair<int32_t, int32_t>> points, const char16_t* name = u"",
                               uint8_t featureClass = 0) {
    mapwriter::Feature f;
    f.points = std::move(points);
    f.name = name;
    f.featureClass = featureClass;
    return f;
}

// A device-root fixture that writes a model as "\map.Q37" and opens it in an engine.
class OpenedMapFixture : public DeviceRootFixture {
protected:
    static constexpr ScreenSetup kScreen{240, 320, 120, 160};
    bool OpenModel(const mapwriter::MapModel& model, int withRouting = 0) {
        m_image = mapwriter::BuildMapImage(model, &m_layout);
        return OpenImage();
    }
    bool OpenImage(int withRouting = 0) {
        // The engine is closed first because the file about to be overwritten may be the one it
        // has open.
        m_engine.Close();
        EXPECT_TRUE(mapwriter::WriteFileBytes(u"\\map.Q37", m_image));
        return m_engine.Open(u"\\map.Q37", kScreen, withRouting) == 1;
    }
    // File offset of a section's end, where its tables are read backwards from.
    size_t SectionEnd(size_t section) const {
        // For a section with another behind it, the start offset cancels out: starts of 5000 and
        // 7000 give 5000 + 7000 - 5000 = 7000.
        return m_layout.sectionOffsets[section] +
               (section + 1 < m_layout.sectionOffsets.size() ? m_layout.sectionOffsets[section + 1]
                                                             : m_image.size()) -
               m_layout.sectionOffsets[section];
    }

    // Tests may patch these bytes between building and OpenImage, which writes them out as they
    // stand.
    std::vector<uint8_t> m_image;
    mapwriter::MapLayout m_layout;
    MapEngine m_engine;
};
