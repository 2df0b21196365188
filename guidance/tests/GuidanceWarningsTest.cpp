/*
 * Feeds GuidanceWarnings speeds, camera finders, place flags and facility records, and checks
 * which prompts it raises. The fixture seeds the speed limits in the registry, and its callback
 * stores each prompt number with its sentence in the order they arrive. The object remembers what
 * it has already said, so each test is a sequence of calls in which repeats must stay silent until
 * the condition has ended.
 */
#include "guidance/GuidanceWarnings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "PlatformTestRoot.h"
#include "guidance/GuidanceRecord.h"
#include "settings/RegistryAccess.h"
#include "wstr.h"

namespace {

// Member order matters: the callback in m_warnings appends to m_said, so m_said is declared first
// and outlives it.
class GuidanceWarningsTest : public ::testing::Test {
protected:
    // m_warnings is already constructed when this runs, so the tests rely on the limits being read
    // at check time. Class 3 gets 90, class 4 gets 50, and the 0 for class 7 means no limit.
    void SetUp() override {
        platform::ClearRegistry();
        WriteRegDword(m_registry, kOptionKeyPath, u"PlaySoundNaviSpeed3", 90);
        WriteRegDword(m_registry, kOptionKeyPath, u"PlaySoundNaviSpeed4", 50);
        WriteRegDword(m_registry, kOptionKeyPath, u"PlaySoundNaviSpeed7", 0);
    }
    std::vector<int> Prompts() const {
        std::vector<int> prompts;
        for (const auto& said : m_said) prompts.push_back(said.first);
        return prompts;
    }

