/*
 * Checks the sentences that answer where the car or a map point is, first as text and then as
 * speech. The first test feeds hand-made locations to NavigationLocationSentence and needs no
 * program. The later ones start the whole program on a generated map, then name a road near the
 * view centre and press the button command to catch what reaches the speaker. Positions are in
 * millionths of a degree.
 */
#include "shell/WhereAmI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wstr.h"

namespace {

TEST(WhereAmITest, NavigationViewSaysWhatIsKnownOfTheCar) {
    struct Case {
        NavigationLocation location;
        const char* sentence;
    };
    // The rows run from least to most known: receiver closed, open without a fix, a road name, a
    // road without a name, and no road at all, where the position is read out instead. The third
    // row still names the road with status 'V' because its second flag is set.
    const Case kCases[] = {
        {{false, false, 'A', true, u"中山路", 0, 0}, "GPS位開啟"},
        {{true, false, 'V', true, u"中山路", 0, 0}, "GPS定位中"},
        {{true, true, 'V', true, u"中山路", 0, 0}, "中山路"},
        {{true, false, 'A', true, u"", 0, 0}, "無名道路"},
        {{true, false, 'A', false, nullptr, 121500000, 25000000}, "東經一二一度三零芬零秒 北緯二五度零芬零秒"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.sentence);
        WCHAR sentence[kLocationSentenceChars];
        NavigationLocationSentence(c.location, sentence, kLocationSentenceChars);
        EXPECT_EQ(Utf16ToUtf8(sentence), c.sentence);
    }
    // The buffer has room for all 200 characters, so the 127 comes from a limit inside the
    // function and not from the size passed in.
    const std::u16string longName(200, u'路');
    WCHAR sentence[256];
    NavigationLocationSentence({true, false, 'A', true, longName.c_str(), 0, 0}, sentence, 256);
    EXPECT_EQ(WStrLen(sentence), 127u);
}

}  // namespace

#include "PlatformSound.h"
#include "display/ViewState.h"
#include "engine/MapDatabase.h"
#include "guidance/TtsSpeaker.h"
#include "settings/RegistryAccess.h"
#include "shell/GlobalSpeaker.h"
#include "shell/MainFrame.h"
#include "shell/tests/ProgramTestSupport.h"

namespace {

// The program started on the generated map.
class WhereAmIMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::PrepareRoot(m_root, testsupport::RootOptions{}));
        testsupport::StartHeadless();
        ASSERT_EQ(m_frame.InitInstance(GetModuleHandleW(nullptr), u"", SW_SHOW), 1);
        // The start-up runs from posted messages and timers, so App() and its map can be checked
        // only after the loop has run for a while.
        platform::PumpMessagesFor(300);
        m_app = m_frame.App();
        ASSERT_NE(m_app, nullptr);
        ASSERT_TRUE(m_app->HasMap());
    }
    void TearDown() override {
        // The window has to go while the headless display is still running; a test may already
        // have closed it.
        if (IsWindow(m_frame.m_hWnd)) DestroyWindow(m_frame.m_hWnd);
        testsupport::StopHeadless();
    }

    // Declared before the frame and so destroyed after it: the device root outlives the program
    // that uses it.
    platform::ScopedDeviceRoot m_root;
    MainFrame m_frame;
    NaviApp* m_app = nullptr;
};

TEST_F(WhereAmIMapTest, TheRoadAtTheViewCentreIsNamedWithItsCountyAndTown) {
    MapDatabase& map = *m_app->m_map;
    RoadSnap snap{};
    // The view centre need not lie on a road, so the test moves to the nearest road point first.
    ASSERT_EQ(map.SnapToRoad(m_app->m_view->CentreX(), m_app->m_view->CentreY(), 0, 0, &snap), 1);
    m_app->ShowPoint(snap.footX, snap.footY);
    // Taken after ShowPoint, since moving the view changes where a map point falls on the screen.
    const POINT centre = m_app->MapToScreen(POINT{snap.footX, snap.footY});
    WCHAR sentence[kLocationSentenceChars];
    MapLocationSentence(map, centre.x, centre.y, snap.footX, snap.footY, sentence, kLocationSentenceChars);
    const std::string text = Utf16ToUtf8(sentence);
    EXPECT_EQ(text.rfind("臺北市", 0), 0u) << text;
    EXPECT_NE(text.find(" "), std::string::npos) << text;  // " 靠近" or " 國" and the road
}

// The where-am-I button starts timer 2055, which speaks: in the navigation view without a
// receiver what is known of the car, with a route the next manoeuvre and its distance (the
// speech wrapper keeps the 8-bit part of each sentence).
TEST_F(WhereAmIMapTest, TheTimerSpeaksTheCarsPlaceOrTheNextManoeuvre) {
    if (!platform::SpeechDataPresent()) GTEST_SKIP() << "no eSpeak NG data";
    ASSERT_NE(GlobalSpeaker(), nullptr);
    platform::WaitForSpeechIdle();  // the greeting
    // Guidance stays silent: only the where-am-I sentence reaches the speaker.
    RegistryKey registry;
    WriteRegDword(registry, kInitKeyPath, u"PlaySound", 0);
    std::vector<std::string> spoken;
    // The hook is a plain function pointer, so the lambda captures nothing and gets the list
    // through the context argument.
    GlobalSpeaker()->SetTextHook(
        [](const char* text, void* context) { static_cast<std::vector<std::string>*>(context)->push_back(text); },
        &spoken);
    // Presses the button, checks that nothing is said at once, then returns the one sentence
    // spoken within 300 ms and empties the list for the next call.
    auto whereAmI = [&] {
        SendMessageW(m_frame.m_hWnd, WM_COMMAND, 1001, 0);
        EXPECT_TRUE(spoken.empty()) << "not before 200 ms";
        platform::PumpMessagesFor(300);
        EXPECT_EQ(spoken.size(), 1u);
        const std::string text = spoken.empty() ? "" : spoken.back();
        spoken.clear();
        return text;
    };

    m_app->m_runMode = kRunNavigationView;
    EXPECT_EQ(whereAmI(), "GPS") << "GPS位開啟";

    const LONG x = m_app->m_view->CentreX();
    const LONG y = m_app->m_view->CentreY();
    ASSERT_EQ(m_app->m_routes.SetStart(x, y, 0, 0, u"Start"), 1);
    ASSERT_EQ(m_app->m_routes.AddDestination(x + 15000, y + 12000, 0, 0, u"End"), 1);
    ASSERT_EQ(m_app->CalculateRoute(0), 1);
    ASSERT_EQ(m_app->StartSimulation(), 1);
    // One poll feeds a simulated fix to the guidance, which sets the next link that the sentence
    // is built from.
    m_app->PollGpsFix(1);
    ASSERT_NE(m_app->m_guidance.nextLink, -1);
    const std::string manoeuvre = whereAmI();
    EXPECT_EQ(manoeuvre.rfind("in ", 0), 0u) << manoeuvre;
    EXPECT_NE(manoeuvre.find_first_of("0123456789"), std::string::npos) << manoeuvre;
    // The hook holds a pointer to the local list, so it must be removed before the list goes out
    // of scope.
    GlobalSpeaker()->SetTextHook(nullptr, nullptr);
}

}  // namespace
