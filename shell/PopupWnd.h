#pragma once
// The balloon shown over the map for a tapped place or a named point: a child window of the map
// window with a few lines of text on a lightened copy of the map under it, and a small pointer
// drawn on the map toward the point. Between shows it is a window of size 0 x 0.

#include "display/GdiObjects.h"
#include "display/OffscreenCanvas.h"
#include "shell/WindowBase.h"

// Ids of the program's own pointer bitmaps, 9 x 9 each.
inline constexpr int kBitmapPointerRight = 105;       // a balloon right of its point
inline constexpr int kBitmapPointerLeft = 106;        // a balloon left of its point
inline constexpr int kBitmapPointerLeftMask = 107;
inline constexpr int kBitmapPointerRightMask = 108;

class PopupWnd : public WindowBase {
public:
    static constexpr int kTextCapacity = 512;   // UTF-16 units, terminator included
    static constexpr int kLineChars = 32;       // characters of a line that count

    PopupWnd() = default;
    ~PopupWnd() override;

    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    // The balloon window, or none when one exists already or it cannot be made.
    HWND Create(HINSTANCE instance, HWND parent);
    void Destroy();
    // The picture the map window shows, the balloon's background.
    void SetFrame(HBITMAP frame) { m_frame = frame; }

    // Lines split at CR LF or LF CR; a line counts with its first 32 characters, one of 30 or
    // more is cut to 27 and "..."; empty lines are left out. The text never grows past its
    // buffer.
    void SetText(const WCHAR* text);
    // The text up to its first "|", at most 511 characters.
    void SetTextUntilBar(const WCHAR* text);
    const WCHAR* Text() const { return m_text; }

    // Measures the text and shows the balloon beside the point of the parent's client area:
    // left of it on the right half, right of it on the left half, with the pointer's tip on the
    // point; a balloon that would leave the client area goes without pointer, moved into it.
    void ShowAt(HWND parent, int x, int y);
    void MoveTo(int x, int y, int width, int height);
    void DrawPointer(HWND parent);
    void RestoreBackground(HWND parent);

    HWND Window() const { return m_window; }
    const RECT& PointerRect() const { return m_pointerRect; }
    int TextWidth() const { return m_textWidth; }
    int TextHeight() const { return m_textHeight; }

private:
    void Measure();
    void EraseBackground(HDC dc);
    void Paint();
    void ForwardTap(LPARAM lParam);

    HWND m_window = nullptr;
    RECT m_pointerRect{};
    HBITMAP m_frame = nullptr;
    OffscreenCanvas m_canvas;
    HWND m_parent = nullptr;
    WCHAR m_text[kTextCapacity] = {};
    int m_textWidth = 0;
    int m_textHeight = 0;
    int m_anchorX = 0;
    bool m_leftOfPoint = false;
    OwnedBitmap m_pointerRightImage, m_pointerLeftImage, m_pointerLeftMask, m_pointerRightMask;
    OwnedFont m_font;
    int m_lineLimit = 30;
};
