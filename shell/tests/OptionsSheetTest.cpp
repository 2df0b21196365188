// The options sheet against the registry: what each control shows for a stored value and what
// is written after Done, the speed limits written at once, and pages never opened.

#include "shell/OptionsSheet.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/MapDatabase.h"
#include "settings/EncodedSettings.h"
#include "settings/RegistryAccess.h"
#include "shell/ResourceLibrary.h"
#include "shell/CommandIds.h"
#include "shell/tests/ShellScreensSupport.h"
#include "wstr.h"

namespace {

// Drives the options sheet through window messages and compares the registry before and after. A
// test stores values, RunOnPage opens the modal sheet and runs a callback on one page from inside
// the modal start hook, then presses Done or Cancel, and the registry is read back once the sheet
// has closed. The sheet works on the program's own map unless a test hands it another. Two tests
// go other ways: one opens the sheet by the frame's command, and the last checks the parsing of
// speed limit text without a window. These constants are the page indices that PSM_SETCURSEL
// takes.
constexpr int kGeneral = 0, kMapGps = 1, kVoice = 2, kPoiLayers = 3;

// Gives nullopt when the key or the value cannot be read, so a missing value stays distinct from a
// stored 0. The tests of removed values depend on that difference.
std::optional<DWORD> Stored(const WCHAR* keyPath, const WCHAR* name) {
    RegistryKey key;
    DWORD value = 0;
    if (key.Open(HKEY_LOCAL_MACHINE, keyPath) != ERROR_SUCCESS || key.QueryDword(value, name) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return value;
}

// The buffer starts zeroed and its size is passed in bytes, not characters.
std::u16string StoredText(const WCHAR* keyPath, const WCHAR* name) {
    RegistryKey registry;
    WCHAR text[300] = {};
    ReadRegString(registry, keyPath, name, text, sizeof text);
    return text;
}

// A key or value that is already absent is no error here: the caller only wants the value gone
// before the sheet opens.
void Remove(const WCHAR* keyPath, const WCHAR* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        RegDeleteValueW(key, name);
        RegCloseKey(key);
    }
}

int Selection(HWND page, int control) { return static_cast<int>(SendDlgItemMessageW(page, control, CB_GETCURSEL, 0, 0)); }

// CB_SETCURSEL changes the selection without telling the parent, so the CBN_SELCHANGE that a
// user's choice would cause is sent by hand. Without it the page would not learn of the change.
void Choose(HWND page, int control, int entry) {
    SendDlgItemMessageW(page, control, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(control, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(page, control)));
}

// BM_CLICK goes to the button, which then notifies the page itself, so no WM_COMMAND has to be
// made up as in Choose.
void Click(HWND page, int control) {
    SendMessageW(GetDlgItem(page, control), BM_CLICK, 0, 0);
}

// Languages and voices beyond the install registry's one library.
const std::string kLanguagesAndVoices =
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Quellon TarvomaQ37\\Multilingual\\English]\n"
    "\"CodePage\"=dword:000004e4\n"
    "\"LangName\"=\"English\"\n"
    "\"DLLNAME_P\"=\"Q37TC_P.dll\"\n\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Quellon TarvomaQ37\\InstVoice\\Mandarin]\n"
    "@=\"\\\\Voice\\\\Mandarin\"\n\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Quellon TarvomaQ37\\InstVoice\\Man]\n"
    "@=\"\\\\Voice\\\\Short\"\n\n";

class OptionsSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a new program, with the extra languages and voices added to its registry.
        // The optional lets it be built here rather than in the fixture's constructor, so that a
        // failed start can be asserted.
        m_program.emplace(testsupport::kPortrait, testsupport::RootOptions{.extraRegistry = kLanguagesAndVoices});
        ASSERT_TRUE(m_program->Ready());
    }
    void TearDown() override { m_program.reset(); }

    // Opens the sheet, shows `page`, lets `act` look and change, then closes with Done (or,
    // when `done` is false, leaves by destroying the sheet).
    void RunOnPage(int page, const std::function<void(HWND page)>& act, bool done = true, MapDatabase* map = nullptr) {
        // An ASSERT inside the hook leaves only the lambda, not the test. This flag stays false if
        // the hook never ran or found no page, and is checked after the sheet has closed.
        bool ran = false;
        // The hook has to be set before Run, which is modal and returns only once the sheet is
        // closed. Everything done to the open sheet therefore happens in here.
        platform::SetModalStartHook([&](HWND sheet, platform::ModalKind) {
            // The page is selected first because a property sheet creates a page's window only
            // when it is first shown; the handle asked for next is then that page's.
            SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(page), 0);
            HWND shown = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            ASSERT_NE(shown, nullptr);
            act(shown);
            ran = true;
            if (done) {
                SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
            } else {
                SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
            }
        });
        // A new sheet for each call, so what the controls show comes from the registry as it is
        // now and not from an earlier run.
        OptionsSheet sheet;
        sheet.Run(GetExeInstance(), m_program->Window(), map != nullptr ? map : m_program->App().m_map.get());
        // The hook holds references to this call's locals and must not outlive it.
        platform::SetModalStartHook({});
        EXPECT_TRUE(ran);
    }

    RegistryKey m_registry;
    std::optional<testsupport::ProgramScreens> m_program;
};

