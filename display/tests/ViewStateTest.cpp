/*
 * Checks how a view chooses its zoom level from a style table, converts pixels to metres, wraps
 * its rotation and moves its centre. One helper builds a profile whose scales halve from level to
 * level, the other a view that is given its screen size and table before its levels are reset. A
 * view points into the profile's table, so each test keeps the profile alive as long as the view.
 */
#include "display/ViewState.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A table with `count` levels whose scales halve from 64000 m at level 0.
std::unique_ptr<StyleProfile> ProfileWithLevels(int count, int defaultLevel) {
    auto profile = std::make_unique<StyleProfile>();
    StyleTable& table = *profile->GetTable(0);
    table.levelCount = static_cast<BYTE>(count);
    table.defaultLevel = static_cast<BYTE>(defaultLevel);
    DWORD scale = 64000;
    // Fills every entry, not just the first count, so a range wider than the count still meets
    // usable scales. Halving stops at 1, so no entry becomes 0.
    for (LevelStyle& level : table.levels) {
        level.scale = scale;
        scale = scale > 1 ? scale / 2 : 1;
    }
    return profile;
}

// The table has to be set before ResetLevels, which takes the range and the starting level from
// it. The default 240 by 320 screen underlies the numbers in the scale and fit tests.
ViewState ViewOn(const StyleTable* table, int width = 240, int height = 320) {
    ViewState view;
    view.SetScreenSize(width, height);
    view.SetStyleTable(table);
    view.ResetLevels();
    return view;
}

TEST(ViewStateTest, StartsEmpty) {
    ViewState view;
    EXPECT_EQ(view.Table(), nullptr);
    EXPECT_EQ(view.CurrentLevelStyle(), nullptr);
    EXPECT_EQ(view.ScreenWidth(), 0);
    EXPECT_EQ(view.Level(), 0);
    EXPECT_EQ(view.MaximumLevel(), 0);
    // Without a table the scale is 0; the minimum of 1 m applies only to a zero scale inside a
    // table.
    EXPECT_EQ(view.ScaleX10(), 0);
    view.ResetLevels();   // no table: nothing happens
    EXPECT_EQ(view.MaximumLevel(), 0);
}

TEST(ViewStateTest, ResetTakesTheTablesRangeAndDefault) {
    auto profile = ProfileWithLevels(10, 4);
    ViewState view;
    // Set to 90 so that the 0 expected below can only come from the calls that follow.
    view.SetRotation(90);
    view.SetStyleTable(profile->GetTable(0));
    view.ResetLevels();
    EXPECT_EQ(view.MinimumLevel(), 0);
    // The maximum is one past the last usable level: ten levels give 10, and the highest level is
    // 9.
    EXPECT_EQ(view.MaximumLevel(), 10);
    EXPECT_EQ(view.Level(), 4);
    EXPECT_EQ(view.Rotation(), 0);
    EXPECT_EQ(view.CurrentLevelStyle(), &profile->GetTable(0)->levels[4]);
    view.SetLevelRange(2, 6);
    EXPECT_EQ(view.MaximumLevel(), 6);
}

