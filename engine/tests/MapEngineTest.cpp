/*
 * Opens map images made by the map writer and checks what MapEngine reads from them: header,
 * section names and the table of counties and towns. Most tests build an image from SmallMapModel,
 * change the model or patch the bytes at a known offset, write it to a file and open it. The
 * failure table does this for one kind of damage at a time and goes through MapDatabase, so it
 * also covers the reason the facade reports and the cleanup by Close.
 */
#include "engine/MapEngine.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/MapDatabase.h"
#include "engine/tests/TestMaps.h"
#include "wstr.h"

namespace {

const ScreenSetup kScreen{240, 320, 0, 0};

class MapEngineTest : public DeviceRootFixture {};

TEST_F(MapEngineTest, OpensWriterMadeMapAndAnswersHeaderCountyAndLayers) {
    Write(u"\\map.Q37", mapwriter::BuildMapImage(SmallMapModel()));
    {
        // The engine lives in an inner block so that its destructor runs before the last check of
        // the test.
        MapEngine engine;
        // The file was written as map.Q37: the path is found whatever its case.
        ASSERT_EQ(engine.Open(u"\\MAP.q37", kScreen, 1), 1);
        const MapHeader& h = engine.Header();
        EXPECT_EQ(Utf16ToUtf8(h.title), "Test Map");
        EXPECT_EQ(Utf16ToUtf8(h.originName), "臺北市");
        EXPECT_EQ(h.originX, 121500000);
        EXPECT_EQ(h.sectionCount, 6);
        EXPECT_EQ(h.roadClassCount, 2);
        EXPECT_EQ(h.cityDataCounties[1], 2);
        EXPECT_EQ(h.cityDataCounties[2], -1);

        // The kinds add up to the header's six sections: 2 + 3 + 1.
        EXPECT_EQ(engine.SectionCount(SectionKind::kPoiTable), 2);
        EXPECT_EQ(engine.SectionCount(SectionKind::kLineLayer), 3);
        EXPECT_EQ(engine.SectionCount(SectionKind::kAreaLayer), 1);
        const LayerNameLists& names = engine.LayerNames();
        // Indexes count within a kind, not through the directory: Freeway is line layer 0 although
        // two POI tables come before it.
        EXPECT_EQ(Utf16ToUtf8(names.SectionName(1, 0)), "Freeway");
        EXPECT_EQ(Utf16ToUtf8(names.SectionName(2, 0)), "Park");
        EXPECT_EQ(names.SectionName(2, 1), nullptr);
        EXPECT_EQ(names.FindSection(1, u"Street"), 1);
        // Section names, unlike the path, are compared with case.
        EXPECT_EQ(names.FindSection(1, u"street"), -1);
        // A kind outside 0 to 2 is answered like an unknown name or an empty list.
        EXPECT_EQ(names.FindSection(3, u"Park"), -1);
        EXPECT_EQ(names.SectionCount(7), 0);

        // The county block lies after 6 directory entries and 5 sub-category names.
        const AdminAreaTable& areas = engine.AdminAreas();
        ASSERT_EQ(areas.RowCount(), 3);
        EXPECT_EQ(Utf16ToUtf8(areas.RowName(2)), "臺中市");
        EXPECT_EQ(areas.ColumnCount(0), 2);
        EXPECT_EQ(areas.ColumnCount(1), 0);
        EXPECT_EQ(areas.ColumnCount(9), 0);
        EXPECT_EQ(Utf16ToUtf8(areas.ColumnName(2, 0)), "西屯區");
        EXPECT_EQ(areas.ColumnPosition(0, 1), (MapPoint{121520000, 25030000}));
        // A row or column out of range gives an empty string, not the null that SectionName
        // returns, so the result can be read without a null check.
        EXPECT_EQ(areas.ColumnName(5, 0)[0], 0);
        EXPECT_EQ(areas.ColumnName(0, 2)[0], 0);
        EXPECT_EQ(areas.ColumnPosition(0, 2), (MapPoint{0, 0}));
        EXPECT_EQ(areas.FindRow(u"新北市"), 1);
        EXPECT_EQ(areas.FindRow(u"高雄市"), -1);
        EXPECT_EQ(areas.FindColumn(0, u"大安區"), 1);
        EXPECT_EQ(areas.FindColumn(7, u"大安區"), -1);
        int row = 0, column = 0;
        areas.FindColumnAnywhere(u"西屯區", &row, &column);
        EXPECT_EQ(row, 2);
        EXPECT_EQ(column, 0);
        // A failed search overwrites both outputs; the 2 and 0 of the search before must not
        // survive.
        areas.FindColumnAnywhere(u"none", &row, &column);
        EXPECT_EQ(row, -1);
        EXPECT_EQ(column, -1);

        engine.Close();
        ExpectNothingHeld();
        engine.Close();  // twice is harmless
        ASSERT_EQ(engine.Open(u"\\map.Q37", kScreen, 0), 1);  // and it opens again
    }
    // The last open was not closed by hand, so this checks that the destructor releases the map.
    ExpectNothingHeld();
}

TEST_F(MapEngineTest, ProbeReadsHeaderWithoutMapping) {
    Write(u"\\map.Q37", mapwriter::BuildMapImage(SmallMapModel()));
    // At 100 bytes this file is shorter than the 2048-byte header the probe fills.
    Write(u"\\other.Q37", std::vector<uint8_t>(100, 7));
    BYTE header[2048] = {};
    EXPECT_EQ(ProbeMapHeader(u"\\map.Q37", header), 1);
    MapHeader h;
    // The probe hands back raw bytes, so the header is copied into a MapHeader, which must not be
    // larger than the 2048-byte buffer.
    std::memcpy(&h, header, sizeof h);
    EXPECT_EQ(Utf16ToUtf8(h.vendor), "Vendor");
    BYTE other[2048] = {};
    EXPECT_EQ(ProbeMapHeader(u"\\other.Q37", other), 0);
    EXPECT_EQ(ProbeMapHeader(u"\\missing.Q37", other), 0);
    ExpectNothingHeld();
}

TEST_F(MapEngineTest, CountyRowCountOf1024LeavesTableEmptyButOpens) {
    mapwriter::MapLayout layout;
    auto image = mapwriter::BuildMapImage(SmallMapModel(), &layout);
    // The county block begins with its row count. A count of 1024 is over the limit and gives an
    // empty table, while 1000 rows that the file does not hold make the open fail as damaged, as
    // the failure table below shows.
    PatchInt32(image, layout.adminBlockOffset, 1024);
    Write(u"\\map.Q37", image);
    MapEngine engine;
    ASSERT_EQ(engine.Open(u"\\map.Q37", kScreen, 1), 1);
    EXPECT_EQ(engine.AdminAreas().RowCount(), 0);
    // Loaded and empty are separate states: no rows does not mean that the load failed.
    EXPECT_TRUE(engine.AdminAreas().IsLoaded());
}

TEST_F(MapEngineTest, RowOf1024ColumnsGetsNoneAndLaterRowsStayAligned) {
    auto model = SmallMapModel();
    // Here the 1024 towns are really in the image, unlike the patched count above, so the loader
    // has to step over their records.
    model.counties[0].towns.assign(1024, mapwriter::Town{1, 2, u"x"});
    Write(u"\\map.Q37", mapwriter::BuildMapImage(model));
    MapEngine engine;
    ASSERT_EQ(engine.Open(u"\\map.Q37", kScreen, 1), 1);
    EXPECT_EQ(engine.AdminAreas().ColumnCount(0), 0);
    // Row 2 comes after the oversized row in the file. Its town reads correctly only if the
    // skipped records were passed over in full.
    EXPECT_EQ(Utf16ToUtf8(engine.AdminAreas().ColumnName(2, 0)), "西屯區");
}

// Every way the open can fail, each with its reason and followed by a close that must release
// all it took.
TEST_F(MapEngineTest, EveryFailedOpenReturnsZeroWithItsReasonAndCloseReleasesAll) {
    using F = MapOpenFailure;
    // The road graph block closes the small map's image.
    const size_t graphSize = SmallMapModel().afterSections.size();
    struct Case {
        const char* name;
        // Changes the freshly built image in place. The layout gives the offset of the county
        // block, whose place depends on the sections before it.
        std::function<void(std::vector<uint8_t>&, const mapwriter::MapLayout&)> damage;
        int withRouting;
        MapOpenFailure reason;
    };
    // Each case is meant to reach one check. Directory entries are 320 bytes after the 2048-byte
    // header, so a cut at 2048 + 320 * 3 leaves three of six. The kinds run 0, 0, 1, 1, 1, 2:
    // setting entry 1 to 2 breaks the order, while setting entry 5 to 1 keeps it and only takes
    // away the area layer, so that open fails at the routing check. A large sub-category count
    // pushes the county block past the end because the block follows those names. The graph cases
    // count back from the end of the file.
    const Case cases[] = {
        {"empty file", [](auto& img, auto&) { img.clear(); }, 1, F::kTooShort},
        {"shorter than the header", [](auto& img, auto&) { img.resize(1000); }, 1, F::kTooShort},
        {"tag byte changed", [](auto& img, auto&) { img[3] ^= 1; }, 1, F::kWrongTag},
        {"last tag byte (NUL) changed", [](auto& img, auto&) { img[11] ^= 0x20; }, 1, F::kWrongTag},
        {"section kind 3", [](auto& img, auto&) { PatchInt32(img, DirectoryField(5, 0), 3); }, 1,
         F::kDamagedDirectory},
        {"negative section kind", [](auto& img, auto&) { PatchInt32(img, DirectoryField(0, 0), -1); }, 1,
         F::kDamagedDirectory},
        {"kinds out of order", [](auto& img, auto&) { PatchInt32(img, DirectoryField(1, 0), 2); }, 1,
         F::kDamagedDirectory},
        {"directory past the end", [](auto& img, auto&) { PatchHeaderInt32(img, 224, 100000); }, 1,
         F::kDamagedDirectory},
        {"negative entry count", [](auto& img, auto&) { PatchHeaderInt32(img, 224, -1); }, 1, F::kDamagedDirectory},
        {"cut inside the directory", [](auto& img, auto&) { img.resize(2048 + 320 * 3); }, 1, F::kDamagedDirectory},
        {"cut before the county block", [](auto& img, auto& l) { img.resize(l.adminBlockOffset + 2); }, 1,
         F::kDamagedCountyTable},
        {"county rows past the end", [](auto& img, auto& l) { PatchInt32(img, l.adminBlockOffset, 1000); }, 1,
         F::kDamagedCountyTable},
        {"town columns past the end",
         [](auto& img, auto& l) { PatchInt32(img, l.adminBlockOffset + 4, 0x7FFFFFFF); }, 1, F::kDamagedCountyTable},
        {"sub-category count moves the county block",
         [](auto& img, auto&) { PatchInt32(img, DirectoryField(0, 264), 0x00FFFFFF); }, 1, F::kDamagedCountyTable},
        {"section offset past the end",
         [](auto& img, auto&) { PatchInt32(img, DirectoryField(2, 296), static_cast<int32_t>(img.size() + 1)); }, 1,
         F::kSectionBeyondFile},
        {"section length past the end", [](auto& img, auto&) { PatchInt32(img, DirectoryField(5, 300), 1 << 30); },
         1, F::kSectionBeyondFile},
        {"negative record count", [](auto& img, auto&) { PatchInt32(img, DirectoryField(3, 292), -5); }, 1,
         F::kDamagedSection},
        {"record count the section cannot hold",
         [](auto& img, auto&) { PatchInt32(img, DirectoryField(3, 292), 0x00FFFFFF); }, 1, F::kDamagedSection},
        {"negative largest point count", [](auto& img, auto&) { PatchHeaderInt32(img, 232, -1); }, 1,
         F::kDamagedPointCount},
        {"largest point count the file cannot hold",
         [](auto& img, auto&) { PatchHeaderInt32(img, 232, 0x7FFFFFF0); }, 1, F::kDamagedPointCount},
        {"routing without an area layer", [](auto& img, auto&) { PatchInt32(img, DirectoryField(5, 0), 1); }, 1,
         F::kNoRoutingData},
        {"road graph magic changed", [&](auto& img, auto&) { img[img.size() - graphSize] ^= 1; }, 1,
         F::kNoRoutingData},
        {"road graph without nodes", [&](auto& img, auto&) { PatchInt32(img, img.size() - graphSize + 4, 0); }, 1,
         F::kNoRoutingData},
        {"road graph cut short", [&](auto& img, auto&) { img.resize(img.size() - graphSize + 12); }, 1,
         F::kNoRoutingData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mapwriter::MapLayout layout;
        // Built anew for each case, so that damage does not add up.
        auto image = mapwriter::BuildMapImage(SmallMapModel(), &layout);
        c.damage(image, layout);
        Write(u"\\bad.Q37", image);
        MapDatabase db;
        EXPECT_EQ(db.Open(u"\\bad.Q37", kScreen, c.withRouting), 0);
        // The reason has to be readable after the failed open, before Close.
        EXPECT_EQ(db.OpenFailure(), c.reason);
        EXPECT_EQ(db.CountyCount(), 0);
        EXPECT_EQ(db.FindSection(1, u"Freeway"), -1);
        // Close is needed even though Open returned 0: what the open took before it failed is
        // released here.
        db.Close();
        ExpectNothingHeld();
    }
    MapDatabase db;
    EXPECT_EQ(db.Open(u"\\missing.Q37", kScreen, 1), 0);
    EXPECT_EQ(db.OpenFailure(), F::kMissingFile);
    db.Close();
    ExpectNothingHeld();
    // A sound map opens with no reason left from an earlier failure.
    Write(u"\\good.Q37", mapwriter::BuildMapImage(SmallMapModel()));
    MapEngine engine;
    // Uses the file left by the last case above, the one with the road graph cut short, which
    // fails because routing is asked for.
    EXPECT_EQ(engine.Open(u"\\bad.Q37", kScreen, 1), 0);
    engine.Close();
    EXPECT_EQ(engine.Open(u"\\good.Q37", kScreen, 1), 1);
    EXPECT_EQ(engine.OpenFailure(), F::kNone);
}

TEST_F(MapEngineTest, WithoutRoutingAMapWithoutAreaLayersOpens) {
    auto model = SmallMapModel();
    // The last section is the map's only area layer. The road graph stays in the model, so the
    // missing layer alone decides the outcome.
    model.sections.pop_back();
    Write(u"\\map.Q37", mapwriter::BuildMapImage(model));
    MapEngine engine;
    EXPECT_EQ(engine.Open(u"\\map.Q37", kScreen, 0), 1);
    engine.Close();
    // The same file is refused once routing is asked for.
    EXPECT_EQ(engine.Open(u"\\map.Q37", kScreen, 1), 0);
}

}  // namespace
