// Device contexts, object selection, state, regions and clipping.

#include <algorithm>
#include <cstring>

#include "gdi/DeviceContext.h"

using namespace platform::gdi;

namespace {

// The type depends only on how many rectangles are stored, so lists must hold no empty ones: a
// single empty rectangle would be reported as SIMPLEREGION instead of NULLREGION.
int RegionType(const std::vector<RECT>& rects) {
    if (rects.empty()) return NULLREGION;
    return rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Accepts corners in either order, so (30, 5, 10, 20) becomes {10, 5, 30, 20}. Equal coordinates
// still give an empty rectangle, which callers have to filter out.
RECT Normalized(int left, int top, int right, int bottom) {
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// An unlimited clip, for operations that cut from "everything".
constexpr RECT kEverything{-(1 << 28), -(1 << 28), 1 << 28, 1 << 28};

// Intersects each rectangle of one list with each of the other. If both lists are disjoint, the
// result is too, because two pieces can overlap only where rectangles of the same input list do.
// An empty list on either side gives an empty result.
std::vector<RECT> IntersectLists(const std::vector<RECT>& a, const std::vector<RECT>& b) {
    std::vector<RECT> result;
    for (const RECT& x : a)
        for (const RECT& y : b) {
            RECT inside;
            if (IntersectRects(x, y, inside)) result.push_back(inside);
        }
    return result;
}

// Takes the list over by value, so callers can move it in. The rectangles are stored as given and
// should already be disjoint and non-empty.
HRGN MakeRegion(std::vector<RECT> rects) {
    auto region = std::make_unique<Region>();
    region->rects = std::move(rects);
    return static_cast<HRGN>(InsertObject(std::move(region)));
}

// Logical rectangle of a DC to its device coordinates (relative to the DC's origin).
RECT LogicalToDevice(const DeviceContext& dc, int left, int top, int right, int bottom) {
    // surfaceOrigin is left out on purpose, unlike in DeviceContext::Offset, because the stored
    // clip is relative to the DC's origin. With viewport x 10 and window x 4, a logical left of 20
    // becomes 26. The origins are applied once, here, so moving them later does not shift a clip
    // that is already stored.
    const int dx = dc.state.viewportOrg.x - dc.state.windowOrg.x;
    const int dy = dc.state.viewportOrg.y - dc.state.windowOrg.y;
    RECT r = Normalized(left, top, right, bottom);
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// Reports the area that can really be painted, not just the stored clip. Call it after
// ClipChanged, so that ClipRects does not answer from the list built for the old clip.
int ClipResult(DeviceContext& dc) { return RegionType(dc.ClipRects()); }

}  // namespace

HDC CreateCompatibleDC(HDC reference) {
    GdiLock lock(GdiMutex());
    // The reference DC is only checked for validity. Nothing is copied from it, so the new DC
    // starts on the stock bitmap whatever the reference paints on.
    if (reference && !LookupDC(reference)) return nullptr;
    auto dc = std::make_unique<DeviceContext>();
    dc->InitDefaults();
    return reinterpret_cast<HDC>(InsertObject(std::move(dc)));
}

BOOL DeleteDC(HDC handle) {
    GdiLock lock(GdiMutex());
    DeviceContext* dc = LookupDC(handle);
    // Surface DCs belong to the window manager's painting and cannot be deleted through this call.
    if (!dc || dc->surface) return FALSE;
    DestroyObject(dc->handle);
    return TRUE;
}

int SaveDC(HDC handle) {
    GdiLock lock(GdiMutex());
    DeviceContext* dc = LookupDC(handle);
    // Zero is the failure value for a bad handle; otherwise the result is the level that Save
    // reports.
    return dc ? dc->Save() : 0;
}

BOOL RestoreDC(HDC handle, int level) {
    GdiLock lock(GdiMutex());
    DeviceContext* dc = LookupDC(handle);
    return dc && dc->Restore(level) ? TRUE : FALSE;
}

int GetDeviceCaps(HDC handle, int index) {
    GdiLock lock(GdiMutex());
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return 0;
    const Bitmap* bitmap = dc->Target();
    switch (index) {
        case LOGPIXELSX:
        case LOGPIXELSY: return 96;
        case BITSPIXEL: return bitmap ? bitmap->bitsPerPixel : 24;
        case PLANES: return 1;
        // The resolution is the size of the bitmap currently selected, so it changes when another
        // bitmap is selected. A fresh memory DC reports 1 by 1.
        case HORZRES: return bitmap ? bitmap->width : 0;
        case VERTRES: return bitmap ? bitmap->height : 0;
        case NUMCOLORS: return -1;
        default: return 0;
    }
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    GdiLock lock(GdiMutex());
    DeviceContext* dc = LookupDC(handle);
    GdiObject* selected = LookupObject(object);
    if (!dc || !selected) return nullptr;
    // Regions are not kept in DcState like pens or brushes: SelectClipRgn copies the rectangles
    // and takes no reference. It locks GdiMutex again, which works only because that mutex is
    // recursive.
    if (selected->Kind() == ObjectKind::Region) {
        // Selecting a region sets the clip and returns the region type, as the platform does.
        return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(SelectClipRgn(handle, static_cast<HRGN>(object))));
    }
    return dc->Select(selected);
}

// Hands back the handle of the object in use without adding a reference, so the caller gains no
// ownership. Types other than the four listed give null.
HGDIOBJ GetCurrentObject(HDC handle, UINT type) {
    GdiLock lock(GdiMutex());
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return nullptr;
    GdiObject* object = nullptr;
    switch (type) {
        case OBJ_PEN: object = dc->state.pen; break;
        case OBJ_BRUSH: object = dc->state.brush; break;
        case OBJ_FONT: object = dc->state.font; break;
        case OBJ_BITMAP: object = dc->state.bitmap; break;
        default: break;
    }
    return object ? object->handle : nullptr;
}

BOOL DeleteObject(HGDIOBJ handle) {
    GdiLock lock(GdiMutex());
    GdiObject* object = LookupObject(handle);
    // Device contexts have to go through DeleteDC, which also checks for surface DCs.
    if (!object || object->Kind() == ObjectKind::DeviceContext) return FALSE;
    // Stock objects are shared by the whole process through cached raw pointers. Deleting one
    // reports success but leaves it in place.
    if (object->stock) return TRUE;
    if (object->references > 0) {
        // Still selected somewhere: it goes when the last device context lets go of it, so no
        // DC is ever left drawing with a destroyed object.
        object->deletePending = true;
        // From here on LookupObject hides the object, so the handle is already dead to callers and
        // a second DeleteObject returns FALSE, while DCs go on using their pointers.
        // ReleaseReference does the actual destruction.
        return TRUE;
    }
    DestroyObject(handle);
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ handle) {
    GdiLock lock(GdiMutex());
    GdiObject* object = LookupObject(handle);
    if (!object) return 0;
    switch (object->Kind()) {
        case ObjectKind::Bitmap: return OBJ_BITMAP;
        case ObjectKind::Pen: return OBJ_PEN;
        case ObjectKind::Brush: return OBJ_BRUSH;
        case ObjectKind::Font: return OBJ_FONT;
        case ObjectKind::Region: return OBJ_REGION;
        // Only the surface flag tells the two sorts of DC apart; both share one object kind.
        case ObjectKind::DeviceContext: return static_cast<DeviceContext*>(object)->surface ? OBJ_DC : OBJ_MEMDC;
    }
    return 0;
}

int GetObjectW(HGDIOBJ handle, int size, LPVOID buffer) {
    GdiLock lock(GdiMutex());
    GdiObject* object = LookupObject(handle);
    if (!object) return 0;
    // Shared ending for each record type. Without a buffer it returns the size needed; otherwise
    // it copies as much as fits and returns that count. A size of 8 for a 16-byte LOGPEN copies
    // the first 8 bytes and returns 8, and a zero or negative size copies nothing and returns 0.
    auto give = [&](const void* record, int recordSize) {
        if (!buffer) return recordSize;
        const int copied = std::min(size, recordSize);
        if (copied <= 0) return 0;
        std::memcpy(buffer, record, size_t(copied));
        return copied;
    };
    switch (object->Kind()) {
        case ObjectKind::Bitmap: {
            const auto* bitmap = static_cast<Bitmap*>(object);
            BITMAP record{};
            record.bmWidth = bitmap->width;
            record.bmHeight = bitmap->height;
            record.bmWidthBytes = bitmap->stride;
            record.bmPlanes = 1;
            record.bmBitsPixel = WORD(bitmap->bitsPerPixel);
            // The pixel pointer is given out only for DIB sections; for other bitmaps the field
            // stays null even though they have storage.
            record.bmBits = bitmap->dibSection ? bitmap->bits : nullptr;
            return give(&record, sizeof(record));
        }
        case ObjectKind::Font:
            return give(&static_cast<Font*>(object)->logFont, sizeof(LOGFONTW));
        case ObjectKind::Pen: {
            const auto* pen = static_cast<Pen*>(object);
            // The pen width travels in the x member of a POINT; y is unused and set to 0.
            LOGPEN record{UINT(pen->style), {pen->width, 0}, pen->color};
            return give(&record, sizeof(record));
        }
        case ObjectKind::Brush: {
            const auto* brush = static_cast<Brush*>(object);
            LOGBRUSH record{UINT(brush->style), brush->color, 0};
            return give(&record, sizeof(record));
        }
        default:
            return 0;
    }
}

HGDIOBJ GetStockObject(int index) {
    GdiObject* object = nullptr;
    // Stock indexes share one number range: brushes are 0 to 5 and pens 6 to 8. Whatever is left
    // goes to StockFont, which returns null for indexes it does not know, so a bad index ends as a
    // null handle.
    if (index >= WHITE_BRUSH && index <= NULL_BRUSH)
        object = StockBrush(index);
    else if (index >= WHITE_PEN && index <= NULL_PEN)
        object = StockPen(index);
    else
        object = StockFont(index);
    return object ? object->handle : nullptr;
}

// ---- Origins, colours, modes -------------------------------------------------------------

namespace {

// The three origins of a DC's state, set and read alike.
BOOL SetOrigin(HDC handle, POINT DcState::*origin, int x, int y, LPPOINT previous) {
    GdiLock lock(GdiMutex());
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return FALSE;
    // The old origin has to be copied out before the next line overwrites it. The caller may pass
    // null when it does not need the value.
    if (previous) *previous = dc->state.*origin;
    dc->state.*origin = {x, y};
    return TRUE;
}

BOOL GetOrigin(HDC handle, POINT DcState::*origin, LPPOINT value) {
    GdiLock lock(GdiMutex());
    DeviceContext* dc = LookupDC(handle);
    // Unlike SetOrigin, where the pointer is optional, reading needs somewhere to put the result,
    // so a null pointer is a failure.
    if (!dc || !value) return FALSE;
    *value = dc->state.*origin;
    return TRUE;
}

}  // namespace

BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous) {
    return SetOrigin(dc, &DcState::viewportOrg, x, y, previous);
}
BOOL GetViewportOrgEx(HDC dc, LPPOINT origin) { return GetOrigin(dc, &DcState::viewportOrg, origin); }
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous) {
    return SetOrigin(dc, &DcState::windowOrg, x, y, previous);
}
BOOL GetWindowOrgEx(HDC dc, LPPOINT origin) { return GetOrigin(dc, &DcState::windowOrg, origin); }
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT previous) {
    return SetOrigin(dc, &DcState::brushOrg, x, y, previous);
}

