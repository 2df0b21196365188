// The application object's display side beyond the map frame: the preview a dialog borrows,
// the owner-drawn controls, what lies under a point of the map, the tap-and-hold menu and the
// info balloon's text.

#include <iterator>

#include "aygshell.h"
#include "display/DrawHelpers.h"
#include "display/GdiObjects.h"
#include "display/StyleProfile.h"
#include "display/TextFields.h"
#include "display/ViewState.h"
#include "engine/MapDatabase.h"
#include "engine/SearchResult.h"
#include "guidance/ManeuverCodes.h"
#include "settings/DistanceText.h"
#include "shell/NaviApp.h"
#include "shell/ResourceLibrary.h"
#include "settings/RegistryAccess.h"
#include "wstr.h"

namespace {

// The popup shown is this menu resource's first submenu, not the menu itself.
constexpr UINT kTapAndHoldMenu = 220;
// DrawImageButton compares the control's id with this one; a control with any other id gets the
// second picture.
constexpr int kImageButtonId = 1000;
constexpr UINT kImageButtonPicture = 176;
constexpr UINT kSecondImageButtonPicture = 177;

// Appends `part` and CR LF while the text stays inside `capacity` characters (terminator
// included); nothing of a part that does not fit whole.
void AppendLine(WCHAR* text, size_t capacity, const WCHAR* part) {
    const size_t used = WStrLen(text);
    const size_t length = WStrLen(part);
    // The sum counts the terminator: with a capacity of 10 and 4 characters in the text, a part of
    // 5 still goes in (4 + 5 + 1 = 10) and one of 6 is dropped. An empty part adds no blank line.
    if (length == 0 || used + length + 1 > capacity) {
        return;
    }
    WStrCat(text, capacity, part);
    AppendCrLf(text, capacity);
}

// Each "|"-separated part of the name on a line of its own, while the text is shorter than
// `limit` characters.
void AppendNameParts(WCHAR* text, size_t capacity, size_t limit, const WCHAR* name) {
    // Stops at the first empty field, so "A||B" gives only the line "A".
    for (int n = 0;; ++n) {
        WCHAR part[128] = {};
        // The array starts zeroed and one character is held back, so the part stays terminated; a
        // field longer than 127 characters is cut.
        GetField(name, u'|', n, part, std::size(part) - 1);
        if (part[0] == 0 || WStrLen(text) >= limit) {
            return;
        }
        AppendLine(text, capacity, part);
    }
}

}  // namespace

// ---- What lies under a point -----------------------------------------------------------------

int NaviApp::PickRadiusPixels() const {
    // The radius follows the level's first POI style: nibble 2 gives 7 pixels, 3 gives 13, and any
    // other value, or no view or style, gives 4. ObjectAtPoint uses it in pixels and
    // FavouriteTextAt converts it to metres.
    const LevelStyle* style = m_view ? m_view->CurrentLevelStyle() : nullptr;
    const int nibble = style != nullptr ? StyleNibble(style->poiStyles[0]) : 0;
    return nibble == 2 ? 7 : nibble == 3 ? 13 : 4;
}

int NaviApp::ObjectAtPoint(int x, int y, SearchResult* result) {
    if (!m_map || result == nullptr) {
        return 0;
    }
    // Searches within the pick radius, so a tap beside an object can still find it; IdentifyAt
    // passes a radius of 0.
    return m_map->Identify(x, y, result, PickRadiusPixels(), 7, 1) != 0 ? 1 : 0;
}

int NaviApp::IdentifyAt(int x, int y, SearchResult* result) {
    if (!m_map || result == nullptr) {
        return 0;
    }
    return m_map->Identify(x, y, result, 0, 7, 0) != 0 ? 1 : 0;
}

int NaviApp::FavouriteTextAt(int x, int y, WCHAR* buffer, int capacity) {
    // The buffer must already hold a terminated string, because the name parts are appended to it;
    // DescribePointAt empties it before the call.
    if (m_myPoi.Count() == 0 || !m_view || buffer == nullptr || capacity <= 0) {
        return 0;
    }
    const POINT at = ScreenToMap(POINT{x, y});
    // The places are searched in map coordinates, so the pixel radius is turned into metres at the
    // current scale and a tap stays equally tolerant at every zoom level.
    const MyPoiSlot* place =
        m_myPoi.FindNear(at.x, at.y, m_view->PixelsToMetres(PickRadiusPixels()), MyPoiStore::kAnyCategory, 0);
    if (place == nullptr) {
        return 0;
    }
    WCHAR name[65] = {};
    WStrCopyN(name, std::size(name), place->entry.name, 64);
    AppendNameParts(buffer, static_cast<size_t>(capacity), static_cast<size_t>(capacity), name);
    return 1;
}

