/*
 * Declares the C-style drawing interface: handles, plain structs and the constants passed along
 * with them. Nothing is drawn here; a caller gets a device context, selects a bitmap, pen, brush
 * or font into it, sets colours and mixing modes, then calls the drawing, blit or text functions,
 * which read that state from the context. Because the state stays in the context between calls,
 * callers keep the object SelectObject returns and put it back before deleting their own. The
 * bitmap and font structs mirror stored binary layouts, which the static asserts pin to exact
 * sizes.
 */
#pragma once
// Drawing: device contexts, bitmaps, pens, brushes, regions, blits and text.

#include "wintypes.h"

// ---- Stock objects (GetStockObject) --------------------------------------------------------
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13
#define DEFAULT_GUI_FONT 17

// ---- Object types (GetObjectType, GetCurrentObject) ----------------------------------------
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_MEMDC 10

// ---- Pens and brushes ------------------------------------------------------------------------
#define PS_SOLID 0
#define PS_DASH 1
#define PS_NULL 5
#define PS_STYLE_MASK 0x0000000F

// These brush styles share the BS_ prefix and some values with the button styles in winctl.h:
// BS_NULL and BS_DEFPUSHBUTTON are both 1. The compiler cannot tell them apart, so use these only
// in LOGBRUSH.lbStyle.
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_PATTERN 3
#define BS_DIBPATTERN 5
#define BS_DIBPATTERNPT 6

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;   // only x is used
    COLORREF lopnColor;
};

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    // Pointer-sized because its meaning follows lbStyle: BS_PATTERN puts a bitmap handle here and
    // BS_DIBPATTERNPT a pointer to a packed DIB, while BS_SOLID ignores it.
    ULONG_PTR lbHatch;
};

// ---- Mixing modes: binary (pens, brushes) and ternary (blits) raster operations --------------
#define R2_BLACK 1
// Each code minus one is a four-bit truth table, with the bit number being pen * 2 + destination.
// R2_XORPEN is 7, so 6 = 0110: the result is 1 exactly where pen and destination differ.
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

// The high word's low byte is the truth table over pattern (0xF0), source (0xCC), dest (0xAA).
#define SRCCOPY 0x00CC0020u
// Applying the operation to the three constants gives the table byte: 0xCC | 0xAA = 0xEE here, and
// 0xCC ^ 0xAA = 0x66 for SRCINVERT.
#define SRCPAINT 0x00EE0086u
#define SRCAND 0x008800C6u
#define SRCINVERT 0x00660046u
#define SRCERASE 0x00440328u
#define NOTSRCCOPY 0x00330008u
#define NOTSRCERASE 0x001100A6u
#define MERGECOPY 0x00C000CAu
#define MERGEPAINT 0x00BB0226u
// 0xF0 is the pattern alone, so no source is needed. The same holds for PATINVERT (0xF0 ^ 0xAA =
// 0x5A), DSTINVERT, BLACKNESS and WHITENESS, which makes these five fit for PatBlt.
#define PATCOPY 0x00F00021u
#define PATPAINT 0x00FB0A09u
#define PATINVERT 0x005A0049u
#define DSTINVERT 0x00550009u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u

// ---- Background modes -------------------------------------------------------------------------
#define TRANSPARENT 1
#define OPAQUE 2

// ---- Device capabilities ----------------------------------------------------------------------
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define LOGPIXELSX 88
#define LOGPIXELSY 90

// ---- Bitmaps ----------------------------------------------------------------------------------
#define BI_RGB 0
#define BI_BITFIELDS 3
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    // Bytes from one row to the next, padding included. Step through rows with this and not with
    // the width: a 24-bit DIB row of 5 pixels holds 15 bytes but takes 16.
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};
using LPBITMAP = BITMAP*;

// Blue comes first in memory, whereas a COLORREF keeps red in its lowest byte, so converting
// between the two has to swap red and blue.
struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};
static_assert(sizeof(RGBQUAD) == 4);

// As stored in bitmap files and resources: 40 bytes, little-endian.
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;   // positive: bottom-up rows; negative: top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    // 0 means a full table for depths up to 8 bits: with biBitCount 8 that is 256 entries, or 1024
    // bytes, between header and pixels.
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);
using LPBITMAPINFOHEADER = BITMAPINFOHEADER*;

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // Only the first entry of a table that runs past the struct, so sizeof(BITMAPINFO) is too
    // small for a palette: 256 colours need 40 + 256 * 4 = 1064 bytes. With BI_BITFIELDS three
    // DWORD colour masks stand here instead.
    RGBQUAD bmiColors[1];
};
using LPBITMAPINFO = BITMAPINFO*;

#pragma pack(push, 2)
// The 14-byte header in front of a bitmap file.
struct BITMAPFILEHEADER {
    WORD bfType;   // "BM"
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    // Counted from the start of the file header, so a 24-bit file without a colour table usually
    // has 14 + 40 = 54.
    DWORD bfOffBits;
};
#pragma pack(pop)
// Fails if the packing is lost: with natural alignment bfSize would move from offset 2 to 4 and
// the struct would grow to 16 bytes.
static_assert(sizeof(BITMAPFILEHEADER) == 14);

// ---- Fonts -----------------------------------------------------------------------------------
#define LF_FACESIZE 32

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_HEAVY 900

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define CHINESEBIG5_CHARSET 136
#define OEM_CHARSET 255

#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0