namespace {

// Common body of the setters that return the old value. `field` maps a DcState to a reference to
// one member, so the same slot is read and then written under one lock. `failure` is returned for
// a bad handle and should be a value the field cannot hold.
template <class T, class Field>
T SwapField(HDC handle, T value, T failure, Field field) {
    GdiLock lock(GdiMutex());
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return failure;
    T& slot = field(dc->state);
    const T previous = slot;
    slot = value;
    return previous;
}

// Read-only partner of SwapField: the accessor returns a copy, and `failure` stands in when the
// handle is not a DC.
template <class T, class Field>
T ReadField(HDC handle, T failure, Field field) {
    GdiLock lock(GdiMutex());
    DeviceContext* dc = LookupDC(handle);
    return dc ? field(dc->state) : failure;
}

}  // namespace

COLORREF SetTextColor(HDC dc, COLORREF color) {
    // The mask drops the top byte, so 0xFF123456 is stored as 0x123456. It also keeps CLR_INVALID
    // (0xFFFFFFFF) out of the state, so that return value can only mean failure.
    return SwapField<COLORREF>(dc, color & 0xFFFFFF, CLR_INVALID, [](DcState& s) -> COLORREF& { return s.textColor; });
}
COLORREF GetTextColor(HDC dc) {
    return ReadField<COLORREF>(dc, CLR_INVALID, [](DcState& s) { return s.textColor; });
}
COLORREF SetBkColor(HDC dc, COLORREF color) {
    return SwapField<COLORREF>(dc, color & 0xFFFFFF, CLR_INVALID, [](DcState& s) -> COLORREF& { return s.bkColor; });
}
COLORREF GetBkColor(HDC dc) {
    return ReadField<COLORREF>(dc, CLR_INVALID, [](DcState& s) { return s.bkColor; });
}
int SetBkMode(HDC dc, int mode) {
    // Rejecting other modes keeps the state to values the painting code tests for. Both valid
    // modes are non-zero, so a result of 0 is unambiguous.
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return SwapField<int>(dc, mode, 0, [](DcState& s) -> int& { return s.bkMode; });
}
int GetBkMode(HDC dc) {
    return ReadField<int>(dc, 0, [](DcState& s) { return s.bkMode; });
}
int SetROP2(HDC dc, int mode) {
    // The valid modes run without gaps from 1 to 16, so a range check is enough. Zero has to stay
    // out of the state: it means failure here, and PenInk and BrushInk take it as "use the DC's
    // mode".
    if (mode < R2_BLACK || mode > R2_WHITE) return 0;
    return SwapField<int>(dc, mode, 0, [](DcState& s) -> int& { return s.rop2; });
}
int GetROP2(HDC dc) {
    return ReadField<int>(dc, 0, [](DcState& s) { return s.rop2; });
}

