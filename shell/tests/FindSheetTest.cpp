/*
 * Drives the modal find sheet from end to end on a headless display. Start builds a main window
 * and a NaviApp with an open map, Context wraps the app's places for the sheet, and Run opens the
 * sheet and plays a script inside it with injected taps, text and messages. What the sheet hands
 * over reaches the main window's procedure, which records it in g_handed for the checks made after
 * the sheet has closed. Start has to come before Context and Run, because both use the app and its
 * map. One test works on the map preview without the sheet, and some tests also save pictures.
 */
#include "shell/FindSheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PlatformDialogs.h"
#include "PlatformDisplay.h"
#include "commctrl.h"
#include "engine/MapDatabase.h"
#include "shell/FindPages.h"
#include "shell/MapPreview.h"
#include "shell/NaviApp.h"
#include "display/ViewState.h"
#include "shell/ResourceLibrary.h"
#include "shell/tests/ProgramTestSupport.h"
#include "wstr.h"
#ifdef TARVOMA_WITH_OSM2Q37
#include "tools/mapwriter/MapWriter.h"
#include "tools/osm2q37/OsmConverter.h"
#endif

namespace {

constexpr const WCHAR* kMapPath = u"\\Program Files\\TarvomaQ37\\Demo.Q37";

// One message as it reached the main window. sheetOpen is sampled on arrival, which lets a test
// prove that a result was handed over before the sheet closed and not after.
struct Handed {
    UINT message;
    int32_t x;
    int32_t y;
    // Empty for WM_SHOW_POINT, which carries no name, and for a named point whose name pointer is
    // null.
    std::u16string name;
    bool sheetOpen;
};
// Global because the window procedure is a plain function with no way to reach the fixture. Start
// empties it as its last step.
std::vector<Handed> g_handed;
// Set by the hook in Run and kept afterwards. Once the sheet is gone, IsWindow gives 0 for the old
// handle, which is what sheetOpen relies on.
HWND g_sheet = nullptr;

LRESULT MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SHOW_NAMED_POINT) {
        // Both parameters are pointers here, so the values are copied into the record at once and
        // do not depend on how long the sender keeps its storage. A null point is recorded as 0,
        // 0.
        const auto* point = reinterpret_cast<const POINT*>(wParam);
        const auto* name = reinterpret_cast<const WCHAR*>(lParam);
        g_handed.push_back({message, point ? point->x : 0, point ? point->y : 0, name ? name : u"", IsWindow(g_sheet) != 0});
        return 0;
    }
    if (message == WM_SHOW_POINT) {
        // The coordinates travel in the parameters themselves. The cast back to 32 signed bits
        // keeps western and southern positions negative.
        g_handed.push_back({message, static_cast<int32_t>(wParam), static_cast<int32_t>(lParam), u"", IsWindow(g_sheet) != 0});
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A screen size and the letter that marks its pictures in the file names.
struct Shape {
    int width;
    int height;
    const char* letter;
};

class FindSheetTest : public ::testing::Test {
protected:
    void Start(int width = 240, int height = 320, const WCHAR* mapPath = kMapPath) {
        // The device root is filled once per test. This lets a test call Start again after
        // TearDown, or fill the root itself and set `prepared` beforehand.
        if (!prepared) {
            ASSERT_TRUE(testsupport::PrepareRoot(root, testsupport::RootOptions{}));
        }
        prepared = true;
        testsupport::StartHeadless(width, height);
        ReloadResourceLibrary();
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = MainProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = u"FindSheetTestMain";
        RegisterClassW(&windowClass);
        // The window begins below the task bar and is shorter by the same amount, so on a 320
        // pixel high screen its bottom edge still falls at 320.
        main = CreateWindowExW(0, u"FindSheetTestMain", u"", WS_VISIBLE, 0, kTaskBarHeight, width, height - kTaskBarHeight,
                               nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(main, nullptr);
        app = std::make_unique<NaviApp>(GetModuleHandleW(nullptr), main);
        app->m_runMode = kRunMapView;
        app->LayoutChildWindows();
        ASSERT_EQ(app->OpenMap(mapPath), 1);
        app->SelectMapStyle();
        app->LayoutChildWindows();
        // The view is centred on the point that Context also gives as its centre, so searches
        // around the centre and the visible map agree.
        app->SetCenter(app->m_map->Header().originX, app->m_map->Header().originY);
        app->Redraw(2);
        // Drops whatever the setup itself sent, so the message counts in the tests cover just the
        // sheet's own messages.
        g_handed.clear();
    }
    // Takes things down in reverse: pages, then the map and the app, then the resources, and the
    // display last. The picture test calls it by hand after each shape and gtest calls it once
    // more, so it has to cope with an app that is already gone or was never made.
    void TearDown() override {
        DestroyFindPages();
        if (app) app->CloseMap();
        app.reset();
        FreeResourceLibrary();
        testsupport::StopHeadless();
    }
    // The context points into the app and its map, so it must not be used after TearDown. With
    // fromMapView 1 a chosen result is shown on the map; with 0 it becomes the destination.
    PlacesContext Context(int fromMapView) {
        PlacesContext c{};
        c.routes = &app->m_routes;
        c.myPoi = &app->m_myPoi;
        c.recent = &app->m_recent;
        c.map = app->m_map.get();
        c.centreX = app->m_map->Header().originX;
        c.centreY = app->m_map->Header().originY;
        c.FromMapView = fromMapView;
        return c;
    }
    // Runs the sheet; `script` acts inside it, on the sheet window.
    INT_PTR Run(PlacesContext& context, BYTE startCategory, std::function<void(HWND)> script) {
        // ShowFindSheet does not return until the sheet closes, so the script has to run from this
        // hook, inside the modal call. Capturing by reference works because the hook is removed
        // again before Run returns.
        platform::SetModalStartHook([&](HWND window, platform::ModalKind kind) {
            // Other modal windows that open while the sheet is up must not start the script a
            // second time.
            if (kind != platform::ModalKind::PropertySheet) return;
            g_sheet = window;
            // Handles the messages still queued from opening the sheet before the script touches
            // its controls.
            platform::PumpMessages();
            script(window);
            // A script that has not closed the sheet, or that left early through a failed ASSERT,
            // would otherwise keep the modal call waiting. The press is posted and not sent, so
            // the sheet handles it after the hook has returned.
            if (IsWindow(window)) PostMessageW(window, PSM_PRESSBUTTON, PSBTN_OK, 0);
        });
        const INT_PTR result = ShowFindSheet(GetResourceInstance(), main, &context, app.get(), startCategory);
        platform::SetModalStartHook({});
        return result;
    }
    static HWND Page(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
    static void Select(HWND sheet, int index) {
        SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
        platform::PumpMessages();
    }
    // Taps the middle of the control in screen coordinates, so the tap takes the same way as a
    // real stylus. The control's page must be the one on show: a control spanning 10 to 50 across
    // and 20 to 40 down is tapped at 30, 30.
    static void TapControl(HWND page, int id) {
        RECT r{};
        GetWindowRect(GetDlgItem(page, id), &r);
        platform::InjectTap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        platform::PumpMessages();
    }
    // Inserts at the current selection and keeps the rest of the field. Use Retype where the field
    // may already hold text.
    static void Type(HWND page, int id, const WCHAR* text) {
        SetFocus(GetDlgItem(page, id));
        platform::InjectText(text);
        platform::PumpMessages();
    }
    // Types over the whole text of a field.
    static void Retype(HWND page, int id, const WCHAR* text) {
        SetFocus(GetDlgItem(page, id));
        // A selection from 0 to -1 covers the whole text, so the first injected character replaces
        // it.
        SendMessageW(GetDlgItem(page, id), EM_SETSEL, 0, -1);
        platform::InjectText(text);
        platform::PumpMessages();
    }
    static int Rows(HWND page, int id) { return static_cast<int>(SendMessageW(GetDlgItem(page, id), LVM_GETITEMCOUNT, 0, 0)); }
    // Taps list row `item` (one tap activates it).
    static void TapRow(HWND page, int id, int item) {
        HWND list = GetDlgItem(page, id);
        RECT r{};
        // LVM_GETITEMRECT reads from `left` which part of the row is wanted and then overwrites
        // the rectangle with the answer.
        r.left = LVIR_BOUNDS;
        SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        // The row's rectangle is relative to the list, while taps are injected in screen
        // coordinates.
        ClientToScreen(list, &p);
        platform::InjectTap(p.x, p.y);
        platform::PumpMessages();
    }
    // Shows the page and gives its window.
    static HWND Show(HWND sheet, FindPage& page) {
        // A page has no fixed index, since the set of pages depends on the mode and the map data.
        // Each index is therefore tried in turn; nine covers the largest set, seven pages plus two
        // optional ones.
        for (int i = 0; i < 9; ++i) {
            Select(sheet, i);
            if (page.m_hWnd != nullptr && Page(sheet) == page.m_hWnd) return page.m_hWnd;
        }
        // The page is not part of this sheet. Tests use this result to leave out optional pages.
        return nullptr;
    }
    static std::u16string RowText(HWND page, int id, int item, int column) {
        WCHAR text[256] = {};
        LVITEMW request{};
        // The message takes the row in wParam but the column in this field. The buffer holds at
        // most 255 characters and the terminator.
        request.iSubItem = column;
        request.pszText = text;
        request.cchTextMax = 256;
        SendMessageW(GetDlgItem(page, id), LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&request));
        return text;
    }
    static std::u16string Text(HWND page, int id) {
        WCHAR text[64] = {};
        GetWindowTextW(GetDlgItem(page, id), text, 64);
        return text;
    }
    void Screenshot(const std::string& name) {
        // Outstanding paint messages are handled first, so the picture shows the state after the
        // last action.
        platform::PumpMessages();
        EXPECT_TRUE(platform::SaveScreenshot((std::filesystem::current_path() / ("find-" + name + ".png")).string()));
    }

    // Declared before the app, so it is destroyed after it.
    platform::ScopedDeviceRoot root;
    bool prepared = false;
    HWND main = nullptr;
    std::unique_ptr<NaviApp> app;
};

TEST_F(FindSheetTest, RoadByNamePrefixIsShownAndPostedOnceBeforeTheClose) {
    Start();
    PlacesContext context = Context(1);
    Run(context, kNoStartCategory, [&](HWND sheet) {
        HWND page = Page(sheet);
        Type(page, 1007, u"忠孝");
        // Typing alone fills this list; no search button is pressed.
        EXPECT_GT(Rows(page, 1006), 0);
        TapRow(page, 1006, 0);
        Screenshot("road-P");
        TapControl(page, 1000);
    });
    // Tapping the row hands nothing to the main window, and the button does so once. Two messages
    // here would mean that the row tap had already sent one.
    ASSERT_EQ(g_handed.size(), 1u);
    EXPECT_EQ(g_handed[0].message, WM_SHOW_NAMED_POINT);
    EXPECT_TRUE(g_handed[0].sheetOpen);
    EXPECT_EQ(g_handed[0].name.substr(0, 2), u"忠孝");
    EXPECT_EQ(context.sheetOpen, 0);
}

TEST_F(FindSheetTest, FromTheQuickMenuAChosenResultBecomesTheDestination) {
    Start();
    PlacesContext context = Context(0);
    Run(context, kNoStartCategory, [&](HWND sheet) {
        HWND page = Page(sheet);
        Type(page, 1007, u"忠孝");
        ASSERT_GT(Rows(page, 1006), 0);
        TapRow(page, 1006, 0);
        TapControl(page, 1000);
    });
    // No found point is shown (leaving the preview may show the view's own centre again).
    for (const Handed& h : g_handed) EXPECT_NE(h.message, WM_SHOW_NAMED_POINT);
    // An ASSERT, because the checks below make sense only when a destination was set.
    ASSERT_NE(app->m_routes.DestinationCount(), 0);
    EXPECT_EQ(context.changed, 1);
    // The chosen place is also put at the head of the recent list.
    EXPECT_EQ(app->m_recent.At(0)->kind, 2);
}

TEST_F(FindSheetTest, AnAddressWithADoorNumberKeywordsAndACrossing) {
    Start();
    FindPages* pages = nullptr;
    PlacesContext context = Context(1);
    std::u16string label;
    Run(context, kNoStartCategory, [&](HWND sheet) {
        pages = GetFindPages();
        // A road and a house number: the side with the number's parity is named.
        HWND road = Show(sheet, pages->roadNumber);
        Type(road, 1007, u"忠孝東路");
        Type(road, 1008, u"12");
        ASSERT_GT(Rows(road, 1006), 0);
        // The house number part of the text opens with a comma and a bracket. Finding that pair
        // shows that the number 12 was taken into account and not just the road name.
        EXPECT_NE(RowText(road, 1006, 0, 1).find(u",("), std::u16string::npos) << Utf16ToUtf8(RowText(road, 1006, 0, 1));
        // Keywords find nothing until the search button.
        HWND keyword = Show(sheet, pages->keyword);
        SendMessageW(GetDlgItem(keyword, 1005), CB_SETCURSEL, 1, 0);  // roads
        // The stray separators are deliberate. The leading space, the double comma and the
        // trailing space must yield no empty keywords, leaving just 忠孝 and 東路.
        Type(keyword, 1007, u" 忠孝,,東路 ");
        EXPECT_EQ(Rows(keyword, 1006), 0);
        TapControl(keyword, 1011);
        EXPECT_GT(Rows(keyword, 1006), 0);
        // Only separators: nothing is searched.
        SetWindowTextW(GetDlgItem(keyword, 1007), u" ,, ");
        // The list still holds the rows of the search before, so a count of 0 also proves that the
        // old results are cleared.
        TapControl(keyword, 1011);
        EXPECT_EQ(Rows(keyword, 1006), 0);
        // The crossing of two roads.
        HWND crossing = Show(sheet, pages->intersection);
        ASSERT_NE(crossing, nullptr);
        Type(crossing, 1007, u"忠孝東路");
        ASSERT_GT(Rows(crossing, 1006), 0);
        // Choosing a road in the first list fills the second one, 1012, with the roads that cross
        // it. The second list has nothing to tap before this.
        TapRow(crossing, 1006, 0);
        ASSERT_GT(Rows(crossing, 1012), 0);
        TapRow(crossing, 1012, 0);
        // Has to be read before the button is tapped, because the lists go away with the sheet.
        // The name handed over must be both road names joined by a hyphen, in the order they were
        // chosen.
        label = RowText(crossing, 1006, 0, 1) + u"-" + RowText(crossing, 1012, 0, 1);
        TapControl(crossing, 1000);
    });
    ASSERT_EQ(g_handed.size(), 1u);
    EXPECT_EQ(g_handed[0].name, label);
    EXPECT_TRUE(g_handed[0].sheetOpen);
}

TEST_F(FindSheetTest, ACategoryAroundTheCarAndAPositionInDegreesMinutesSeconds) {
    Start();
    PlacesContext context = Context(1);
    Run(context, kNoStartCategory, [&](HWND sheet) {
        FindPages* pages = GetFindPages();
        HWND around = Show(sheet, pages->categoryAround);
        ASSERT_GT(Rows(around, 1006), 0);
        TapRow(around, 1006, 0);
        // The search button replaces the category list with the results, which appear in a list of
        // their own, 1010, and not in 1006.
        TapControl(around, 1011);
        ASSERT_GT(Rows(around, 1010), 0);
        EXPECT_EQ(pages->categoryAround.m_resultView, 1);
        HWND nearby = Show(sheet, pages->nearby);
        SendMessageW(GetDlgItem(nearby, 1057), CB_SETCURSEL, 6, 0);
        // CB_SETCURSEL does not tell the parent about the change as a user's choice would, so the
        // notification is sent by hand. Without it the page would not learn of the new category.
        SendMessageW(nearby, WM_COMMAND, MAKEWPARAM(1057, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(nearby, 1057)));
        ASSERT_GT(Rows(nearby, 1006), 0);
        EXPECT_FALSE(RowText(nearby, 1006, 0, 1).empty());
        EXPECT_FALSE(RowText(nearby, 1006, 0, 2).empty());
        HWND coordinates = Show(sheet, pages->coordinates);
        ASSERT_NE(coordinates, nullptr);
        // Degrees, minutes and seconds rewrite the decimal fields.
        for (auto [id, text] : {std::pair{1016, u"121"}, {1019, u"30"}, {1023, u"36"}, {1018, u"25"}, {1021, u"3"}, {1025, u"0"}}) {
            Retype(coordinates, id, text);
        }
        // 121 + 30/60 + 36/3600 gives 121.51, and 25 + 3/60 + 0/3600 gives 25.05. Each retyped
        // field changes the decimals again, so they are compared after the last one.
        EXPECT_EQ(Text(coordinates, 1051), u"121.510000");
        EXPECT_EQ(Text(coordinates, 1013), u"25.050000");
        TapControl(coordinates, 1000);
    });
    ASSERT_EQ(g_handed.size(), 1u);
    EXPECT_EQ(g_handed[0].message, WM_SHOW_POINT);
    // Coordinates are handed over as whole millionths of a degree: 121.51 becomes 121510000.
    EXPECT_EQ(g_handed[0].x, 121510000);
    EXPECT_EQ(g_handed[0].y, 25050000);
    EXPECT_TRUE(g_handed[0].sheetOpen);
}

TEST_F(FindSheetTest, DecimalDegreesShowAsRoundedDegreesMinutesSeconds) {
    Start();
    PlacesContext context = Context(1);
    // The decimal text typed into the two fields and the text expected in the six degree, minute
    // and second fields.
    struct Case {
        const WCHAR* longitude;
        const WCHAR* latitude;
        std::u16string degrees, minutes, seconds;
        std::u16string latDegrees, latMinutes, latSeconds;
    };
    // Seconds are rounded to one decimal and may carry: for 25.016666 the remainder is 59.9976
    // seconds, which rounds to 60.0 and becomes 1 minute and 0.0 seconds. The degree fields show
    // no sign, so -0.5 reads 0 and 30. Text arrives character by character, so 99999 passes
    // through 99, the last value in range, and that is what stays on show.
    const Case cases[] = {
        {u"121.5", u"25", u"121", u"30", u"0.0", u"25", u"0", u"0.0"},
        {u"121.999999", u"25.016666", u"122", u"0", u"0.0", u"25", u"1", u"0.0"},  // 59.9996" carries
        {u"-0.5", u"-23.5", u"0", u"30", u"0.0", u"23", u"30", u"0.0"},
        // Out of range: the degree fields keep what they showed.
        {u"99999", u"25", u"99", u"0", u"0.0", u"25", u"0", u"0.0"},
    };
    Run(context, kNoStartCategory, [&](HWND sheet) {
        HWND page = Show(sheet, GetFindPages()->coordinates);
        ASSERT_NE(page, nullptr);
        for (const auto& c : cases) {
            SCOPED_TRACE(Utf16ToUtf8(c.longitude));
            Retype(page, 1013, c.latitude);
            Retype(page, 1051, c.longitude);
            EXPECT_EQ(Text(page, 1016), c.degrees);
            EXPECT_EQ(Text(page, 1019), c.minutes);
            EXPECT_EQ(Text(page, 1023), c.seconds);
            EXPECT_EQ(Text(page, 1018), c.latDegrees);
            EXPECT_EQ(Text(page, 1021), c.latMinutes);
            EXPECT_EQ(Text(page, 1025), c.latSeconds);
        }
        // Show with an out-of-range longitude hands nothing over.
        TapControl(page, 1000);
    });
    // The last case leaves 99999 in the longitude field when the button is tapped. Closing the
    // sheet with OK afterwards must not hand over a point either.
    EXPECT_TRUE(g_handed.empty());
}

TEST_F(FindSheetTest, PagesShownByModeAndMapData) {
    Start();
    for (int mode : {1, 0}) {
        SCOPED_TRACE(mode);
        PlacesContext context = Context(mode);
        int pageCount = 0;
        Run(context, kNoStartCategory, [&](HWND sheet) {
            HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
            // Counted inside the script, because the tab control does not outlive the sheet.
            pageCount = static_cast<int>(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
        });
        // Any nonzero answer counts as one page, hence the comparison before adding. A map with
        // both kinds of data gives 9 pages from the map view and 7 from the quick menu.
        const int optional = (app->m_map->HasData(0) != 0) + (app->m_map->HasData(1) != 0);
        EXPECT_EQ(pageCount, (mode == 1 ? 7 : 5) + optional);
    }
}

TEST_F(FindSheetTest, PreviewZoomsWithItsButtonsAndPansByDragging) {
    Start();
    SearchResult place{};
    place.x = app->m_map->Header().originX;
    place.y = app->m_map->Header().originY;
    MapPreview preview;
    preview.m_app = app.get();
    // Attaching switches the app to preview mode and places the preview. m_rect is read after
    // this, and the stylus points below are measured from its corner.
    preview.Attach(main, &place, nullptr);
    EXPECT_EQ(app->m_runMode, kRunPreview);
    const RECT r = MapPreview::DefaultRect(0);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    POINT origin{preview.m_rect.left, preview.m_rect.top};
    const int level = app->m_view->Level();
    // The zoom-in button: pressed and released inside zooms in; released outside does nothing.
    preview.OnStylusDown(main, origin.x + w - 10, origin.y + h - 10, 0);
    // The zoom-in button lies in the lower right corner, so 10 pixels in from both edges is inside
    // it.
    preview.OnStylusUp(main, origin.x + w - 10, origin.y + h - 10);
    EXPECT_EQ(app->m_view->Level(), level + 1);
    preview.OnStylusDown(main, origin.x + w - 10, origin.y + h - 10, 0);
    preview.OnStylusUp(main, origin.x + 20, origin.y + 20);
    EXPECT_EQ(app->m_view->Level(), level + 1);
    // The zoom-out button lies in the upper right corner. It takes the level back to where it
    // started.
    preview.OnStylusDown(main, origin.x + w - 10, origin.y + 10, 0);
    preview.OnStylusUp(main, origin.x + w - 10, origin.y + 10);
    EXPECT_EQ(app->m_view->Level(), level);
    // A drag to the right and down moves the centre west and north.
    const LONG x = app->m_view->CentreX();
    const LONG y = app->m_view->CentreY();
    preview.OnStylusDown(main, origin.x + 40, origin.y + 30, 0);
    preview.OnStylusMove(main, origin.x + 60, origin.y + 40);
    // The offset is the starting point minus the present one: 40 - 60 is -20 across and 30 - 40 is
    // -10 down.
    EXPECT_EQ(preview.m_panOffset.x, -20);
    EXPECT_EQ(preview.m_panOffset.y, -10);
    preview.OnStylusUp(main, origin.x + 60, origin.y + 40);
    EXPECT_LT(app->m_view->CentreX(), x);
    // Latitude grows northwards while screen y grows downwards, so the two axes change with
    // opposite signs.
    EXPECT_GT(app->m_view->CentreY(), y);
    EXPECT_EQ(preview.m_panOffset.x, 0);
    // A small move starts no pan; a drag past the right edge uses the edge.
    preview.OnStylusDown(main, origin.x + 40, origin.y + 30, 0);
    preview.OnStylusMove(main, origin.x + 42, origin.y + 31);
    // Two pixels across and one down are below the threshold, so the stylus counts as pressed but
    // not yet as dragging.
    EXPECT_EQ(preview.m_dragState, 1);
    preview.OnStylusMove(main, origin.x + w + 50, origin.y + 40);
    // The stylus is 50 pixels past the edge, but its position is held at w, which gives 40 - w and
    // not -10 - w.
    EXPECT_EQ(preview.m_panOffset.x, 40 - w);
    preview.OnStylusUp(main, origin.x + w + 50, origin.y + 40);
    // Leaves preview mode while the preview object still exists.
    app->LeavePreviewMode(0);
}

// The same finds on a real map: the OpenStreetMap extract of Taipei around 中山北路.
TEST_F(FindSheetTest, FindsOnTheConvertedTaipeiMap) {
#ifndef TARVOMA_WITH_OSM2Q37
    GTEST_SKIP() << "the OpenStreetMap converter is not part of this build";
#else
    const std::string path = std::string(TARVOMA_SHARED_DATA) + "/osm/taipei-zhongshan.osm";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no shared data at " << path;
    // The root has to exist before the converted map can be written into it. Setting `prepared`
    // then keeps Start from preparing it a second time.
    ASSERT_TRUE(testsupport::PrepareRoot(root, testsupport::RootOptions{}));
    prepared = true;
    mapwriter::MapModel model;
    std::string error;
    ASSERT_TRUE(osm2q37::ConvertOsmFile(path, osm2q37::ConvertOptions{}, model, nullptr, &error)) << error;
    const WCHAR* mapPath = u"\\Program Files\\TarvomaQ37\\Taipei.Q37";
    ASSERT_TRUE(mapwriter::WriteMapFile(model, mapPath));
    Start(240, 320, mapPath);
    PlacesContext context = Context(1);
    std::u16string label;
    Run(context, kNoStartCategory, [&](HWND sheet) {
        FindPages* pages = GetFindPages();
        HWND road = Show(sheet, pages->roadNumber);
        // Roads are entry 2 in this page's box but entry 1 in the keyword page's box, although
        // both boxes have the same control number.
        SendMessageW(GetDlgItem(road, 1005), CB_SETCURSEL, 2, 0);  // roads
        Type(road, 1007, u"中山北路");
        ASSERT_GT(Rows(road, 1006), 0);
        EXPECT_EQ(RowText(road, 1006, 0, 1).substr(0, 4), u"中山北路");
        TapRow(road, 1006, 0);
        Screenshot("osm-road-P");
        HWND crossing = Show(sheet, pages->intersection);
        ASSERT_NE(crossing, nullptr);
        Type(crossing, 1007, u"南京東路");
        ASSERT_GT(Rows(crossing, 1006), 0);
        TapRow(crossing, 1006, 0);
        ASSERT_GT(Rows(crossing, 1012), 0);
        TapRow(crossing, 1012, 0);
        label = RowText(crossing, 1006, 0, 1) + u"-" + RowText(crossing, 1012, 0, 1);
        Screenshot("osm-crossing-P");
        TapControl(crossing, 1000);
    });
    ASSERT_EQ(g_handed.size(), 1u);
    EXPECT_EQ(g_handed[0].name, label);
    // The road chosen first comes first in the joined name. Each of these characters is one UTF-16
    // unit, so four units are the whole road name.
    EXPECT_EQ(label.substr(0, 4), u"南京東路");
#endif
}

// Pictures of every page with results, on each screen shape, into the build folder.
TEST_F(FindSheetTest, PicturesOfEveryPageOnEveryShape) {
    const Shape shapes[] = {{240, 320, "P"}, {320, 240, "L"}, {240, 240, "S"}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.letter);
        // Every shape gets a fresh display, window and app on the same device root, which is why
        // TearDown stands at the end of the loop.
        Start(shape.width, shape.height);
        PlacesContext context = Context(1);
        const std::string suffix = std::string("-") + shape.letter;
        Run(context, kNoStartCategory, [&](HWND sheet) {
            FindPages* pages = GetFindPages();
            HWND page = Show(sheet, pages->roadNumber);
            Type(page, 1007, u"忠孝東路");
            Type(page, 1008, u"12");
            TapRow(page, 1006, 0);
            Screenshot("roadnumber" + suffix);
            // This page and the crossing page can be absent from the sheet. Their pictures are
            // then left out and the test goes on.
            if ((page = Show(sheet, pages->majorCity)) != nullptr) {
                Type(page, 1007, u"忠孝東路");
                Screenshot("majorcity" + suffix);
            }
            if ((page = Show(sheet, pages->intersection)) != nullptr) {
                Type(page, 1007, u"忠孝東路");
                TapRow(page, 1006, 0);
                TapRow(page, 1012, 0);
                Screenshot("crossing" + suffix);
            }
            page = Show(sheet, pages->categoryAround);
            Screenshot("around-categories" + suffix);
            TapRow(page, 1006, 0);
            TapControl(page, 1011);
            Screenshot("around-results" + suffix);
            page = Show(sheet, pages->category);
            Screenshot("category" + suffix);
            page = Show(sheet, pages->nearby);
            SendMessageW(GetDlgItem(page, 1057), CB_SETCURSEL, 6, 0);
            // As in the category test, the choice has to be announced by hand, or the picture
            // would show the list from before it.
            SendMessageW(page, WM_COMMAND, MAKEWPARAM(1057, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(page, 1057)));
            Screenshot("nearby" + suffix);
            page = Show(sheet, pages->cityDistrict);
            Screenshot("citydistrict" + suffix);
            page = Show(sheet, pages->coordinates);
            Screenshot("coordinates" + suffix);
            page = Show(sheet, pages->keyword);
            SendMessageW(GetDlgItem(page, 1005), CB_SETCURSEL, 1, 0);
            Type(page, 1007, u"忠孝 東路");
            TapControl(page, 1011);
            TapRow(page, 1006, 0);
            Screenshot("keyword" + suffix);
        });
        TearDown();
    }
}

}  // namespace
