/*
 * Checks which of the user's MyBook places appear on the base map, and with which icon. A test
 * writes a small pair of files into the scene's root, loads them, and compares base map pixels
 * drawn without the book and with it. The view must be queried before PlaceEntries runs, because
 * the entries' world positions are worked out from screen points of that view.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <tuple>

#include "display/PlanView.h"
#include "display/tests/CityMap.h"
#include "display/tests/PlanViewScene.h"
#include "places/MyBookFile.h"
#include "wstr.h"

namespace {

// Copies the value's memory as it stands, so it suits only plain types without pointers.
template <typename T>
std::string Bytes(const T& value) {
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

// A 24 x 24 24-bit Windows bitmap file of one colour (blue, green, red bytes).
std::string SolidIcon(unsigned char b, unsigned char g, unsigned char r) {
    std::string pixels;
    // A row takes 24 * 3 = 72 bytes, already a multiple of four, so the format's row padding is
    // not needed.
    for (int i = 0; i < 24 * 24; ++i) pixels += {char(b), char(g), char(r)};
    std::string info(40, '\0');
    const int32_t fields[] = {40, 24, 24};
    std::memcpy(info.data(), fields, sizeof fields);
    const uint16_t planesBits[] = {1, 24};
    std::memcpy(info.data() + 12, planesBits, sizeof planesBits);
    // The file header takes 2 + 4 + 4 + 4 = 14 bytes and the info header 40, so the pixels start
    // at byte 54.
    return "BM" + Bytes(uint32_t(54 + pixels.size())) + Bytes(uint32_t{0}) + Bytes(uint32_t{54}) + info + pixels;
}

class MyBookPointsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scene.LoadStandardProfile());
        ASSERT_TRUE(scene.OpenMap(citymap::BuildCityMapModel(citymap::BuildCity())));
        scene.MakeRenderer(kStyleTableMapDay);
    }
    // The entries at screen points 40 pixels apart along rows, once the view is queried.
    void PlaceEntries(int count) {
        std::string index = Bytes(uint32_t{0xAD02}) + std::string(524, '\0');
        for (int i = 0; i < count; ++i) {
            MyBookEntry e{};
            // Five entries fill a row: entry 0 is at (20, 60), entry 5 at (20, 110) and entry 10
            // at (20, 160).
            const MapPoint want{20 + 40 * (i % 5), 60 + 50 * (i / 5)};
            const MapPoint world = scene.m_database.ScreenToWorld(want.x, want.y);
            e.x = world.x;
            e.y = world.y;
            e.detailOffset = i == 0 ? 0 : 0xFFFFFFF0u;   // the others' details lie outside the file
            index += Bytes(e);
            // Converting to world units and back may shift a point by rounding, so the tests probe
            // where the entry really lands.
            points.push_back(scene.m_database.WorldToScreen(e.x, e.y));
        }
        const std::string icon = SolidIcon(0, 0, 255);
        std::ofstream(scene.m_root.HostPath("b.ti1"), std::ios::binary) << index;
        std::ofstream(scene.m_root.HostPath("b.ti2"), std::ios::binary)
            << std::string(1152, '\0') + Bytes(uint32_t(icon.size())) + icon + Bytes(uint32_t{0});
        book.SetPath(u"\\b.ti1");
        ASSERT_EQ(book.Load(), 1);
    }
    void Use(const MyBookFile* b) {
        RendererSources sources = scene.m_renderer->Sources();
        sources.myBook = b;
        scene.m_renderer->SetSources(sources);
    }

    PlanViewScene scene;
    MyBookFile book;
    std::vector<MapPoint> points;
};

TEST_F(MyBookPointsTest, FirstTenPlacesInViewGetTheirIcons) {
    ASSERT_TRUE(scene.Query(13, citymap::kCentreX, citymap::kCentreY));
    PlaceEntries(12);
    scene.m_renderer->DrawBaseMap();
    std::vector<COLORREF> without;
    // Records the map's own pixels first, because only a difference from them shows that an icon
    // was drawn.
    for (const MapPoint& p : points) without.push_back(scene.BasePixel(p.x + 5, p.y + 5));
    Use(&book);
    scene.m_renderer->DrawBaseMap();
    EXPECT_EQ(scene.BasePixel(points[0].x + 11, points[0].y + 11), RGB(255, 0, 0));   // its own icon
    // The 24-pixel icon is centred on the point and covers offsets -12 to 11, so these two probes
    // are its opposite corners.
    EXPECT_EQ(scene.BasePixel(points[0].x - 12, points[0].y - 12), RGB(255, 0, 0));
    int changed = 0;
    for (size_t i = 1; i < points.size(); ++i) changed += scene.BasePixel(points[i].x + 5, points[i].y + 5) != without[i];
    // Nine of these entries are drawn. Asking for more than five leaves room for probes where the
    // picture happens to match the map beneath it.
    EXPECT_GT(changed, 5);   // the others show the MyBook picture
    // Only ten are drawn: the last two stay as the map has them.
    EXPECT_EQ(scene.BasePixel(points[10].x + 5, points[10].y + 5), without[10]);
    EXPECT_EQ(scene.BasePixel(points[11].x + 5, points[11].y + 5), without[11]);
}

TEST_F(MyBookPointsTest, NothingBelowLevelFive) {
    ASSERT_TRUE(scene.Query(4, citymap::kCentreX, citymap::kCentreY));
    // The single entry has the red icon of its own, so drawing it would show as red at this point.
    PlaceEntries(1);
    scene.m_renderer->DrawBaseMap();
    const COLORREF before = scene.BasePixel(points[0].x, points[0].y);
    Use(&book);
    scene.m_renderer->DrawBaseMap();
    EXPECT_EQ(scene.BasePixel(points[0].x, points[0].y), before);
    EXPECT_NE(before, RGB(255, 0, 0));
}

}  // namespace
