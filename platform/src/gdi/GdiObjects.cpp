/*
 * Owns the GDI objects in one process-wide handle table and decides how long they live; it also
 * holds the rectangle arithmetic behind regions and clips. InsertObject takes ownership and issues
 * a handle, and the look-up functions turn it back into a pointer. An object deleted while still
 * referenced is only marked: look-ups hide it at once, and ReleaseReference destroys it when the
 * last reference goes. Stock objects are made on first use and stay in the table. One recursive
 * mutex guards all this, but LookupObject, AddReference and ReleaseReference do not lock it
 * themselves, so their callers must hold it.
 */
#include "gdi/GdiObjects.h"

#include <array>
#include <cstring>
#include <new>
#include <unordered_map>

#include "gdi/DeviceContext.h"
#include "winuser.h"

namespace platform::gdi {
namespace {

struct HandleTable {
    std::unordered_map<std::uintptr_t, std::unique_ptr<GdiObject>> objects;
    // The latest look-ups, by the handle's low bits: drawing asks for the same DC, pens and
    // brushes call after call. An entry goes with its object.
    struct Recent {
        std::uintptr_t handle = 0;
        GdiObject* object = nullptr;
    };
    static constexpr std::uintptr_t kRecentSlots = 64;
    std::array<Recent, kRecentSlots> recent{};
    // Handles grow in steps of 4, so dropping two bits puts consecutive handles in consecutive
    // slots: 0x10000 maps to 0, 0x10004 to 1, and 0x10100 to 0 again. Colliding handles just
    // replace each other.
    static size_t Slot(std::uintptr_t handle) { return size_t((handle >> 2) % kRecentSlots); }
    // Starts well above the COLOR_x + 1 values that stand for system colour brushes; steps of 4
    // keep handles apart from anything that uses the low bits.
    std::uintptr_t next = 0x10000;
    size_t stockCount = 0;
};

HandleTable& Table() {
    // Never destroyed: device contexts still open at exit release their objects through it.
    static HandleTable* table = new HandleTable;
    return *table;
}

template <class T>
T* MakeStock(std::unique_ptr<T> object) {
    object->stock = true;
    // The raw pointer is taken before the move empties `object`. It stays usable because the table
    // keeps the object and DeleteObject leaves stock objects alone.
    T* raw = object.get();
    InsertObject(std::move(object));
    ++Table().stockCount;
    return raw;
}


}  // namespace

// Recursive because locked calls nest: CreateCompatibleDC, for example, holds the lock while
// InsertObject takes it again. A plain mutex would deadlock there.
std::recursive_mutex& GdiMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

bool Bitmap::Allocate(int w, int h, int bpp, bool rowsBottomUp) {
    format = FormatFor(bpp);
    if (!format || w <= 0 || h <= 0) return false;
    // Rows are padded to 4 bytes. Far more than any screen-sized buffer is refused (a size read
    // from a damaged file must not take all memory).
    constexpr long long kMaxBytes = 1LL << 28;
    // The width is widened before multiplying so that the bit count does not overflow an int. Five
    // pixels at 24 bits are 120 bits, which round up to four 32-bit words, or 16 bytes.
    const long long rowBytes = ((static_cast<long long>(w) * bpp + 31) / 32) * 4;
    const long long total = rowBytes * h;
    if (total > kMaxBytes) return false;
    // The non-throwing form turns a lack of memory into a false result that the caller can handle.
    storage.reset(new (std::nothrow) BYTE[size_t(total)]);
    if (!storage) return false;
    std::memset(storage.get(), 0, size_t(total));
    width = w;
    height = h;
    bitsPerPixel = bpp;
    stride = int(rowBytes);
    bottomUp = rowsBottomUp;
    bits = storage.get();
    return true;
}

HGDIOBJ InsertObject(std::unique_ptr<GdiObject> object) {
    GdiLock lock(GdiMutex());
    HandleTable& table = Table();
    // Values only go up and are not reused, so a stale handle finds nothing instead of reaching a
    // newer object.
    const std::uintptr_t value = table.next;
    table.next += 4;
    HGDIOBJ handle = reinterpret_cast<HGDIOBJ>(value);
    object->handle = handle;
    table.objects.emplace(value, std::move(object));
    return handle;
}

GdiObject* LookupObject(HGDIOBJ handle) {
    HandleTable& table = Table();
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    HandleTable::Recent& recent = table.recent[HandleTable::Slot(value)];
    GdiObject* object = nullptr;
    // The null check matters: an unused slot has handle 0, so a NULL handle would otherwise match
    // it and the last line would read through a null pointer.
    if (recent.handle == value && recent.object != nullptr) {
        object = recent.object;
    } else {
        auto it = table.objects.find(value);
        if (it == table.objects.end()) return nullptr;
        object = it->second.get();
        recent = {value, object};
    }
    // An object waiting for deletion is still in the table because a DC uses it, but it must not
    // be found or selected again.
    return object->deletePending ? nullptr : object;
}

DeviceContext* LookupDC(HDC handle) {
    return LookupAs<DeviceContext>(reinterpret_cast<HGDIOBJ>(handle), ObjectKind::DeviceContext);
}

Brush* LookupBrush(HGDIOBJ handle) {
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    // Small values are not handles but a system colour index plus one: COLOR_WINDOW + 1 is 6 and
    // gives index 5. Real handles start far above this range.
    if (value >= 1 && value <= kSysColorCount) return SysColorBrush(int(value) - 1);
    return LookupAs<Brush>(handle, ObjectKind::Brush);
}

void DestroyObject(HGDIOBJ handle) {
    GdiLock lock(GdiMutex());
    auto& objects = Table().objects;
    auto it = objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == objects.end()) return;
    // Unlink first: destroying a device context releases the objects it held, which may remove
    // further entries.
    std::unique_ptr<GdiObject> doomed = std::move(it->second);
    objects.erase(it);
    HandleTable::Recent& recent = Table().recent[HandleTable::Slot(reinterpret_cast<std::uintptr_t>(handle))];
    // Without this the look-up cache would keep a dangling pointer. The object is compared because
    // the slot may by now belong to another handle.
    if (recent.object == doomed.get()) recent = {};
    doomed.reset();
}