TEST_F(OptionsSheetTest, ControlsShowTheStoredValuesAndDoneWritesTheirChoice) {
    // The steps of a case run in the order before, lookAndChange, after. All cases share one
    // program and registry, so what one writes is still there for the next; a case that looks at a
    // control first stores or removes the value behind it.
    struct Case {
        const char* name;
        std::function<void()> before;
        int page;
        std::function<void(HWND)> lookAndChange;
        std::function<void()> after;
    };
    const Case cases[] = {
        {"a distance no entry offers shows none and writes 60",
         [&] { WriteRegDword(m_registry, kOptionKeyPath, u"GPSModifiedLength", 75); }, kMapGps,
         [](HWND page) { EXPECT_EQ(Selection(page, 1085), CB_ERR); },
         [] { EXPECT_EQ(Stored(kOptionKeyPath, u"GPSModifiedLength"), 60u); }},
        {"a distance chosen is written in metres",
         [&] { WriteRegDword(m_registry, kOptionKeyPath, u"GPSModifiedLength", 40); }, kMapGps,
         [](HWND page) {
             // The combo deals in entry indices and the registry in metres: a stored 40 shows as
             // entry 1, and entry 7 is written as 100.
             EXPECT_EQ(Selection(page, 1085), 1);
             Choose(page, 1085, 7);
         },
         [] { EXPECT_EQ(Stored(kOptionKeyPath, u"GPSModifiedLength"), 100u); }},
        {"a sensitivity of no entry shows the third and writes 0",
         [&] { WriteRegDword(m_registry, kGpsKeyPath, u"Sensitivity", 4); }, kMapGps,
         [](HWND page) { EXPECT_EQ(Selection(page, 1086), 2); },
         [] { EXPECT_EQ(Stored(kGpsKeyPath, u"Sensitivity"), 0u); }},
        {"the facility spin shows and writes its number",
         [&] { WriteRegDword(m_registry, kOptionKeyPath, u"ShowTWHWInfoObj", 2); }, kMapGps,
         [](HWND page) {
             WCHAR text[8] = {};
             GetDlgItemTextW(page, 1091, text, 8);
             EXPECT_EQ(std::u16string(text), u"2");
             // The position is set on the spin control and then reported to the page by a
             // WM_VSCROLL carrying the same number, as a user's click on the arrows would do.
             SendDlgItemMessageW(page, 1094, UDM_SETPOS, 0, MAKELONG(3, 0));
             SendMessageW(page, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 3), reinterpret_cast<LPARAM>(GetDlgItem(page, 1094)));
         },
         [] { EXPECT_EQ(Stored(kOptionKeyPath, u"ShowTWHWInfoObj"), 3u); }},
        {"a missing far-distance value checks its box and stays 0",
         [] { Remove(kOptionKeyPath, u"DisableVoiceDistF"); }, kVoice,
         [](HWND page) { EXPECT_EQ(IsDlgButtonChecked(page, 1070), BST_CHECKED); },
         [] { EXPECT_EQ(Stored(kOptionKeyPath, u"DisableVoiceDistF"), 0u); }},
        {"unchecking a distance writes 1",
         [&] { WriteRegDword(m_registry, kOptionKeyPath, u"DisableVoiceDistM", 0); }, kVoice,
         [](HWND page) { Click(page, 1072); },
         [] { EXPECT_EQ(Stored(kOptionKeyPath, u"DisableVoiceDistM"), 1u); }},
        {"language entry 0 writes 0",
         [&] { WriteRegDword(m_registry, kOptionKeyPath, u"SystemLang", 950); }, kGeneral,
         [](HWND page) {
             EXPECT_EQ(Selection(page, 1042), 1) << "the ChineseTW subkey has code page 950";
             Choose(page, 1042, 0);
         },
         [] { EXPECT_EQ(Stored(kOptionKeyPath, u"SystemLang"), 0u); }},
        {"a named language writes its code page",
         [&] { WriteRegDword(m_registry, kOptionKeyPath, u"SystemLang", 0); }, kGeneral,
         [](HWND page) {
             EXPECT_EQ(Selection(page, 1042), 0);
             // Entry 2 is the English subkey added by kLanguagesAndVoices; its CodePage of
             // hexadecimal 4e4 is the 1252 expected afterwards.
             Choose(page, 1042, 2);
         },
         [] { EXPECT_EQ(Stored(kOptionKeyPath, u"SystemLang"), 1252u); }},
        {"an index combo writes its entry index",
         [&] { WriteRegDword(m_registry, kOptionKeyPath, u"MeasureUnit", 0); }, kGeneral,
         [](HWND page) { Choose(page, 1043, 1); },
         [] { EXPECT_EQ(Stored(kOptionKeyPath, u"MeasureUnit"), 1u); }},
        {"an index out of the entries shows none and stays",
         [&] { WriteRegDword(m_registry, kOptionKeyPath, u"ZoomCtrlOutPos", 7); }, kGeneral,
         [](HWND page) { EXPECT_EQ(Selection(page, 1047), CB_ERR); },
         [] { EXPECT_EQ(Stored(kOptionKeyPath, u"ZoomCtrlOutPos"), 7u); }},
        {"the voice whose folder is stored is shown by its own name, not a longer one",
         [&] {
             WriteRegDword(m_registry, kOptionKeyPath, u"VoiceLang", 255);
             // The folder is stored in lower case while the install entry has \Voice\Short, so the
             // match must ignore case. Done then writes the install entry's spelling back. The
             // name Man is also the beginning of Mandarin, so a search by prefix could show the
             // wrong voice.
             WriteRegString(m_registry, kOptionKeyPath, u"VerbalPath", u"\\voice\\short");
         },
         kVoice,
         [](HWND page) {
             WCHAR text[32] = {};
             // CB_GETLBTEXT takes no buffer size; the entry's name has to fit the 32 characters
             // with its terminator.
             SendDlgItemMessageW(page, 1042, CB_GETLBTEXT, static_cast<WPARAM>(Selection(page, 1042)),
                                 reinterpret_cast<LPARAM>(text));
             EXPECT_EQ(std::u16string(text), u"Man");
         },
         [] {
             EXPECT_EQ(Stored(kOptionKeyPath, u"VoiceLang"), 255u);
             EXPECT_EQ(StoredText(kOptionKeyPath, u"VerbalPath"), u"\\Voice\\Short");
         }},
        {"the text-to-speech entry writes 1 and an empty folder",
         [&] { WriteRegString(m_registry, kOptionKeyPath, u"VerbalPath", u"\\Voice\\Mandarin"); }, kVoice,
         [](HWND page) { Choose(page, 1042, 1); },
         [] {
             // The folder of the voice chosen before must be emptied too, not left beside the new
             // VoiceLang.
             EXPECT_EQ(Stored(kOptionKeyPath, u"VoiceLang"), 1u);
             EXPECT_EQ(StoredText(kOptionKeyPath, u"VerbalPath"), u"");
         }},
        {"all POI layers disable the list and leave the chosen layers alone",
         [&] {
             WriteRegDword(m_registry, kOptionKeyPath, u"POILayerPrefer", 0);
             WriteRegString(m_registry, kOptionKeyPath, u"POILayerDefine", u"1,1,1,");
         },
         kPoiLayers, [](HWND page) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, 1006))); },
         [] {
             EXPECT_EQ(Stored(kOptionKeyPath, u"POILayerPrefer"), 0u);
             EXPECT_EQ(StoredText(kOptionKeyPath, u"POILayerDefine"), u"1,1,1,");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        RunOnPage(c.page, c.lookAndChange);
        c.after();
    }
}

