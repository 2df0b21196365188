// Icons: an icon group of a module turned into a colour bitmap and its mask, drawn through the
// mask so transparent pixels leave what lies below.

#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "res/ResourceData.h"
#include "winctl.h"
#include "wingdi.h"
#include "winres.h"

namespace {

// The system's icon size: the group image nearest to it is loaded.
constexpr int kIconSize = 32;

struct Icon {
    HBITMAP color = nullptr;
    HBITMAP mask = nullptr;   // white where transparent, black where opaque
    int width = 0;
    int height = 0;
};

struct IconTable {
    std::mutex mutex;
    std::map<HICON, Icon> icons;
    ULONG_PTR next = 0x50000;
};

IconTable& Icons() {
    static IconTable* table = new IconTable;
    return *table;
}

HBITMAP NewBitmap(int width, int height, BYTE** bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    *bits = static_cast<BYTE*>(pixels);
    return bitmap;
}

HICON AddIcon(const Icon& icon) {
    auto& t = Icons();
    std::lock_guard<std::mutex> lock(t.mutex);
    HICON handle = reinterpret_cast<HICON>(t.next);
    t.next += 4;
    t.icons[handle] = icon;
    return handle;
}

// The mask rows (1 bit per pixel, bottom row first, as the icon format stores them) as a
// 24-bit bitmap of the same orientation.
HBITMAP MaskBitmap(std::span<const BYTE> mask, size_t maskStride, int width, int height) {
    BYTE* bits = nullptr;
    HBITMAP bitmap = NewBitmap(width, height, &bits);
    if (bitmap == nullptr || bits == nullptr) return bitmap;
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            const size_t at = static_cast<size_t>(row) * maskStride + static_cast<size_t>(x / 8);
            const bool transparent = at < mask.size() && ((mask[at] >> (7 - x % 8)) & 1) != 0;
            BYTE* pixel = bits + static_cast<size_t>(row) * stride + static_cast<size_t>(x) * 3;
            pixel[0] = pixel[1] = pixel[2] = transparent ? 0xFF : 0x00;
        }
    }
    return bitmap;
}

// Clears the colour image where the mask is transparent, so drawing (AND with the mask, then
// XOR with the colour) leaves the ground there untouched whatever the file stored.
void BlackenTransparentPixels(HBITMAP color, HBITMAP mask) {
    BITMAP c{};
    BITMAP m{};
    if (!GetObjectW(color, sizeof c, &c) || !GetObjectW(mask, sizeof m, &m) || c.bmBits == nullptr || m.bmBits == nullptr ||
        c.bmBitsPixel != 24 || m.bmBitsPixel != 24 || c.bmWidth != m.bmWidth || c.bmHeight != m.bmHeight) {
        return;
    }
    for (LONG row = 0; row < c.bmHeight; ++row) {
        BYTE* colorRow = static_cast<BYTE*>(c.bmBits) + static_cast<size_t>(row) * static_cast<size_t>(c.bmWidthBytes);
        const BYTE* maskRow = static_cast<const BYTE*>(m.bmBits) + static_cast<size_t>(row) * static_cast<size_t>(m.bmWidthBytes);
        for (LONG x = 0; x < c.bmWidth; ++x) {
            if (maskRow[3 * x] != 0) colorRow[3 * x] = colorRow[3 * x + 1] = colorRow[3 * x + 2] = 0;
        }
    }
}

// The system's own icons, drawn on a transparent 32-pixel square: a ground (a disc, or the
// warning's triangle) with a mark on it.
enum class BuiltInKind { Application, Error, Question, Warning, Information };

bool InBox(int x, int y, int left, int top, int right, int bottom) {
    return x >= left && x < right && y >= top && y < bottom;
}

// Whether the mark covers pixel (x, y) of the square, counted from the top left.
bool MarkAt(BuiltInKind kind, int x, int y) {
    const int dx = x - 16;
    const int dy = y - 16;
    switch (kind) {
    case BuiltInKind::Error:   // a cross
        return std::abs(dx) <= 8 && std::abs(dy) <= 8 && (std::abs(dx - dy) <= 2 || std::abs(dx + dy + 1) <= 2);
    case BuiltInKind::Warning:   // an exclamation mark
        return InBox(x, y, 14, 10, 18, 22) || InBox(x, y, 14, 24, 18, 28);
    case BuiltInKind::Information:   // a dot over a stem with a foot
        return InBox(x, y, 14, 6, 18, 10) || InBox(x, y, 14, 13, 18, 25) || InBox(x, y, 11, 13, 14, 15) ||
               InBox(x, y, 11, 24, 21, 26);
    case BuiltInKind::Question: {   // a hook over a stem, and a dot
        const int hx = x - 16;
        const int hy = y - 11;
        const int d2 = hx * hx + hy * hy;
        const bool ring = d2 >= 3 * 3 && d2 < 7 * 7;
        return (ring && (hy <= 0 || (hx > 0 && hy <= 3))) || InBox(x, y, 14, 15, 18, 21) || InBox(x, y, 14, 24, 18, 28);
    }
    case BuiltInKind::Application: return false;
    }
    return false;
}