TEST(ViewStateTest, LevelStaysInsideTheRange) {
    auto profile = ProfileWithLevels(10, 4);
    auto empty = ProfileWithLevels(0, 0);
    // The field changed is the expected result of StepLevel and is compared only when delta is not
    // 0.
    struct Case {
        const char* name;
        const StyleTable* table;
        int start;
        int delta;      // 0: SetLevel(start) only
        int changed;
        int level;
    };
    const StyleTable* ten = profile->GetTable(0);
    const Case cases[] = {
        {"step in", ten, 4, +1, 1, 5},
        {"step out", ten, 4, -2, 1, 2},
        {"at the top", ten, 9, +1, 0, 9},
        {"at the bottom", ten, 0, -1, 0, 0},
        {"far past the top", ten, 5, +100, 1, 9},
        {"level equal to the maximum", ten, 10, 0, 0, 0},
        {"negative level", ten, -3, 0, 0, 0},
        {"empty table keeps 0", empty->GetTable(0), 0, +1, 0, 0},
        {"empty table refuses a level", empty->GetTable(0), 3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewState view = ViewOn(c.table);
        // SetLevel and StepLevel treat the limits differently. The view on ten levels starts at 4;
        // SetLevel(10) or SetLevel(-3) sends it to 0, while stepping from 5 by 100 stops at 9.
        view.SetLevel(c.start);
        if (c.delta != 0) { EXPECT_EQ(view.StepLevel(c.delta), c.changed); }
        EXPECT_EQ(view.Level(), c.level);
    }
}

TEST(ViewStateTest, RangeIsHeldToTheTablesLevels) {
    auto profile = ProfileWithLevels(10, 4);
    StyleTable* table = profile->GetTable(0);
    // A count beyond the array must not widen the range, or the current level's style would point
    // outside the table.
    table->levelCount = 250;   // damaged in memory
    ViewState view = ViewOn(table);
    EXPECT_EQ(view.MaximumLevel(), kStyleLevelCapacity);
    view.SetLevelRange(-5, 99);
    EXPECT_EQ(view.MinimumLevel(), 0);
    EXPECT_EQ(view.MaximumLevel(), kStyleLevelCapacity);
    view.StepLevel(1000);
    EXPECT_EQ(view.Level(), kStyleLevelCapacity - 1);
    EXPECT_EQ(view.CurrentLevelStyle(), &table->levels[kStyleLevelCapacity - 1]);
}

TEST(ViewStateTest, RotationWrapsIntoWholeTurn) {
    // The C++ remainder keeps the sign: -725 % 360 is -5, which needs 360 added to reach 355. -360
    // leaves 0 and must not turn into 360.
    const int cases[][2] = {{-1, 359}, {360, 0}, {0, 0}, {725, 5}, {-360, 0}, {-725, 355}, {90, 90}};
    ViewState view;
    for (const auto& c : cases) {
        view.SetRotation(c[0]);
        EXPECT_EQ(view.Rotation(), c[1]) << c[0];
    }
}

TEST(ViewStateTest, ScaleArithmetic) {
    auto profile = ProfileWithLevels(10, 2);   // level 2: 16000 m across the screen
    ViewState view = ViewOn(profile->GetTable(0));
    EXPECT_EQ(view.ScaleX10(), 160000);
    EXPECT_EQ(view.HeightScaleX10(), 213333);   // 160000 x 320 / 240, truncated
    EXPECT_EQ(view.PixelsToMetres(240), 16000);
    // 16000 / 240 is 66.67 m for one pixel, cut to 66.
    EXPECT_EQ(view.PixelsToMetres(1), 66);
    EXPECT_EQ(view.HeightPixelsToMetres(320), 21333);
    // -1 asks for the current level, here 2; 0 and above name a level directly.
    EXPECT_EQ(view.MetresPer40Pixels(-1), 16000u * 40 / 240);
    EXPECT_EQ(view.MetresPer40Pixels(0), 64000u * 40 / 240);
    EXPECT_EQ(view.MetresPer40Pixels(40), 0u);   // not a level of any table
}

TEST(ViewStateTest, ZeroSizesAndScalesAreNeverDividedBy) {
    auto profile = ProfileWithLevels(10, 2);
    auto zero = ProfileWithLevels(10, 2);
    for (LevelStyle& level : zero->GetTable(0)->levels) level.scale = 0;
    struct Case {
        const char* name;
        const StyleTable* table;
        int width;
        int height;
    };
    const Case cases[] = {
        {"no width", profile->GetTable(0), 0, 320},
        {"no height", profile->GetTable(0), 240, 0},
        {"negative width", profile->GetTable(0), -240, 320},
        {"zero scales", zero->GetTable(0), 240, 320},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewState view = ViewOn(c.table, c.width, c.height);
        if (c.width <= 0) {
            // With a width of zero or less the width itself comes back instead of a quotient: 0
            // for 0 and -240 for -240.
            EXPECT_EQ(view.PixelsToMetres(100), c.width);
            EXPECT_EQ(view.HeightScaleX10(), 0);
        }
        if (c.width == 0) { EXPECT_EQ(view.MetresPer40Pixels(-1), 0u); }
        if (c.height == 0) { EXPECT_EQ(view.HeightPixelsToMetres(100), 0); }
        // A screen size of zero or less leaves the view at level 2. With zero scales counted as 1
        // m, the box fits every level alike and the most detailed one, 9, is expected.
        EXPECT_EQ(view.FitLevel(100, 100), c.table->levels[0].scale == 0 ? 9 : 2);
        EXPECT_GT(view.ScaleX10(), 0);   // a damaged zero scale counts as 1 m
    }
}

TEST(ViewStateTest, FitLevelFindsTheMostDetailedLevelThatHoldsTheBox) {
    auto profile = ProfileWithLevels(10, 2);
    ViewState view = ViewOn(profile->GetTable(0));
    // Level 2 spans 16000 m across 240 pixels and level 3 only 8000 m, so a box of full width
    // cannot go further in.
    EXPECT_EQ(view.FitLevel(240, 10), 2);    // as wide as the screen: stays
    EXPECT_EQ(view.FitLevel(120, 10), 3);    // half as wide: one level in
    // 59 pixels are about 3933 m, which fits the 4000 m of level 4 but not the 2000 m of level 5.
    EXPECT_EQ(view.FitLevel(59, 10), 4);     // under a quarter: two levels in
    EXPECT_EQ(view.FitLevel(10, 160), 3);    // half the height, measured as a width
    EXPECT_EQ(view.FitLevel(1, 1), 9);       // tiny: the most detailed level
    // 1000 pixels are about 66667 m, more than the 64000 m of level 0.
    EXPECT_EQ(view.FitLevel(1000, 10), 2);   // too big for any level: stays
}

TEST(ViewStateTest, CentreMovesAndGridAnchors) {
    ViewState view;
    view.SetScreenSize(240, 320);
    view.SetCentre(121500000, 25040000);
    // MoveCentre returns the x from before the move; the new position is read through CentreX and
    // CentreY.
    EXPECT_EQ(view.MoveCentre(-500, 700), 121500000);
    EXPECT_EQ(view.CentreX(), 121499500);
    EXPECT_EQ(view.CentreY(), 25040700);
    // A grid step is a third of the screen: 240 / 3 = 80 across and 320 / 3 = 106 down, truncated.
    const POINT p = view.GridAnchor(10, 20, 2, -1);
    EXPECT_EQ(p.x, 10 + 2 * 80);
    EXPECT_EQ(p.y, 20 - 106);
}

}  // namespace