    platform::ScopedDeviceRoot m_root;
    RegistryKey m_registry;
    std::vector<std::pair<int, std::string>> m_said;
    GuidanceWarnings m_warnings{[this](int prompt, const WCHAR* sentence) {
        m_said.emplace_back(prompt, sentence != nullptr ? Utf16ToUtf8(sentence) : "");
    }};
};

TEST_F(GuidanceWarningsTest, SpeedWarningOncePerExcess) {
    // With the limit at 90, the first 95 speaks and the second is silent. 85 ends the excess, so
    // the next 95 speaks again, and 96 belongs to that same excess.
    for (int kmh : {95, 95, 85, 95, 96}) m_warnings.CheckSpeedLimit(kmh, 3);
    ASSERT_EQ(Prompts(), (std::vector<int>{114, 114}));
    EXPECT_EQ(m_said[0].second, "Please slow down");
}

TEST_F(GuidanceWarningsTest, SpeedWarningAgainWhenTheClassChangesDuringTheExcess) {
    m_warnings.CheckSpeedLimit(95, 3);
    m_warnings.CheckSpeedLimit(95, 4);  // over the new class's limit too
    m_warnings.CheckSpeedLimit(95, 4);
    m_warnings.CheckSpeedLimit(95, 7);  // no limit for class 7: nothing changes
    EXPECT_EQ(Prompts(), (std::vector<int>{114, 114}));
    m_warnings.CheckSpeedLimit(80, 3);  // a class change while not over says nothing
    EXPECT_EQ(Prompts().size(), 2u);
}

TEST_F(GuidanceWarningsTest, CamerasByRoadClassAndDirection) {
    struct Case {
        int roadClass;
        std::set<int> tables;  // what lies near the fix
        std::vector<int> prompts;
    };
    // Class 0 listens to tables 36, 37 and 38 and ignores 30 and 35. Class 1 listens to 35 but not
    // 36, while 2 and 255 use 30. With several tables near at once, the prompts come in table
    // order.
    const Case kCases[] = {
        {0, {36}, {121}}, {0, {37}, {120}}, {0, {38}, {122}}, {0, {36, 37, 38}, {121, 120, 122}},
        {0, {30, 35}, {}}, {1, {35}, {122}}, {1, {36}, {}}, {2, {30}, {119}}, {255, {30}, {119}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.roadClass);
        // A new object per case starts with clear latches; the fixture's m_warnings would carry
        // them from one row to the next.
        GuidanceWarnings warnings([&](int prompt, const WCHAR*) { m_said.emplace_back(prompt, ""); });
        m_said.clear();
        std::vector<std::pair<int, int>> asked;
        auto finder = [&](int table, int radius) {
            asked.emplace_back(table, radius);
            return c.tables.count(table) != 0;
        };
        warnings.CheckSpeedCameras(finder, c.roadClass);
        warnings.CheckSpeedCameras(finder, c.roadClass);  // latched: said once
        EXPECT_EQ(Prompts(), c.prompts);
        for (const auto& [table, radius] : asked) {
            EXPECT_EQ(radius, table == 30 ? 300 : table == 35 ? 500 : 700);
        }
    }
}

TEST_F(GuidanceWarningsTest, TwoCamerasPassedOneAfterTheOtherAreBothSaid) {
    bool near = true;
    auto finder = [&](int table, int) { return table == 30 && near; };
    // Table 30 answers here for class 5. The call with nothing near releases the latch, which is
    // why the third call speaks.
    m_warnings.CheckSpeedCameras(finder, 5);
    near = false;
    m_warnings.CheckSpeedCameras(finder, 5);
    near = true;
    m_warnings.CheckSpeedCameras(finder, 5);
    EXPECT_EQ(Prompts(), (std::vector<int>{119, 119}));
    // The same away-then-near sequence spoke before, so a count that stays at 2 shows that the
    // option silences it, even when changed on a live object.
    WriteRegDword(m_registry, kOptionKeyPath, u"PlayPOI_SpeedAlarm", 0);
    near = false;
    m_warnings.CheckSpeedCameras(finder, 5);
    near = true;
    m_warnings.CheckSpeedCameras(finder, 5);
    EXPECT_EQ(Prompts().size(), 2u);
}

TEST_F(GuidanceWarningsTest, UserPlacesShareOneLatch) {
    m_warnings.CheckUserPoiAlerts(false, true);
    m_warnings.CheckUserPoiAlerts(false, true);
    m_warnings.CheckUserPoiAlerts(true, true);  // latched already
    // A call with neither flag set releases the latch, so the next one can speak 119 after the
    // earlier 115.
    m_warnings.CheckUserPoiAlerts(false, false);
    m_warnings.CheckUserPoiAlerts(true, false);
    EXPECT_EQ(Prompts(), (std::vector<int>{115, 119}));
}

TEST_F(GuidanceWarningsTest, TollStationOnceAndAgainOnlyAfterMoreThanTwoKilometres) {
    // Zeroing the record leaves the other facility entries with valid at 0, so only the two filled
    // in below count.
    GuidanceRecord record{};
    FreewayFacilityEntry& rest = record.facilities[0];
    FreewayFacilityEntry& toll = record.facilities[1];
    rest.valid = 1;
    WStrCopy(rest.name, kFacilityNameLength, u"泰安服務區");
    toll.valid = 1;
    WStrCopy(toll.name, kFacilityNameLength, u"泰山收費站");
    struct Step {
        int32_t rest;
        int32_t toll;
    };
    // 2000 is near enough to speak and 2001 is far enough to re-arm. The toll station's rise from
    // 1000 to 1800 in the fourth step stays within the limit and is silent; only the fifth step
    // puts both places beyond it, so the sixth repeats both prompts.
    const Step kSteps[] = {{3000, 2500}, {2000, 1500}, {1500, 1000}, {900, 1800}, {2500, 2001}, {1800, 1900}};
    for (const Step& s : kSteps) {
        rest.distance = s.rest;
        toll.distance = s.toll;
        m_warnings.CheckFacilitiesAhead(record);
    }
    ASSERT_EQ(Prompts(), (std::vector<int>{123, 124, 123, 124}));
    EXPECT_EQ(m_said[0].second, "in two kilometers, will pass by 泰安服務區");
    EXPECT_EQ(m_said[1].second, "in two kilometers, will pass by 泰山收費站");
}

}  // namespace
