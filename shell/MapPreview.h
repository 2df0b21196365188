#pragma once
// The small map a dialog shows of a place: it lends the application object's one map view to a
// rectangle of the dialog (preview mode), centred on the place with its marker, pans by
// dragging and zooms with two buttons; a tap-and-hold offers to keep the point as a place or to
// make it the start or a destination.

#include "engine/SearchResult.h"
#include "windows.h"

class NaviApp;

class MapPreview {
public:
    static constexpr UINT kPreviewMenu = 220;
    static constexpr UINT kCmdFavourite = 42006;
    static constexpr UINT kCmdStart = 42035;
    static constexpr UINT kCmdDestination = 42036;

    MapPreview() = default;
    virtual ~MapPreview() = default;

    // `rect` in the dialog's client coordinates, or null for the screen shape's rectangle.
    void Attach(HWND dialog, const SearchResult* place, const RECT* rect);
    void Redraw();
    int HitTest(int x, int y) const;
    void Paint(HWND dialog);
    void OnStylusDown(HWND dialog, int x, int y, int menuAllowed);
    void OnStylusUp(HWND dialog, int x, int y);
    void OnStylusMove(HWND dialog, int x, int y);
    void AddFavouriteAtPoint(HWND dialog);
    void SetRouteEndAtPoint(HWND dialog, int destination);

    // The default rectangle of each screen shape.
    static RECT DefaultRect(int screenShape);

    NaviApp* m_app = nullptr;
    BYTE m_pressed = 0;
    BYTE m_dragState = 0;  // 0 idle, 1 pressed on the map, 2 panning
    POINT m_down{};
    POINT m_current{};
    POINT m_panOffset{};
    RECT m_rect{};  // origin x, y and width, height in left, top, right, bottom

private:
    int Width() const { return m_rect.right; }
    int Height() const { return m_rect.bottom; }
    void RenderAndPaint(HWND dialog);
    void PaintPanned(HWND dialog);
};