int NaviApp::DescribePointAt(int x, int y, WCHAR* buffer, int capacity) {
    if (buffer == nullptr || capacity <= 0) {
        return 0;
    }
    // Emptied before any lookup: the helpers below append, and the caller gets an empty text when
    // nothing is found.
    buffer[0] = 0;
    // The user's own places come first; a map object under the same point is then neither looked
    // up nor flashed.
    if (FavouriteTextAt(x, y, buffer, capacity)) {
        return 1;
    }
    SearchResult found{};
    if (ObjectAtPoint(x, y, &found) == 0) {
        return 0;
    }
    const size_t room = static_cast<size_t>(capacity);
    if (found.kind == 1) {
        SearchResult record{};
        // The road's record replaces the names and the county and town numbers from the search,
        // which the place line below uses. When it cannot be read, the values found by the search
        // stay.
        if (m_map->LineInfo(found.key, &record)) {
            WStrCopy(found.name, std::size(found.name), record.name);
            WStrCopy(found.secondName, std::size(found.secondName), record.secondName);
            found.county = record.county;
            found.town = record.town;
        }
        m_renderer.FlashRoadsByName(found.key, m_backBuffer);
        const WCHAR* county = m_map->CountyName(found.county);
        const WCHAR* town = m_map->TownName(found.county, found.town);
        WCHAR place[64] = {};
        JoinNames(county, town, place, std::size(place));
        // Ten characters are held back for the line break and what follows: a buffer of 64 takes
        // at most 54 characters of the place. A buffer of 10 or fewer gets no place line.
        if (room > 10) {
            WStrCopyN(buffer, room, place, room - 10);
            AppendCrLf(buffer, room);
        }
        // For a road the order is place, second name, then the parts of the name, which are
        // appended after the branches for every kind.
        AppendLine(buffer, room, found.secondName);
    } else if (found.kind == 2) {
        SearchResult record{};
        if (m_map->AreaInfo(found.key, &record)) {
            WStrCopy(found.name, std::size(found.name), record.name);
        }
        // Areas are flashed by their display index, while the record above is read by key.
        m_renderer.FlashArea(found.displayIndex, m_backBuffer);
    } else {
        m_renderer.RefreshWindow();
    }
    AppendNameParts(buffer, room, room, found.name);
    return buffer[0] != 0 ? 1 : 0;
}

// ---- Tap and hold ----------------------------------------------------------------------------

int NaviApp::TapAndHold() {
    // SHRecognizeGesture waits while the stylus is down and decides between a tap and a hold.
    // SHRG_RETURNCMD makes it report the hold as its return value, so the caller opens the menu
    // itself.
    SHRGINFO gesture{};
    gesture.cbSize = sizeof(gesture);
    gesture.hwndClient = m_mainWindow;
    gesture.ptDown = m_stylusDown;
    gesture.dwFlags = SHRG_RETURNCMD;
    return SHRecognizeGesture(&gesture) == GN_CONTEXTMENU ? 1 : 0;
}

void NaviApp::ShowContextMenu(HWND window, int x, int y) {
    HMENU menu = LoadResMenu(kTapAndHoldMenu);
    if (menu == nullptr) {
        return;
    }
    // The menu opens where the stylus is: its point is in the window's client coordinates.
    POINT at{x, y};
    ClientToScreen(window, &at);
    // The popup belongs to the loaded menu, so the single DestroyMenu below frees both. The chosen
    // command reaches the window as WM_COMMAND, since no flag asks for it as a return value.
    HMENU popup = GetSubMenu(menu, 0);
    if (popup != nullptr) {
        TrackPopupMenuEx(popup, TPM_LEFTALIGN, at.x, at.y, window, nullptr);
    }
    DestroyMenu(menu);
}

// ---- Balloon ---------------------------------------------------------------------------------

