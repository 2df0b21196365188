// The MyBook list and detail sheet in the whole program: the list against the files, its
// buttons and place menu through the stylus, another MyBook chosen, damaged files, a place
// tapped on the map, and pictures of the list and both pages on every screen shape
// ("mybook-<screen>-<shape>.png" in the build folder).

#include "shell/MyBookSheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PlatformDialogs.h"
#include "PlatformDisplay.h"
#include "PlatformFileDialogs.h"
#include "PlatformHost.h"
#include "aygshell.h"
#include "commctrl.h"
#include "display/ViewState.h"
#include "engine/MapDatabase.h"
#include "places/MyBookFile.h"
#include "places/tests/MyBookFixture.h"
#include "settings/RegistryAccess.h"
#include "shell/tests/ShellScreensSupport.h"
#include "wstr.h"

namespace {

using namespace mybookfixture;
using testsupport::kShapes;
using testsupport::Shape;

// Runs the whole program on a device root of its own and reads the results from its windows, its
// registry and its application object. Start writes an index and a detail file, registers the
// index and has the application load it. RunList then posts the main window's command, and a hook
// on the start of modal windows runs the test's code inside the open list or sheet, because the
// pump that opened the window returns only after it closes. Scripted answers for menus, file
// dialogs and message boxes must therefore be set before the tap that needs them. The hook, the
// scripts and the clock belong to the platform layer, not to the fixture object.
constexpr const WCHAR* kGuidePath = u"\\My Documents\\guide.ti1";

// The zeroed buffer gives an empty string when there is no text. Text beyond 1099 characters would
// be cut, so a longer expected text needs a larger buffer.
std::u16string Text(HWND window) {
    WCHAR text[1100] = {};
    GetWindowTextW(window, text, 1100);
    return text;
}

// Reads one cell the way any list view client does: the row goes in WPARAM, the column in
// iSubItem. The control copies at most 63 characters and the terminator into the caller's buffer.
std::u16string RowText(HWND list, int item, int column) {
    WCHAR text[64] = {};
    LVITEMW request{};
    request.iSubItem = column;
    request.pszText = text;
    request.cchTextMax = 64;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&request));
    return text;
}

int Rows(HWND dialog) { return static_cast<int>(SendMessageW(GetDlgItem(dialog, kMyBookPlaces), LVM_GETITEMCOUNT, 0, 0)); }

// Gives screen coordinates, which the stylus injection takes, whatever window the control sits in.
POINT Centre(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Goes through the stylus, so a control that is covered or off the screen is not pressed. When the
// tap opens a modal window, the whole life of that window passes inside PumpMessages, so Tap
// returns after it has closed.
void Tap(HWND dialog, int id) {
    const POINT p = Centre(GetDlgItem(dialog, id));
    platform::InjectTap(p.x, p.y);
    platform::PumpMessages();
}

POINT RowPoint(HWND dialog, int item) {
    HWND list = GetDlgItem(dialog, kMyBookPlaces);
    RECT r{};
    // The message reads its left field as input: LVIR_BOUNDS asks for the whole row, all columns
    // included. The same rectangle then comes back in the list's client coordinates, hence the
    // conversion to screen coordinates below.
    r.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(list, &p);
    return p;
}

void TapRow(HWND dialog, int item) {
    const POINT p = RowPoint(dialog, item);
    platform::InjectTap(p.x, p.y);
    platform::PumpMessages();
}

// Holds the stylus on the list at `at` until the place menu opens; it takes `command` (0: none).
// The hold runs on the layer's fake clock.
void HoldAndChoose(POINT at, UINT command) {
    // The answer must be waiting before the stylus goes down, since the menu opens and takes it
    // inside the next pump.
    platform::ScriptPopupMenuAnswers({command});
    platform::InjectStylusDown(at.x, at.y);
    // The stylus stays down while 600 ms pass, which is long enough for the hold to count; lifting
    // it sooner would make a plain tap.
    platform::PumpMessagesFor(600);
    platform::InjectStylusUp(at.x, at.y);
    platform::PumpMessages();
}

// Every control of the window lies inside its client area and above the menu bar at the bottom
// of the screen.
void ExpectNothingClipped(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    POINT corner{client.right, client.bottom};
    ClientToScreen(window, &corner);
    // The window may reach below the menu bar, so the smaller of the two edges counts. A control
    // that fits its window but lies under the bar still fails.
    const LONG bottom = std::min<LONG>(corner.y, GetSystemMetrics(SM_CYSCREEN) - SH_MENUBAR_HEIGHT);
    // Visits the direct children; a control nested inside another one is not checked by itself.
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child)) continue;
        RECT r{};
        GetWindowRect(child, &r);
        POINT topLeft{client.left, client.top};
        ClientToScreen(window, &topLeft);
        // Names the control's id in a failure, as the four checks look alike for all controls.
        SCOPED_TRACE(GetDlgCtrlID(child));
        EXPECT_GE(r.left, topLeft.x);
        EXPECT_GE(r.top, topLeft.y);
        EXPECT_LE(r.right, corner.x);
        EXPECT_LE(r.bottom, bottom);
    }
}

