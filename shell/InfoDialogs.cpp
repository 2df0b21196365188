/*
 * Shows three dialogs that share one message handler, which stores the window and passes start-up,
 * painting and leftover messages to virtual hooks. The legend fills a list view from the map's
 * layer names, and each row is painted on demand from the current level's road styles or from a
 * strip of icons. The combo box is the only record of which kind is showing, so filling and
 * drawing both ask it. The map information text is produced line by line through a callback,
 * separately from the list box that receives it.
 */
#include "shell/InfoDialogs.h"

#include "display/DrawHelpers.h"
#include "display/StyleProfile.h"
#include "display/TextFields.h"
#include "display/ViewState.h"
#include "engine/MapDatabase.h"
#include "engine/MapRecords.h"
#include "settings/DistanceText.h"
#include "shell/LibraryDialog.h"
#include "shell/MapHeaderText.h"
#include "shell/ResourceLibrary.h"
#include "wstr.h"

namespace {

constexpr int kPoiIconBitmap = 155;   // 24 x 24 icons side by side
constexpr int kPoiIconSize = 24;
constexpr int kLegendListTop = 68;
constexpr size_t kStringChars = 64;
// Layer kinds as the map's section functions take them; the map information lists all three, the
// legend only the first two.
constexpr int kSectionPoi = 0;
constexpr int kSectionLine = 1;
constexpr int kSectionArea = 2;
constexpr int kCountySlots = 32;
constexpr const WCHAR* kSpacer = u"   ";

// The caller owns the pen and must delete it. The dashed pen has width 1 because GDI draws PS_DASH
// only at that width.
HPEN LegendPen(BYTE width, COLORREF colour) {
    if (width == kStyleDashedPen) return CreatePen(PS_DASH, 1, colour);
    return CreatePen(PS_SOLID, width, colour);
}

void DrawLegendLine(HDC dc, BYTE width, COLORREF colour, int x, int y) {
    // CreatePen treats width 0 as one pixel, so an absent line has to be skipped here. LineTo
    // leaves out its end point, so 30 pixels are drawn.
    if (width == 0) return;
    HPEN pen = LegendPen(width, colour);
    HGDIOBJ previous = SelectObject(dc, pen);
    MoveToEx(dc, x, y, nullptr);
    LineTo(dc, x + 30, y);
    SelectObject(dc, previous);
    DeleteObject(pen);
}

// The rectangle is taken by value because DrawTextW wants a writable one. A null text draws as
// empty, which lets rows pass a missing layer name straight through.
void DrawSingleLine(HDC dc, const WCHAR* text, RECT rect) {
    DrawTextW(dc, text != nullptr ? text : u"", -1, &rect, DT_SINGLELINE);
}

}  // namespace

// For example, 25033000 becomes 25.033000. The buffer is emptied before formatting, and a capacity
// of 0 returns before it is touched.
void FormatMapCoordinate(LONG value, WCHAR* out, size_t capacity) {
    if (capacity == 0) return;
    out[0] = 0;
    FormatDoubleWide(static_cast<double>(value) * 0.000001, "%f", out, capacity);
}

// The result points into the given path and lives only as long as it does. "\Maps\City.dat" gives
// "City.dat", a path ending in a backslash gives an empty string, and so does null.
const WCHAR* PathFileName(const WCHAR* path) {
    if (path == nullptr) return u"";
    const WCHAR* slash = WStrRChr(path, u'\\');
    return slash != nullptr ? slash + 1 : path;
}

// The casing must come first: the inner line is drawn along the same row and has to lie on top of
// it.
void DrawLegendRoad(HDC dc, const RoadClassStyle& road, int x, int y) {
    DrawLegendLine(dc, road.casingWidth, road.casingColour, x, y);
    DrawLegendLine(dc, road.innerWidth, road.innerColour, x, y);
}

// ---- Every one ---------------------------------------------------------------------------------

LRESULT InfoDialogBase::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            // Stored before the hook runs, because the hooks find their window and controls
            // through this field.
            m_dialog = window;
            OnInitDialog();
            return TRUE;
        case WM_PAINT:
            Paint();
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                EndDialog(window, 1);
                return TRUE;
            }
            return OnMessage(window, message, wParam, lParam);
        default:
            return OnMessage(window, message, wParam, lParam);
    }
}