void NaviApp::ShowInfoBalloon(int x, int y, const WCHAR* text, int repaint) {
    // A text shows the balloon, null hides it; x and y matter only when showing.
    if (text != nullptr) {
        // The stored text may itself be passed to show the balloon again; copying it onto itself
        // is skipped.
        if (text != m_balloonText) {
            WStrCopyN(m_balloonText, std::size(m_balloonText), text, std::size(m_balloonText) - 1);
        }
        m_balloonAnchor = POINT{x, y};
        m_balloonShown = true;
        m_balloon.SetText(m_balloonText);
        m_balloon.ShowAt(m_mainWindow, x, y);
        return;
    }
    // Stays set until the hiding is complete, including the painting that UpdateWindow triggers
    // before it returns.
    m_balloonBusy = 1;
    m_balloonShown = false;
    m_balloon.RestoreBackground(m_mainWindow);
    m_balloon.MoveTo(0, 0, 0, 0);
    if (repaint) {
        InvalidateRect(m_mainWindow, nullptr, FALSE);
        UpdateWindow(m_mainWindow);
    }
    m_balloonBusy = 0;
}

void NaviApp::ShowInfoBalloonAt(int x, int y) {
    m_balloonText[0] = 0;
    // The description goes into a local buffer first, so the stored text changes only when there
    // is something to show. With nothing under the point, the balloon is hidden and the map
    // repainted.
    WCHAR text[kBalloonChars] = {};
    if (DescribePointAt(x, y, text, kBalloonChars)) {
        ShowInfoBalloon(x, y, text, 0);
    } else {
        ShowInfoBalloon(0, 0, nullptr, 1);
    }
}

// ---- Preview ---------------------------------------------------------------------------------

void NaviApp::EnterPreviewMode(int width, int height, LONG x, LONG y) {
    if (!m_view) {
        return;
    }
    // The view is saved only when coming from another mode. Entering again while in the preview
    // must not save the preview's position as a mode's view, because LeavePreviewMode restores
    // from what is stored.
    if (m_runMode != kRunPreview) {
        SaveView(m_runMode);
    }
    m_runMode = kRunPreview;
    SetColourTable(0);
    SetCenter(x, y);
    m_previewMarker = POINT{x, y};
    m_view->SetScreenSize(width, height);
    // The engine gets the same size as the view, with the centre point in the middle of the
    // preview.
    if (m_map) {
        m_map->SetScreen(ScreenSetup{width, height, width / 2, height / 2});
    }
    // The hit areas are larger than the drawn buttons to make them easier to tap. At a width of
    // 200, zoom out reacts from column 170 to 200 but is drawn from 177 to 197.
    m_zoomOutHit = RECT{width - 30, 0, width, 40};
    m_zoom.m_zoomOutRect = RECT{width - 23, 3, width - 3, 30};
    m_zoomInHit = RECT{width - 30, height - 30, width, height};
    m_zoom.m_zoomInRect = RECT{width - 23, height - 23, width - 3, height};
    // The slider and its bar get empty rectangles; the preview has only the two buttons that
    // PaintPreviewFrame draws.
    m_zoom.m_sliderRect = RECT{};
    m_zoom.m_barRect = RECT{};
    m_zoom.m_horizontal = 0;
    m_autoZoomAllowed = 1;
    ShowInfoBalloon(0, 0, nullptr, 0);
}

void NaviApp::LeavePreviewMode(int notify) {
    if (m_runMode != kRunPreview) {
        return;
    }
    // The mode to return to is the one stored in the registry, not the one in which the preview
    // was entered.
    const DWORD stored = ReadRegDword(m_registry, kInitKeyPath, u"InitRunMode");
    m_runMode = static_cast<BYTE>(stored);
    if (stored == kRunNavigationView) {
        LayoutChildWindows();
        SelectMapStyle();
    } else if (stored == kRunMapView) {
        SelectMapStyle();
        LayoutChildWindows();
        LayoutZoomControl();
    } else {
        // For any other stored value the run mode is already changed, but layout, style and
        // position stay as they are.
        return;
    }
    const bool nav = stored == kRunNavigationView;
    // Scale and centre come from the values of the restored mode, so the two views keep separate
    // positions.
    SetViewAndSave(static_cast<int>(ReadRegDword(m_registry, kInitKeyPath, nav ? u"NavViewScale" : u"MapViewScale")),
                   static_cast<LONG>(ReadRegDword(m_registry, kInitKeyPath, nav ? u"NavViewGisX" : u"MapViewGisX")),
                   static_cast<LONG>(ReadRegDword(m_registry, kInitKeyPath, nav ? u"NavViewGisY" : u"MapViewGisY")),
                   notify);
}

