// The main window's own rules: the voice-command key, the profile written back at start-up,
// hardware keys and the arrow keys in the map view.

#include "shell/MainFrame.h"

#include <gtest/gtest.h>

#include "display/ViewState.h"
#include "settings/RegistryAccess.h"
#include "shell/tests/ProgramTestSupport.h"
#include "wstr.h"

namespace {

class MainFrameTest : public ::testing::Test {
protected:
    void TearDown() override { testsupport::StopHeadless(); }
    bool Start(MainFrame& frame) {
        testsupport::StartHeadless();
        if (frame.InitInstance(GetModuleHandleW(nullptr), u"", SW_SHOW) == 0) return false;
        platform::PumpMessagesFor(300);
        return frame.App() != nullptr;
    }
    platform::ScopedDeviceRoot root;
};

TEST_F(MainFrameTest, VoiceCommandKeyFromTheOption) {
    struct Case {
        const char* value;   // registry text of the dword, or nullptr for none
        BYTE key;
    };
    const Case cases[] = {{nullptr, 0xC1}, {"00000002", 0xC3}, {"00000003", 0xC4}, {"00000004", 0xC1},
                          {"000000ff", 0xC1}, {"00000101", 0xC2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value != nullptr ? c.value : "missing");
        platform::ScopedDeviceRoot caseRoot;
        std::string extra;
        if (c.value != nullptr) {
            extra = std::string("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Quellon TarvomaQ37\\Option]\n"
                                "\"VioceCmdHBIndex\"=dword:") +
                    c.value + "\n\n";
        }
        ASSERT_TRUE(testsupport::PrepareRoot(caseRoot, testsupport::RootOptions{.extraRegistry = extra,
                                                                                 .installMode = "Run"}));
        {
            MainFrame frame;
            testsupport::StartHeadless();
            ASSERT_EQ(frame.InitInstance(GetModuleHandleW(nullptr), u"", SW_SHOW), 1);
            EXPECT_EQ(frame.VoiceKey(), c.key);
            DestroyWindow(frame.m_hWnd);
        }
        testsupport::StopHeadless();
    }
}

TEST_F(MainFrameTest, TheOnlyProfileBecomesTheUsersAndArrowsMoveTheMapView) {
    ASSERT_TRUE(testsupport::PrepareRoot(root, testsupport::RootOptions{}));
    RegistryKey registry;
    MainFrame frame;
    ASSERT_TRUE(Start(frame));
    WCHAR profile[32] = {};
    ReadRegString(registry, kInitKeyPath, u"UserStyleProfile", profile, sizeof(profile));
    EXPECT_EQ(Utf16ToUtf8(profile), "standard.mb4");
    EXPECT_EQ(frame.App()->m_runMode, kRunMapView);

    const ViewState& view = *frame.App()->m_view;
    const LONG x = view.CentreX();
    const LONG y = view.CentreY();
    SendMessageW(frame.m_hWnd, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_GT(view.CentreX(), x) << "the window moves east over the map";
    SendMessageW(frame.m_hWnd, WM_KEYDOWN, VK_UP, 0);
    EXPECT_GT(view.CentreY(), y);
    SendMessageW(frame.m_hWnd, WM_KEYDOWN, 'A', 0);   // other keys do nothing
    DestroyWindow(frame.m_hWnd);
    EXPECT_EQ(frame.App(), nullptr);
}

TEST_F(MainFrameTest, HandlersBeforeStartUpLeaveTheMissingApplicationAlone) {
    ASSERT_TRUE(testsupport::PrepareRoot(root, testsupport::RootOptions{}));
    MainFrame frame;
    testsupport::StartHeadless();
    ASSERT_EQ(frame.InitInstance(GetModuleHandleW(nullptr), u"", SW_SHOW), 1);
    ASSERT_EQ(frame.App(), nullptr);   // the splash has not asked for the start-up yet
    HWND window = frame.m_hWnd;
    for (UINT message : {static_cast<UINT>(WM_KEYDOWN), static_cast<UINT>(WM_LBUTTONDOWN),
                         static_cast<UINT>(WM_MOUSEMOVE), static_cast<UINT>(WM_LBUTTONUP), WM_REDRAW_MAP,
                         WM_SHOW_POINT, WM_RESUMED_AFTER_WAKEUP, WM_GPS_START, WM_RELAYOUT_REDRAW}) {
        SendMessageW(window, message, VK_LEFT, MAKELPARAM(10, 10));
    }
    SendMessageW(window, WM_COMMAND, kCmdMapView, 0);
    SendMessageW(window, WM_SIZE, 0, MAKELPARAM(320, 240));
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    EXPECT_EQ(frame.App(), nullptr);
    DestroyWindow(window);
}

TEST_F(MainFrameTest, HandlersAfterAFailedStartUpLeaveTheApplicationAlone) {
    ASSERT_TRUE(testsupport::PrepareRoot(root, testsupport::RootOptions{.map = false}));
    platform::ScriptMessageBoxAnswers({IDOK});
    MainFrame frame;
    testsupport::StartHeadless();
    ASSERT_EQ(frame.InitInstance(GetModuleHandleW(nullptr), u"", SW_SHOW), 1);
    EXPECT_EQ(frame.StartUp(), 0);   // no map: the close is posted, not yet handled
    ASSERT_NE(frame.App(), nullptr);
    EXPECT_EQ(frame.Running(), nullptr);
    HWND window = frame.m_hWnd;
    SendMessageW(window, WM_COMMAND, kCmdMapView, 0);
    SendMessageW(window, WM_KEYDOWN, VK_LEFT, 0);
    SendMessageW(window, WM_LBUTTONDOWN, 0, MAKELPARAM(50, 50));
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(50, 50));
    SendMessageW(window, WM_REDRAW_MAP, 1, 0);
    EXPECT_EQ(frame.App()->m_runMode, kRunUndefined);
    platform::PumpMessagesFor(100);
    EXPECT_FALSE(IsWindow(window)) << "the program closes";
}

}  // namespace

