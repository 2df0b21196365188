// The places dialogs' pictures: the list icons in cells of the sizes the lists take (the program's
// copies are checked with the other program pictures), and the button strips in cells of the
// buttons' size, held by the resource libraries pixel for pixel.

#include <gtest/gtest.h>

#include "tools/bitmapgen/Pictures.h"
#include "tools/bitmapgen/tests/LibraryPictureCheck.h"

namespace {

TEST(PlacesPicturesTest, CellsAndTheirCounts) {
    const auto icons = bitmapgen::PlacesProgramPictures();
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0].id, 160);
    EXPECT_EQ(icons[0].image.Width(), 32 * (bitmapgen::kPlaceIconCells + bitmapgen::kRecentIconCells));
    EXPECT_EQ(icons[0].image.Height(), 32);
    EXPECT_EQ(icons[1].id, 161);
    EXPECT_EQ(icons[1].image.Width(), 16 * bitmapgen::kPlaceIconCells);
    EXPECT_EQ(icons[1].image.Height(), 16);
    const auto strips = bitmapgen::PlacesLibraryPictures();
    ASSERT_EQ(strips.size(), 2u);
    EXPECT_EQ(strips[0].id, 202);
    EXPECT_EQ(strips[0].image.Width(), 6 * bitmapgen::kPlaceButtonWidth);
    EXPECT_EQ(strips[1].id, 205);
    EXPECT_EQ(strips[1].image.Width(), 4 * bitmapgen::kPlaceButtonWidth);
    for (const auto& strip : strips) EXPECT_EQ(strip.image.Height(), bitmapgen::kPlaceButtonHeight);
}

TEST(PlacesPicturesTest, LibrariesHoldTheGeneratorsStrips) {
    bitmapgen::ExpectLibrariesHold(bitmapgen::PlacesLibraryPictures());
}

}  // namespace