void AddReference(GdiObject* object) {
    if (object) ++object->references;
}

void ReleaseReference(GdiObject* object) {
    if (!object) return;
    // The object may be gone after this line, so callers must not use the pointer again. Without a
    // pending delete, an object with no references simply stays in the table.
    if (--object->references <= 0 && object->deletePending) DestroyObject(object->handle);
}

Bitmap* StockBitmap() {
    GdiLock lock(GdiMutex());
    static Bitmap* bitmap = [] {
        auto b = std::make_unique<Bitmap>();
        b->Allocate(1, 1, 1, false);
        return MakeStock(std::move(b));
    }();
    return bitmap;
}

Pen* StockPen(int index) {
    GdiLock lock(GdiMutex());
    // The array follows the order of the stock indexes, white, black, null, so index 7 (BLACK_PEN)
    // picks entry 1.
    static std::array<Pen*, 3> pens = [] {
        std::array<Pen*, 3> made{};
        const COLORREF colors[3] = {RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 0)};
        for (int i = 0; i < 3; ++i) {
            auto pen = std::make_unique<Pen>();
            pen->color = colors[i];
            pen->style = i == 2 ? PS_NULL : PS_SOLID;
            made[size_t(i)] = MakeStock(std::move(pen));
        }
        return made;
    }();
    if (index < WHITE_PEN || index > NULL_PEN) return nullptr;
    return pens[size_t(index - WHITE_PEN)];
}

Brush* StockBrush(int index) {
    GdiLock lock(GdiMutex());
    static std::array<Brush*, 6> brushes = [] {
        std::array<Brush*, 6> made{};
        const COLORREF colors[6] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                    RGB(64, 64, 64),    RGB(0, 0, 0),       0};
        for (int i = 0; i < 6; ++i) {
            auto brush = std::make_unique<Brush>();
            brush->color = colors[i];
            brush->style = i == NULL_BRUSH ? BS_NULL : BS_SOLID;
            made[size_t(i)] = MakeStock(std::move(brush));
        }
        return made;
    }();
    if (index < WHITE_BRUSH || index > NULL_BRUSH) return nullptr;
    // Stock brushes are numbered from 0, so the index needs no shift, unlike the pens.
    return brushes[size_t(index)];
}