class MyBookSheetTest : public ::testing::Test {
protected:
    // A method that the tests call, not SetUp, so that a test can choose the screen shape and
    // start the program again for another one.
    void Start(const Shape& shape = testsupport::kPortrait) {
        // The program runs on the layer's clock, which moves only when a test moves it.
        platform::UseFakeClock(true, 1000);
        platform::ResetFileDialogSeams();
        screens = std::make_unique<testsupport::ProgramScreens>(shape);
        ASSERT_TRUE(screens->Ready());
        // The places are set relative to the origin in the map's header, so they stay on the map
        // if the test map is replaced by another.
        origin = POINT{App().m_map->Header().originX, App().m_map->Header().originY};
        // Three places around the map's origin: the second without short fields, texts or
        // pictures; the first with a picture.
        places = {Entry(origin.x + 400, origin.y + 300, u"龍山寺", 0, u"古蹟", u"萬華"),
                  Entry(origin.x - 500, origin.y - 200, u"Café", 0, u"", u""),
                  Entry(origin.x + 100, origin.y - 600, u"市場", 0, u"美食", u"大同")};
        // The last three numbers are the colour in the order blue, green, red: the picture test
        // reads this bitmap back as RGB(220, 160, 40).
        const std::string first = DetailRecord(u"廣州街211號", u"台北最古老的寺廟之一。", "", SmallBitmap(60, 40, 40, 160, 220),
                                               u"02-2302-5162");
        const std::string second = DetailRecord(u"", u"只有說明。", "", "");
        const std::string third = DetailRecord(u"", u"", "", "");
        // An offset is the byte position of the place's record in the detail file. The records lie
        // end to end: the second begins where the first ends, the third after the lengths of both.
        // A change in their order or number must be followed here.
        places[1].detailOffset = static_cast<uint32_t>(first.size());
        places[2].detailOffset = static_cast<uint32_t>(first.size() + second.size());
        // The index holds the offsets, so it is built after they are set; both files must exist
        // before UseBook loads them.
        Write("My Documents/guide.ti1", IndexFile(places));
        Write("My Documents/guide.ti2", first + second + third);
        UseBook(kGuidePath);
    }
    void TearDown() override {
        // The program goes while the fake clock still runs, as it was started on that clock.
        screens.reset();
        platform::UseFakeClock(false);
    }
    // Takes the path through the registry, where LoadMyBook looks for it, so the test covers the
    // same way in as a start of the program.
    void UseBook(const WCHAR* path) {
        RegistryKey registry;
        WriteRegString(registry, kInitKeyPath, u"MyBookFileName", path);
        App().LoadMyBook();
    }
    void Write(const std::string& name, const std::string& bytes) {
        // The stream is a temporary and closes at the end of the statement, so the bytes are in
        // the file before the program can read it. An existing file is replaced, not extended.
        std::ofstream(screens->Root().HostPath(name), std::ios::binary) << bytes;
    }
    NaviApp& App() { return screens->App(); }
    std::u16string RegisteredBook() {
        WCHAR path[MyBookFile::kPathChars] = {};
        RegistryKey registry;
        // The size is passed in bytes, not characters, which is why it is sizeof and not
        // kPathChars.
        ReadRegString(registry, kInitKeyPath, u"MyBookFileName", path, sizeof path);
        return path;
    }

