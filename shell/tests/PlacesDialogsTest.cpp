// The My POI list, the place editor and the recent destinations list driven by the stylus: each
// command with the stored places, the route, the recent list and the messages to the main window
// before and after; the categories a map offers; and pictures of every dialog on the three
// screen shapes.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PlatformDialogs.h"
#include "PlatformDisplay.h"
#include "PlatformHost.h"
#include "commctrl.h"
#include "engine/MapDatabase.h"
#include "guidance/RouteManager.h"
#include "places/MyPoiStore.h"
#include "places/RecentDestinationList.h"
#include "settings/RegistryAccess.h"
#include "shell/MyPoiDialog.h"
#include "shell/NaviApp.h"
#include "shell/PoiEditDialog.h"
#include "shell/RecentDestinationsDialog.h"
#include "shell/ResourceLibrary.h"
#include "shell/ScreenEntries.h"
#include "shell/tests/ShellScreensSupport.h"
#include "wstr.h"

namespace {

// The application's own map, opened in SetUp. The prepared device root has to hold it, because
// SetUp stops the test unless OpenMap returns 1.
constexpr const WCHAR* kMapPath = u"\\Program Files\\TarvomaQ37\\Demo.Q37";
// What a dialog run gives when the dialog was still open after its script.
constexpr INT_PTR kStayedOpen = 99;
// Posted to the main window after a script: ends the dialog when it is still open.
constexpr UINT kEndIfOpen = WM_APP + 7;

// One message as the main window received it. The parameters are kept raw because their meaning
// depends on the message: a route change carries 1 or 0 in wParam, a shown point carries x in
// wParam and y in lParam.
struct Posted {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// Filled by MainProc and read by the tests after a dialog run. It is cleared before each table
// case, so that a message from an earlier case cannot satisfy a later one.
std::vector<Posted> g_posted;
// The outermost dialog of the current RunScripted call, null while none has started. The start
// hook uses the null to tell the first dialog from those opened inside it, and MainProc uses the
// handle to end it.
HWND g_dialog = nullptr;

// Stands in for the program's main window. It records the two messages the dialogs send to the
// application and goes no further with them, so that no map is redrawn and no guidance begins.
LRESULT MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SHOW_POINT || message == WM_ROUTE_POINTS_CHANGED) {
        g_posted.push_back({message, wParam, lParam});
        return 0;
    }
    if (message == kEndIfOpen) {
        // A script may have closed the dialog itself before this message is handled. The handle is
        // then no longer a window, and the result the dialog gave stays as it was.
        if (IsWindow(g_dialog)) EndDialog(g_dialog, kStayedOpen);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Builds a store entry from a zeroed one, so the note and the approach alert start empty.
// Coordinates are in millionths of a degree: 121500000 is shown in the editor as 121.500000.
MyPoiEntry Place(const WCHAR* name, int32_t x, int32_t y, BYTE category, BYTE home = 0) {
    MyPoiEntry entry{};
    entry.x = x;
    entry.y = y;
    WStrCopy(entry.name, 64, name);
    entry.category = category;
    entry.home = home;
    return entry;
}

// A map of 45 POI tables, none of them with places: 40 and 41 named and enabled, 42 enabled
// without a name, 43 named and enabled, 44 named but disabled; 45 to 49 are not in the map.
std::vector<uint8_t> CategoryMapImage() {
    mapwriter::MapModel model = testsupport::SmallNamedMap();
    // The model must have at least three sections to begin with. The tables inserted further down
    // take the place of the first three.
    model.sections.erase(model.sections.begin(), model.sections.begin() + 3);
    std::vector<mapwriter::SectionModel> tables;
    for (int table = 0; table < 45; ++table) {
        mapwriter::SectionModel section;
        section.kind = mapwriter::kPoiSection;
        section.name = u"表" + Utf8ToUtf16(std::to_string(table));
        section.enabled = 1;
        if (table == 40) section.name = u"餐廳";
        if (table == 41) section.name = u"景點";
        if (table == 42) section.name = u"";
        if (table == 43) section.name = u"我的地點";
        if (table == 44) section.enabled = 0;
        section.subCategories = {u"一般"};
        // The empty list gives the table no places. Encoding comes before push_back, since that
        // stores a copy and later changes to the section would not reach it.
        mapwriter::EncodePoiTable(section, {});
        tables.push_back(section);
    }
    // The tables go to the front in counting order, so the position of a table is also the
    // category number that the tests store in a place.
    model.sections.insert(model.sections.begin(), tables.begin(), tables.end());
    return mapwriter::BuildMapImage(model);
}

// Gives each test its own device root, headless screen, main window and application with an open
// map. Dialogs run modally, so a test hands its stylus actions over as scripts, which a hook runs
// once the dialog is up; the checks on stores, route and messages follow after it has closed.
class PlacesDialogsTest : public ::testing::Test {
protected:
    // The order matters: the root must exist before anything reads files or the registry, the
    // screen before a window is created, and the main window before the application that receives
    // its handle. A failed ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override {
        ASSERT_TRUE(testsupport::PrepareRoot(root, testsupport::RootOptions{}));
        // A hold waits on the layer's clock, which the test moves while the stylus stays down.
        platform::UseFakeClock(true, 1000);
        testsupport::StartHeadless(240, 320);
        platform::ResetDialogSeams();
        ReloadResourceLibrary();
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = MainProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = u"PlacesDialogsTestMain";
        RegisterClassW(&windowClass);
        // The window starts below the task bar and takes the rest of the 240 by 320 screen.
        main = CreateWindowExW(0, u"PlacesDialogsTestMain", u"", WS_VISIBLE, 0, kTaskBarHeight, 240, 320 - kTaskBarHeight,
                               nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(main, nullptr);
        app = std::make_unique<NaviApp>(GetModuleHandleW(nullptr), main);
        app->m_runMode = kRunMapView;
        ASSERT_EQ(app->OpenMap(kMapPath), 1);
        // Whatever opening the map sent to the window is dropped, so tests count only messages
        // from the dialogs.
        g_posted.clear();
    }
    // Undoes SetUp from the inside out: hooks first, then the application and the maps, then the
    // resources and the screen they use. The application may already be gone, either because SetUp
    // stopped early or because the test destroyed it, hence the check.
    void TearDown() override {
        platform::SetModalStartHook({});
        platform::ResetDialogSeams();
        if (app) app->CloseMap();
        app.reset();
        categoryMap.Close();
        FreeResourceLibrary();
        testsupport::StopHeadless();
        platform::UseFakeClock(false);
    }

    // The pointers are borrowed from the application, so a context is usable only while the
    // application and its map live. The field changed starts at 1 so that a test can see a dialog
    // set it to 0.
    PlacesContext Context() {
        PlacesContext context{};
        context.routes = &app->m_routes;
        context.myPoi = &app->m_myPoi;
        context.recent = &app->m_recent;
        context.map = app->m_map.get();
        context.changed = 1;
        return context;
    }
    // Opens a second map beside the application's own; a test that wants it must put its address
    // in the context. A failed ASSERT leaves only this helper, not the test that called it.
    void OpenCategoryMap() {
        ASSERT_TRUE(mapwriter::WriteFileBytes(u"\\categories.Q37", CategoryMapImage()));
        ASSERT_EQ(categoryMap.Open(u"\\categories.Q37", ScreenSetup{240, 320, 120, 160}, 0), 1);
    }
    // The three places of most cases: 甲地 (with a note after "|"), the home place 乙地, 丙地.
    void KeepThreePlaces() {
        // Each place has its own coordinates, so a point found in a message identifies the row it
        // came from. The note after the bar lets the cases check where the full name is kept and
        // where it is cut.
        KeepPlaces({Place(u"甲地|別名", 121500000, 25040000, 43), Place(u"乙地", 121510000, 25050000, 44, 1),
                    Place(u"丙地", 121520000, 25060000, 43)});
    }
    void KeepPlaces(const std::vector<MyPoiEntry>& places) {
        app->m_myPoi.RemoveAll();
        for (const MyPoiEntry& place : places) app->m_myPoi.Append(&place);
        // Loading after the appends makes the store in memory start from what the file holds.
        app->m_myPoi.Load();
    }
    // The file's places by name, the home place marked with a leading "*".
    std::vector<std::u16string> StoredPlaces() {
        // A separate store on the same path reads only what has reached the file, so a change made
        // just in the application's memory does not show here.
        MyPoiStore file;
        file.SetPath(app->m_myPoi.Path());
        file.Load();
        std::vector<std::u16string> names;
        for (int i = 0; i < file.Count(); ++i) {
            const MyPoiEntry& entry = file.At(i)->entry;
            names.push_back((entry.home == 1 ? u"*" : u"") + std::u16string(entry.name));
        }
        return names;
    }
    // The recent list's file: "<kind>:<name>" oldest first.
    std::vector<std::u16string> RecentFile() {
        // Reads the file through a second list for the same reason as StoredPlaces: the recent
        // dialog changes some kinds in memory without writing them.
        RecentDestinationList file;
        file.Load(app->m_recent.Path());
        std::vector<std::u16string> records;
        for (int i = 0; i < file.Count(); ++i) {
            // The kind becomes one digit, which works for 0 to 9: kind 2 with the name 中地 gives
            // 2:中地.
            records.push_back(std::u16string(1, char16_t(u'0' + file.At(i)->kind)) + u":" + file.At(i)->name);
        }
        return records;
    }
    std::vector<std::u16string> Destinations() {
        std::vector<std::u16string> names;
        for (int i = 0; i < app->m_routes.DestinationCount(); ++i) names.push_back(app->m_routes.Destination(i).name);
        return names;
    }

    // Runs `run` with the scripts for the dialogs it opens, in order: each script acts inside
    // its dialog; the first dialog ends with kStayedOpen when it is still open after its script.
    INT_PTR RunScripted(const std::function<INT_PTR()>& run, std::deque<std::function<void(HWND)>> scripts) {
        g_dialog = nullptr;
        // The hook holds references to scripts and to this call's locals, so it must be removed
        // before the function returns.
        platform::SetModalStartHook([&](HWND window, platform::ModalKind kind) {
            // Message boxes and menus take no script; their answers are queued separately. A
            // dialog that starts after the last script has been used gets none either.
            if (kind != platform::ModalKind::Dialog || scripts.empty()) return;
            const bool first = g_dialog == nullptr;
            if (first) g_dialog = window;
            // A dialog opened from a menu item: the stylus that held the list is lifted (the
            // scripted menu answers while it is still down).
            if (!first && GetCapture() != nullptr) ReleaseCapture();
            // The script is taken off the queue before it runs. It may open another dialog, which
            // enters this hook again while the script is still running and must find the next
            // script at the front.
            const auto script = std::move(scripts.front());
            scripts.pop_front();
            // Lets the dialog finish its pending start-up messages, so that the script meets it as
            // a user would.
            platform::PumpMessages();
            script(window);
            // Posted rather than sent, so it is handled by the dialog's own loop after the hook
            // has returned. Nested dialogs post nothing and must be closed by their own scripts.
            if (first) PostMessageW(main, kEndIfOpen, 0, 0);
        });
        const INT_PTR result = run();
        // Takes a leftover kEndIfOpen out of the queue when the dialog closed by itself. Left
        // there, it could end the first dialog of the next run too early.
        platform::PumpMessages();
        platform::SetModalStartHook({});
        g_dialog = nullptr;
        return result;
    }
    // The context is passed by reference, so the caller can read what the dialog left in it.
    INT_PTR RunMyPoi(PlacesContext& context, int mode, std::deque<std::function<void(HWND)>> scripts) {
        return RunScripted([&] { return static_cast<INT_PTR>(RunMyPoiDialog(main, context, mode)); }, std::move(scripts));
    }
    INT_PTR RunRecent(PlacesContext& context, int mode, std::deque<std::function<void(HWND)>> scripts) {
        return RunScripted([&] { return static_cast<INT_PTR>(RunRecentDialog(main, context, mode)); }, std::move(scripts));
    }

    // The start chosen in a places dialog cannot be put on a road, and the program is closed
    // from inside that message (the notice ends it here as that close would: the main window,
    // then the application): the dialog touches nothing of the application after it.
    void CloseInsideTheStartMessage(bool recent, int button) {
        // Both lists get a row 0, so the same script works whichever dialog is opened.
        app->m_recent.Add(1, u"舊地", 121500000, 25040000);
        KeepThreePlaces();
        app->m_routes.SetMap(nullptr);   // no point is on a road
        // The notice is a plain function with one pointer, so the test object travels as that
        // pointer. It runs while the dialog is still handling the tap on the start button.
        app->m_routes.SetSnapFailureNotice(
            [](void* test) {
                auto& t = *static_cast<PlacesDialogsTest*>(test);
                DestroyWindow(t.main);
                t.app.reset();
            },
            this);
        PlacesContext context = Context();
        const auto script = [&](HWND dialog) {
            TapRow(dialog, 0);
            TapControl(dialog, button);
        };
        // Mode 1 is the one in which choosing a start also posts to the main window and ends the
        // dialog, so the most work would follow the notice.
        recent ? RunRecent(context, 1, {script}) : RunMyPoi(context, 1, {script});
        // A null application proves that the notice really ran; without it the test would pass
        // having tried nothing.
        EXPECT_EQ(app, nullptr);
    }

    static POINT ControlCentre(HWND dialog, int id) {
        // Window rectangles are in screen coordinates, which is also what the injected stylus
        // takes, so no conversion is needed.
        RECT r{};
        GetWindowRect(GetDlgItem(dialog, id), &r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Goes through real stylus input instead of sending WM_COMMAND, so a control that is disabled
    // or covered does not react just because the test names it.
    static void TapControl(HWND dialog, int id) {
        const POINT p = ControlCentre(dialog, id);
        platform::InjectTap(p.x, p.y);
        platform::PumpMessages();
    }
    // The screen point of list row `row`, or of the list's empty lower right corner for -1.
    static POINT RowPoint(HWND dialog, int row) {
        HWND list = GetDlgItem(dialog, kPlaceList);
        RECT r{};
        POINT p{};
        if (row >= 0) {
            // LVM_GETITEMRECT reads left on entry as the code for the part wanted, then overwrites
            // the whole rectangle with the answer.
            r.left = LVIR_BOUNDS;
            SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
            p = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        } else {
            GetClientRect(list, &r);
            // Six pixels in from the corner: a client area of 200 by 150 gives 194,144. The lists
            // in these tests are short enough to leave that spot empty.
            p = POINT{r.right - 6, r.bottom - 6};
        }
        // Both branches give a point in the list's client area, while the stylus works in screen
        // coordinates.
        ClientToScreen(list, &p);
        return p;
    }
    static void TapRow(HWND dialog, int row) {
        const POINT p = RowPoint(dialog, row);
        platform::InjectTap(p.x, p.y);
        platform::PumpMessages();
    }
    // Holds the stylus on the row (or the empty corner) and chooses `command` from the menu.
    static void HoldAndChoose(HWND dialog, int row, UINT command) {
        // The answer is queued before the stylus goes down, because the menu opens during the hold
        // and asks for it at once. Command 0 stands for a menu closed without a choice.
        platform::ScriptPopupMenuAnswers({command});
        const POINT p = RowPoint(dialog, row);
        platform::InjectStylusDown(p.x, p.y);
        // The press has to be handled before the clock moves, or the hold would have no earlier
        // moment to be measured from.
        platform::PumpMessages();
        // The clock stands still unless it is moved here. The pump that follows lets the list
        // notice the hold, open the menu and carry out the command, including any dialog that
        // command opens.
        platform::AdvanceClock(600);
        platform::PumpMessages();
        platform::InjectStylusUp(p.x, p.y);
        platform::PumpMessages();
    }
    static int Rows(HWND dialog) {
        return static_cast<int>(SendDlgItemMessageW(dialog, kPlaceList, LVM_GETITEMCOUNT, 0, 0));
    }
    // The zeroed request asks for subitem 0, which holds the name in both views.
    static std::u16string RowText(HWND dialog, int row) {
        WCHAR text[128] = {};
        LVITEMW request{};
        request.pszText = text;
        request.cchTextMax = 128;
        SendDlgItemMessageW(dialog, kPlaceList, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&request));
        return text;
    }
    static int RowIcon(HWND dialog, int row) {
        LVITEMW request{};
        // The list fills in only the fields named by the mask, so iImage is meaningful because of
        // this flag.
        request.mask = LVIF_IMAGE;
        request.iItem = row;
        SendDlgItemMessageW(dialog, kPlaceList, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&request));
        return request.iImage;
    }
    static std::vector<std::u16string> ComboItems(HWND dialog, int id) {
        std::vector<std::u16string> items;
        const int count = static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            // CB_GETLBTEXT is given no buffer size, so an item must fit in 63 characters and its
            // terminator.
            WCHAR text[64] = {};
            SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            items.push_back(text);
        }
        return items;
    }
    static void ChooseComboItem(HWND dialog, int id, int item) {
        SendDlgItemMessageW(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
        // CB_SETCURSEL does not notify the parent, so the change message a user's choice would
        // cause is sent by hand. Without it the dialog would keep its old filter or view.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
        platform::PumpMessages();
    }
    static std::u16string FieldText(HWND dialog, int id) {
        WCHAR text[128] = {};
        GetWindowTextW(GetDlgItem(dialog, id), text, 128);
        return text;
    }

    // Declared first and therefore destroyed last, after the application and the map that have
    // files under it.
    platform::ScopedDeviceRoot root;
    HWND main = nullptr;
    // Becomes null in the middle of a dialog when CloseInsideTheStartMessage is used, so code that
    // runs after a dialog may not take it for granted there.
    std::unique_ptr<NaviApp> app;
    MapDatabase categoryMap;
};

// ---- The My POI list --------------------------------------------------------------------------

TEST_F(PlacesDialogsTest, MyPoiListCommands) {
    // One command and the full state expected after it. A case uses either button or menuCommand,
    // and the fields after answer describe the dialog's result, the file, the route and the
    // messages.
    struct Case {
        const char* name;
        int mode;
        int row;              // the row tapped first; -1 none
        int button;           // the button tapped, or 0
        UINT menuCommand;     // else the menu item chosen after a hold on the row
        int answer;           // to the delete-all question
        INT_PTR result;
        std::vector<std::u16string> stored;
        std::u16string start;
        std::vector<std::u16string> destinations;
        int routePosted;      // wParam of 1264, -1 for none
        bool shown;           // 1255 with the place's point
    };
    const std::vector<std::u16string> all = {u"甲地|別名", u"*乙地", u"丙地"};
    // The modes differ in what follows a route point. Mode 0 stays open, mode 1 posts the change
    // and ends with 2, mode 2 ends with 2 and posts nothing. In the third case row 0 is tapped,
    // then the destination button: the route gets 甲地 without its note and the message carries 1,
    // where a start carries 0.
    const std::vector<Case> cases = {
        {"Done ends with 2", 0, -1, platform::kDoneButtonId, 0, 0, 2, all, u"", {}, -1, false},
        {"destination in mode 0 stays open", 0, 0, kPlaceDestinationButton, 0, 0, kStayedOpen, all, u"", {u"甲地"}, -1, false},
        {"destination in mode 1 starts guidance", 1, 0, kPlaceDestinationButton, 0, 0, 2, all, u"", {u"甲地"}, 1, false},
        {"start in mode 1", 1, 1, kPlaceStartButton, 0, 0, 2, all, u"乙地", {}, 0, false},
        {"destination by menu in mode 2", 2, 2, 0, kCmdPlaceDestination, 0, 2, all, u"", {u"丙地"}, -1, false},
        {"start by menu in mode 0", 0, 2, 0, kCmdPlaceStart, 0, kStayedOpen, all, u"丙地", {}, -1, false},
        {"no row chosen", 0, -1, kPlaceDestinationButton, 0, 0, kStayedOpen, all, u"", {}, -1, false},
        {"the menu hint has no command", 0, 0, kPlaceMenuHintButton, 0, 0, kStayedOpen, all, u"", {}, -1, false},
        {"remove", 0, 0, kPlaceRemoveButton, 0, 0, kStayedOpen, {u"*乙地", u"丙地"}, u"", {}, -1, false},
        {"remove by menu", 0, 2, 0, kCmdPlaceRemove, 0, kStayedOpen, {u"甲地|別名", u"*乙地"}, u"", {}, -1, false},
        {"show in mode 0", 0, 2, kPlaceShowButton, 0, 0, 1, all, u"", {}, -1, true},
        {"show by menu in mode 0", 0, 2, 0, kCmdPlaceShow, 0, 1, all, u"", {}, -1, true},
        {"no show in mode 1", 1, 2, kPlaceShowButton, 0, 0, kStayedOpen, all, u"", {}, -1, false},
        {"make home", 0, 2, 0, kCmdPlaceMakeHome, 0, kStayedOpen, {u"甲地|別名", u"乙地", u"*丙地"}, u"", {}, -1, false},
        {"make home without a row", 0, -1, 0, kCmdPlaceMakeHome, 0, kStayedOpen, all, u"", {}, -1, false},
        {"delete all answered No", 0, -1, 0, kCmdPlaceRemoveAll, IDNO, kStayedOpen, all, u"", {}, -1, false},
        {"delete all answered Yes", 0, -1, 0, kCmdPlaceRemoveAll, IDYES, kStayedOpen, {}, u"", {}, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Places, route, recent list and messages are all put back before each case, so the cases
        // do not depend on their order.
        KeepThreePlaces();
        app->m_routes.Clear();
        while (app->m_recent.Count() > 0) app->m_recent.RemoveAt(0);
        g_posted.clear();
        // An answer is queued only for the cases that ask a question, since an unused one could be
        // taken by a later box.
        platform::ScriptMessageBoxAnswers(c.answer != 0 ? std::vector<int>{c.answer} : std::vector<int>{});
        PlacesContext context = Context();
        int rowsAfter = -1;
        const INT_PTR result = RunMyPoi(context, c.mode, {[&](HWND dialog) {
            EXPECT_EQ(Rows(dialog), 3);
            if (c.row >= 0) TapRow(dialog, c.row);
            if (c.button != 0) TapControl(dialog, c.button);
            if (c.menuCommand != 0) HoldAndChoose(dialog, c.row, c.menuCommand);
            // Counted inside the script because the list no longer exists once the dialog has
            // ended.
            rowsAfter = Rows(dialog);
        }});
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(StoredPlaces(), c.stored);
        EXPECT_EQ(rowsAfter, static_cast<int>(c.stored.size())) << "the list shows the file";
        EXPECT_EQ(std::u16string(app->m_routes.StartChosen() ? app->m_routes.Start().name : u""), c.start);
        EXPECT_EQ(Destinations(), c.destinations);
        // Choosing a start or a destination also records the place in the recent list, as kind 2
        // and under the name without its note. The other commands must leave that list empty.
        const bool routePoint = !c.start.empty() || !c.destinations.empty();
        ASSERT_EQ(app->m_recent.Count(), routePoint ? 1 : 0);
        if (routePoint) {
            EXPECT_EQ(app->m_recent.At(0)->kind, 2);
            EXPECT_EQ(std::u16string(app->m_recent.At(0)->name), c.start.empty() ? c.destinations[0] : c.start);
        }
        std::vector<UINT> posted;
        for (const Posted& p : g_posted) posted.push_back(p.message);
        std::vector<UINT> expected;
        if (c.routePosted >= 0) expected.push_back(WM_ROUTE_POINTS_CHANGED);
        if (c.shown) expected.push_back(WM_SHOW_POINT);
        // Fatal on a mismatch, because the lines below read the first message and it has to exist.
        ASSERT_EQ(posted, expected);
        if (c.routePosted >= 0) {
            EXPECT_EQ(g_posted[0].wParam, WPARAM(c.routePosted));
        }
        if (c.shown) {
            // The point of 丙地, the row tapped in both show cases.
            EXPECT_EQ(g_posted[0].wParam, WPARAM(121520000));
            EXPECT_EQ(g_posted[0].lParam, LPARAM(25060000));
        }
        // Showing a place is the one command that sets the flag to 0; in all other cases it keeps
        // the 1 from Context.
        EXPECT_EQ(context.changed, c.shown ? 0 : 1);
    }
}

TEST_F(PlacesDialogsTest, MyPoiMenuGreysWhatNeedsARowOrTheMap) {
    KeepThreePlaces();
    struct Case {
        int mode;
        int row;
        std::vector<UINT> greyed;
    };
    // Without a row, five commands are grey, while making a home and deleting all stay available.
    // With a row, only showing is grey, and only in mode 1.
    const std::vector<Case> cases = {
        {0, -1, {kCmdPlaceShow, kCmdPlaceEdit, kCmdPlaceRemove, kCmdPlaceDestination, kCmdPlaceStart}},
        {0, 1, {}},
        {1, 1, {kCmdPlaceShow}},
        {2, -1, {kCmdPlaceShow, kCmdPlaceEdit, kCmdPlaceRemove, kCmdPlaceDestination, kCmdPlaceStart}},
    };
    for (const Case& c : cases) {
        // Gives each case its own number: mode 1 with row 1 is 11, mode 2 without a row is 19.
        SCOPED_TRACE(c.mode * 10 + c.row);
        // Clears the recorded menus, so the single call expected below belongs to this case.
        platform::ResetDialogSeams();
        PlacesContext context = Context();
        RunMyPoi(context, c.mode, {[&](HWND dialog) {
            if (c.row >= 0) TapRow(dialog, c.row);
            HoldAndChoose(dialog, c.row, 0);
        }});
        ASSERT_EQ(platform::PopupMenuCalls().size(), 1u);
        std::vector<UINT> greyed;
        for (const auto& item : platform::PopupMenuCalls()[0].items) {
            if (item.grayed) greyed.push_back(item.id);
        }
        // The comparison also fixes the order, since the greyed items are collected from the top
        // of the menu down.
        EXPECT_EQ(greyed, c.greyed);
    }
}

TEST_F(PlacesDialogsTest, MyPoiListAndItsPlaceEditorRoundTripThroughTheStore) {
    OpenCategoryMap();
    KeepPlaces({Place(u"甲地", 121500000, 25040000, 43), Place(u"乙地", 121510000, 25050000, 47)});
    PlacesContext context = Context();
    context.map = &categoryMap;
    // Longer than the editor keeps: of these 70 characters, 62 come back in the row and in the
    // file.
    const std::u16string typed(70, u'名');
    // The first script drives the list and the other three the editors, in the order the list
    // script opens them. Each HoldAndChoose for the edit command returns only after its editor has
    // closed.
    const INT_PTR result = RunMyPoi(context, 0, {
        [&](HWND list) {
            TapRow(list, 0);
            HoldAndChoose(list, 0, kCmdPlaceEdit);
            // The editor has been closed by now, so this checks that the list was refreshed and
            // not just the file.
            EXPECT_EQ(RowText(list, 0), typed.substr(0, 62));
            // A category the editor does not offer (table 47 is not in the map) stays.
            TapRow(list, 1);
            HoldAndChoose(list, 1, kCmdPlaceEdit);
            // A cancelled edit changes nothing.
            HoldAndChoose(list, 1, kCmdPlaceEdit);
        },
        [&](HWND editor) {
            // Of the tables from 40 up, the nameless 42 and the disabled 44 are left out. Category
            // 43 is therefore item 2, which the next check expects.
            EXPECT_EQ(ComboItems(editor, 1008), (std::vector<std::u16string>{u"餐廳", u"景點", u"我的地點"}));
            EXPECT_EQ(SendDlgItemMessageW(editor, 1008, CB_GETCURSEL, 0, 0), 2);
            EXPECT_EQ(FieldText(editor, 1051), u"121.500000");
            EXPECT_EQ(FieldText(editor, 1013), u"25.040000");
            EXPECT_EQ(GetFocus(), GetDlgItem(editor, 1052));
            // The whole name is selected: typing replaces it.
            platform::InjectText(typed.c_str());
            SetFocus(GetDlgItem(editor, 1055));
            platform::InjectText(u"備註");
            // Item 1 is table 41, the category read back from the file at the end.
            ChooseComboItem(editor, 1008, 1);
            // This control turns on the approach alert, which was 0 in the new entry and must be 1
            // in the file.
            TapControl(editor, 1076);
            TapControl(editor, platform::kDoneButtonId);
        },
        [&](HWND editor) {
            // Nothing is selected, yet closing with Done must not write that as a category: the
            // file still has to say 47 afterwards.
            EXPECT_EQ(SendDlgItemMessageW(editor, 1008, CB_GETCURSEL, 0, 0), CB_ERR);
            TapControl(editor, platform::kDoneButtonId);
        },
        [&](HWND editor) {
            SetFocus(GetDlgItem(editor, 1052));
            platform::InjectText(u"不要");
            // Control 1054 closes the editor without keeping the typed name.
            TapControl(editor, 1054);
        },
    });
    EXPECT_EQ(result, kStayedOpen);
    // Read back through a fresh store, so the checks see the file and not the list's memory.
    MyPoiStore file;
    file.SetPath(app->m_myPoi.Path());
    ASSERT_EQ(file.Load(), 2);
    const MyPoiEntry& edited = file.At(0)->entry;
    EXPECT_EQ(std::u16string(edited.name), typed.substr(0, 62));
    EXPECT_EQ(std::u16string(edited.note), u"備註");
    EXPECT_EQ(edited.category, 41);
    EXPECT_EQ(edited.approachAlert, 1);
    EXPECT_EQ(edited.x, 121500000);
    const MyPoiEntry& kept = file.At(1)->entry;
    EXPECT_EQ(std::u16string(kept.name), u"乙地");
    EXPECT_EQ(kept.category, 47);
}

TEST_F(PlacesDialogsTest, MyPoiFilterIconsViewAndSort) {
    OpenCategoryMap();
    // 甲地 43, the home place 乙地 41, 丙地 in the nameless table 42, 丁地 in a table the map lacks.
    KeepPlaces({Place(u"甲地", 121500000, 25040000, 43), Place(u"乙地", 121510000, 25050000, 41, 1),
                Place(u"丙地", 121520000, 25060000, 42), Place(u"丁地", 121530000, 25070000, 47)});
    PlacesContext context = Context();
    context.map = &categoryMap;
    RegistryKey registry;
    RunMyPoi(context, 0, {[&](HWND dialog) {
        // The filter stops at the map's tables and skips the nameless and the disabled ones.
        EXPECT_EQ(ComboItems(dialog, kPlaceCategoryFilter), (std::vector<std::u16string>{u"全部", u"餐廳", u"景點", u"我的地點"}));
        EXPECT_EQ(ComboItems(dialog, kPlaceViewCombo), (std::vector<std::u16string>{u"圖示", u"清單"}));
        // A failed ASSERT leaves only this script. The message posted after it still ends the
        // dialog, so the test does not hang.
        ASSERT_EQ(Rows(dialog), 4);
        // The home place shows the home icon; category 43 icon 8.
        EXPECT_EQ(RowIcon(dialog, 0), 8);
        // The home mark wins over the category here: this place has category 41 but shows icon 0.
        // The next two rows have categories 42 and 47, which still get icons although the filter
        // does not offer them.
        EXPECT_EQ(RowIcon(dialog, 1), 0);
        EXPECT_EQ(RowIcon(dialog, 2), 7);
        EXPECT_EQ(RowIcon(dialog, 3), 12);
        // Item 0 stands for all places, so the categories start at 1 and item 2 is table 41, where
        // only 乙地 belongs.
        ChooseComboItem(dialog, kPlaceCategoryFilter, 2);
        ASSERT_EQ(Rows(dialog), 1);
        EXPECT_EQ(RowText(dialog, 0), u"乙地");
        ChooseComboItem(dialog, kPlaceCategoryFilter, 1);
        EXPECT_EQ(Rows(dialog), 0) << "no place has this category";
        // Back to all places, so that the sort below has four rows to order.
        ChooseComboItem(dialog, kPlaceCategoryFilter, 0);
        EXPECT_EQ(Rows(dialog), 4);
        // The list view: written to the registry and applied.
        ChooseComboItem(dialog, kPlaceViewCombo, 1);
        EXPECT_EQ(GetWindowLongW(GetDlgItem(dialog, kPlaceList), GWL_STYLE) & LVS_TYPEMASK, LVS_REPORT);
        // A tap on the first column's header sorts by category, on the second by name.
        RECT list{};
        GetWindowRect(GetDlgItem(dialog, kPlaceList), &list);
        // Twenty pixels in and four down lands on the header of the first column, which is there
        // only in the report view chosen above.
        platform::InjectTap(list.left + 20, list.top + 4);
        platform::PumpMessages();
        // By category the rows run 41, 42, 43, 47, so 乙地 moves from the second row to the first
        // and 丁地 stays last.
        EXPECT_EQ(RowText(dialog, 0), u"乙地");
        EXPECT_EQ(RowText(dialog, 3), u"丁地");
    }});
    EXPECT_EQ(ReadRegDword(registry, kInitKeyPath, u"MyPOIViewType"), 1u);
    // The next opening starts in the list view.
    RunMyPoi(context, 0, {[&](HWND dialog) {
        EXPECT_EQ(GetWindowLongW(GetDlgItem(dialog, kPlaceList), GWL_STYLE) & LVS_TYPEMASK, LVS_REPORT);
        EXPECT_EQ(SendDlgItemMessageW(dialog, kPlaceViewCombo, CB_GETCURSEL, 0, 0), 1);
    }});
}

TEST_F(PlacesDialogsTest, CategoryComboSelectsOnlyWhatTheMapOffers) {
    OpenCategoryMap();
    struct Case {
        int category;
        int item;   // CB_ERR: nothing selected
    };
    // The item number is a position in the offered list, not the category less 40: 43 is item 2
    // because 42 is skipped. Table 3 is named and enabled but still not offered, and 255 lies
    // beyond the map's 45 tables.
    const Case cases[] = {{40, 0}, {41, 1}, {43, 2}, {42, CB_ERR}, {44, CB_ERR}, {47, CB_ERR}, {3, CB_ERR}, {255, CB_ERR}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        MyPoiEntry place = Place(u"地點", 121500000, 25040000, static_cast<BYTE>(c.category));
        const INT_PTR result = RunScripted([&] { return static_cast<INT_PTR>(RunPlaceEditDialog(main, &categoryMap, place)); },
                                           {[&](HWND editor) {
                                               EXPECT_EQ(SendDlgItemMessageW(editor, 1008, CB_GETCURSEL, 0, 0), c.item);
                                               TapControl(editor, 1054);
                                           }});
        // Leaving by control 1054 gives 2.
        EXPECT_EQ(result, 2);
    }
    // Without a map the list is empty and selects nothing.
    MyPoiEntry place = Place(u"地點", 121500000, 25040000, 43);
    RunScripted([&] { return static_cast<INT_PTR>(RunPlaceEditDialog(main, nullptr, place)); },
                {[&](HWND editor) {
                    EXPECT_EQ(SendDlgItemMessageW(editor, 1008, CB_GETCOUNT, 0, 0), 0);
                    TapControl(editor, platform::kDoneButtonId);
                }});
    // Done was tapped with an empty combo, and the place keeps the category it came with.
    EXPECT_EQ(place.category, 43);
}

TEST_F(PlacesDialogsTest, MakingAPlaceHomeThatTheFileNoLongerHoldsKeepsTheOldHome) {
    KeepThreePlaces();
    PlacesContext context = Context();
    RunMyPoi(context, 0, {[&](HWND dialog) {
        // Another writer cuts the file behind the list's back: the last place is gone.
        MyPoiStore other;
        other.SetPath(app->m_myPoi.Path());
        other.Load();
        other.Remove(*other.At(2));
        TapRow(dialog, 2);
        // The chosen row now has no record behind it. The command has to find that out before it
        // clears the old home mark, or no place would be home at all.
        HoldAndChoose(dialog, 2, kCmdPlaceMakeHome);
        EXPECT_EQ(Rows(dialog), 2) << "the list shows the file again";
    }});
    // The star on 乙地 shows that the old home survived.
    EXPECT_EQ(StoredPlaces(), (std::vector<std::u16string>{u"甲地|別名", u"*乙地"}));
}

TEST_F(PlacesDialogsTest, MyPoiListDoesNotOpenWithoutAStoreOrAMap) {
    // The dialog is called directly, without a script: it must give 2 before any window opens.
    // Each of the two contexts lacks just one of the needed parts.
    PlacesContext context = Context();
    context.myPoi = nullptr;
    EXPECT_EQ(RunMyPoiDialog(main, context, 0), 2);
    context = Context();
    context.map = nullptr;
    EXPECT_EQ(RunMyPoiDialog(main, context, 0), 2);
}

// ---- The recent destinations ------------------------------------------------------------------

TEST_F(PlacesDialogsTest, RecentDestinationsCommands) {
    // One button and the state expected after it. The file and the list in memory are kept apart
    // because some commands change only the latter.
    struct Case {
        const char* name;
        int mode;
        int row;      // rows are newest first
        int button;
        INT_PTR result;
        std::vector<std::u16string> file;     // "<kind>:<name>", oldest first
        std::vector<std::u16string> memory;   // the list in memory, the same way
        std::u16string start;
        std::vector<std::u16string> destinations;
        int routePosted;
        std::vector<std::u16string> stored;   // My POI
    };
    const std::vector<std::u16string> before = {u"1:舊地", u"2:中地", u"3:新地|別名"};
    // Choosing a place for the route sets its kind to 0 in memory, and copying it to My POI sets
    // it to 3; the file keeps the old kind in both cases. Removing is the command that changes
    // both. A route choice ends the dialog with 1 in either mode, but only mode 1 posts it.
    const std::vector<Case> cases = {
        {"Done ends with 1", 1, -1, platform::kDoneButtonId, 1, before, before, u"", {}, -1, {}},
        {"destination in mode 1", 1, 0, kRecentDestinationButton, 1, before, {u"1:舊地", u"2:中地", u"0:新地|別名"}, u"",
         {u"新地"}, 1, {}},
        {"start in mode 1", 1, 2, kRecentStartButton, 1, before, {u"0:舊地", u"2:中地", u"3:新地|別名"}, u"舊地", {}, 0, {}},
        {"destination in mode 0", 0, 1, kRecentDestinationButton, 1, before, {u"1:舊地", u"0:中地", u"3:新地|別名"}, u"",
         {u"中地"}, -1, {}},
        {"no row chosen", 1, -1, kRecentDestinationButton, kStayedOpen, before, before, u"", {}, -1, {}},
        {"remove", 1, 2, kRecentRemoveButton, kStayedOpen, {u"2:中地", u"3:新地|別名"}, {u"2:中地", u"3:新地|別名"}, u"",
         {}, -1, {}},
        {"to My POI", 1, 2, kRecentToMyPoiButton, kStayedOpen, before, {u"3:舊地", u"2:中地", u"3:新地|別名"}, u"", {}, -1,
         {u"舊地"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (app->m_recent.Count() > 0) app->m_recent.RemoveAt(0);
        // Added oldest first, so row 0 is 新地 and row 2 is 舊地.
        app->m_recent.Add(1, u"舊地", 121500000, 25040000);
        app->m_recent.Add(2, u"中地", 121510000, 25050000);
        app->m_recent.Add(3, u"新地|別名", 121520000, 25060000);
        app->m_routes.Clear();
        // Empties My POI, so a place found there later was put there by this case.
        KeepPlaces({});
        g_posted.clear();
        PlacesContext context = Context();
        const INT_PTR result = RunRecent(context, c.mode, {[&](HWND dialog) {
            ASSERT_EQ(Rows(dialog), 3);
            EXPECT_EQ(RowText(dialog, 0), u"新地|別名") << "the newest first";
            // The icon follows the kind, counted from a base: 新地 has kind 3 and so shows the base
            // plus 3.
            EXPECT_EQ(RowIcon(dialog, 0), RecentDestinationsDialog::kFirstKindIcon + 3);
            if (c.row >= 0) TapRow(dialog, c.row);
            TapControl(dialog, c.button);
            if (c.button == kRecentToMyPoiButton) {
                // Row 2 is 舊地, which had kind 1. Its icon has to change at once, while the dialog
                // is still open.
                EXPECT_EQ(RowIcon(dialog, 2), RecentDestinationsDialog::kFirstKindIcon + 3);
            }
            if (c.button == kRecentRemoveButton) {
                EXPECT_EQ(Rows(dialog), 2);
            }
        }});
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(RecentFile(), c.file) << "kinds change in memory only";
        std::vector<std::u16string> memory;
        for (int i = 0; i < app->m_recent.Count(); ++i) {
            memory.push_back(std::u16string(1, char16_t(u'0' + app->m_recent.At(i)->kind)) + u":" + app->m_recent.At(i)->name);
        }
        EXPECT_EQ(memory, c.memory);
        EXPECT_EQ(std::u16string(app->m_routes.StartChosen() ? app->m_routes.Start().name : u""), c.start);
        EXPECT_EQ(Destinations(), c.destinations);
        ASSERT_EQ(g_posted.size(), c.routePosted >= 0 ? 1u : 0u);
        if (c.routePosted >= 0) {
            EXPECT_EQ(g_posted[0].message, WM_ROUTE_POINTS_CHANGED);
            EXPECT_EQ(g_posted[0].wParam, WPARAM(c.routePosted));
        }
        EXPECT_EQ(StoredPlaces(), c.stored);
        if (!c.stored.empty()) {
            // The application's own store must know the new place too, not just the file that
            // StoredPlaces reads.
            EXPECT_EQ(app->m_myPoi.Count(), 1);
            EXPECT_EQ(app->m_myPoi.At(0)->entry.category, MyPoiStore::kDefaultCategory);
            EXPECT_EQ(app->m_myPoi.At(0)->entry.x, 121500000);
        }
    }
}

TEST_F(PlacesDialogsTest, RecentListRemovesTheChosenRowWhereTwoShareAPoint) {
    // A file with two records at one point (the list itself never writes such a file).
    app->m_recent.Add(2, u"前", 121500000, 25040000);
    app->m_recent.Add(2, u"後", 121510000, 25050000);
    app->m_recent.Save();
    std::vector<char> bytes = testsupport::ReadBytes(root.HostPath("Program Files/TarvomaQ37/rntaims"));
    // A header of 32 bytes and two records of 76. The byte copy below relies on this layout, so
    // the test stops if it differs.
    ASSERT_EQ(bytes.size(), 32u + 2 * 76u);
    // The second record moves onto the first one's point.
    std::copy(bytes.begin() + 32 + 68, bytes.begin() + 32 + 76, bytes.begin() + 32 + 76 + 68);
    testsupport::WriteText(root.HostPath("Program Files/TarvomaQ37/rntaims"), std::string(bytes.begin(), bytes.end()));
    // The list in memory still has two different points, so it has to read the altered file before
    // the dialog opens.
    ASSERT_EQ(app->m_recent.Load(), 1);
    PlacesContext context = Context();
    RunRecent(context, 1, {[&](HWND dialog) {
        // Row 0 is the newest record, 後. A removal that looked for the point alone would meet 前
        // first and delete the wrong one.
        TapRow(dialog, 0);
        TapControl(dialog, kRecentRemoveButton);
    }});
    EXPECT_EQ(RecentFile(), (std::vector<std::u16string>{u"2:前"}));
}

// ---- Pictures on every screen shape -----------------------------------------------------------

TEST(PlacesDialogsPicturesTest, EveryDialogFitsEveryShape) {
    // Each shape gets a complete program of its own, built and taken down within one turn of the
    // loop, so nothing carries over from one screen size to the next.
    for (const testsupport::Shape& shape : testsupport::kShapes) {
        SCOPED_TRACE(shape.name);
        testsupport::ProgramScreens program(shape);
        ASSERT_TRUE(program.Ready());
        NaviApp& app = program.App();
        const std::string prefix = std::string(shape.name) + "-";
        // A mixed list for the pictures: a home place, a name with a note, and several categories,
        // so that different icons and text lengths appear.
        const std::vector<MyPoiEntry> places = {
            Place(u"我家", 121500000, 25040000, 43, 1), Place(u"公司|辦公室", 121510000, 25050000, 43),
            Place(u"加油站", 121520000, 25060000, 1), Place(u"測速照相", 121530000, 25070000, 45),
            Place(u"休息站", 121540000, 25080000, 40)};
        for (const MyPoiEntry& place : places) app.m_myPoi.Append(&place);
        app.m_myPoi.Load();
        app.m_recent.Add(0, u"MOB-忠孝東路", 121500000, 25040000);
        app.m_recent.Add(1, u"臺北車站", 121510000, 25050000);
        app.m_recent.Add(2, u"目的地", 121520000, 25060000);
        app.m_recent.Add(3, u"我家", 121530000, 25070000);
        int shots = 0;
        // The hook runs as the dialog starts, takes its pictures and closes it by command. No
        // stylus is needed, since only the layout matters here.
        platform::SetModalStartHook([&](HWND window, platform::ModalKind) {
            const LONG title = testsupport::TitleBoxBottom(window, false);
            testsupport::ExpectFits(window, prefix + "my-poi", title);
            testsupport::Shoot(prefix + "my-poi-icons");
            // The selection and its notification are sent separately, as in ChooseComboItem, to
            // switch from icons to the list.
            SendDlgItemMessageW(window, kPlaceViewCombo, CB_SETCURSEL, 1, 0);
            SendMessageW(window, WM_COMMAND, MAKEWPARAM(kPlaceViewCombo, CBN_SELCHANGE), 0);
            testsupport::Shoot(prefix + "my-poi-list");
            shots += 2;
            SendMessageW(window, WM_COMMAND, IDOK, 0);
        });
        app.OpenMyPoi(0);
        // A copy, so the editor does not work on the store's own entry. Entry 1 is the place with
        // a note.
        MyPoiEntry edited = app.m_myPoi.At(1)->entry;
        platform::SetModalStartHook([&](HWND window, platform::ModalKind) {
            testsupport::ExpectFits(window, prefix + "place-edit", testsupport::TitleBoxBottom(window, false));
            testsupport::Shoot(prefix + "place-edit");
            ++shots;
            SendMessageW(window, WM_COMMAND, 1054, 0);
        });
        RunPlaceEditDialog(program.Window(), app.m_map.get(), edited);
        platform::SetModalStartHook([&](HWND window, platform::ModalKind) {
            testsupport::ExpectFits(window, prefix + "recent", testsupport::TitleBoxBottom(window, false));
            testsupport::Shoot(prefix + "recent");
            ++shots;
            SendMessageW(window, WM_COMMAND, IDOK, 0);
        });
        app.OpenRecent();
        // The hook refers to variables of this turn of the loop, so it is removed before they go
        // out of scope.
        platform::SetModalStartHook({});
        // Two pictures of the places list, one of the editor and one of the recent list. A dialog
        // that did not open would leave the count short.
        EXPECT_EQ(shots, 4);
    }
}

}  // namespace

namespace {

TEST_F(PlacesDialogsTest, ACloseInsideTheMessageOfAStartOffTheRoadsEndsTheRecentDestinations) {
    // The row tapped is 舊地, the only recent entry. The run must come back normally although its
    // owner window and the lists behind it are gone.
    CloseInsideTheStartMessage(true, kRecentStartButton);
}

TEST_F(PlacesDialogsTest, ACloseInsideTheMessageOfAStartOffTheRoadsEndsMyPoi) {
    // The same close from the other dialog, where the start comes from the place store instead of
    // the recent list.
    CloseInsideTheStartMessage(false, kPlaceStartButton);
}

}  // namespace