TEST_F(OptionsSheetTest, ChosenPoiLayersAreWrittenByTableWhenThePageGoes) {
    MapDatabase& map = *m_program->App().m_map;
    // Starts from all layers, the state in which the list is disabled, so that the click on 1210
    // has something to switch.
    WriteRegDword(m_registry, kOptionKeyPath, u"POILayerPrefer", 0);
    int firstTable = -1;
    RunOnPage(kPoiLayers, [&](HWND page) {
        HWND list = GetDlgItem(page, 1006);
        const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
        ASSERT_GT(rows, 0);
        Click(page, 1210);
        EXPECT_TRUE(IsWindowEnabled(list));
        // Every row starts unchecked; check the first.
        LVITEMW item{};
        // The row's lParam carries the table number, which need not equal the row index. The
        // zeroed item asks for row 0.
        item.mask = LVIF_PARAM;
        ASSERT_TRUE(SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        firstTable = static_cast<int>(item.lParam);
        // State images count from 1: image 1 is the unchecked box and image 2 the checked one.
        EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
        LVITEMW state{};
        // The mask limits the change to the check box bits, leaving the row's selection and focus
        // as they are.
        state.stateMask = LVIS_STATEIMAGEMASK;
        state.state = INDEXTOSTATEIMAGEMASK(2);
        SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
    });
    // Still -1 if an assertion ended the callback early, which would make the checks below
    // meaningless.
    ASSERT_GE(firstTable, 0);
    // The choice must reach the open map as well as the registry.
    EXPECT_TRUE(map.PoiTableEnabled(firstTable));
    EXPECT_EQ(Stored(kOptionKeyPath, u"POILayerPrefer"), 1u);
    BYTE chosen[kPoiLayerCount] = {};
    ReadPoiLayerDefine(m_registry, chosen);
    // Exactly one table may be set: the checked row's own, with 0 for all the others.
    for (int table = 0; table < kPoiLayerCount; ++table) {
        EXPECT_EQ(chosen[table], table == firstTable ? 1 : 0) << table;
    }
}

TEST_F(OptionsSheetTest, SpeedLimitsAreWrittenAtOnceForTheEntrysOwnRoadClass) {
    MapDatabase& map = *m_program->App().m_map;
    int roadClass = -1;
    RunOnPage(kVoice, [&](HWND page) {
        // Each entry keeps the road class it names.
        const int entries = static_cast<int>(SendDlgItemMessageW(page, 1044, CB_GETCOUNT, 0, 0));
        ASSERT_GT(entries, 1);
        int expectedClass = 0;
        // Road class numbers may have gaps, so entry and class are counted separately. If class 1
        // did not exist, entry 0 would carry 0 and entry 1 would carry 2.
        for (int entry = 0; entry < entries; ++entry, ++expectedClass) {
            while (!map.IsRoadClass(expectedClass)) ++expectedClass;
            EXPECT_EQ(SendDlgItemMessageW(page, 1044, CB_GETITEMDATA, static_cast<WPARAM>(entry), 0), expectedClass);
        }
        Choose(page, 1044, 1);
        roadClass = static_cast<int>(SendDlgItemMessageW(page, 1044, CB_GETITEMDATA, 1, 0));
        // The limit is stored behind the page's back, and choosing the same entry again makes the
        // page read it. The 70 shown must therefore come from the registry under this entry's
        // class.
        WriteNaviSpeedLimit(m_registry, roadClass, 70);
        Choose(page, 1044, 1);
        WCHAR text[8] = {};
        GetDlgItemTextW(page, 1062, text, 8);
        EXPECT_EQ(std::u16string(text), u"70");

        SendDlgItemMessageW(page, 1061, UDM_SETPOS, 0, MAKELONG(75, 0));
        SendMessageW(page, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 75), reinterpret_cast<LPARAM>(GetDlgItem(page, 1061)));
        EXPECT_EQ(ReadNaviSpeedLimit(m_registry, roadClass), 75u) << "written before the sheet closes";
        SetDlgItemTextW(page, 1062, u"abc");
        EXPECT_EQ(ReadNaviSpeedLimit(m_registry, roadClass), 75u) << "no number, nothing written";
        // Setting the text makes the edit control notify the page, which writes at once: 300 is
        // held to the upper limit of 240.
        SetDlgItemTextW(page, 1062, u"300");
        EXPECT_EQ(ReadNaviSpeedLimit(m_registry, roadClass), 240u);
    }, false);
    EXPECT_EQ(ReadNaviSpeedLimit(m_registry, roadClass), 240u) << "kept though the sheet was cancelled";
}