Font* StockFont(int index) {
    GdiLock lock(GdiMutex());
    static Font* systemFont = [] {
        auto font = std::make_unique<Font>();
        // The device's system font: Tahoma at 9 points (12 pixels at 96 pixels per inch).
        font->logFont.lfHeight = -12;
        font->logFont.lfWeight = FW_NORMAL;
        font->logFont.lfCharSet = DEFAULT_CHARSET;
        const char16_t face[] = u"Tahoma";
        // The array size includes the terminating zero: 7 characters of 2 bytes, 14 bytes in all.
        std::memcpy(font->logFont.lfFaceName, face, sizeof(face));
        return MakeStock(std::move(font));
    }();
    if (index != SYSTEM_FONT && index != DEFAULT_GUI_FONT) return nullptr;
    return systemFont;
}

Brush* SysColorBrush(int index) {
    GdiLock lock(GdiMutex());
    // The flag bit has to go before the range check, or a flagged index would be refused as too
    // large.
    index &= ~kSysColorIndexFlag;
    static std::array<Brush*, kSysColorCount> brushes{};
    if (index < 0 || index >= kSysColorCount) return nullptr;
    Brush*& slot = brushes[size_t(index)];
    // Each brush is made on first request and reused, so its colour is whatever GetSysColor
    // returned at that moment.
    if (!slot) {
        auto brush = std::make_unique<Brush>();
        brush->color = GetSysColor(index);
        slot = MakeStock(std::move(brush));
    }
    return slot;
}

size_t LiveObjectCount() {
    GdiLock lock(GdiMutex());
    size_t count = 0;
    for (const auto& entry : Table().objects)
        if (!entry.second->stock && !entry.second->deletePending) ++count;
    return count;
}

// `out` is written even when the result is false and may then be inverted: spans 0 to 5 and 8 to
// 10 give left 8 and right 5. Use it only after a true result.
bool IntersectRects(const RECT& a, const RECT& b, RECT& out) {
    out.left = a.left > b.left ? a.left : b.left;
    out.top = a.top > b.top ? a.top : b.top;
    out.right = a.right < b.right ? a.right : b.right;
    out.bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
    return !IsEmptyRect(out);
}

void SubtractRect(std::vector<RECT>& rects, const RECT& cut) {
    std::vector<RECT> result;
    result.reserve(rects.size() + 4);
    for (const RECT& r : rects) {
        RECT overlap;
        if (!IntersectRects(r, cut, overlap)) {
            result.push_back(r);
            continue;
        }
        // Up to four pieces: the band above, the band below, and left and right of the overlap.
        if (r.top < overlap.top) result.push_back({r.left, r.top, r.right, overlap.top});
        if (overlap.bottom < r.bottom) result.push_back({r.left, overlap.bottom, r.right, r.bottom});
        if (r.left < overlap.left) result.push_back({r.left, overlap.top, overlap.left, overlap.bottom});
        if (overlap.right < r.right) result.push_back({overlap.right, overlap.top, r.right, overlap.bottom});
    }
    rects.swap(result);
}

void AddDisjoint(std::vector<RECT>& rects, const RECT& r) {
    if (IsEmptyRect(r)) return;
    // Cuts the new rectangle down to what the list does not cover yet: with {0, 0, 10, 10}
    // present, {5, 0, 15, 10} adds only {10, 0, 15, 10}. The pieces are collected separately, so
    // `rects` does not change while it is being walked.
    std::vector<RECT> pieces{r};
    for (const RECT& existing : rects) SubtractRect(pieces, existing);
    rects.insert(rects.end(), pieces.begin(), pieces.end());
}

}  // namespace platform::gdi


// The brush is a shared stock object, so a caller that passes it to DeleteObject does no harm. An
// index out of range gives null.
HBRUSH GetSysColorBrush(int index) {
    platform::gdi::Brush* brush = platform::gdi::SysColorBrush(index);
    return brush ? static_cast<HBRUSH>(brush->handle) : nullptr;
}
