// Drawing costs at the device's screen size (240 x 320, 24 bits): full-screen copies and fills
// against memcpy and memset of the same bytes, and labels drawn through DrawTextW against the
// same glyphs blended straight from the glyph cache.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "WithReference.h"
#include "windows.h"
#include "platform/src/gdi/GlyphCache.h"

namespace {

// Times GDI calls on an off-screen 24-bit bitmap, and the same amount of work done directly on
// memory as a floor for each. Screen bundles a bitmap, its pixel pointer and a device context with
// the bitmap selected, and releases them when the benchmark ends. The two label benchmarks share
// the text, the grid positions and the 12-pixel size, so the difference between them is mainly the
// cost of going through DrawTextW.
constexpr int kWidth = 240;
constexpr int kHeight = 320;
// Bitmap rows are padded to a multiple of 4 bytes. A width of 240 gives 720, which needs no
// padding; 241 would give 723, rounded up to 724.
constexpr int kStride = (kWidth * 3 + 3) & ~3;
constexpr size_t kBytes = size_t(kStride) * kHeight;
constexpr int kLabels = 100;
const char16_t kLabel[] = u"\u53F0\u5317\u5E02\u4E2D\u5C71\u5340";   // six ideographs

struct Screen {
    Screen() {
        BITMAPINFO info{};
        // A positive height makes the bitmap bottom-up: the top screen row is the last one in
        // memory, which the direct glyph blend has to allow for.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, kHeight, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bitmap);
    }
    ~Screen() {
        // The original bitmap goes back first, because a bitmap still selected into a device
        // context cannot be deleted.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    HBITMAP bitmap = nullptr;
    // Points into memory owned by the bitmap, so it is valid only until the bitmap is deleted.
    void* bits = nullptr;
    HDC dc = nullptr;
    HGDIOBJ old = nullptr;
};

// Against a memcpy of the same bytes, turn about.
void BM_BitBltFullScreen(benchmark::State& state) {
    Screen source, target;
    std::vector<BYTE> from(kBytes, 1), to(kBytes, 0);
    RunWithReference(
        state, [&] { BitBlt(target.dc, 0, 0, kWidth, kHeight, source.dc, 0, 0, SRCCOPY); },
        [&] { std::memcpy(to.data(), from.data(), kBytes); });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_BitBltFullScreen)->UseManualTime();

void BM_MemcpyFullScreen(benchmark::State& state) {
    std::vector<BYTE> source(kBytes, 1), target(kBytes, 0);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), kBytes);
        // Makes the compiler treat the copied bytes as read, so that it cannot remove the copy.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_MemcpyFullScreen);

// Argument: 0 fills grey (all three bytes equal), 1 a map background colour.
void BM_FillRectFullScreen(benchmark::State& state) {
    Screen screen;
    HBRUSH brush = CreateSolidBrush(state.range(0) ? RGB(242, 239, 233) : RGB(200, 200, 200));
    const RECT all{0, 0, kWidth, kHeight};
    for (auto _ : state) {
        FillRect(screen.dc, &all, brush);
        benchmark::ClobberMemory();
    }
    DeleteObject(brush);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_FillRectFullScreen)->Arg(0)->Arg(1);

void BM_MemsetFullScreen(benchmark::State& state) {
    std::vector<BYTE> target(kBytes, 0);
    for (auto _ : state) {
        // The same value as the grey fill, so argument 0 of the fill benchmark compares directly
        // with this one.
        std::memset(target.data(), 200, kBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_MemsetFullScreen);

// The caller owns the returned font and must select it out of any device context before deleting
// it.
HFONT LabelFont() {
    LOGFONTW font{};
    font.lfHeight = -12;   // 9 points at 96 pixels per inch
    font.lfWeight = FW_NORMAL;
    std::memcpy(font.lfFaceName, u"Tahoma", sizeof(u"Tahoma"));
    return CreateFontIndirectW(&font);
}

void BM_DrawText100Labels(benchmark::State& state) {
    Screen screen;
    HFONT font = LabelFont();
    HGDIOBJ old = SelectObject(screen.dc, font);
    // Without this each label would also fill its background, work that the direct blend does not
    // do.
    SetBkMode(screen.dc, TRANSPARENT);
    for (auto _ : state) {
        for (int i = 0; i < kLabels; ++i) {
            // Three columns 80 wide, with rows 9 apart but 16 high, so neighbouring rows overlap.
            // Label 5 gets (160, 9, 240, 25), and label 99 ends at 313, still on the screen.
            RECT rect{(i % 3) * 80, (i / 3) * 9, (i % 3) * 80 + 80, (i / 3) * 9 + 16};
            DrawTextW(screen.dc, kLabel, 6, &rect, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        }
        benchmark::ClobberMemory();
    }
    SelectObject(screen.dc, old);
    DeleteObject(font);
    state.SetItemsProcessed(int64_t(state.iterations()) * kLabels);
}
BENCHMARK(BM_DrawText100Labels);

// The floor under DrawTextW: the same cached glyphs blended into the bits with no GDI call.
void BM_CachedGlyphBlit100Labels(benchmark::State& state) {
    Screen screen;
    auto& cache = platform::gdi::GlyphCache::Instance();
    platform::gdi::FontKey key;
    key.pixelSize = 12;
    const int ascent = cache.Metrics(key).ascent;
    auto* bits = static_cast<BYTE*>(screen.bits);
    for (auto _ : state) {
        for (int i = 0; i < kLabels; ++i) {
            // Six glyphs advancing 12 pixels each take 72 of the 80, so an offset of 4 centres
            // them as DT_CENTER does.
            int penX = (i % 3) * 80 + 4;
            const int baseline = (i / 3) * 9 + 1 + ascent;
            for (int k = 0; k < 6; ++k) {
                const auto& glyph = cache.Get(key, kLabel[k]);
                const int gx = penX + glyph.left, gy = baseline - glyph.top;
                for (int y = 0; y < glyph.height; ++y) {
                    const int row = gy + y;
                    if (row < 0 || row >= kHeight) continue;
                    BYTE* line = bits + size_t(kHeight - 1 - row) * kStride;
                    for (int x = 0; x < glyph.width; ++x) {
                        const int px = gx + x;
                        const unsigned alpha = glyph.coverage[size_t(y * glyph.width + x)];
                        if (alpha == 0 || px < 0 || px >= kWidth) continue;
                        BYTE* p = line + px * 3;
                        // Blends towards black, so the text colour adds nothing and only the
                        // background is scaled. Adding 127 rounds to nearest: 200 at alpha 128
                        // gives (25400 + 127) / 255 = 100.
                        for (int c = 0; c < 3; ++c) p[c] = BYTE((p[c] * (255 - alpha) + 127) / 255);
                    }
                }
                penX += glyph.advance;
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kLabels);
}
BENCHMARK(BM_CachedGlyphBlit100Labels);

}  // namespace
