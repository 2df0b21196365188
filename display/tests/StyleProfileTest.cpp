/*
 * Takes style profiles from source text to compiled bytes, to a file under a temporary device
 * root, and back through StyleProfile, comparing the loaded tables with what the source said.
 * Damaged copies of a good file are loaded over an earlier profile and then handed to a ViewState,
 * to see that level numbers stay inside the table. Source mistakes are checked on the compiler
 * alone, by their messages. The standard profile goes through the same compile, write and load
 * steps and is then held to rules of completeness and contrast.
 */
#include "display/StyleProfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "PlatformTestRoot.h"
#include "display/MapClasses.h"
#include "display/ViewState.h"
#include "tools/mb4build/StyleSource.h"

namespace {

// A small but complete source: two levels in table 0, one in every other table.
const char kSmallSource[] = R"(
title "測試 Test"
colour road-red #C01020
table 0
  level-count 2
  default-level 1
  area-colour 3 #102030
  levels 0-1
    scale 2000 500
    query 3 1
    background #F0E0D0
    road 2 label casing 7 #010203 inner 5 road-red highlight font bold halo 9 #111111 #EEEEEE
    road 5 show casing dashed #445566 inner none #000000
    area 3 pattern 4 label highlight
    area 4 solid
    poi 1 medium label
    poi 3 large
    oneway 6 3 1 #0000FF #000080
    maneuver-after 40 10
    area-font halo 10 #222222 #FFFFFF
  levels 1
    poi-icons 7
table 1 from 0
  recolour #F0E0D0 #101010
table 2
  level-count 1
  levels 0
    scale 800
table 3 from 2
table 4 from 2
table 5 from 2
)";

// Uses EXPECT because gtest's ASSERT macros need a function returning void. After a failed compile
// the vector comes back empty, and the caller's own checks decide how the test goes on.
std::vector<std::uint8_t> Compile(const std::string& source) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(mb4::CompileStyleSource(source, bytes, error)) << error;
    return bytes;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Changes the first occurrence only. If `from` is not in the text, find gives npos and replace
// throws std::out_of_range, so an edit of kSmallSource that breaks PreviousSource cannot pass
// unnoticed.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

// Another profile of three levels, default level 2, titled "Before".
std::string PreviousSource() {
    // Widening the block to levels 0-2 obliges every list with one value per level to get a third
    // one, or the compiler rejects it: scale, query and maneuver-after. The new scale of 90
    // continues the fall from 2000 and 500, since scales must shrink from level to level. Settings
    // with a single value need no change.
    std::string s = kSmallSource;
    s = Replaced(s, "level-count 2", "level-count 3");
    s = Replaced(s, "default-level 1", "default-level 2");
    s = Replaced(s, "levels 0-1", "levels 0-2");
    s = Replaced(s, "scale 2000 500", "scale 2000 500 90");
    s = Replaced(s, "query 3 1", "query 3 1 1");
    s = Replaced(s, "maneuver-after 40 10", "maneuver-after 40 10 5");
    return Replaced(s, "測試 Test", "Before");
}

