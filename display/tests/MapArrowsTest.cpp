/*
 * Checks the arrows drawn along roads and the bookkeeping that keeps labels apart. Angles are
 * compared as numbers, while the arrows are drawn on a white 40 by 40 bitmap and judged by single
 * pixels. The label tests draw nothing: they feed rectangles and names to one LabelOccupancy and
 * read its 1 or 0 answers.
 */
#include "display/MapArrows.h"

#include <gtest/gtest.h>

#include "display/LabelOccupancy.h"

namespace {

TEST(MapArrowsTest, SegmentAnglesCountFromScreenRight) {
    struct Case {
        LONG x1, y1, x2, y2;
        int angle;
    };
    // Angles run counter-clockwise although screen y grows downwards, so a segment going down
    // gives 270. The last two segments are too short to have a direction and give -1.
    const Case cases[] = {
        {0, 0, 10, 0, 0},     {0, 0, 0, 10, 270},  {10, 0, 0, 0, 180},   {0, 10, 0, 0, 90},
        {0, 0, 10, -10, 45},  {0, 0, -10, 10, 225}, {0, 0, 3, 0, -1},    {0, 0, 2, 2, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SegmentArrowAngle(c.x1, c.y1, c.x2, c.y2), c.angle) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

class ArrowSurface : public ::testing::Test {
protected:
    void SetUp() override {
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateCompatibleBitmap(m_dc, 40, 40);
        m_held = SelectObject(m_dc, m_bitmap);
        const RECT all{0, 0, 40, 40};
        FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    void TearDown() override {
        // The bitmap must leave the device context first, since a selected bitmap cannot be
        // deleted.
        SelectObject(m_dc, m_held);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_held = nullptr;
};

TEST_F(ArrowSurface, ArrowsPointAheadOfTheirAnchor) {
    // Rightwards along y = 20, anchored at x = 20: the tip 8 pixels to the right.
    DrawSegmentArrow(m_dc, 10, 20, 30, 20, 0, RGB(0, 0, 128), RGB(0, 0, 255), 8, 4);
    // The anchor is the middle of the segment. Pixel 22 lies inside the head in the second colour,
    // and 30 lies past the tip at 28.
    EXPECT_EQ(GetPixel(m_dc, 22, 20), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(m_dc, 30, 20), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(m_dc, 17, 20), RGB(255, 255, 255));   // no tail
    DrawSegmentArrow(m_dc, 10, 30, 30, 30, 2, RGB(0, 0, 128), RGB(0, 0, 255), 8, 4);
    EXPECT_EQ(GetPixel(m_dc, 15, 30), RGB(0, 0, 128));       // the tail runs back

    const RECT all{0, 0, 40, 40};
    // The earlier arrows are wiped so that the row checked next starts out white.
    FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawSegmentArrow(m_dc, 10, 10, 13, 10, 2, 0, 0, 8, 4);   // 3 pixels: nothing
    for (int x = 0; x < 40; ++x) EXPECT_EQ(GetPixel(m_dc, x, 10), RGB(255, 255, 255));

    // Heading 0 points up the screen, 90 to the left.
    DrawHeadingArrow(m_dc, 20, 20, 0, RGB(0, 0, 0), RGB(255, 0, 0), 10, 4);
    EXPECT_EQ(GetPixel(m_dc, 20, 14), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(m_dc, 20, 25), RGB(255, 255, 255));
}

TEST(LabelOccupancyTest, RectanglesThatOnlyTouchDoNotOverlap) {
    LabelOccupancy labels;
    labels.SetBounds(RECT{0, 0, 100, 100});
    EXPECT_EQ(labels.Place(RECT{10, 10, 20, 20}), 1);
    EXPECT_EQ(labels.Place(RECT{20, 10, 30, 20}), 1);   // touching
    EXPECT_EQ(labels.Place(RECT{15, 15, 25, 25}), 0);
    // Put in order, this is the rectangle refused just above, so it fails for the same overlap.
    EXPECT_EQ(labels.Place(RECT{25, 25, 15, 15}), 0);   // unordered edges are put in order
    EXPECT_EQ(labels.CanPlace(RECT{-10, -10, 0, 0}), 0);   // outside the bounds
    const WCHAR name[] = u"中山路";
    EXPECT_EQ(labels.PlaceNamed(RECT{50, 50, 60, 60}, name), 1);
    // The rectangle itself is free; only the repeated name causes the refusal.
    EXPECT_EQ(labels.PlaceNamed(RECT{70, 70, 80, 80}, u"中山路"), 0);   // the same name again
    EXPECT_EQ(labels.HasName(u"中山路"), 1);
    labels.Clear();
    EXPECT_EQ(labels.HasName(u"中山路"), 0);
    // Unlike PlaceNamed, AddName takes the same name again, so one string can fill the table.
    for (int i = 0; i < LabelOccupancy::kCapacity; ++i) ASSERT_EQ(labels.AddName(u"x"), 1);
    EXPECT_EQ(labels.AddName(u"x"), 0);
    // Names and rectangles share one capacity, so a free spot is refused once names have used it
    // up.
    EXPECT_EQ(labels.Place(RECT{1, 1, 2, 2}), 0);   // full
}

}  // namespace