// ---- Regions ---------------------------------------------------------------------------------

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    GdiLock lock(GdiMutex());
    std::vector<RECT> rects;
    const RECT r = Normalized(left, top, right, bottom);
    // An empty rectangle becomes an empty list, the form in which RegionType and the clip code
    // recognise an empty region.
    if (!IsEmptyRect(r)) rects.push_back(r);
    return MakeRegion(std::move(rects));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    if (!rect) return nullptr;
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

// Builds the result in a separate list and stores it only at the end, so the destination may also
// be one of the sources, and an unknown mode leaves it unchanged. The destination must already
// exist as a region. Each mode keeps the rectangles disjoint.
int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode) {
    GdiLock lock(GdiMutex());
    Region* out = LookupRegion(destination);
    Region* a = LookupRegion(source1);
    // A copy ignores source2, so callers may pass null for it; pointing b at a lets the shared
    // null check pass.
    Region* b = mode == RGN_COPY ? a : LookupRegion(source2);
    if (!out || !a || !b) return ERROR;
    std::vector<RECT> result;
    switch (mode) {
        case RGN_COPY: result = a->rects; break;
        case RGN_AND: result = IntersectLists(a->rects, b->rects); break;
        case RGN_OR:
            result = a->rects;
            // Only the parts of r not yet covered are added. Appending r whole would break
            // disjointness wherever the regions overlap.
            for (const RECT& r : b->rects) AddDisjoint(result, r);
            break;
        case RGN_DIFF:
            result = a->rects;
            for (const RECT& r : b->rects) SubtractRect(result, r);
            break;
        case RGN_XOR: {
            // Exclusive-or is (a minus b) plus (b minus a). For spans 0 to 10 and 5 to 15 this
            // leaves 0 to 5 and 10 to 15. The halves cannot overlap, so they are simply joined.
            result = a->rects;
            for (const RECT& r : b->rects) SubtractRect(result, r);
            std::vector<RECT> other = b->rects;
            for (const RECT& r : a->rects) SubtractRect(other, r);
            result.insert(result.end(), other.begin(), other.end());
            break;
        }
        default: return ERROR;
    }
    out->rects = std::move(result);
    return RegionType(out->rects);
}