// ---- About ------------------------------------------------------------------------------------

INT_PTR AboutDialog::Show(HWND owner) { return RunLibraryDialog(*this, kAboutTemplate, owner); }

void AboutDialog::Paint() {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(m_dialog, &paint);
    LOGFONTW description{};
    GetObjectW(GetStockObject(SYSTEM_FONT), sizeof description, &description);
    // Twelve points in pixels: at 96 dpi, 96 * 12 / 72 = 16. The minus sign asks for that
    // character height rather than the height of the whole cell.
    description.lfHeight = -(GetDeviceCaps(dc, LOGPIXELSY) * 12 / 72);
    description.lfWeight = 800;
    HFONT bold = CreateFontIndirectW(&description);
    HGDIOBJ previous = SelectObject(dc, bold);
    DrawSingleLine(dc, u"Tarvoma!Q37", RECT{60, 12, 240, 37});
    // The font has to leave the device context before it is deleted.
    SelectObject(dc, previous);
    DeleteObject(bold);
    DrawSingleLine(dc, u"V10.2(0829)", RECT{60, 35, 240, 55});
    RECT rule{0, 58, 320, 59};
    FillRect(dc, &rule, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EndPaint(m_dialog, &paint);
}

void AboutDialog::OnInitDialog() { InitDoneDialog(m_dialog); }

// ---- Map legend -------------------------------------------------------------------------------

INT_PTR MapLegendDialog::Show(HWND owner) {
    // The hooks use both pointers without testing them again, so this check is what protects them.
    if (m_map == nullptr || m_view == nullptr) return 0;
    return RunLibraryDialog(*this, kMapLegendTemplate, owner);
}

// Only combo index 1 means POI tables. Before anything is selected CB_GETCURSEL returns -1, which
// counts as roads. The order in which the combo's strings are added must match this.
bool MapLegendDialog::ShowsRoads() const {
    return SendDlgItemMessageW(m_dialog, kLegendKindCombo, CB_GETCURSEL, 0, 0) != 1;
}

void MapLegendDialog::OnInitDialog() {
    HWND bar = InitDoneDialog(m_dialog);
    RECT client{};
    GetClientRect(m_dialog, &client);
    // The list ends above the menu bar, which lies over the dialog's lowest rows.
    client.bottom = VisibleClientBottom(m_dialog, bar);
    m_list.m_hWnd = CreateWindowExW(
        0, u"SysListView32", u"",
        WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_AUTOARRANGE | LVS_OWNERDRAWFIXED |
            LVS_NOCOLUMNHEADER,
        0, kLegendListTop, client.right, client.bottom - kLegendListTop - 2, m_dialog,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kLegendList)), GetResourceInstance(), nullptr);
    // A mask of 0 applies every style given in the last argument.
    SendMessageW(m_list.m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
    SendMessageW(m_list.m_hWnd, CCM_SETVERSION, 0x20C, 0);
    // Report view shows no rows without a column, so one is needed even though its header is
    // hidden.
    m_list.InsertColumn(0, client.right - 15, u"");
    for (UINT id : {40152u, 40245u}) {
        WCHAR text[kStringChars] = {};
        LoadResString(id, text, static_cast<int>(kStringChars));
        SendDlgItemMessageW(m_dialog, kLegendKindCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    // Setting the selection from code sends no CBN_SELCHANGE, so the list is filled explicitly
    // below, after the selection it reads has been made.
    SendDlgItemMessageW(m_dialog, kLegendKindCombo, CB_SETCURSEL, 0, 0);
    m_poiIcons = LoadExeBitmap(kPoiIconBitmap);
    FillList();
}

void MapLegendDialog::FillList() {
    m_list.DeleteAllItems();
    const bool roads = ShowsRoads();
    const int kind = roads ? kSectionLine : kSectionPoi;
    const int count = m_map->SectionCount(kind);
    for (int i = 0; i < count; ++i) {
        // Skipping a disabled table makes the later rows move up: with table 1 disabled, table 2
        // lands in row 1. POI rows therefore cannot use their row number as the table index, and
        // drawing looks the table up by name.
        if (!roads && !m_map->PoiTableEnabled(i)) continue;
        // A layer without a name keeps its row, so the rows stay the layers' indices.
        const WCHAR* name = m_map->SectionName(kind, i);
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = i;
        item.pszText = const_cast<LPWSTR>(name != nullptr ? name : u"");
        // The row keeps the map's own pointer, not a copy, so the name must stay valid while the
        // list shows it. It comes back as itemData when the row is drawn.
        item.lParam = reinterpret_cast<LPARAM>(name);
        SendMessageW(m_list.m_hWnd, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
}

void MapLegendDialog::DrawRow(const DRAWITEMSTRUCT& item) {
    const RECT& row = item.rcItem;
    const auto* name = reinterpret_cast<const WCHAR*>(item.itemData);
    if (ShowsRoads()) {
        const LevelStyle* level = m_view->CurrentLevelStyle();
        // No road layer is skipped when filling, so the row number is the road class index.
        // Without a level or a style for it, the row shows its name alone.
        const RoadClassStyle* road = level != nullptr ? level->Road(static_cast<int>(item.itemID)) : nullptr;
        if (road != nullptr) DrawLegendRoad(item.hDC, *road, row.left + 5, row.top + 8);
        DrawSingleLine(item.hDC, name, RECT{row.left + 40, row.top, row.right, row.bottom});
        return;
    }
    const int table = name != nullptr ? m_map->FindSection(kSectionPoi, name) : -1;
    if (table >= 0 && m_poiIcons != nullptr) {
        HDC memory = CreateCompatibleDC(item.hDC);
        HGDIOBJ previous = SelectObject(memory, m_poiIcons);
        // Each table's icon sits at its index times 24 in the strip, so table 3 is copied from x =
        // 72.
        BitBlt(item.hDC, row.left + 5, row.top + 2, kPoiIconSize, kPoiIconSize, memory, kPoiIconSize * table, 0, SRCCOPY);
        // The bitmap is released from the memory context first; it is shared by all rows and can
        // be selected into only one context at a time.
        SelectObject(memory, previous);
        DeleteDC(memory);
    }
    DrawSingleLine(item.hDC, name, RECT{row.left + 32, row.top, row.right, row.bottom});
}

void MapLegendDialog::Paint() {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(m_dialog, &paint);
    RECT box{};
    GetClientRect(m_dialog, &box);
    WCHAR title[kStringChars] = {};
    WCHAR format[kStringChars] = {};
    LoadResString(40153, title, static_cast<int>(kStringChars));
    LoadResString(40154, format, static_cast<int>(kStringChars));
    WCHAR distance[32] = {};
    FormatDistance(m_registry, static_cast<int>(m_view->MetresPer40Pixels(-1)), distance, 32, true);
    // Room for a format of up to 63 characters plus a distance of up to 31 and the terminator.
    WCHAR second[kStringChars + 32] = {};
    WFormat(second, std::size(second), format, distance);
    DrawTitleBox(dc, box, title, second);
    EndPaint(m_dialog, &paint);
}

LRESULT MapLegendDialog::OnMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_MEASUREITEM: {
            auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            if (measure == nullptr || measure->CtlID != kLegendList) return FALSE;
            measure->itemHeight = ShowsRoads() ? kRoadRowHeight : kPoiRowHeight;
            return TRUE;
        }
        case WM_DRAWITEM: {
            const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (draw == nullptr || draw->CtlID != kLegendList) return FALSE;
            DrawRow(*draw);
            return TRUE;
        }
        case WM_COMMAND:
            // The combo already holds the new choice when this arrives, so refilling is enough to
            // switch kinds.
            if (LOWORD(wParam) == kLegendKindCombo && HIWORD(wParam) == CBN_SELCHANGE) FillList();
            return TRUE;
        case WM_DESTROY:
            if (m_poiIcons != nullptr) DeleteObject(m_poiIcons);
            // Cleared so that the handle cannot be deleted twice; showing the dialog again loads a
            // new bitmap.
            m_poiIcons = nullptr;
            m_list.m_hWnd = nullptr;
            return 0;
        default:
            return FALSE;
    }
}

// ---- Map information --------------------------------------------------------------------------

INT_PTR MapInfoDialog::Show(HWND owner, const WCHAR* path, MapDatabase* map) {
    if (path == nullptr || map == nullptr) return 2;
    // Only the pointer is kept, and painting reads it, so the path must stay valid until the
    // dialog closes.
    m_path = path;
    m_map = map;
    return RunLibraryDialog(*this, kMapInfoTemplate, owner);
}

void MapInfoDialog::ForEachLine(MapDatabase& map, const std::function<void(const WCHAR*)>& add) {
    const MapHeader& header = map.Header();
    // Both buffers are reused for every line, so `add` must copy or consume its text before
    // returning. They are separate because `field` is read while `line` is being written.
    WCHAR line[kLineChars] = {};
    WCHAR field[kLineChars] = {};
    const auto text = [&](const WCHAR* format, const WCHAR* value) {
        WFormat(line, kLineChars, format, value);
        add(line);
    };
    const auto headerText = [&](const WCHAR* format, const auto& stored) {
        CopyHeaderField(stored, field, kLineChars);
        text(format, field);
    };
    const auto pair = [&](const WCHAR* format, LONG x, LONG y) {
        // "-180.000000" takes 11 characters, so 20 leaves room for the terminator.
        WCHAR first[20] = {};
        WCHAR second[20] = {};
        FormatMapCoordinate(x, first, 20);
        FormatMapCoordinate(y, second, 20);
        WFormat(line, kLineChars, format, first, second);
        add(line);
    };
    headerText(u"Map:  %s", header.title);
    add(kSpacer);
    headerText(u"Contents:  %s", header.contents);
    headerText(u"Vender:  %s", header.vendor);
    headerText(u"Date:  %s", header.date);
    headerText(u"Center:  %s", header.originName);
    pair(u"Origin: (%s,%s)", header.originX, header.originY);
    add(kSpacer);
    pair(u"Map Boundary 1: (%s,%s)", header.boundaryX1, header.boundaryY1);
    pair(u"Map Boundary 2: (%s,%s)", header.boundaryX2, header.boundaryY2);
    add(kSpacer);
    add(header.gpsSupport != 0 ? u"GPS Support: Yes" : u"GPS Support: No");
    add(header.routingSupport != 0 ? u"Routing Support: Yes" : u"Routing Support: No");
    add(kSpacer);
    add(u"City Support:");
    for (int i = 0; i < kCountySlots; ++i) {
        // A negative entry is an unused slot. Slots are skipped one by one, so used ones may
        // follow it. A county without a name still gets its indented line.
        if (header.cityDataCounties[i] < 0) continue;
        const WCHAR* county = map.CountyName(header.cityDataCounties[i]);
        text(u"   %s", county != nullptr ? county : u"");
    }
    add(kSpacer);
    add(u"---------------------------------");
    add(u"Layer Information");
    add(kSpacer);
    const struct {
        const WCHAR* heading;
        int kind;
    } kLayerTypes[] = {{u"Layer Type 1", kSectionPoi}, {u"Layer Type 2", kSectionLine}, {u"Layer Type 3", kSectionArea}};
    for (size_t type = 0; type < std::size(kLayerTypes); ++type) {
        // Separates the groups; the first already has a blank line above it.
        if (type > 0) add(kSpacer);
        add(kLayerTypes[type].heading);
        const int count = map.SectionCount(kLayerTypes[type].kind);
        for (int i = 0; i < count; ++i) {
            const WCHAR* name = map.SectionName(kLayerTypes[type].kind, i);
            text(u"  %s,", name != nullptr ? name : u"");
        }
    }
}

void MapInfoDialog::OnInitDialog() {
    InitDoneDialog(m_dialog);
    HWND lines = GetDlgItem(m_dialog, kMapInfoLines);
    const LRESULT count = SendMessageW(lines, LB_GETCOUNT, 0, 0);
    // Always deletes index 0, because the remaining lines move up after each deletion.
    for (LRESULT i = 0; i < count; ++i) SendMessageW(lines, LB_DELETESTRING, 0, 0);
    if (m_map == nullptr) return;
    ForEachLine(*m_map, [lines](const WCHAR* line) {
        SendMessageW(lines, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    });
}

void MapInfoDialog::Paint() {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(m_dialog, &paint);
    RECT box{};
    GetClientRect(m_dialog, &box);
    WCHAR title[kStringChars] = {};
    LoadResString(40151, title, static_cast<int>(kStringChars));
    WCHAR name[kLineChars] = {};
    WFormat(name, kLineChars, u"Name: %s", PathFileName(m_path));
    DrawTitleBox(dc, box, title, name);
    EndPaint(m_dialog, &paint);
}
