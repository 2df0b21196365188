// The program's own map pictures are the generator's: every one is in the resources at the
// generator's size, pixel for pixel, so a change to the generator is never left uncommitted.

#include <gtest/gtest.h>

#include "display/tests/PlanViewScene.h"
#include "tools/bitmapgen/Pictures.h"

namespace {

TEST(MapPicturesTest, ResourcesHoldTheGeneratorsPictures) {
    PlanViewScene scene;   // the program's resources
    const auto pictures = bitmapgen::AllPictures();
    ASSERT_GE(pictures.size(), 40u);
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.file);
        HBITMAP loaded = LoadBitmapW(nullptr, MAKEINTRESOURCEW(picture.id));
        ASSERT_NE(loaded, nullptr);
        BITMAP info = {};
        GetObjectW(loaded, sizeof(info), &info);
        EXPECT_EQ(info.bmWidth, picture.image.Width());
        EXPECT_EQ(std::abs(info.bmHeight), picture.image.Height());
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ held = SelectObject(dc, loaded);
        int different = 0;
        for (int y = 0; y < picture.image.Height(); ++y) {
            for (int x = 0; x < picture.image.Width(); ++x) {
                const bitmapgen::Colour c = picture.image.At(x, y);
                different += GetPixel(dc, x, y) != RGB(c.r, c.g, c.b);
            }
        }
        EXPECT_EQ(different, 0) << "regenerate with the target regenerate_bitmaps";
        SelectObject(dc, held);
        DeleteDC(dc);
        DeleteObject(loaded);
    }
}

}  // namespace