class StyleProfileTest : public ::testing::Test {
protected:
    // Truncates an existing file, which the damage cases rely on: they reuse one name, and a short
    // file must not keep the tail of a longer one. The stream closes on return, before anything is
    // loaded.
    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(m_root.HostPath(name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Turns the name given to Write into the path that Load takes. Characters are widened one by
    // one, which is right for ASCII names only.
    static std::u16string Device(const std::string& name) { return u"\\" + std::u16string(name.begin(), name.end()); }

    platform::ScopedDeviceRoot m_root;
};

TEST_F(StyleProfileTest, DefaultsGiveNoLevels) {
    StyleProfile profile;
    for (int t = 0; t < kStyleTableCount; ++t) {
        const StyleTable* table = profile.GetTable(t);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->levelCount, 0);
        EXPECT_EQ(table->defaultLevel, 0);
        for (const LevelStyle& level : table->levels) {
            EXPECT_EQ(level.background, 0xFFFFFFu);
            EXPECT_EQ(level.areaFont.points, 8);
            EXPECT_EQ(level.poiFont.points, 1);
            EXPECT_EQ(level.scale, 0u);
        }
    }
    // Table numbers run from 0 to 5; one past either end gives null, not a neighbouring table.
    EXPECT_EQ(profile.GetTable(6), nullptr);
    EXPECT_EQ(profile.GetTable(-1), nullptr);
    EXPECT_EQ(profile.Title()[0], 0);
}

TEST_F(StyleProfileTest, LoadsWhatTheBuilderWrote) {
    const std::vector<std::uint8_t> bytes = Compile(kSmallSource);
    // The size is fixed, whatever the number of levels used: unused levels take up their space in
    // the file too.
    ASSERT_EQ(bytes.size(), kStyleProfileFileBytes);
    Write("small.mb4", bytes);

    StyleProfile profile;
    ASSERT_EQ(profile.Load(Device("small.mb4").c_str()), 1);
    EXPECT_EQ(std::u16string(profile.Title()), u"測試 Test");

    const StyleTable& map = *profile.GetTable(0);
    EXPECT_EQ(map.levelCount, 2);
    EXPECT_EQ(map.defaultLevel, 1);
    EXPECT_EQ(map.AreaColour(3), RGB(0x10, 0x20, 0x30));
    const LevelStyle& level0 = map.levels[0];
    const LevelStyle& level1 = map.levels[1];
    EXPECT_EQ(level0.scale, 2000u);
    EXPECT_EQ(level1.scale, 500u);
    EXPECT_EQ(level0.viewQueryParameter, 3);
    EXPECT_EQ(level1.viewQueryParameter, 1);
    EXPECT_EQ(level0.background, RGB(0xF0, 0xE0, 0xD0));

    const RoadClassStyle& road = level0.roads[2];
    // A style byte has the label flag in its upper nibble and the kind of drawing in the lower
    // one. Here `label` alone gives 0x11, visible and labelled, while class 5 with `show` gives
    // 0x01. In the same way a labelled pattern area is 0x12.
    EXPECT_EQ(road.style, 0x11);
    EXPECT_TRUE(StyleIsVisible(road.style));
    EXPECT_TRUE(StyleHasLabel(road.style));
    EXPECT_EQ(road.casingWidth, 7);
    EXPECT_EQ(road.innerWidth, 5);
    EXPECT_EQ(road.highlight, 1);
    EXPECT_EQ(road.casingColour, RGB(1, 2, 3));
    EXPECT_EQ(road.innerColour, RGB(0xC0, 0x10, 0x20));
    const FontStyle& font = level0.roadFonts[2];
    EXPECT_EQ(FontWeight(font), 600);
    EXPECT_TRUE(FontHasHalo(font));
    EXPECT_EQ(font.points, 9);
    EXPECT_EQ(font.textColour, RGB(0x11, 0x11, 0x11));
    EXPECT_EQ(font.haloColour, RGB(0xEE, 0xEE, 0xEE));

    EXPECT_EQ(level0.roads[5].style, 0x01);
    // A dashed line has no width of its own; a special value in the width field marks it, so code
    // that compares widths has to set it aside first.
    EXPECT_EQ(level0.roads[5].casingWidth, kStyleDashedPen);
    EXPECT_EQ(level0.roads[5].innerWidth, 0);
    EXPECT_EQ(level0.roads[6].style, 0);

    EXPECT_EQ(level0.areas[3].style, 0x12);
    EXPECT_EQ(StyleNibble(level0.areas[3].style), kAreaStylePattern);
    EXPECT_EQ(level0.areas[3].pattern, 4);
    EXPECT_EQ(level0.areas[3].highlight, 1);
    EXPECT_EQ(level0.areas[4].style, kAreaStyleSolid);
    EXPECT_EQ(level0.PoiStyle(1), 0x12);
    EXPECT_EQ(level0.PoiStyle(3), kPoiStyleLarge);
    EXPECT_EQ(level0.PoiStyle(64), 0);
    EXPECT_EQ(level0.oneWayLength, 6);
    EXPECT_EQ(level0.oneWayHalfWidth, 3);
    EXPECT_EQ(level0.oneWayTailWidth, 1);
    EXPECT_EQ(level0.oneWayFill, RGB(0, 0, 0xFF));
    EXPECT_EQ(level0.maneuverMetresAfter, 40);
    EXPECT_EQ(level1.maneuverMetresAfter, 10);
    EXPECT_EQ(level0.areaFont.points, 10);
    // The second block names level 1 alone, so level 0 keeps its default of 0 although both levels
    // shared the block before it.
    EXPECT_EQ(level0.poiIconLimit, 0);
    EXPECT_EQ(level1.poiIconLimit, 7);

    // A table copied from another and recoloured.
    const StyleTable& night = *profile.GetTable(1);
    // Table 1 copies table 0 and then replaces one colour by another. The background #F0E0D0
    // matches and becomes #101010; the road fill #C01020 does not match and stays.
    EXPECT_EQ(night.levels[1].background, RGB(0x10, 0x10, 0x10));
    EXPECT_EQ(night.levels[1].roads[2].innerColour, RGB(0xC0, 0x10, 0x20));
    EXPECT_EQ(profile.GetTable(5)->levels[0].scale, 800u);

    WCHAR title[8];
    std::fill(std::begin(title), std::end(title), u'x');
    // The maximum counts characters and leaves no room for a terminator. The title has 7: with a
    // maximum of 4 the buffer gets four characters and no zero, with 8 the zero fits as well.
    // Callers need one more element, already zero, to be sure of a terminated string.
    ASSERT_EQ(ReadStyleProfileTitle(Device("small.mb4").c_str(), title, 4), 1);
    EXPECT_EQ(std::u16string(title, 4), u"測試 T");
    EXPECT_EQ(title[4], u'x');   // nothing beyond the maximum is touched
    ASSERT_EQ(ReadStyleProfileTitle(Device("small.mb4").c_str(), title, 8), 1);
    EXPECT_EQ(std::u16string(title), u"測試 Test");
}

// Damaged files: what loads, and what a later reader of the tables sees.
TEST_F(StyleProfileTest, DamagedProfilesNeverLeadPastTheTables) {
    const std::vector<std::uint8_t> good = Compile(kSmallSource);
    // Offsets into the file for the damage below. In a stored table byte 0 is the default level
    // and byte 1 the level count.
    constexpr std::size_t kTable0 = kStyleProfileTablesOffset;
    constexpr std::size_t kTable2 = kStyleProfileTablesOffset + 2 * sizeof(StyleTable);
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        int loaded;
        bool keepsPrevious;   // the profile loaded before is untouched
        int levelCount;       // of table 0 afterwards
        int defaultLevel;
    };
    const Case cases[] = {
        {"wrong tag", [](auto& b) { b[5] = 'X'; }, 0, true, 3, 2},
        {"shorter than the tag", [](auto& b) { b.resize(11); }, 0, true, 3, 2},
        {"empty", [](auto& b) { b.clear(); }, 0, true, 3, 2},
        {"tag only", [](auto& b) { b.resize(12); }, 1, true, 3, 2},
        {"cut inside table 2", [&](auto& b) { b.resize(kTable2 + 100); }, 1, false, 2, 1},
        {"level count above 32", [&](auto& b) { b[kTable0 + 1] = 200; }, 1, false, 32, 1},
        {"default level beyond the count", [&](auto& b) { b[kTable0] = 40; }, 1, false, 2, 1},
        {"no levels, default 7", [&](auto& b) { b[kTable0 + 1] = 0; b[kTable0] = 7; }, 1, false, 0, 0},
    };
    // Without a readable 12-byte tag the load fails and nothing changes. A file of just the tag
    // loads, but brings no title or tables, so the earlier ones stay. Numbers out of range are
    // pulled in: a count of 200 becomes 32, a default of 40 with two levels becomes 1, and with no
    // levels a default of 7 becomes 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The profile already holds another one: three levels, default 2, its own title.
        Write("before.mb4", Compile(PreviousSource()));
        StyleProfile profile;
        ASSERT_EQ(profile.Load(u"\\before.mb4"), 1);