void NaviApp::PaintPreviewFrame(HDC target) {
    if (!m_view || m_view->Table() == nullptr) {
        return;
    }
    // Without a composed map only the buttons are drawn over what the target already holds.
    if (m_renderer.m_composite) {
        const BitmapDc source(target, m_renderer.m_composite.Get());
        BitBlt(target, 0, 0, m_view->ScreenWidth(), m_view->ScreenHeight(), source.Dc(), 0, 0, SRCCOPY);
    }
    // The first flag is already set one level below the maximum, the second only at the minimum
    // itself.
    m_zoom.DrawButtons(target, m_view->Level() >= m_view->MaximumLevel() - 1, m_view->Level() == m_view->MinimumLevel());
}

void NaviApp::BlitBackBuffer(HDC dc, const RECT& rect) {
    if (m_backBuffer == nullptr) {
        return;
    }
    const BitmapDc memory(dc, m_backBuffer);
    // The frame is composed in the back buffer and reaches the screen in one copy, which avoids
    // flicker. The outline is drawn afterwards, straight onto the target.
    PaintPreviewFrame(memory.Dc());
    BitBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, memory.Dc(), 0, 0, SRCCOPY);
    DrawRectOutline(dc, rect, 1, RGB(0, 0, 0));
}

void NaviApp::RenderLayers(int level) {
    // Level 2 redraws the base map and then composes it; level 1 only composes again over the
    // existing base map; other levels do nothing. The engine's viewport must be brought up to date
    // before the base map is drawn.
    if (level == 2) {
        ShowInfoBalloon(0, 0, nullptr, 0);
        m_balloonState = kBalloonIdle;
        SyncEngineViewport();
        m_renderer.DrawBaseMap();
    }
    if (level == 1 || level == 2) {
        m_renderer.ComposeMap(0, 0);
    }
}

// ---- Owner-draw -------------------------------------------------------------------------------

void NaviApp::DrawImageButton(const DRAWITEMSTRUCT* item) {
    if (item == nullptr) {
        return;
    }
    RECT area = item->rcItem;
    // The background follows the view mode: 0 and 1 get a dark blue-green, 2 light grey, higher
    // values white. Only the first brush is created here and needs an owner; stock brushes are not
    // deleted.
    if (m_navViewMode <= 1) {
        const OwnedBrush fill(CreateSolidBrush(RGB(0, 64, 85)));
        FillRect(item->hDC, &area, fill.Get());
    } else {
        FillRect(item->hDC, &area,
                 static_cast<HBRUSH>(GetStockObject(m_navViewMode == 2 ? LTGRAY_BRUSH : WHITE_BRUSH)));
    }
    const OwnedBitmap picture(
        LoadExeBitmap(item->CtlID == static_cast<UINT>(kImageButtonId) ? kImageButtonPicture : kSecondImageButtonPicture));
    if (!picture) {
        return;
    }
    BITMAP size{};
    GetObjectW(picture.Get(), sizeof(size), &size);
    // The picture holds two faces side by side, normal on the left and pressed on the right. A
    // bitmap 64 pixels wide gives a button of 32, and the pressed face is copied from column 32.
    const int half = size.bmWidth / 2;
    const BitmapDc memory(item->hDC, picture.Get());
    BitBlt(item->hDC, area.left, area.top, half, size.bmHeight, memory.Dc(),
           (item->itemState & ODS_SELECTED) != 0 ? half : 0, 0, SRCCOPY);
}

void NaviApp::DrawItineraryRow(const DRAWITEMSTRUCT* item) {
    // Rows marked for a rebuild point into the manoeuvres of a route that is gone.
    if (item == nullptr || !m_routes.HasRoute() || !m_instructions || m_instructions->m_rebuild != 0) {
        return;
    }
    const InstructionList& list = *m_instructions;
    // The list begins at the current instruction: with Current() at 3, item 0 shows row 3. A
    // negative Current() counts as 0.
    const int entry = static_cast<int>(item->itemID) + (list.Current() >= 0 ? list.Current() : 0);
    const RouteInstruction* row = list.Row(entry);
    // Items past the last row and stop rows are left undrawn.
    if (row == nullptr || row->kind == kStopRow) {
        return;
    }
    m_renderer.DrawRouteListRow(item->hDC, item->rcItem, *row);
}
