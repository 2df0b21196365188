/*
 * Checks how EngineViewport::Sync carries the view's position, scale and rotation and the level's
 * styles into the map database's window, and that the query then runs. The fixture opens the
 * written city with a one-level profile; each test changes that level or the view, calls Sync and
 * reads the result from CurrentView.
 */
#include "display/EngineViewport.h"

#include <gtest/gtest.h>

#include <array>

#include "display/tests/CityMap.h"
#include "display/tests/PlanViewScene.h"
#include "settings/EncodedSettings.h"

namespace {

class EngineViewportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The 3 after "query" is the decimation step that the first test expects in the window.
        ASSERT_TRUE(m_scene.LoadProfile(OneLevelProfile("background #FFFFFF\n    query 3")))
            << m_scene.m_error;
        ASSERT_TRUE(m_scene.OpenMap(citymap::BuildCityMapModel(citymap::BuildCity())));
        m_scene.MakeRenderer(0);
        m_scene.m_view.SetLevel(0);
        m_scene.m_view.SetCentre(citymap::kCentreX, citymap::kCentreY);
        // Comes after OpenMap, since the flags are allocated for the sections of the open map.
        m_viewport.AllocateFlags(m_scene.m_database);
    }
    // A reference into the loaded profile: the tests edit the style in place, and the next Sync
    // picks it up.
    LevelStyle& Level() { return m_scene.m_profile.GetTable(0)->levels[0]; }
    const ViewWindow& Window() { return m_scene.m_database.CurrentView(); }

    PlanViewScene m_scene;
    EngineViewport m_viewport;
};

TEST_F(EngineViewportTest, TheWindowFollowsTheViewAndTheFlagsTheLevelStyle) {
    // The flags below are indexed by section, so these checks keep the indices within the arrays.
    ASSERT_EQ(m_scene.m_database.SectionCount(0), 1);   // one POI table
    ASSERT_GT(m_scene.m_database.SectionCount(1), kLineStreet + 2);
    ASSERT_GT(m_scene.m_database.SectionCount(2), kAreaPark);
    Level().poiStyles[0] = 0x10;   // a name style but no icon: neither shown nor named
    // The low digit of a style decides whether a line is visible and the high digit whether it is
    // labelled, each independently: 0x10 gives a label without a line. A POI table differs, as
    // without an icon its name is dropped too.
    Level().roads[kLineStreet].style = 0x11;
    Level().roads[kLineStreet + 1].style = 0x01;
    Level().roads[kLineStreet + 2].style = 0x10;
    Level().areas[kAreaPark].style = 0x12;
    // A full turn is taken off, so 370 must arrive as 10.
    m_scene.m_view.SetRotation(370);
    ASSERT_EQ(m_viewport.Sync(m_scene.m_database, m_scene.m_view, nullptr), 1);
    const ViewWindow& w = Window();
    EXPECT_EQ(w.centreX, citymap::kCentreX);
    EXPECT_EQ(w.centreY, citymap::kCentreY);
    EXPECT_EQ(w.width, m_scene.m_view.ScaleX10());
    EXPECT_EQ(w.rotation, 10);
    EXPECT_EQ(w.decimationStep, 3);
    struct Case {
        const int32_t* flags;
        int index;
        int32_t expected;
    };
    const Case cases[] = {
        {w.poiVisible, 0, 0},                 {w.poiLabelled, 0, 0},
        {w.lineVisible, kLineStreet, 1},      {w.lineLabelled, kLineStreet, 1},
        {w.lineVisible, kLineStreet + 1, 1},  {w.lineLabelled, kLineStreet + 1, 0},
        {w.lineVisible, kLineStreet + 2, 0},  {w.lineLabelled, kLineStreet + 2, 1},
        {w.areaVisible, kAreaPark, 1},        {w.areaLabelled, kAreaPark, 1},
    };
    for (const Case& c : cases) {
        // Adds the row's index to a failure message, as the rows share one pair of checks.
        SCOPED_TRACE(&c - cases);
        ASSERT_NE(c.flags, nullptr);
        EXPECT_EQ(c.flags[c.index], c.expected);
    }
    EXPECT_GT(m_scene.m_database.GetDisplayLists()->lineCount, 0);   // the query ran
}

TEST_F(EngineViewportTest, TheUsersPoiLayersChooseThePoiTablesWhenGiven) {
    Level().poiStyles[0] = 0;   // the style alone would hide the table
    Level().poiFont.points = 9;
    std::array<BYTE, kPoiLayerCount> layers{};
    layers[0] = 1;
    ASSERT_EQ(m_viewport.Sync(m_scene.m_database, m_scene.m_view, layers.data()), 1);
    EXPECT_EQ(Window().poiVisible[0], 1);
    EXPECT_EQ(Window().poiLabelled[0], 1);   // named wherever the level has a POI font
    layers[0] = 0;
    // Layer and font are both switched off, so the second Sync must clear the flags that the first
    // one set.
    Level().poiFont.points = 0;
    m_viewport.Sync(m_scene.m_database, m_scene.m_view, layers.data());
    EXPECT_EQ(Window().poiVisible[0], 0);
    EXPECT_EQ(Window().poiLabelled[0], 0);
}

TEST_F(EngineViewportTest, WithoutALevelStyleNothingIsQueried) {
    m_scene.m_view.SetStyleTable(nullptr);
    EXPECT_EQ(m_viewport.Sync(m_scene.m_database, m_scene.m_view, nullptr), 0);
    // SetUp has already allocated the flags, yet the window has none: they reach it only through a
    // Sync that finds a level style.
    EXPECT_EQ(Window().lineVisible, nullptr);
}

}  // namespace
