/*
 * Checks how a prompt number becomes a wave name and then a full device path. The first tests pass
 * voice and unit straight to the name lookups; the fixture tests write the same settings to the
 * registry and let PromptFilePath read them back.
 */
#include "guidance/PromptFiles.h"

#include <gtest/gtest.h>

#include <string>

#include "PlatformTestRoot.h"
#include "settings/RegistryAccess.h"
#include "wstr.h"

namespace {

// A null result becomes "(none)", so a prompt without a file compares as plain text and null never
// reaches the conversion.
std::string Name(const WCHAR* name) { return name != nullptr ? Utf16ToUtf8(name) : "(none)"; }

TEST(PromptFilesTest, ManeuverFilesByVoiceLangAndMeasureUnit) {
    struct Case {
        DWORD voiceLang;
        DWORD unit;
        int prompt;
        const char* file;
    };
    // With voice 2 the unit picks the prefix, NV_ for 0 and MI_ for 1, and unit 2 leaves prompt
    // 30's kind without a file, yet prompt 70 is NV_AND.wav under all three. With voice 0 even
    // unit 5 still gives a beep.
    constexpr Case kCases[] = {
        {2, 0, 0, "NV_FREEW_IN_500.WAV"},   {2, 1, 0, "MI_FREEW_IN_500.WAV"},
        {2, 2, 0, "(none)"},                {2, 0, 30, "NV_TURN_L_500.WAV"},
        {255, 1, 103, "MI_Turn_Slow_100_R.wav"}, {2, 0, 70, "NV_AND.wav"},
        {2, 1, 70, "NV_AND.wav"},           {2, 2, 70, "NV_AND.wav"},
        {0, 0, 30, "Beep4.wav"},            {0, 5, 103, "Beep4.wav"},
        {0, 0, 70, "Beep2.wav"},            {2, 0, 104, "(none)"},
        {2, 0, -1, "(none)"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.prompt);
        WCHAR buffer[48];
        EXPECT_EQ(Name(ManeuverPromptFile(c.voiceLang, c.unit, c.prompt, buffer, 48)), c.file);
    }
}

TEST(PromptFilesTest, EventFilesInBothSets) {
    EXPECT_EQ(Name(EventPromptFile(2, 0)), "GPSON.wav");
    EXPECT_EQ(Name(EventPromptFile(0, 0)), "Beep1.wav");
    EXPECT_EQ(Name(EventPromptFile(0, 2)), "Beep.wav");
    EXPECT_EQ(Name(EventPromptFile(2, 12)), "HW_Toll_2K.wav");
    EXPECT_EQ(Name(EventPromptFile(0, 12)), "(none)");  // the toll station has no beep
    EXPECT_EQ(Name(EventPromptFile(0, 13)), "(none)");
}

class PromptPathTest : public ::testing::Test {
protected:
    // Clearing first keeps a voice or unit written by one test from deciding the paths of the
    // next.
    void SetUp() override {
        platform::ClearRegistry();
        WriteRegString(m_registry, kRootKeyPath, u"InstallPath", u"\\Program Files\\TarvomaQ37");
        WriteRegString(m_registry, kOptionKeyPath, u"VerbalPath", u"\\Program Files\\TarvomaQ37\\Voice");
    }
    // The capacity counts the terminator, so 64 leaves 63 characters. The array is larger, so the
    // capacity passed in is the limit being tested.
    std::string Path(int prompt, size_t capacity = 64) {
        WCHAR path[128] = {};
        if (!PromptFilePath(m_registry, prompt, path, capacity)) return "(none)";
        return Utf16ToUtf8(path);
    }
    platform::ScopedDeviceRoot m_root;
    RegistryKey m_registry;
};

TEST_F(PromptPathTest, FolderComesFromTheVoiceMode) {
    WriteRegDword(m_registry, kOptionKeyPath, u"VoiceLang", 0);
    EXPECT_EQ(Path(30), "\\Program Files\\TarvomaQ37\\Beep\\Beep4.wav");
    EXPECT_EQ(Path(70), "\\Program Files\\TarvomaQ37\\Beep\\Beep2.wav");
    EXPECT_EQ(Path(124), "(none)");
    WriteRegDword(m_registry, kOptionKeyPath, u"VoiceLang", 2);
    WriteRegDword(m_registry, kOptionKeyPath, u"MeasureUnit", 1);
    EXPECT_EQ(Path(30), "\\Program Files\\TarvomaQ37\\Voice\\MI_TURN_L_500.WAV");
    // Event files follow from prompt 112 on: 124 - 112 = 12, the toll event that has no beep
    // above.
    EXPECT_EQ(Path(124), "\\Program Files\\TarvomaQ37\\Voice\\HW_Toll_2K.wav");
    WriteRegDword(m_registry, kOptionKeyPath, u"MeasureUnit", 2);
    EXPECT_EQ(Path(30), "(none)");
    // Event names carry no unit, so unit 2 silences prompt 30 but not this one.
    EXPECT_EQ(Path(116), "\\Program Files\\TarvomaQ37\\Voice\\TARappr.wav");
}

TEST_F(PromptPathTest, PathsStayInsideTheRootAndAreNeverCut) {
    WriteRegDword(m_registry, kOptionKeyPath, u"VoiceLang", 2);
    WriteRegString(m_registry, kOptionKeyPath, u"VerbalPath", u"\\..\\..\\etc");
    // Climbing out of the root makes the call fail; no shortened path comes back.
    EXPECT_EQ(Path(112), "(none)");
    WriteRegString(m_registry, kOptionKeyPath, u"VerbalPath", u"\\Storage Card\\A Rather Long Folder Name\\Voice");
    // 47 + 1 + 19 characters do not fit a queue entry of 63.
    EXPECT_EQ(Path(0), "(none)");
    // The same folder fits here because this name has 9 characters, ten fewer than the one refused
    // above.
    EXPECT_EQ(Path(112), "\\Storage Card\\A Rather Long Folder Name\\Voice\\GPSON.wav");
}

}  // namespace