namespace {

// The question asked when the GPS receiver does not connect, answered by a close: the
// application object goes inside the box's loop and the handler stops there.
TEST_F(MainFrameTest, AGpsQuestionAnsweredByACloseEndsTheProgram) {
    ASSERT_TRUE(testsupport::PrepareRoot(root, testsupport::RootOptions{}));
    MainFrame frame;
    ASSERT_TRUE(Start(frame));
    ASSERT_EQ(frame.App()->m_runMode, kRunMapView);
    platform::SetModalStartHook([](HWND, platform::ModalKind kind) {
        if (kind == platform::ModalKind::MessageBox) platform::RequestClose();
    });
    SendMessageW(frame.m_hWnd, WM_GPS_START, 0, 0);
    ASSERT_EQ(platform::MessageBoxCalls().size(), 1u);
    EXPECT_FALSE(IsWindow(frame.m_hWnd));
    EXPECT_EQ(frame.App(), nullptr);
}

}  // namespace

namespace {

// An empty map file as the only map, whether a start found it or the registry names it (it was
// emptied since the last run): the user is told once that it cannot be opened, and the program
// closes.
TEST_F(MainFrameTest, AnEmptyOnlyMapIsReportedOnce) {
    // Registry text: each backslash doubled.
    for (const char* remembered : {"", R"(\\Program Files\\TarvomaQ37\\Empty.Q37)"}) {
        SCOPED_TRACE(remembered);
        platform::ScopedDeviceRoot caseRoot;
        const std::string extra = std::string("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Quellon TarvomaQ37\\Init]\n"
                                              "\"MainMapFile\"=\"") + remembered + "\"\n\n";
        ASSERT_TRUE(testsupport::PrepareRoot(caseRoot, testsupport::RootOptions{.map = false, .extraRegistry = extra,
                                                                                .installMode = "Run"}));
        std::ofstream(caseRoot.HostPath(std::string(testsupport::kInstallDir) + "/Empty.Q37"), std::ios::binary).flush();
        std::vector<std::string> shown;
        platform::SetModalStartHook([&shown](HWND box, platform::ModalKind kind) {
            if (kind != platform::ModalKind::MessageBox) return;
            WCHAR text[256] = {};
            GetWindowTextW(GetDlgItem(box, 0xFFFF), text, 256);
            shown.push_back(Utf16ToUtf8(text));
            platform::PumpMessagesFor(300);   // the user reads it while the program's timers run
            SendMessageW(box, WM_COMMAND, IDOK, 0);
        });
        MainFrame frame;
        testsupport::StartHeadless();
        ASSERT_EQ(frame.InitInstance(GetModuleHandleW(nullptr), u"", SW_SHOW), 1);
        HWND window = frame.m_hWnd;
        platform::PumpMessagesFor(300);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].find("Empty.Q37"), std::string::npos) << shown[0];
        EXPECT_FALSE(IsWindow(window)) << "the program closes";
        testsupport::StopHeadless();
    }
}

}  // namespace

