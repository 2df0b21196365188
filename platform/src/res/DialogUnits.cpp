// Dialog units: templates place their controls in quarters of the dialog font's average
// character width and eighths of its height.

#include "res/ResourceData.h"
#include "wingdi.h"
#include "wstr.h"

namespace platform::res {

namespace {

// Screen resolution the fonts are sized for (points to pixels).
constexpr int kPixelsPerInch = 96;
constexpr int kPointsPerInch = 72;
constexpr const WCHAR* kLatinLetters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kLatinLetterCount = 52;

// a * b / c rounded half away from zero.
LONG ScaleRounded(LONG a, LONG b, LONG c) {
    long long product = static_cast<long long>(a) * b;
    long long half = c / 2;
    return static_cast<LONG>(product >= 0 ? (product + half) / c : (product - half) / c);
}

}  // namespace

HFONT CreateDialogFont(const DialogTemplateData& dialog) {
    if (!dialog.hasFont) return nullptr;
    LOGFONTW description {};
    description.lfHeight = -(static_cast<LONG>(dialog.pointSize) * kPixelsPerInch) / kPointsPerInch;
    description.lfWeight = dialog.weight != 0 ? dialog.weight : FW_NORMAL;
    description.lfItalic = dialog.italic;
    description.lfCharSet = dialog.charset;
    WStrCopy(description.lfFaceName, LF_FACESIZE, dialog.faceName.c_str());
    return CreateFontIndirectW(&description);
}

SIZE DialogBaseUnits(const DialogTemplateData& dialog) {
    SIZE base{0, 0};
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) return base;
    HFONT font = CreateDialogFont(dialog);
    HGDIOBJ previous = SelectObject(dc, font != nullptr ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    SIZE letters{0, 0};
    TEXTMETRICW metrics {};
    if (GetTextExtentPoint32W(dc, kLatinLetters, kLatinLetterCount, &letters) && GetTextMetricsW(dc, &metrics)) {
        // The average over upper and lower case, rounded.
        base.cx = (letters.cx / (kLatinLetterCount / 2) + 1) / 2;
        base.cy = metrics.tmHeight;
    }
    SelectObject(dc, previous);
    if (font != nullptr) DeleteObject(font);
    DeleteDC(dc);
    return base;
}

RECT DialogUnitsToPixels(SHORT x, SHORT y, SHORT cx, SHORT cy, SIZE baseUnits) {
    RECT rect;
    rect.left = ScaleRounded(x, baseUnits.cx, 4);
    rect.top = ScaleRounded(y, baseUnits.cy, 8);
    rect.right = ScaleRounded(static_cast<LONG>(x) + cx, baseUnits.cx, 4);
    rect.bottom = ScaleRounded(static_cast<LONG>(y) + cy, baseUnits.cy, 8);
    return rect;
}

}  // namespace platform::res