// Whether the ground covers pixel (x, y).
bool GroundAt(BuiltInKind kind, int x, int y) {
    if (kind == BuiltInKind::Warning) {   // a triangle standing on its base
        if (y < 2 || y > 29) return false;
        const int half = (y - 2) * 15 / 27 + 1;
        return std::abs(2 * x + 1 - kIconSize) <= 2 * half;
    }
    const int r = kIconSize / 2;
    const int dx = x - r;
    const int dy = y - r;
    return dx * dx + dy * dy < r * r;
}

HICON BuiltInIcon(BuiltInKind kind, COLORREF ground, COLORREF mark) {
    BYTE* colorBits = nullptr;
    BYTE* maskBits = nullptr;
    Icon icon{NewBitmap(kIconSize, kIconSize, &colorBits), NewBitmap(kIconSize, kIconSize, &maskBits), kIconSize, kIconSize};
    if (colorBits == nullptr || maskBits == nullptr) {
        if (icon.color) DeleteObject(icon.color);
        if (icon.mask) DeleteObject(icon.mask);
        return nullptr;
    }
    const size_t stride = static_cast<size_t>(kIconSize) * 3;
    for (int y = 0; y < kIconSize; ++y) {
        const size_t row = static_cast<size_t>(kIconSize - 1 - y) * stride;   // the rows lie bottom up
        for (int x = 0; x < kIconSize; ++x) {
            const bool inside = GroundAt(kind, x, y);
            const COLORREF color = !inside ? RGB(0, 0, 0) : MarkAt(kind, x, y) ? mark : ground;
            BYTE* c = colorBits + row + static_cast<size_t>(x) * 3;
            BYTE* m = maskBits + row + static_cast<size_t>(x) * 3;
            c[0] = GetBValue(color);
            c[1] = GetGValue(color);
            c[2] = GetRValue(color);
            m[0] = m[1] = m[2] = inside ? 0x00 : 0xFF;
        }
    }
    return AddIcon(icon);
}

bool Lookup(HICON handle, Icon& icon) {
    auto& t = Icons();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.icons.find(handle);
    if (it == t.icons.end()) return false;
    icon = it->second;
    return true;
}

}  // namespace

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
    if (instance == nullptr && IS_INTRESOURCE(name)) {
        switch (reinterpret_cast<ULONG_PTR>(name)) {
        case 32512: return BuiltInIcon(BuiltInKind::Application, RGB(0, 0, 128), RGB(0, 0, 128));
        case 32513: return BuiltInIcon(BuiltInKind::Error, RGB(192, 0, 0), RGB(255, 255, 255));
        case 32514: return BuiltInIcon(BuiltInKind::Question, RGB(0, 64, 192), RGB(255, 255, 255));
        case 32515: return BuiltInIcon(BuiltInKind::Warning, RGB(224, 176, 0), RGB(0, 0, 0));
        case 32516: return BuiltInIcon(BuiltInKind::Information, RGB(0, 96, 192), RGB(255, 255, 255));
        default: break;
        }
    }
    std::vector<platform::res::GroupIconEntry> entries;
    if (!platform::res::ParseGroupIcon(platform::res::FindModuleResource(instance, name, RT_GROUP_ICON), entries) ||
        entries.empty()) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // Nearest to the system size, then the most colours.
    const platform::res::GroupIconEntry* best = &entries.front();
    auto distance = [](const platform::res::GroupIconEntry& e) {
        const int size = e.width == 0 ? 256 : e.width;
        return std::abs(size - kIconSize);
    };
    for (const auto& entry : entries) {
        if (distance(entry) < distance(*best) || (distance(entry) == distance(*best) && entry.bitCount > best->bitCount)) {
            best = &entry;
        }
    }
    platform::res::DibView color;
    std::span<const BYTE> mask;
    size_t maskStride = 0;
    if (!platform::res::ParseIconImage(
            platform::res::FindModuleResource(instance, MAKEINTRESOURCEW(best->iconId), RT_ICON), color, mask, maskStride)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    Icon icon;
    icon.width = color.width;
    icon.height = color.Rows();
    icon.color = platform::res::CreateBitmapFromDib(color);
    icon.mask = MaskBitmap(mask, maskStride, icon.width, icon.height);
    if (icon.color == nullptr || icon.mask == nullptr) {
        if (icon.color) DeleteObject(icon.color);
        if (icon.mask) DeleteObject(icon.mask);
        return nullptr;
    }
    BlackenTransparentPixels(icon.color, icon.mask);
    return AddIcon(icon);
}

BOOL DestroyIcon(HICON handle) {
    Icon icon;
    {
        auto& t = Icons();
        std::lock_guard<std::mutex> lock(t.mutex);
        auto it = t.icons.find(handle);
        if (it == t.icons.end()) return FALSE;
        icon = it->second;
        t.icons.erase(it);
    }
    DeleteObject(icon.color);
    DeleteObject(icon.mask);
    return TRUE;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON handle, int width, int height, UINT, HBRUSH, UINT) {
    Icon icon;
    if (dc == nullptr || !Lookup(handle, icon)) return FALSE;
    if (width <= 0) width = icon.width;
    if (height <= 0) height = icon.height;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(source, icon.mask);
    StretchBlt(dc, x, y, width, height, source, 0, 0, icon.width, icon.height, SRCAND);
    SelectObject(source, icon.color);
    StretchBlt(dc, x, y, width, height, source, 0, 0, icon.width, icon.height, SRCINVERT);
    SelectObject(source, previous);
    DeleteDC(source);
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }
