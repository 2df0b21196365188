// Resources turned into the objects of the other parts of the layer: bitmaps into DIB sections,
// accelerator tables into accelerator objects.

#include <cstring>
#include <vector>

#include "res/ResourceData.h"
#include "wingdi.h"
#include "winres.h"
#include "winuser.h"

namespace {

using platform::res::DibView;

// Position of the lowest set bit and the width of a colour mask, for 16- and 32-bit DIBs.
struct ChannelMask {
    DWORD mask = 0;
    int shift = 0;
    int bits = 0;

    explicit ChannelMask(DWORD value) : mask(value) {
        if (mask == 0) return;
        while (((mask >> shift) & 1) == 0) ++shift;
        while (shift + bits < 32 && ((mask >> (shift + bits)) & 1) != 0) ++bits;
    }
    BYTE Expand(DWORD pixel) const {
        if (bits == 0) return 0;
        DWORD value = (pixel & mask) >> shift;
        DWORD maximum = (bits >= 32) ? 0xFFFFFFFFu : ((1u << bits) - 1);
        return static_cast<BYTE>(value * 255 / maximum);
    }
};

DWORD ReadLittle(const BYTE* p, int bytes) {
    DWORD value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<DWORD>(p[i]) << (8 * i);
    return value;
}

// The three colour masks: from the header's tail for BI_BITFIELDS, else the standard layouts
// (5-5-5 for 16 bits, 8-8-8 for 32).
void DibMasks(const DibView& dib, DWORD& red, DWORD& green, DWORD& blue) {
    if (dib.compression == BI_BITFIELDS && dib.info.size() >= 52) {
        red = ReadLittle(dib.info.data() + 40, 4);
        green = ReadLittle(dib.info.data() + 44, 4);
        blue = ReadLittle(dib.info.data() + 48, 4);
    } else if (dib.bitCount == 16) {
        red = 0x7C00;
        green = 0x03E0;
        blue = 0x001F;
    } else {
        red = 0x00FF0000;
        green = 0x0000FF00;
        blue = 0x000000FF;
    }
}

// Writes the DIB's pixels as blue-green-red into rows of `stride` bytes, bottom row first.
void ConvertToBgr(const DibView& dib, BYTE* target, size_t stride) {
    DWORD redMask = 0;
    DWORD greenMask = 0;
    DWORD blueMask = 0;
    DibMasks(dib, redMask, greenMask, blueMask);
    ChannelMask red(redMask);
    ChannelMask green(greenMask);
    ChannelMask blue(blueMask);
    LONG rows = dib.Rows();
    for (LONG row = 0; row < rows; ++row) {
        // Source rows in memory order; a top-down source is turned over.
        LONG fromBottom = dib.height > 0 ? row : rows - 1 - row;
        const BYTE* source = dib.bits.data() + static_cast<size_t>(row) * dib.stride;
        BYTE* out = target + static_cast<size_t>(fromBottom) * stride;
        if (dib.bitCount == 24) {   // the same blue, green, red bytes: the row as it is
            std::memcpy(out, source, static_cast<size_t>(dib.width) * 3);
            continue;
        }
        for (LONG x = 0; x < dib.width; ++x) {
            COLORREF color = 0;
            switch (dib.bitCount) {
            case 1: color = dib.PaletteColor((source[x / 8] >> (7 - x % 8)) & 1); break;
            case 4: color = dib.PaletteColor((source[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F); break;
            case 8: color = dib.PaletteColor(source[x]); break;
            case 24: color = RGB(source[3 * x + 2], source[3 * x + 1], source[3 * x]); break;
            case 16:
            case 32: {
                DWORD pixel = ReadLittle(source + x * (dib.bitCount / 8), dib.bitCount / 8);
                color = RGB(red.Expand(pixel), green.Expand(pixel), blue.Expand(pixel));
                break;
            }
            default: break;
            }
            out[3 * x] = GetBValue(color);
            out[3 * x + 1] = GetGValue(color);
            out[3 * x + 2] = GetRValue(color);
        }
    }
}

}  // namespace

namespace platform::res {

HBITMAP CreateBitmapFromDib(const DibView& dib) {
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = dib.width;
    info.bmiHeader.biHeight = dib.Rows();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr || bits == nullptr) return bitmap;
    size_t stride = (static_cast<size_t>(dib.width) * 3 + 3) & ~size_t{3};
    ConvertToBgr(dib, static_cast<BYTE*>(bits), stride);
    return bitmap;
}

}  // namespace platform::res

HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name) {
    DibView dib;
    if (!platform::res::ParseDib(platform::res::FindModuleResource(module, name, RT_BITMAP), dib)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return platform::res::CreateBitmapFromDib(dib);
}

HACCEL LoadAcceleratorsW(HINSTANCE module, LPCWSTR name) {
    std::vector<platform::res::AcceleratorData> table;
    if (!platform::res::ParseAcceleratorTable(platform::res::FindModuleResource(module, name, RT_ACCELERATOR), table)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    std::vector<ACCEL> entries;
    entries.reserve(table.size());
    for (const auto& entry : table) entries.push_back(ACCEL{entry.flags, entry.key, entry.command});
    return CreateAcceleratorTableW(entries.data(), static_cast<int>(entries.size()));
}