    // The main window's MyBook command; `list` acts on the list, `sheet` on each detail sheet.
    // The list is closed with Done when the script leaves it open.
    void RunList(const std::function<void(HWND)>& list, const std::function<void(HWND)>& sheet = {}) {
        // Both counters start again with each run, so a test that calls RunList several times sees
        // the numbers of its last run.
        listShown = 0;
        sheetsShown = 0;
        // Called as a modal window starts. Message boxes match neither branch and are left to the
        // scripted answers.
        platform::SetModalStartHook([&](HWND window, platform::ModalKind kind) {
            if (kind == platform::ModalKind::PropertySheet) {
                ++sheetsShown;
                platform::PumpMessages();
                if (sheet) sheet(window);
                // The test's code may have closed the sheet already, hence IsWindow. The button
                // press is posted, not sent, so that it is handled by the sheet's own loop after
                // this hook has returned.
                if (IsWindow(window)) PostMessageW(window, PSM_PRESSBUTTON, PSBTN_OK, 0);
            } else if (kind == platform::ModalKind::Dialog && GetDlgItem(window, kMyBookPlaces) != nullptr) {
                ++listShown;
                platform::PumpMessages();
                list(window);
                if (IsWindow(window)) PostMessageW(window, WM_COMMAND, IDOK, 0);
            }
        });
        // Posted so that the list runs its modal loop inside the pump below, which comes back when
        // the list is closed.
        PostMessageW(screens->Window(), WM_COMMAND, 1004, 0);
        platform::PumpMessages();
        // The hook refers to this call's parameters by reference and must not outlive it.
        platform::SetModalStartHook({});
    }
    // The handle belongs to the page shown at the moment; after a change of page it has to be
    // asked for again.
    static HWND Page(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
    void Screenshot(const std::string& name, const Shape& shape) {
        // Lets waiting paint messages through first, otherwise the picture could show a half-drawn
        // window.
        platform::PumpMessages();
        const auto path = std::filesystem::current_path() / ("mybook-" + name + "-" + shape.name + ".png");
        EXPECT_TRUE(platform::SaveScreenshot(path.string()));
    }

    std::unique_ptr<testsupport::ProgramScreens> screens;
    POINT origin{};
    // In the order of the index file, which is also the row order of the list until a column is
    // sorted: places[1] is row 1.
    std::vector<MyBookEntry> places;
    int listShown = 0;
    int sheetsShown = 0;
};

TEST_F(MyBookSheetTest, ListShowsTheFilesPlacesAndSortsByColumn) {
    Start();
    RunList([&](HWND dialog) {
        HWND list = GetDlgItem(dialog, kMyBookPlaces);
        // A failed ASSERT in here leaves the lambda alone; RunList then closes the list, so the
        // program is not left in its modal loop.
        ASSERT_EQ(Rows(dialog), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(RowText(list, i, 0), places[size_t(i)].name);
            EXPECT_EQ(RowText(list, i, 1), places[size_t(i)].shortField1);
            EXPECT_EQ(RowText(list, i, 2), places[size_t(i)].shortField2);
        }
        // The search starts before the first row and finds row 0: the list opens with its first
        // place selected. Other tests rely on this when they tap Details without choosing a row.
        EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 0);
        // A tap on a column's header sorts by its text.
        for (const auto& [column, expected] : std::vector<std::pair<int, std::vector<std::u16string>>>{
                 {0, {u"Café", u"市場", u"龍山寺"}}, {1, {u"Café", u"龍山寺", u"市場"}}, {2, {u"Café", u"市場", u"龍山寺"}}}) {
            // Sends the dialog the notification that the list view gives for a header tap, so the
            // sort is done when SendMessageW returns.
            NMLISTVIEW click{};
            click.hdr.hwndFrom = list;
            click.hdr.idFrom = kMyBookPlaces;
            click.hdr.code = LVN_COLUMNCLICK;
            click.iSubItem = column;
            SendMessageW(dialog, WM_NOTIFY, kMyBookPlaces, reinterpret_cast<LPARAM>(&click));
            SCOPED_TRACE(column);
            for (int i = 0; i < 3; ++i) EXPECT_EQ(RowText(list, i, 0), expected[size_t(i)]);
        }
    });
    EXPECT_EQ(listShown, 1);
}