TEST_F(OptionsSheetTest, AClosedMapListsNoLayersAndWritesNoSpeedLimit) {
    // A database on which no map was opened, passed to the sheet in place of the program's map.
    MapDatabase closed;
    // A known limit under class 0 shows whether the 50 typed below, with no road class to choose,
    // gets written there after all.
    WriteNaviSpeedLimit(m_registry, 0, 90);
    RunOnPage(
        kVoice,
        [](HWND page) {
            EXPECT_EQ(SendDlgItemMessageW(page, 1044, CB_GETCOUNT, 0, 0), 0);
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, 1061)));
            SetDlgItemTextW(page, 1062, u"50");
        },
        true, &closed);
    EXPECT_EQ(ReadNaviSpeedLimit(m_registry, 0), 90u);
    RunOnPage(
        kPoiLayers, [](HWND page) { EXPECT_EQ(SendDlgItemMessageW(page, 1006, LVM_GETITEMCOUNT, 0, 0), 0); }, true,
        &closed);
}

TEST_F(OptionsSheetTest, TheCommandReloadsTheLibraryAndTheMenuBarForANewLanguage) {
    WriteRegDword(m_registry, kOptionKeyPath, u"SystemLang", 950);
    MainFrame& frame = m_program->Frame();
    const HWND barBefore = frame.Bar().m_bar;
    // The frame's command opens the sheet here, not RunOnPage, so the hook presses Done itself. It
    // selects no page and relies on the sheet opening with the language combo's page.
    platform::SetModalStartHook([](HWND sheet, platform::ModalKind) {
        HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
        Choose(page, 1042, 2);
        SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    });
    // SendMessageW returns only after the command has been handled, including the modal sheet and
    // the reload that follows, so the results can be checked straight away.
    SendMessageW(frame.m_hWnd, WM_COMMAND, kCmdOptions, 0);
    platform::SetModalStartHook({});
    EXPECT_EQ(Stored(kOptionKeyPath, u"SystemLang"), 1252u);
    // The language must be in force in the running program, not just stored.
    EXPECT_EQ(GetUiCodePage(), 1252u);
    EXPECT_NE(GetResourceInstance(), nullptr);
    EXPECT_NE(frame.Bar().m_bar, nullptr);
    EXPECT_NE(frame.Bar().m_bar, barBefore) << "the menu bar is made again";
}