int GetRgnBox(HRGN handle, LPRECT box) {
    GdiLock lock(GdiMutex());
    Region* region = LookupRegion(handle);
    if (!region || !box) return ERROR;
    *box = {0, 0, 0, 0};
    for (size_t i = 0; i < region->rects.size(); ++i) {
        const RECT& r = region->rects[i];
        // The first rectangle replaces the zero box. Merging it with min and max would pull the
        // point (0, 0) into the result, so a region {5, 5, 10, 10} would report a box starting at
        // 0.
        if (i == 0) {
            *box = r;
            continue;
        }
        box->left = std::min(box->left, r.left);
        box->top = std::min(box->top, r.top);
        box->right = std::max(box->right, r.right);
        box->bottom = std::max(box->bottom, r.bottom);
    }
    return RegionType(region->rects);
}

BOOL PtInRegion(HRGN handle, int x, int y) {
    GdiLock lock(GdiMutex());
    Region* region = LookupRegion(handle);
    if (!region) return FALSE;
    // Right and bottom edges are exclusive: {0, 0, 10, 10} contains (9, 9) but not (10, 9). This
    // way a point on the border between two adjoining rectangles belongs to just one of them.
    for (const RECT& r : region->rects)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return TRUE;
    return FALSE;
}

int SelectClipRgn(HDC handle, HRGN regionHandle) {
    GdiLock lock(GdiMutex());
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return ERROR;
    // A null region removes the clip, while an empty region sets a clip that lets nothing through.
    // The two differ only in hasClip, since the list is empty in both cases.
    if (!regionHandle) {
        dc->state.hasClip = false;
        dc->state.clip.clear();
    } else {
        Region* region = LookupRegion(regionHandle);
        if (!region) return ERROR;
        dc->state.hasClip = true;
        // The rectangles are copied, so the caller may change or delete the region afterwards.
        // They are taken as device coordinates; the DC's origins are not applied.
        dc->state.clip = region->rects;
    }
    dc->ClipChanged();
    return ClipResult(*dc);
}

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
    GdiLock lock(GdiMutex());
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return ERROR;
    const RECT r = LogicalToDevice(*dc, left, top, right, bottom);
    // With no clip set, everything is allowed and the rectangle itself becomes the clip. The empty
    // list must not go through IntersectLists here, as the result would be empty too.
    if (!dc->state.hasClip) {
        dc->state.hasClip = true;
        dc->state.clip.clear();
        if (!IsEmptyRect(r)) dc->state.clip.push_back(r);
    } else {
        dc->state.clip = IntersectLists(dc->state.clip, {r});
    }
    dc->ClipChanged();
    return ClipResult(*dc);
}

int ExcludeClipRect(HDC handle, int left, int top, int right, int bottom) {
    GdiLock lock(GdiMutex());
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return ERROR;
    if (!dc->state.hasClip) {
        dc->state.hasClip = true;
        // Subtraction needs something to cut from, so a DC without a clip first gets one rectangle
        // reaching 2^28 in each direction. It is wider than any bitmap, and ClipRects still limits
        // painting to the target.
        dc->state.clip = {kEverything};
    }
    SubtractRect(dc->state.clip, LogicalToDevice(*dc, left, top, right, bottom));
    dc->ClipChanged();
    return ClipResult(*dc);
}

int GetClipBox(HDC handle, LPRECT box) {
    GdiLock lock(GdiMutex());
    DeviceContext* dc = LookupDC(handle);
    if (!dc || !box) return ERROR;
    const RECT bounds = dc->ClipBounds();
    // ClipBounds is in target coordinates and callers expect logical ones, so the whole offset,
    // surfaceOrigin included, is taken off again. A left edge of 110 with an offset of 100 is
    // reported as 10.
    const POINT offset = dc->Offset();
    *box = {bounds.left - offset.x, bounds.top - offset.y, bounds.right - offset.x, bounds.bottom - offset.y};
    return ClipResult(*dc);
}