TEST_F(MyBookSheetTest, ButtonsAndPlaceMenuActOnTheSelectedPlace) {
    Start();
    const int poiBefore = App().m_myPoi.Count();
    RunList([&](HWND dialog) {
        // Row 2 is 市場 and goes to My POI by the button; the three holds that follow use the menu
        // on 龍山寺, Café and 龍山寺 again.
        TapRow(dialog, 2);
        Tap(dialog, kMyBookAddToMyPoi);
        HoldAndChoose(RowPoint(dialog, 0), kMyBookMenuSetStart);
        HoldAndChoose(RowPoint(dialog, 1), kMyBookMenuSetDestination);
        HoldAndChoose(RowPoint(dialog, 0), kMyBookMenuAddToMyPoi);
        EXPECT_TRUE(IsWindow(dialog));
    });
    ASSERT_EQ(App().m_myPoi.Count(), poiBefore + 2);
    EXPECT_EQ(std::u16string(App().m_myPoi.At(poiBefore)->entry.name), u"市場");
    EXPECT_EQ(App().m_myPoi.At(poiBefore)->entry.category, 43);
    EXPECT_EQ(std::u16string(App().m_myPoi.At(poiBefore + 1)->entry.name), u"龍山寺");
    EXPECT_TRUE(App().m_routes.Start().IsSet());
    EXPECT_EQ(std::u16string(App().m_routes.Start().name), u"龍山寺");
    ASSERT_EQ(App().m_routes.DestinationCount(), 1);
    EXPECT_EQ(std::u16string(App().m_routes.Destination(0).name), u"Café");
    // Newest last, one record a point: My POI kind 3, route points kind 2.
    const int count = App().m_recent.Count();
    ASSERT_GE(count, 3);
    // The four actions leave three records: 市場 as kind 3, 龍山寺 as kind 2, Café as kind 2, then 龍山寺
    // as kind 3. The last takes the place of the earlier 龍山寺 record and moves to the end.
    const int kinds[] = {3, 2, 3};
    const char16_t* names[] = {u"市場", u"Café", u"龍山寺"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(App().m_recent.At(count - 3 + i)->kind, kinds[i]);
        EXPECT_EQ(std::u16string(App().m_recent.At(count - 3 + i)->name), names[i]);
    }
    // The menus opened with the four place items enabled.
    const auto& menus = platform::PopupMenuCalls();
    // One menu for each of the three holds; the button tap opens none.
    ASSERT_EQ(menus.size(), 3u);
    for (const auto& item : menus[0].items) EXPECT_FALSE(item.grayed);
}

TEST_F(MyBookSheetTest, ShowOnMapClosesTheListAndCentresTheMap) {
    Start();
    RunList([&](HWND dialog) {
        TapRow(dialog, 1);
        Tap(dialog, kMyBookShowOnMap);
    });
    // The list is gone by now; this lets any work it left in the main window's queue finish before
    // the centre is read.
    platform::PumpMessages();
    EXPECT_EQ(App().m_view->CentreX(), places[1].x);
    EXPECT_EQ(App().m_view->CentreY(), places[1].y);
}