struct LOGFONTW {
    LONG lfHeight;   // < 0: character height in pixels; > 0: cell height; 0: default
    LONG lfWidth;
    // In tenths of a degree, counterclockwise: 900 draws the line of text upwards.
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    // The terminating NUL counts, which leaves 31 characters for the name.
    WCHAR lfFaceName[LF_FACESIZE];
};
// Five LONGs, eight BYTEs and 32 WCHARs: 20 + 8 + 64. It holds only while WCHAR is two bytes wide.
static_assert(sizeof(LOGFONTW) == 92);
using LPLOGFONTW = LOGFONTW*;
using LOGFONT = LOGFONTW;

struct TEXTMETRICW {
    // Ascent plus descent. Internal leading lies inside this height and external leading outside
    // it: a height of 16 with internal leading 3 matches an lfHeight of -13.
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
using LPTEXTMETRICW = TEXTMETRICW*;
using TEXTMETRIC = TEXTMETRICW;

// DrawTextW formats.
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
// Vertical placement takes effect only together with DT_SINGLELINE, as does DT_BOTTOM.
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_NOCLIP 0x00000100
// Measures without drawing: the rectangle passed in is resized to fit the text.
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_END_ELLIPSIS 0x00008000

// ExtTextOutW options.
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

// ---- Regions ---------------------------------------------------------------------------------
#define ERROR 0
// How complicated the resulting region is, as the region and clip functions return it; NULLREGION
// is a success with an empty area, not a failure.
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
// Order matters: this keeps the part of source1 that lies outside source2.
#define RGN_DIFF 4
#define RGN_COPY 5

// Cannot clash with a real colour, since an RGB COLORREF has a zero top byte.
#define CLR_INVALID 0xFFFFFFFFu

// ---- System colours (the COLOR_x indexes and GetSysColor are in winuser.h) -------------------
HBRUSH GetSysColorBrush(int index);

// ---- Device contexts -------------------------------------------------------------------------
HDC CreateCompatibleDC(HDC reference);   // NULL: compatible with the screen (24 bits)
BOOL DeleteDC(HDC dc);
int SaveDC(HDC dc);                      // the new depth of the state stack, 0 on failure
// After two saves (levels 1 and 2), -1 returns to the state of the second save, while 1 returns to
// the first and discards both.
BOOL RestoreDC(HDC dc, int savedState);  // > 0: that level; < 0: that many levels back
int GetDeviceCaps(HDC dc, int index);
// Returns the object that was selected before, except for a region, where the result is its
// complexity code.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
BOOL DeleteObject(HGDIOBJ object);
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer);
// A macro replaces the name everywhere after this include, so a class method called GetObject is
// renamed too.
#define GetObject GetObjectW
DWORD GetObjectType(HGDIOBJ object);
HGDIOBJ GetStockObject(int index);

// Device position = logical - window origin + viewport origin: with x origins of 10 (window) and
// 50 (viewport), logical 30 lands on 70.
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetViewportOrgEx(HDC dc, LPPOINT origin);
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetWindowOrgEx(HDC dc, LPPOINT origin);
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT previous);

COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);

// ---- Regions and clipping ----------------------------------------------------------------------
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
// The destination must already be a valid region, for example an empty one from CreateRectRgn; its
// old shape is overwritten.
int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode);
int GetRgnBox(HRGN region, LPRECT box);
BOOL PtInRegion(HRGN region, int x, int y);
int SelectClipRgn(HDC dc, HRGN region);   // NULL removes the clip; the region is copied
// Can only shrink the clip, so bracket it with SaveDC and RestoreDC to get the wider area back.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int GetClipBox(HDC dc, LPRECT box);

// ---- Bitmaps ---------------------------------------------------------------------------------
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);   // zero-filled (black)
// Rows in `bits` are padded to two bytes, not four as in a DIB: 3 pixels at 24 bits take 10 bytes
// here and 12 there.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// With a NULL section the pixel memory belongs to the bitmap, so the pointer stored in `bits` dies
// with DeleteObject.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits);

// ---- Pens and brushes ------------------------------------------------------------------------
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);   // the bitmap is copied; tiled from the DC origin
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);

// ---- Drawing ---------------------------------------------------------------------------------
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);   // the colour set, or -1 outside
COLORREF GetPixel(HDC dc, int x, int y);                   // CLR_INVALID outside
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous);
// Draws up to but not including the end point, then makes it the current position, so chained
// calls do not paint the joints twice.
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);

// ---- Blits -----------------------------------------------------------------------------------
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
            int sourceY, DWORD rop);
BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight, DWORD rop);
// Copies every source pixel except those of the key colour, stretching when the sizes differ.
// The source is a device context or a bitmap.
BOOL TransparentImage(HDC destination, LONG x, LONG y, LONG width, LONG height, HANDLE source,
                      LONG sourceX, LONG sourceY, LONG sourceWidth, LONG sourceHeight,
                      COLORREF transparentColor);

// ---- Text ------------------------------------------------------------------------------------
HFONT CreateFontIndirectW(const LOGFONTW* font);
#define CreateFontIndirect CreateFontIndirectW
int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format);
#define DrawText DrawTextW
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const int* advances);
#define ExtTextOut ExtTextOutW
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size);
#define GetTextExtentPoint32 GetTextExtentPoint32W
// fitCount receives how many characters fit in maxExtent, and partialExtents needs room for
// `count` running widths: with 6, 12, 18, 24 and a limit of 20, three fit.
BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int maxExtent, int* fitCount,
                           int* partialExtents, LPSIZE size);
#define GetTextExtentExPoint GetTextExtentExPointW
// Describes the font selected in the context at the time, so select the font first.
BOOL GetTextMetricsW(HDC dc, LPTEXTMETRICW metrics);
#define GetTextMetrics GetTextMetricsW