TEST_F(OptionsSheetTest, PagesNeverOpenedWriteNothing) {
    // 75 and 4 are values that Done replaces with 60 and 0 once their page has been shown, as the
    // case table above checks. Finding them unchanged proves that a page not shown is not written.
    WriteRegDword(m_registry, kOptionKeyPath, u"GPSModifiedLength", 75);
    WriteRegDword(m_registry, kGpsKeyPath, u"Sensitivity", 4);
    Remove(kOptionKeyPath, u"POILayerPrefer");
    Remove(kOptionKeyPath, u"DisableVoiceDistF");
    RunOnPage(kGeneral, [](HWND) {});
    EXPECT_EQ(Stored(kOptionKeyPath, u"GPSModifiedLength"), 75u);
    EXPECT_EQ(Stored(kGpsKeyPath, u"Sensitivity"), 4u);
    // The removed values must stay absent; a default written for them would read as a number here.
    EXPECT_EQ(Stored(kOptionKeyPath, u"POILayerPrefer"), std::nullopt);
    EXPECT_EQ(Stored(kOptionKeyPath, u"DisableVoiceDistF"), std::nullopt);
}

TEST(OptionsSpeedLimitText, OnlyANumberCountsAndIsHeldToTheRange) {
    struct Case {
        const char16_t* text;
        bool read;
        DWORD kmh;
    };
    // Numbers outside 0 to 240 are moved to the nearer end, so 241 gives 240 and -5 gives 0. Text
    // after the digits is ignored, as in "60 km", while a lone minus sign is no number.
    const Case cases[] = {{u"80", true, 80}, {u"0", true, 0}, {u"240", true, 240}, {u"241", true, 240},
                          {u"-5", true, 0},  {u"", false, 0}, {u"abc", false, 0}, {u"-", false, 0},
                          {u"60 km", true, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.text));
        // 999 lies outside the range, so a parse that reports success without setting the result
        // fails the comparison.
        DWORD kmh = 999;
        EXPECT_EQ(ParseSpeedLimit(c.text, kmh), c.read);
        if (c.read) {
            EXPECT_EQ(kmh, c.kmh);
        }
    }
}

}  // namespace
