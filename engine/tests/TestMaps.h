#pragma once
// Fixtures shared by the engine tests: a temporary device root and small writer-made maps.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "PlatformHost.h"
#include "PlatformTestRoot.h"
#include "tools/mapwriter/MapWriter.h"

class DeviceRootFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_root.Path().empty());
        m_handlesBefore = platform::OpenHandleCount();
        m_viewsBefore = platform::MappedViewCount();
    }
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

// Two POI tables, three line layers and one area layer, three counties; sections are empty.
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
    auto section = [](int32_t kind, const char16_t* name) {
        SectionModel s;
        s.kind = kind;
        s.name = name;
        return s;
    };
    m.sections.push_back(section(kPoiSection, u"Food"));
    m.sections.back().subCategories = {u"Tea", u"Noodles"};
    m.sections.push_back(section(kPoiSection, u"Fuel"));
    m.sections.back().subCategories = {u"A", u"B", u"C"};
    m.sections.back().enabled = 0;
    m.sections.push_back(section(kLineSection, u"Freeway"));
    m.sections.push_back(section(kLineSection, u"Street"));
    m.sections.push_back(section(kLineSection, u"Street"));
    m.sections.push_back(section(kAreaSection, u"Park"));
    m.counties = {
        {121500000, 25050000, u"臺北市", {{121510000, 25040000, u"中正區"}, {121520000, 25030000, u"大安區"}}},
        {121450000, 25010000, u"新北市", {}},
        {120680000, 24150000, u"臺中市", {{120690000, 24140000, u"西屯區"}}},
    };
    return m;
}

// Header bytes are scrambled in the image: patch a field through this.
inline void PatchHeaderInt32(std::vector<uint8_t>& image, size_t offset, int32_t value) {
    for (int i = 0; i < 4; ++i) {
        image[offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)) ^ mapwriter::kHeaderXorByte;
    }
}

inline void PatchInt32(std::vector<uint8_t>& image, size_t offset, int32_t value) {
    for (int i = 0; i < 4; ++i) {
        image[offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    }
}

inline size_t DirectoryField(size_t entry, size_t field) { return 2048 + 320 * entry + field; }
