// The map information lines, the legend's road rows and rows, and the about box.

#include "shell/InfoDialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "display/StyleProfile.h"
#include "display/ViewState.h"
#include "engine/MapDatabase.h"
#include "shell/ResourceLibrary.h"
#include "shell/tests/ShellScreensSupport.h"
#include "wstr.h"

namespace {

// Checks the information lines, the legend's road samples and the dialogs around them. The line
// tests write a generated map to the device root, open it in a MapDatabase and gather what
// MapInfoDialog::ForEachLine passes to its callback, turned into UTF-8 for comparison. The road
// tests draw into a small memory bitmap and count pixels. The last tests call Show itself, first
// without a map, then over a running program, with a hook that reads the legend's list from inside
// the modal loop.
std::vector<std::string> InfoLines(MapDatabase& map) {
    std::vector<std::string> lines;
    MapInfoDialog::ForEachLine(map, [&](const WCHAR* line) { lines.push_back(Utf16ToUtf8(line)); });
    return lines;
}

class MapInfoLinesTest : public ::testing::Test {
protected:
    // The patch edits the finished image, after the model has been turned into bytes and before
    // the file is written. A failed ASSERT leaves only this function, so the calling test goes on.
    void Open(const mapwriter::MapModel& model, const std::function<void(std::vector<uint8_t>&)>& patch = {}) {
        std::vector<uint8_t> image = mapwriter::BuildMapImage(model);
        if (patch) patch(image);
        ASSERT_TRUE(mapwriter::WriteFileBytes(u"\\named.Q37", image));
        ASSERT_EQ(m_map.Open(u"\\named.Q37", ScreenSetup{240, 320, 120, 160}, 0), 1) << MapOpenFailureText(m_map.OpenFailure());
    }
    platform::ScopedDeviceRoot m_root;
    MapDatabase m_map;
};

TEST_F(MapInfoLinesTest, HeaderCountiesAndLayersLineByLine) {
    mapwriter::MapModel model = testsupport::SmallNamedMap();
    // -1 marks an unused county slot and is passed over, so only index 0 yields a line under City
    // Support.
    model.header.cityDataCounties = {-1, 0};
    Open(model);
    const std::vector<std::string> expected = {
        "Map:  測試地圖",
        "   ",
        "Contents:  道路",
        "Vender:  Quellon",
        "Date:  2026-12",
        "Center:  臺北車站",
        "Origin: (121.500000,25.000000)",
        "   ",
        "Map Boundary 1: (121.000000,24.500000)",
        "Map Boundary 2: (122.000000,25.500000)",
        "   ",
        "GPS Support: No",
        "Routing Support: Yes",
        "   ",
        "City Support:",
        "   臺北市",
        "   ",
        "---------------------------------",
        "Layer Information",
        "   ",
        "Layer Type 1",
        "  加油站,",
        "  停車場,",
        "  加油站,",
        "   ",
        "Layer Type 2",
        "  國道,",
        "  省道,",
        "   ",
        "Layer Type 3",
        "  公園,",
    };
    EXPECT_EQ(InfoLines(m_map), expected);
}

TEST_F(MapInfoLinesTest, FullFieldsEndAtTheirSizeAndNoCountyLeavesTheListEmpty) {
    mapwriter::MapModel model = testsupport::SmallNamedMap();
    model.header.cityDataCounties = {};   // every slot -1
    // Fields that fill their whole size carry no terminator: the title runs straight into the
    // contents, the centre name (128 characters) into the county table.
    Open(model, [](std::vector<uint8_t>& image) {
        // Header text is UTF-16, low byte first, with each byte XORed with kHeaderXorByte. The
        // letters used are below 256, so the high byte is 0 and its stored form is the key itself.
        // The 32 characters at 304 take 64 bytes, up to 367; the 128 at 728 take 256, up to 983.
        const auto fill = [&image](size_t offset, size_t chars, char16_t c) {
            for (size_t i = 0; i < chars; ++i) {
                image[offset + 2 * i] = static_cast<uint8_t>(c) ^ mapwriter::kHeaderXorByte;
                image[offset + 2 * i + 1] = mapwriter::kHeaderXorByte;
            }
        };
        fill(304, 32, u'T');
        fill(728, 128, u'C');
    });
    const std::vector<std::string> lines = InfoLines(m_map);
    ASSERT_GT(lines.size(), 16u);
    EXPECT_EQ(lines[0], "Map:  " + std::string(32, 'T'));
    EXPECT_EQ(lines[5], "Center:  " + std::string(128, 'C')) << "137 characters fit the line";
    // With no county, the heading is followed directly by the blank line at 15 and the rule at 16;
    // in the test above a county line stands between heading and blank.
    EXPECT_EQ(lines[14], "City Support:");
    EXPECT_EQ(lines[15], "   ");
    EXPECT_EQ(lines[16], "---------------------------------");
}

TEST(MapInfoHelpers, FileNameAndCoordinates) {
    EXPECT_EQ(std::u16string(PathFileName(u"\\Storage Card\\Maps\\Taipei.Q37")), u"Taipei.Q37");
    EXPECT_EQ(std::u16string(PathFileName(u"Taipei.Q37")), u"Taipei.Q37");
    WCHAR text[20] = {};
    // Coordinates are whole millionths of a degree, so -1234567 reads -1.234567.
    FormatMapCoordinate(-1234567, text, 20);
    EXPECT_EQ(std::u16string(text), u"-1.234567");
}

// ---- Legend rows ------------------------------------------------------------------------------

class LegendRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateCompatibleBitmap(m_dc, 48, 20);
        m_previous = SelectObject(m_dc, m_bitmap);
        RECT all{0, 0, 48, 20};
        FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    void TearDown() override {
        SelectObject(m_dc, m_previous);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    // Rows 0..19 of column x that are not white.
    int InkedRows(int x) const {
        int inked = 0;
        for (int y = 0; y < 20; ++y) inked += GetPixel(m_dc, x, y) != RGB(255, 255, 255) ? 1 : 0;
        return inked;
    }
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
};

TEST_F(LegendRoadTest, PenWidthsZeroDashedAndSolid) {
    constexpr COLORREF kCasing = RGB(200, 0, 0);
    constexpr COLORREF kInner = RGB(0, 0, 200);
    struct Case {
        const char* name;
        BYTE casing, inner;
        COLORREF centre;    // at (x + 10, y)
        int inkedRows;      // in a column inside the line
        bool gaps;          // a dashed line leaves gaps along it
    };
    // A width of 0 leaves that line out, and 255 asks for a dashed line one pixel thick, not for a
    // width. With casing 5 and inner 3 the inner line lies within the casing, so the centre shows
    // the inner colour while the column still has five inked rows, not eight.
    const Case cases[] = {
        {"both 0 draw nothing", 0, 0, RGB(255, 255, 255), 0, false},
        {"casing 5, inner 3", 5, 3, kInner, 5, false},
        {"casing 3, inner 0", 3, 0, kCasing, 3, false},
        {"dashed casing", 255, 0, kCasing, 1, true},
        {"inner 255 over casing 0", 0, 255, kInner, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RECT all{0, 0, 48, 20};
        FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        RoadClassStyle road{};
        road.casingWidth = c.casing;
        road.innerWidth = c.inner;
        road.casingColour = kCasing;
        road.innerColour = kInner;
        DrawLegendRoad(m_dc, road, 5, 8);
        EXPECT_EQ(GetPixel(m_dc, 15, 8), c.centre);
        EXPECT_EQ(InkedRows(15), c.inkedRows);
        int gaps = 0;
        for (int x = 5; x < 35; ++x) gaps += GetPixel(m_dc, x, 8) == RGB(255, 255, 255) ? 1 : 0;
        // A road that draws nothing leaves all 30 pixels white, which count as gaps here, hence
        // the second condition.
        EXPECT_EQ(gaps > 0, c.gaps || c.inkedRows == 0);
        EXPECT_EQ(InkedRows(40), 0) << "the line stops at x + 30";
    }
}

// ---- The dialogs over the program -------------------------------------------------------------

TEST(InfoDialogsShowTest, WithoutAMapNothingIsShown) {
    platform::ScopedDeviceRoot root;
    MapDatabase map;
    ViewState view;
    // The legend needs both the map and the view and gives 0 when either is null, while the
    // information dialog gives 2 for a missing path or a missing map.
    EXPECT_EQ(MapLegendDialog(nullptr, &view).Show(nullptr), 0);
    EXPECT_EQ(MapLegendDialog(&map, nullptr).Show(nullptr), 0);
    MapInfoDialog info;
    EXPECT_EQ(info.Show(nullptr, nullptr, &map), 2);
    EXPECT_EQ(info.Show(nullptr, u"\\a.Q37", nullptr), 2);
}

TEST(InfoDialogsShowTest, LegendRowHeightsFollowTheKindAndRowsTheLayers) {
    testsupport::ProgramScreens program(testsupport::kPortrait);
    ASSERT_TRUE(program.Ready());
    NaviApp& app = program.App();
    int roadRows = -1, poiRows = -1, roadHeight = 0, poiHeight = 0;
    platform::SetModalStartHook([&](HWND window, platform::ModalKind) {
        HWND list = GetDlgItem(window, kLegendList);
        ASSERT_NE(list, nullptr);
        const auto rowHeight = [list] {
            // LVM_GETITEMRECT takes the kind of rectangle wanted from the left field before it
            // fills the structure, so LVIR_BOUNDS must be set for each call.
            RECT first{LVIR_BOUNDS, 0, 0, 0};
            SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
            return first.bottom - first.top;
        };
        roadRows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
        roadHeight = rowHeight();
        // The counts so far are for roads, the kind the legend opens with. Setting the combo's
        // selection sends no notification, so CBN_SELCHANGE is sent by hand, and the same list is
        // then measured again.
        SendDlgItemMessageW(window, kLegendKindCombo, CB_SETCURSEL, 1, 0);
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(kLegendKindCombo, CBN_SELCHANGE), 0);
        poiRows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
        poiHeight = rowHeight();
        SendMessageW(window, WM_COMMAND, IDOK, 0);
    });
    MapLegendDialog legend(app.m_map.get(), app.m_view.get());
    EXPECT_EQ(legend.Show(program.Window()), 1);
    EXPECT_EQ(roadRows, app.m_map->SectionCount(1));
    // Road rows match every section of layer 1, but a POI table gets a row only if it is enabled,
    // so those are counted one by one.
    int enabled = 0;
    for (int i = 0; i < app.m_map->SectionCount(0); ++i) enabled += app.m_map->PoiTableEnabled(i) ? 1 : 0;
    EXPECT_EQ(poiRows, enabled);
    EXPECT_EQ(roadHeight, MapLegendDialog::kRoadRowHeight);
    EXPECT_EQ(poiHeight, MapLegendDialog::kPoiRowHeight);
}

}  // namespace
