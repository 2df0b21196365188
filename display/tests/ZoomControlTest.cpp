// The zoom control's pictures: the buttons' limit images and freeing the bitmaps.

#include "display/ZoomControl.h"

#include <gtest/gtest.h>

#include "PlatformHost.h"
#include "display/tests/BitmapProbe.h"
#include "resources/ProgramResources.h"
#include "winres.h"

namespace {

// Loads the real pictures from the program's resources and gives each test a 32-bit bitmap to draw
// on and read back.
class ZoomControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::size_t size = 0;
        const unsigned char* image = resources::ProgramResourceImage(size);
        // The resources have to be registered before LoadBitmaps looks for its pictures in them.
        platform::SetProgramResources(image, size);
        zoom.LoadBitmaps(GetModuleHandleW(nullptr));
        ASSERT_NE(zoom.m_zoomIn.Get(), nullptr);
        ASSERT_NE(zoom.m_zoomOut.Get(), nullptr);
        ASSERT_NE(zoom.m_knobHorizontal.Get(), nullptr);
        ASSERT_NE(zoom.m_knobVertical.Get(), nullptr);
        HDC screen = CreateCompatibleDC(nullptr);
        // The depth is given outright because a bitmap made compatible with a fresh memory DC
        // would be monochrome.
        target = CreateBitmap(100, 60, 1, 32, nullptr);
        dc = CreateCompatibleDC(screen);
        DeleteDC(screen);
        held = SelectObject(dc, target);
    }
    void TearDown() override {
        // The original bitmap goes back first, since GDI does not delete a bitmap that is still
        // selected into a DC.
        SelectObject(dc, held);
        DeleteDC(dc);
        DeleteObject(target);
    }
    // The button as drawn over white, pixel by pixel, against the picture's cell combined the
    // same way.
    bool ButtonShowsCell(HBITMAP strip, const RECT& at, int cell) {
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                // Cell 0 of the strip is the mask. A white mask pixel with a black image pixel
                // keeps the white background; a black mask pixel gives the image's own colour.
                const COLORREF mask = PixelOf(strip, x, y);
                const COLORREF image = PixelOf(strip, cell * 20 + x, y);
                const COLORREF expected = (0xFFFFFFu & mask) | image;
                if ((GetPixel(dc, at.left + x, at.top + y) & 0xFFFFFFu) != (expected & 0xFFFFFFu)) return false;
            }
        }
        return true;
    }
    // Has to run before each drawing that ButtonShowsCell checks, because its expected colours
    // assume a white background.
    void Clear() {
        RECT all{0, 0, 100, 60};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }

    ZoomControl zoom;
    HBITMAP target = nullptr;
    HDC dc = nullptr;
    HGDIOBJ held = nullptr;
};

TEST_F(ZoomControlTest, ButtonsShowTheirLimitImages) {
    zoom.m_zoomInRect = RECT{5, 5, 25, 25};
    zoom.m_zoomOutRect = RECT{50, 5, 70, 25};
    struct Case {
        int inLimit, outLimit;
    };
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.inLimit << c.outLimit);
        Clear();
        zoom.DrawButtons(dc, c.inLimit, c.outLimit);
        // Cell 1 is the normal picture and cell 2 the one shown at the limit.
        EXPECT_TRUE(ButtonShowsCell(zoom.m_zoomIn.Get(), zoom.m_zoomInRect, c.inLimit ? 2 : 1));
        EXPECT_TRUE(ButtonShowsCell(zoom.m_zoomOut.Get(), zoom.m_zoomOutRect, c.outLimit ? 2 : 1));
    }
}

TEST_F(ZoomControlTest, SliderDrawsBarAndKnobAndFreeingTwiceIsHarmless) {
    zoom.m_horizontal = 1;
    zoom.m_barRect = RECT{10, 30, 90, 42};
    zoom.m_knobX = 40;
    Clear();
    zoom.DrawSlider(dc);
    // Both samples lie on the bar's middle row: x = 20 is clear of the knob, x = 51 is covered by
    // it.
    EXPECT_EQ(GetPixel(dc, 20, 36) & 0xFFFFFFu, RGB(180, 180, 180)) << "the bar's fill";
    EXPECT_NE(GetPixel(dc, 51, 36) & 0xFFFFFFu, RGB(180, 180, 180)) << "the knob over it";
    zoom.FreeBitmaps();
    EXPECT_EQ(zoom.m_zoomIn.Get(), nullptr);
    // The first call left the handles null, so the second has nothing to free.
    zoom.FreeBitmaps();
    EXPECT_EQ(zoom.m_knobVertical.Get(), nullptr);
    zoom.DrawButtons(dc, 1, 1);   // without pictures nothing is drawn and nothing fails
}

}  // namespace
