// Image lists: strips cut into images, masks from a mask bitmap or a key colour, drawing
// through the mask onto what is already there.

#include <gtest/gtest.h>

#include "commctrl.h"
#include "windows.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGrey = RGB(90, 90, 90);
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// A bitmap of `cells` 8 x 8 cells side by side, drawn by `paint` into a memory DC.
template <class Paint>
HBITMAP MakeBitmap(int width, int height, Paint paint) {
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(memory, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    paint(memory);
    // The bitmap has to leave the DC before it is returned: a bitmap can be selected into only one
    // DC at a time. The caller owns it and deletes it.
    SelectObject(memory, old);
    DeleteDC(memory);
    return bitmap;
}

// Right and bottom of the rectangle are excluded, so {0, 0, 8, 8} covers pixels 0 to 7.
void Fill(HDC dc, RECT r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// Gives each test a fresh 32 x 16 canvas filled with grey, a colour none of the images use, so a
// grey pixel after a draw means that nothing was painted there.
class ImageListTest : public ::testing::Test {
protected:
    HDC canvas = nullptr;
    HBITMAP target = nullptr;
    HGDIOBJ oldTarget = nullptr;

    void SetUp() override {
        canvas = CreateCompatibleDC(nullptr);
        target = CreateCompatibleBitmap(canvas, 32, 16);
        oldTarget = SelectObject(canvas, target);
        Fill(canvas, RECT{0, 0, 32, 16}, kGrey);
    }
    void TearDown() override {
        // The target must be deselected first, as DeleteObject fails on a bitmap that is still
        // selected into a DC.
        SelectObject(canvas, oldTarget);
        DeleteObject(target);
        DeleteDC(canvas);
    }
};

// Two images: red with a transparent left half, blue whole.
HBITMAP TwoImages() {
    return MakeBitmap(16, 8, [](HDC dc) {
        Fill(dc, RECT{0, 0, 8, 8}, kRed);
        Fill(dc, RECT{8, 0, 16, 8}, kBlue);
    });
}
// White marks transparent pixels and black opaque ones. Only x 0 to 3 is white, so image 0 loses
// its left half and image 1 stays whole.
HBITMAP TwoMasks() {
    return MakeBitmap(16, 8, [](HDC dc) {
        Fill(dc, RECT{0, 0, 16, 8}, RGB(0, 0, 0));
        Fill(dc, RECT{0, 0, 4, 8}, RGB(255, 255, 255));
    });
}

TEST_F(ImageListTest, AddCutsTheStripAndMasksDrawOverTheBackground) {
    // Room for two images at first, growing by two; the four images added below make the list
    // grow.
    HIMAGELIST list = ImageList_Create(8, 8, ILC_COLOR24 | ILC_MASK, 2, 2);
    ASSERT_NE(list, nullptr);
    HBITMAP images = TwoImages();
    HBITMAP masks = TwoMasks();
    // The result is the index of the first new image. A 16 pixel strip holds 16 / 8 = 2 images, so
    // this call fills 0 and 1 and the next one starts at 2.
    EXPECT_EQ(ImageList_Add(list, images, masks), 0);
    EXPECT_EQ(ImageList_Add(list, images, nullptr), 2);   // without a mask: opaque
    EXPECT_EQ(ImageList_GetImageCount(list), 4);
    int cx = 0;
    int cy = 0;
    EXPECT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
    EXPECT_EQ(cx, 8);
    EXPECT_EQ(cy, 8);

    EXPECT_TRUE(ImageList_Draw(list, 0, canvas, 0, 0, ILD_TRANSPARENT));
    EXPECT_EQ(GetPixel(canvas, 1, 1), kGrey);   // masked out
    EXPECT_EQ(GetPixel(canvas, 6, 6), kRed);
    EXPECT_TRUE(ImageList_Draw(list, 1, canvas, 10, 0, ILD_NORMAL));
    EXPECT_EQ(GetPixel(canvas, 10, 1), kBlue);
    EXPECT_TRUE(ImageList_Draw(list, 2, canvas, 20, 0, ILD_NORMAL));
    EXPECT_EQ(GetPixel(canvas, 21, 1), kRed);   // the second strip had no mask

    // The mask itself: white where transparent.
    EXPECT_TRUE(ImageList_Draw(list, 0, canvas, 0, 8, ILD_MASK));
    EXPECT_EQ(GetPixel(canvas, 1, 9), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(canvas, 6, 9), RGB(0, 0, 0));

    // Four images have the indexes 0 to 3, so 4 is the first one out of range.
    EXPECT_FALSE(ImageList_Draw(list, 4, canvas, 0, 0, ILD_NORMAL));
    EXPECT_TRUE(ImageList_Remove(list, 0));
    EXPECT_EQ(ImageList_GetImageCount(list), 3);
    EXPECT_TRUE(ImageList_Draw(list, 0, canvas, 0, 0, ILD_NORMAL));
    EXPECT_EQ(GetPixel(canvas, 1, 1), kBlue);   // the old image 1 moved down
    // Index -1 removes all images at once.
    EXPECT_TRUE(ImageList_Remove(list, -1));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);

    DeleteObject(images);
    DeleteObject(masks);
    EXPECT_TRUE(ImageList_Destroy(list));
}

// The same mask bitmap would hide pixel (1, 1) in a list made with ILC_MASK; here it comes out red
// even with ILD_TRANSPARENT.
TEST_F(ImageListTest, WithoutIlcMaskTheMaskIsIgnored) {
    HIMAGELIST list = ImageList_Create(8, 8, ILC_COLORDDB, 2, 0);
    HBITMAP images = TwoImages();
    HBITMAP masks = TwoMasks();
    EXPECT_EQ(ImageList_Add(list, images, masks), 0);
    EXPECT_TRUE(ImageList_Draw(list, 0, canvas, 0, 0, ILD_TRANSPARENT));
    EXPECT_EQ(GetPixel(canvas, 1, 1), kRed);
    DeleteObject(images);
    DeleteObject(masks);
    ImageList_Destroy(list);
}

TEST_F(ImageListTest, KeyColourMakesTheMaskAndABackgroundFillsIt) {
    HIMAGELIST list = ImageList_Create(8, 8, ILC_COLOR24 | ILC_MASK, 1, 0);
    // Only the lower right 4 x 4 pixels differ from the key colour, so (1, 1) becomes transparent
    // and (5, 5) stays blue.
    HBITMAP image = MakeBitmap(8, 8, [](HDC dc) {
        Fill(dc, RECT{0, 0, 8, 8}, kMagenta);
        Fill(dc, RECT{4, 4, 8, 8}, kBlue);
    });
    EXPECT_EQ(ImageList_AddMasked(list, image, kMagenta), 0);
    EXPECT_TRUE(ImageList_Draw(list, 0, canvas, 0, 0, ILD_NORMAL));
    EXPECT_EQ(GetPixel(canvas, 1, 1), kGrey);
    EXPECT_EQ(GetPixel(canvas, 5, 5), kBlue);

    // The call returns the previous background. It was CLR_NONE, which is why the ILD_NORMAL draw
    // above left the grey showing.
    EXPECT_EQ(ImageList_SetBkColor(list, RGB(0, 255, 0)), CLR_NONE);
    EXPECT_TRUE(ImageList_Draw(list, 0, canvas, 8, 0, ILD_NORMAL));
    EXPECT_EQ(GetPixel(canvas, 9, 1), RGB(0, 255, 0));
    // ILD_TRANSPARENT ignores the background colour that ILD_NORMAL has just filled in. Each draw
    // uses its own 8 pixel column, so the grey under it is still untouched.
    EXPECT_TRUE(ImageList_Draw(list, 0, canvas, 16, 0, ILD_TRANSPARENT));
    EXPECT_EQ(GetPixel(canvas, 17, 1), kGrey);
    DeleteObject(image);
    ImageList_Destroy(list);
}

TEST_F(ImageListTest, BadArgumentsFail) {
    EXPECT_EQ(ImageList_Create(0, 8, ILC_COLORDDB, 1, 0), nullptr);
    EXPECT_EQ(ImageList_Add(nullptr, nullptr, nullptr), -1);
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLORDDB, 1, 0);
    EXPECT_EQ(ImageList_Add(list, nullptr, nullptr), -1);
    // A strip 8 pixels wide holds 8 / 16 = 0 whole images, so there is nothing to add.
    HBITMAP narrow = MakeBitmap(8, 8, [](HDC) {});
    EXPECT_EQ(ImageList_Add(list, narrow, nullptr), -1);   // narrower than one image
    // Both adds failed and left the list empty, so even index 0 does not exist.
    EXPECT_FALSE(ImageList_Remove(list, 0));
    EXPECT_FALSE(ImageList_Destroy(nullptr));
    DeleteObject(narrow);
    ImageList_Destroy(list);
}

}  // namespace
