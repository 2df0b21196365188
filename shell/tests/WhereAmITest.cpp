#include "shell/WhereAmI.h"

#include <gtest/gtest.h>

#include <string>

#include "wstr.h"

namespace {

TEST(WhereAmITest, NavigationViewSaysWhatIsKnownOfTheCar) {
    struct Case {
        NavigationLocation location;
        const char* sentence;
    };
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
    const std::u16string longName(200, u'路');
    WCHAR sentence[256];
    NavigationLocationSentence({true, false, 'A', true, longName.c_str(), 0, 0}, sentence, 256);
    EXPECT_EQ(WStrLen(sentence), 127u);
}

}  // namespace

#include "display/ViewState.h"
#include "engine/MapDatabase.h"
#include "shell/MainFrame.h"
#include "shell/tests/ProgramTestSupport.h"

namespace {

TEST(WhereAmIMapTest, TheRoadAtTheViewCentreIsNamedWithItsCountyAndTown) {
    platform::ScopedDeviceRoot root;
    ASSERT_TRUE(testsupport::PrepareRoot(root, testsupport::RootOptions{}));
    {
        MainFrame frame;
        testsupport::StartHeadless();
        ASSERT_EQ(frame.InitInstance(GetModuleHandleW(nullptr), u"", SW_SHOW), 1);
        platform::PumpMessagesFor(300);
        NaviApp* app = frame.App();
        ASSERT_NE(app, nullptr);
        ASSERT_TRUE(app->HasMap());
        MapDatabase& map = *app->m_map;
        RoadSnap snap{};
        ASSERT_EQ(map.SnapToRoad(app->m_view->CentreX(), app->m_view->CentreY(), 0, 0, &snap), 1);
        app->ShowPoint(snap.footX, snap.footY);
        const POINT centre = app->MapToScreen(POINT{snap.footX, snap.footY});
        WCHAR sentence[kLocationSentenceChars];
        MapLocationSentence(map, centre.x, centre.y, snap.footX, snap.footY, sentence, kLocationSentenceChars);
        const std::string text = Utf16ToUtf8(sentence);
        EXPECT_EQ(text.rfind("臺北市", 0), 0u) << text;
        EXPECT_NE(text.find(" "), std::string::npos) << text;  // " 靠近" or " 國" and the road
        DestroyWindow(frame.m_hWnd);
    }
    testsupport::StopHeadless();
}

}  // namespace