        // Each case damages a fresh copy, so the effects of one case do not add to those of the
        // next.
        std::vector<std::uint8_t> bytes = good;
        c.damage(bytes);
        Write("damaged.mb4", bytes);
        EXPECT_EQ(profile.Load(u"\\damaged.mb4"), c.loaded);
        // One element more than the maximum, all zero, keeps the string terminated even if the
        // title fills every place.
        WCHAR title[kStyleTitleChars + 1] = {};
        EXPECT_EQ(ReadStyleProfileTitle(u"\\damaged.mb4", title, kStyleTitleChars), c.loaded);
        if (c.keepsPrevious) { EXPECT_EQ(std::u16string(profile.Title()), u"Before"); }

        const StyleTable& table = *profile.GetTable(0);
        EXPECT_EQ(table.levelCount, c.levelCount);
        EXPECT_EQ(table.defaultLevel, c.defaultLevel);
        // Whatever the file said, the view never steps outside the table's 32 levels.
        ViewState view;
        view.SetScreenSize(240, 320);
        view.SetStyleTable(&table);
        view.ResetLevels();
        EXPECT_LE(view.MaximumLevel(), kStyleLevelCapacity);
        EXPECT_NE(view.CurrentLevelStyle(), nullptr);
        // Forty steps are more than the 32 levels a table can hold, so a view that failed to stop
        // at the end would be caught by the check below.
        for (int step = 0; step < 40; ++step) view.StepLevel(+1);
        EXPECT_LT(view.Level(), kStyleLevelCapacity);
        EXPECT_NE(view.CurrentLevelStyle(), nullptr);
        // The results do not matter here; the calls only have to get through with the odd level
        // counts, zero among them.
        view.FitLevel(10, 10);
        view.PixelsToMetres(100);
    }
    EXPECT_EQ(StyleProfile().Load(u"\\missing.mb4"), 0);
    // A failed read must leave the caller's buffer as it was, so the old text is expected back.
    WCHAR untouched[4] = {u'a', u'b', u'c', 0};
    EXPECT_EQ(ReadStyleProfileTitle(u"\\missing.mb4", untouched, 3), 0);
    EXPECT_EQ(std::u16string(untouched), u"abc");
}

