#pragma once
// The objects behind GDI handles (bitmaps, pens, brushes, fonts, regions, device contexts) and
// the one table that hands out their handles. Handles are never reused, so a stale handle fails
// instead of reaching a newer object.

#include <memory>
#include <mutex>
#include <vector>

#include "wingdi.h"
#include "gdi/PixelFormat.h"

namespace platform::gdi {

enum class ObjectKind { Bitmap, Pen, Brush, Font, Region, DeviceContext };

class DeviceContext;

class GdiObject {
public:
    explicit GdiObject(ObjectKind kind) : m_kind(kind) {}
    virtual ~GdiObject() = default;
    ObjectKind Kind() const { return m_kind; }

    HGDIOBJ handle = nullptr;
    bool stock = false;
    // References from device-context states (the current one and saved ones). An object deleted
    // while referenced goes when the last reference does.
    int references = 0;
    bool deletePending = false;

private:
    ObjectKind m_kind;
};

class Bitmap : public GdiObject {
public:
    Bitmap() : GdiObject(ObjectKind::Bitmap) {}
    // Allocates zero-filled pixels; false when the size or depth is not possible.
    bool Allocate(int width, int height, int bitsPerPixel, bool bottomUp);

    BYTE* Row(int y) { return bottomUp ? bits + size_t(height - 1 - y) * stride : bits + size_t(y) * stride; }
    const BYTE* Row(int y) const {
        return bottomUp ? bits + size_t(height - 1 - y) * stride : bits + size_t(y) * stride;
    }
    COLORREF ColorAt(int x, int y) const { return format->toColor(format->get(Row(y), x)); }

    int width = 0;
    int height = 0;
    int bitsPerPixel = 24;
    int stride = 0;   // bytes per row, a multiple of 4
    bool bottomUp = false;
    bool dibSection = false;
    const PixelFormat* format = nullptr;
    BYTE* bits = nullptr;
    std::unique_ptr<BYTE[]> storage;
    DeviceContext* selectedInto = nullptr;
};

class Pen : public GdiObject {
public:
    Pen() : GdiObject(ObjectKind::Pen) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

class Brush : public GdiObject {
public:
    Brush() : GdiObject(ObjectKind::Brush) {}
    // Colour of pattern cell (x, y), x and y already reduced to the pattern; a monochrome
    // pattern takes the text colour for 0 and the background colour for 1.
    COLORREF PatternColor(int x, int y, COLORREF textColor, COLORREF bkColor) const {
        const COLORREF cell = pattern[size_t(y) * patternWidth + x];
        return monoPattern ? (cell ? bkColor : textColor) : cell;
    }
    int style = BS_SOLID;
    COLORREF color = 0;
    int patternWidth = 0;
    int patternHeight = 0;
    bool monoPattern = false;
    std::vector<COLORREF> pattern;   // row-major, top row first
};

class Font : public GdiObject {
public:
    Font() : GdiObject(ObjectKind::Font) {}
    LOGFONTW logFont{};
};

class Region : public GdiObject {
public:
    Region() : GdiObject(ObjectKind::Region) {}
    std::vector<RECT> rects;   // disjoint, non-empty
};

// Every GDI call runs under this lock: drawing may come from more than one thread.
std::recursive_mutex& GdiMutex();
using GdiLock = std::lock_guard<std::recursive_mutex>;

// Registers an object and returns its new handle.
HGDIOBJ InsertObject(std::unique_ptr<GdiObject> object);
// The object behind a handle; null for an unknown or deleted one. The caller holds GdiLock (as
// every GDI call does) for as long as it uses the object.
GdiObject* LookupObject(HGDIOBJ handle);
template <class T>
T* LookupAs(HGDIOBJ handle, ObjectKind kind) {
    GdiObject* object = LookupObject(handle);
    return object && object->Kind() == kind ? static_cast<T*>(object) : nullptr;
}
inline Bitmap* LookupBitmap(HGDIOBJ h) { return LookupAs<Bitmap>(h, ObjectKind::Bitmap); }
inline Pen* LookupPen(HGDIOBJ h) { return LookupAs<Pen>(h, ObjectKind::Pen); }
inline Font* LookupFont(HGDIOBJ h) { return LookupAs<Font>(h, ObjectKind::Font); }
inline Region* LookupRegion(HGDIOBJ h) { return LookupAs<Region>(h, ObjectKind::Region); }
DeviceContext* LookupDC(HDC handle);
// A brush handle, or a system colour given as COLOR_x + 1 (as class backgrounds and FillRect
// accept it).
Brush* LookupBrush(HGDIOBJ handle);

// Removes and destroys the object behind the handle.
void DestroyObject(HGDIOBJ handle);
// Reference counting by device-context states.
void AddReference(GdiObject* object);
void ReleaseReference(GdiObject* object);

Bitmap* StockBitmap();   // the 1x1 bitmap of a fresh memory DC
Pen* StockPen(int index);
Brush* StockBrush(int index);
Font* StockFont(int index);
// System colours: indexes COLOR_SCROLLBAR (0) .. COLOR_GRADIENTINACTIVECAPTION (28); an index
// may carry the flag the device's headers add to them.
inline constexpr int kSysColorCount = 29;
inline constexpr int kSysColorIndexFlag = 0x40000000;
Brush* SysColorBrush(int index);

// Number of live objects that are not stock objects (leak checks in tests).
size_t LiveObjectCount();

// Rectangle helpers shared by clipping and drawing.
bool IntersectRects(const RECT& a, const RECT& b, RECT& out);
inline bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
// Appends the parts of `r` that none of `rects` covers (keeps the list disjoint).
void AddDisjoint(std::vector<RECT>& rects, const RECT& r);
// The parts of `rects` outside `r`.
void SubtractRect(std::vector<RECT>& rects, const RECT& r);

}  // namespace platform::gdi