TEST_F(MyBookSheetTest, WithoutASelectionThePlaceItemsAreGreyAndNothingHappens) {
    Start();
    const int poiBefore = App().m_myPoi.Count();
    const LONG centre = App().m_view->CentreX();
    RunList([&](HWND dialog) {
        LVITEMW none{};
        // The mask names the two states while the state itself stays 0, so both are cleared. Item
        // -1 in the message applies this to all rows.
        none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(GetDlgItem(dialog, kMyBookPlaces), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
        // Below the last row: the list holds no selection.
        RECT list{};
        GetWindowRect(GetDlgItem(dialog, kMyBookPlaces), &list);
        // Six pixels above the list's lower edge lies under the three rows, so the hold does not
        // select a place by itself.
        HoldAndChoose(POINT{(list.left + list.right) / 2, list.bottom - 6}, kMyBookMenuShow);
        for (int id : {kMyBookAddToMyPoi, kMyBookDetails, kMyBookShowOnMap}) Tap(dialog, id);
        EXPECT_TRUE(IsWindow(dialog));
    });
    const auto& menus = platform::PopupMenuCalls();
    ASSERT_EQ(menus.size(), 1u);
    // The script asks for an item that is grey, and a grey item cannot be chosen, so the menu
    // returns 0 as if dismissed.
    EXPECT_EQ(menus[0].result, 0u);
    ASSERT_EQ(menus[0].items.size(), 4u);
    for (const auto& item : menus[0].items) EXPECT_TRUE(item.grayed) << item.id;
    EXPECT_EQ(sheetsShown, 0);
    EXPECT_EQ(App().m_myPoi.Count(), poiBefore);
    EXPECT_EQ(App().m_view->CentreX(), centre);
}

TEST_F(MyBookSheetTest, DetailSheetShowsTheTextsAndGoesBackThroughTheList) {
    Start();
    std::vector<std::u16string> texts;
    RunList(
        [&](HWND dialog) {
            // Tapping Details returns once RunList has closed the sheet with OK. The list is still
            // open then, so the next row can be tapped in the same run.
            for (int row = 0; row < 2; ++row) {
                TapRow(dialog, row);
                Tap(dialog, kMyBookDetails);
            }
            TapRow(dialog, 0);
            Tap(dialog, kMyBookDetails);   // the sheet's show-on-map closes both
        },
        [&](HWND sheet) {
            HWND page = Page(sheet);
            texts.push_back(Text(GetDlgItem(page, kMyBookText)));
            // The first two sheets are left for RunList to close. The third is closed by its own
            // button, and RunList finds no window to press OK in.
            if (texts.size() == 3) Tap(page, kMyBookShowOnMap);
        });
    EXPECT_EQ(listShown, 1);
    ASSERT_EQ(texts.size(), 3u);
    // Fields without text leave out their whole line, but the heading 說明 stays. Café has no kind,
    // area, address or telephone, so its text below starts with that heading.
    EXPECT_EQ(texts[0], u"類型：古蹟\r\n地區：萬華\r\n地址：廣州街211號\r\n電話：02-2302-5162\r\n說明：\r\n台北最古老的寺廟之一。");
    EXPECT_EQ(texts[1], u"說明：\r\n只有說明。");
    platform::PumpMessages();
    EXPECT_EQ(App().m_view->CentreX(), places[0].x);
    EXPECT_EQ(App().m_view->CentreY(), places[0].y);
}

TEST_F(MyBookSheetTest, AnotherBookIsListedAtOnceAndRemembered) {
    Start();
    Write("Storage Card/other.ti1", IndexFile({Entry(origin.x, origin.y, u"新的地點")}));
    // 600 bytes of one value: the file exists and is not empty, so it is turned down for its
    // content.
    Write("Storage Card/broken.ti1", std::string(600, '\x11'));
    // Answers are taken in order: the first tap on the button gets the broken file, the second the
    // good one.
    platform::ScriptFileDialogAnswers({{true, u"\\Storage Card\\broken.ti1"}, {true, u"\\Storage Card\\other.ti1"}});
    platform::ScriptMessageBoxAnswers({IDOK});
    RunList([&](HWND dialog) {
        Tap(dialog, kMyBookOpenFile);
        // Not a MyBook: said, and the one before stays.
        ASSERT_EQ(platform::MessageBoxCalls().size(), 1u);
        EXPECT_NE(platform::MessageBoxCalls()[0].text.find(u"broken.ti1\r\nis not a MyBook file"), std::u16string::npos);
        EXPECT_EQ(Rows(dialog), 3);
        EXPECT_EQ(RegisteredBook(), kGuidePath);
        Tap(dialog, kMyBookOpenFile);
        ASSERT_EQ(Rows(dialog), 1);
        EXPECT_EQ(RowText(GetDlgItem(dialog, kMyBookPlaces), 0, 0), u"新的地點");
    });
    const auto& calls = platform::FileDialogCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(calls[0].save);
    EXPECT_EQ(calls[0].title, u"Open File");
    EXPECT_EQ(calls[0].filter, (std::vector<std::u16string>{u"MyBook files (*.ti1)", u"*.ti1"}));
    EXPECT_EQ(calls[0].defaultExtension, u"ti1");
    EXPECT_EQ(calls[0].capacity, 256u);
    EXPECT_EQ(RegisteredBook(), u"\\Storage Card\\other.ti1");
    EXPECT_EQ(App().m_myBook.Count(), 1);
    // The next start reads the same MyBook.
    App().LoadMyBook();
    EXPECT_EQ(std::u16string(App().m_myBook.Path()), u"\\Storage Card\\other.ti1");
}

TEST_F(MyBookSheetTest, DamagedFiles) {
    Start();
    // A detail record whose picture size runs past the end of the file: said, then the sheet
    // shows the place's own fields and what was read whole.
    std::string detail = DetailRecord(u"地址", u"說明", "", SmallBitmap());
    // Far beyond the length of the file, yet positive as a signed 32-bit number, so a test for
    // negative sizes alone would not catch it.
    const uint32_t huge = 0x7FFFFFF0u;
    std::memcpy(detail.data() + 1156, &huge, 4);
    Write("My Documents/guide.ti2", detail);
    std::u16string text;
    platform::ScriptMessageBoxAnswers({IDOK});
    // Needs no tap on a row, since the first place is selected when the list opens and its record
    // is the one at the start of the file.
    RunList([&](HWND dialog) { Tap(dialog, kMyBookDetails); },
            [&](HWND sheet) { text = Text(GetDlgItem(Page(sheet), kMyBookText)); });
    ASSERT_EQ(platform::MessageBoxCalls().size(), 1u);
    EXPECT_NE(platform::MessageBoxCalls()[0].text.find(u"guide.ti2 are damaged"), std::u16string::npos);
    EXPECT_EQ(text, u"類型：古蹟\r\n地區：萬華\r\n地址：地址\r\n說明：\r\n說明");

    // A missing detail file is no error: the place's own fields only.
    std::filesystem::remove(screens->Root().HostPath("My Documents/guide.ti2"));
    RunList([&](HWND dialog) { Tap(dialog, kMyBookDetails); },
            [&](HWND sheet) { text = Text(GetDlgItem(Page(sheet), kMyBookText)); });
    // The calls are counted over the whole test, so 1 means that the missing file added no message
    // to the one above.
    EXPECT_EQ(platform::MessageBoxCalls().size(), 1u);
    EXPECT_EQ(text, u"類型：古蹟\r\n地區：萬華\r\n說明：\r\n");

    // An index of another kind, or none at all: an empty list on which the buttons do nothing.
    for (const WCHAR* path : {u"\\My Documents\\guide.ti2", u"\\My Documents\\none.ti1"}) {
        // Puts back the file removed above. For the first path it is itself opened as the index,
        // 700 bytes that are not one; the second path names a file that does not exist.
        Write("My Documents/guide.ti2", std::string(700, '\x07'));
        UseBook(path);
        RunList([&](HWND dialog) {
            EXPECT_EQ(Rows(dialog), 0);
            for (int id : {kMyBookDetails, kMyBookAddToMyPoi, kMyBookShowOnMap}) Tap(dialog, id);
            EXPECT_TRUE(IsWindow(dialog));
        });
        EXPECT_EQ(sheetsShown, 0);
    }
}

TEST_F(MyBookSheetTest, PlaceTappedOnTheMapOpensItsSheet) {
    Start();
    ViewState& view = *App().m_view;
    view.SetLevel(view.MaximumLevel() - 1);
    if (view.Level() < 5) GTEST_SKIP() << "the map's style has no level 5";
    App().SetCenter(places[0].x, places[0].y);
    App().Redraw(2);
    const MapPoint at = App().m_map->WorldToScreen(places[0].x, places[0].y);
    std::u16string text;
    int sheets = 0;
    // A hook of its own, because RunList's would press the main window's command and expects the
    // list.
    platform::SetModalStartHook([&](HWND window, platform::ModalKind kind) {
        if (kind != platform::ModalKind::PropertySheet) return;
        ++sheets;
        platform::PumpMessages();
        HWND page = Page(window);
        text = Text(GetDlgItem(page, kMyBookText));
        // Not from the list: show-on-map leaves the sheet open.
        Tap(page, kMyBookShowOnMap);
        EXPECT_TRUE(IsWindow(window));
        PostMessageW(window, PSM_PRESSBUTTON, PSBTN_OK, 0);
    });
    // WorldToScreen counts from the top of the map window, the stylus from the top of the screen;
    // the task bar's height lies between them.
    platform::InjectTap(at.x, at.y + kTaskBarHeight);
    platform::PumpMessages();
    platform::SetModalStartHook({});
    EXPECT_EQ(sheets, 1);
    // Five characters and the line end make 7: enough to know the first place by its kind.
    EXPECT_EQ(text.substr(0, 7), u"類型：古蹟\r\n");
}

TEST_F(MyBookSheetTest, PicturesOnEveryScreenShape) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        Start(shape);
        RunList(
            [&](HWND dialog) {
                ExpectNothingClipped(dialog);
                Screenshot("list", shape);
                Tap(dialog, kMyBookDetails);
            },
            [&](HWND sheet) {
                HWND text = Page(sheet);
                ExpectNothingClipped(text);
                Screenshot("text", shape);
                // Pages count from 0, so this is the second one, the picture. The first place is
                // the one that has a picture.
                SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
                platform::PumpMessages();
                HWND picture = Page(sheet);
                EXPECT_NE(picture, text);
                // The picture is centred in the page, dark grey round it.
                RECT client{};
                GetClientRect(picture, &client);
                HDC dc = GetDC(picture);
                // The middle of the page falls inside the bitmap and the corner point on the
                // border. A picture drawn at the top left would fail both checks.
                EXPECT_EQ(GetPixel(dc, client.right / 2, client.bottom / 2), RGB(220, 160, 40));
                EXPECT_EQ(GetPixel(dc, 2, 2), RGB(64, 64, 64));
                ReleaseDC(picture, dc);
                Screenshot("picture", shape);
            });
        EXPECT_EQ(sheetsShown, 1);
        // Start makes the new program before its assignment drops the old one, so without this two
        // programs would exist at once on the same platform layer.
        screens.reset();
    }
}

}  // namespace