TEST(StyleSourceTest, RejectsMistakesWithTheirLine) {
    struct Case {
        const char* name;
        const char* source;
        // A fragment that the error text must contain, not the whole message. Mistakes tied to a
        // statement give its line, counted from 1; those seen only over the finished source, such
        // as a missing table, are expected here without one.
        const char* message;
    };
    const Case cases[] = {
        {"unknown statement", "title \"x\"\nfrobnicate 3\n", "line 2: unknown statement"},
        {"class out of range", "title \"x\"\ntable 0\nlevels 0\nroad 32 show\n", "line 4: road class 32 is outside"},
        {"pattern out of range", "title \"x\"\ntable 0\nlevels 0\narea 1 pattern 12\n", "line 4: pattern number 12"},
        {"level setting outside a block", "title \"x\"\ntable 0\nscale 100\n", "line 3: a level setting needs"},
        {"wrong number of values", "title \"x\"\ntable 0\nlevels 0-2\nscale 100 50\n", "line 4: \"scale\" has 2 values for 3 levels"},
        {"unknown colour", "title \"x\"\ntable 0\nlevels 0\nbackground mauve\n", "line 4: unknown colour"},
        {"copy of a missing table", "title \"x\"\ntable 1 from 0\n", "line 2: table 0 is not defined yet"},
        {"title too long", "title \"12345678901234567890123456789012\"\n", "line 1: the title has more than 31"},
        {"missing tables", "title \"x\"\ntable 0\nlevel-count 1\nlevels 0\nscale 10\n", "table 1 is not defined"},
        {"scales that grow", "title \"x\"\ntable 0\nlevel-count 2\nlevels 0-1\nscale 10 20\n", "the scale of level 1 does not shrink"},
        {"level without a scale", "title \"x\"\ntable 0\nlevel-count 2\nlevels 0\nscale 10\n", "level 1 has no scale"},
        {"open definition", "title \"x\"\ndefine a\n", "not closed"},
        {"mistake in a definition", "title \"x\"\ndefine a\nroad 40 off\nend\ntable 0\nlevels 0\nuse a\n",
         "line 7: road class 40 is outside 0..31 (in \"a\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes{1, 2, 3};
        std::string error;
        EXPECT_FALSE(mb4::CompileStyleSource(c.source, bytes, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(bytes.size(), 3u);   // nothing written on failure
    }
}

// The profile every installation has: complete, readable by day and by night, classes distinct.
TEST_F(StyleProfileTest, StandardProfileIsCompleteAndLegible) {
    const std::string source = ReadText(std::string(TARVOMA_SOURCE_DIR) + "/tools/mb4build/standard.mb4src");
    // ReadText gives an empty string for a file it cannot open, so a wrong path stops the test
    // here and not in the compiler.
    ASSERT_FALSE(source.empty());
    Write("standard.mb4", Compile(source));
    StyleProfile profile;
    ASSERT_EQ(profile.Load(u"\\standard.mb4"), 1);
    EXPECT_NE(std::u16string(profile.Title()).find(u"Standard"), std::u16string::npos);

    for (int t = 0; t < kStyleTableCount; ++t) {
        SCOPED_TRACE("table " + std::to_string(t));
        const StyleTable& table = *profile.GetTable(t);
        ASSERT_GE(table.LevelCount(), 8);   // the automatic zoom uses levels up to 8
        EXPECT_LT(table.defaultLevel, table.levelCount);
        for (int n = 0; n < table.LevelCount(); ++n) {
            SCOPED_TRACE("level " + std::to_string(n));
            const LevelStyle& level = table.levels[static_cast<size_t>(n)];
            ASSERT_GT(level.scale, 0u);
            // Strictly smaller from level to level: level 0 shows the widest area and the last
            // level the closest view.
            if (n > 0) { EXPECT_LT(level.scale, table.levels[static_cast<size_t>(n) - 1].scale); }
            // Freeways show at every level with their own fill.
            EXPECT_TRUE(StyleIsVisible(level.roads[0].style));
            EXPECT_GT(level.roads[0].innerWidth, 0);
            for (int c = 0; c < kStyleRoadClassCount; ++c) {
                const RoadClassStyle& road = level.roads[static_cast<size_t>(c)];
                if (StyleHasLabel(road.style)) {
                    const FontStyle& font = level.roadFonts[static_cast<size_t>(c)];
                    EXPECT_GE(font.points, 9) << "class " << c;
                    EXPECT_TRUE(FontHasHalo(font)) << "class " << c;
                    EXPECT_NE(font.textColour, font.haloColour) << "class " << c;
                }
                // Only two real widths can be compared, so 0 (not drawn) and the dashed value are
                // left out. The fill lies over the casing: 7 under 5 leaves one pixel on each
                // side, equal widths would leave nothing to see.
                if (road.casingWidth != 0 && road.casingWidth != kStyleDashedPen && road.innerWidth != 0 &&
                    road.innerWidth != kStyleDashedPen) {
                    EXPECT_GT(road.casingWidth, road.innerWidth) << "class " << c << ": a casing shows at both edges";
                }
            }
            for (const AreaClassStyle& area : level.areas) {
                if (StyleNibble(area.style) == kAreaStylePattern) { EXPECT_LT(area.pattern, kStylePatternCount); }
            }
            // Only types the icon strips hold get an icon; the road ahead's cameras always show.
            for (int type = kPoiTypeCount; type < kStylePoiTypeCount; ++type) EXPECT_EQ(level.PoiStyle(type), 0);
            if (t >= kStyleTableNav2dDay) { EXPECT_TRUE(StyleIsVisible(level.PoiStyle(kPoiSpeedCamera))); }
        }
        // Freeways, provincial roads and city streets are told apart by their fill and width.
        const LevelStyle& city = table.levels[static_cast<size_t>(table.LevelCount() - 1)];
        EXPECT_NE(city.roads[kLineFreeway].innerColour, city.roads[kLineProvincial].innerColour);
        EXPECT_NE(city.roads[kLineProvincial].innerColour, city.roads[kLineStreet].innerColour);
        EXPECT_NE(city.roads[kLineFreeway].innerColour, city.roads[kLineStreet].innerColour);
        EXPECT_GT(city.roads[kLineFreeway].innerWidth, city.roads[kLineStreet].innerWidth);
        EXPECT_TRUE(StyleIsVisible(city.roads[kLineStreet].style));
        EXPECT_TRUE(StyleIsVisible(city.PoiStyle(kPoiFuel)));
    }
    // Night tables are dark where the day tables are light.
    auto brightness = [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); };
    // Day and night tables alternate, so 0 pairs with 1, 2 with 3 and 4 with 5. Brightness is the
    // sum of the three channels, 0 to 765: a background of #F0E0D0 gives 240 + 224 + 208 = 672 and
    // passes as day, #101010 gives 48 and passes as night.
    for (int day = 0; day < kStyleTableCount; day += 2) {
        const LevelStyle& d = profile.GetTable(day)->levels[0];
        const LevelStyle& n = profile.GetTable(day + 1)->levels[0];
        EXPECT_GT(brightness(d.background), 600);
        EXPECT_LT(brightness(n.background), 200);
        // On a dark map the fill has to stand out from its own casing, so the casing must be the
        // darker of the two.
        EXPECT_LT(brightness(n.roads[0].casingColour), brightness(n.roads[0].innerColour));
    }
}

}  // namespace