namespace {

std::string RegistryFileText(const platform::ScopedDeviceRoot& root) {
    const std::vector<char> bytes = testsupport::ReadBytes(root.HostPath(platform::kRegistryFileName));
    return std::string(bytes.begin(), bytes.end());
}

// A first run's start-up writes the defaults, the profile, the map it found and the view in one
// save of the registry file. A message on the way finds everything written before it saved,
// since the user may end the program there; what the start writes after it is saved too.
TEST_F(MainFrameTest, AFirstRunSavesItsStartOnceAndBeforeAnyMessage) {
    for (const bool rememberedMapGone : {false, true}) {
        SCOPED_TRACE(rememberedMapGone ? "the remembered map is gone" : "no map remembered");
        platform::ScopedDeviceRoot caseRoot;
        const std::string extra = rememberedMapGone ? "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Quellon TarvomaQ37\\Init]\n"
                                                      "\"MainMapFile\"=\"\\\\Storage Card\\\\Gone.Q37\"\n\n"
                                                    : "";
        ASSERT_TRUE(testsupport::PrepareRoot(caseRoot, testsupport::RootOptions{.extraRegistry = extra}));
        std::vector<std::string> atMessage;
        platform::SetModalStartHook([&](HWND box, platform::ModalKind kind) {
            if (kind != platform::ModalKind::MessageBox) return;
            atMessage.push_back(RegistryFileText(caseRoot));
            SendMessageW(box, WM_COMMAND, IDOK, 0);
        });
        MainFrame frame;
        testsupport::StartHeadless();
        ASSERT_EQ(frame.InitInstance(GetModuleHandleW(nullptr), u"", SW_SHOW), 1);
        const size_t savesBefore = platform::RegistrySaveCount();
        ASSERT_EQ(frame.StartUp(), 1);
        const size_t startUpSaves = platform::RegistrySaveCount() - savesBefore;
        platform::PumpMessagesFor(300);   // the splash's own start-up request finds it done
        ASSERT_NE(frame.Running(), nullptr);
        const std::string saved = RegistryFileText(caseRoot);
        EXPECT_NE(saved.find("\"InstallMode\"=\"Run\""), std::string::npos);
        EXPECT_NE(saved.find("\"UserStyleProfile\"=\"standard.mb4\""), std::string::npos);
        EXPECT_NE(saved.find("\"MainMapFile\"=\"\\\\Program Files\\\\TarvomaQ37\\\\Demo.Q37\""), std::string::npos)
            << saved;
        EXPECT_NE(saved.find("\"MapViewGisX\""), std::string::npos);
        if (!rememberedMapGone) {
            EXPECT_TRUE(atMessage.empty());
            EXPECT_EQ(startUpSaves, 1u);
        } else {
            ASSERT_EQ(atMessage.size(), 1u);
            EXPECT_NE(atMessage[0].find("\"InstallMode\"=\"Run\""), std::string::npos) << atMessage[0];
            EXPECT_NE(atMessage[0].find("\"UserStyleProfile\"=\"standard.mb4\""), std::string::npos);
            EXPECT_NE(atMessage[0].find("Gone.Q37"), std::string::npos);
        }
        DestroyWindow(frame.m_hWnd);
        testsupport::StopHeadless();
    }
}

}  // namespace
