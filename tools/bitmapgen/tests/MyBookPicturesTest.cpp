// The MyBook list's button strip: four cells of the buttons' size, held by every library.

#include <gtest/gtest.h>

#include "tools/bitmapgen/Pictures.h"
#include "tools/bitmapgen/tests/LibraryPictureCheck.h"

namespace {

TEST(MyBookPicturesTest, FourButtonCellsInEveryLibrary) {
    const auto pictures = bitmapgen::MyBookPictures();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].id, 208);
    EXPECT_EQ(pictures[0].image.Width(), 4 * 54);
    EXPECT_EQ(pictures[0].image.Height(), 43);
    bitmapgen::ExpectLibrariesHold(pictures);
}

}  // namespace
