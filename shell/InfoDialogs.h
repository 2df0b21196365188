#pragma once
// Three full-screen dialogs of the main window's menu: the about box, the map legend (how the
// current zoom level draws each road layer, and each POI table's icon) and the map information
// (the open map's header data and layers).

#include <functional>

#include "settings/RegistryKey.h"
#include "shell/ControlWrappers.h"
#include "shell/WindowBase.h"
#include "windows.h"

class MapDatabase;
class ViewState;
struct RoadClassStyle;

inline constexpr int kAboutTemplate = 104;
inline constexpr int kMapLegendTemplate = 201;
inline constexpr int kMapInfoTemplate = 197;
inline constexpr int kLegendKindCombo = 1005;
inline constexpr int kLegendList = 1006;
inline constexpr int kMapInfoLines = 1006;

// What the three share: initialised, painted and ended with 1 by the Done button.
class InfoDialogBase : public WindowBase {
public:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    virtual void OnInitDialog() = 0;
    virtual void Paint() = 0;
    // Every other message; FALSE when not handled.
    virtual LRESULT OnMessage(HWND /*window*/, UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) { return FALSE; }

    HWND m_dialog = nullptr;
};

class AboutDialog : public InfoDialogBase {
public:
    INT_PTR Show(HWND owner);

private:
    void OnInitDialog() override;
    void Paint() override;
};

class MapLegendDialog : public InfoDialogBase {
public:
    static constexpr int kRoadRowHeight = 20;
    static constexpr int kPoiRowHeight = 28;

    MapLegendDialog(MapDatabase* map, const ViewState* view) : m_map(map), m_view(view) {}
    // 0 without showing anything when the map or the view is missing.
    INT_PTR Show(HWND owner);

private:
    void OnInitDialog() override;
    void Paint() override;
    LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void FillList();
    void DrawRow(const DRAWITEMSTRUCT& item);
    bool ShowsRoads() const;

    MapDatabase* m_map;
    const ViewState* m_view;
    RegistryKey m_registry;
    ListViewWrapper m_list;
    HBITMAP m_poiIcons = nullptr;
};

// The two road lines of a legend row from (x, y) to (x + 30, y): the casing and then the inner
// line; a width of 0 draws nothing, 255 a dashed one-pixel line.
void DrawLegendRoad(HDC dc, const RoadClassStyle& road, int x, int y);

class MapInfoDialog : public InfoDialogBase {
public:
    // The longest line: "Center:  " and a centre name of 128 characters.
    static constexpr size_t kLineChars = 160;

    // 2 without showing anything when the path or the map is missing.
    INT_PTR Show(HWND owner, const WCHAR* path, MapDatabase* map);

    // Hands every line the list shows for the map to `add`, in order.
    static void ForEachLine(MapDatabase& map, const std::function<void(const WCHAR*)>& add);

private:
    void OnInitDialog() override;
    void Paint() override;

    MapDatabase* m_map = nullptr;
    const WCHAR* m_path = nullptr;
};

// A map coordinate (millionths of a degree) as degrees with six decimals.
void FormatMapCoordinate(LONG value, WCHAR* out, size_t capacity);
// The part of a path after its last backslash (the whole path without one).
const WCHAR* PathFileName(const WCHAR* path);
