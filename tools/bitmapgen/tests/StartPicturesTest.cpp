// The start menu's buttons are drawn where its hit rules put them, and the resource libraries
// hold the generator's start-menu pictures pixel for pixel.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PlatformTestRoot.h"
#include "shell/StartMenuWindow.h"
#include "tools/bitmapgen/PictureCheck.h"
#include "tools/bitmapgen/Pictures.h"
#include "tools/bitmapgen/tests/LibraryPictureCheck.h"
#include "windows.h"
#include "wstr.h"

namespace {

TEST(StartPicturesTest, EveryButtonFaceLiesInItsOwnHitRegion) {
    int misplaced = 0, covered[5] = {};
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 240; ++x) {
            const int button = bitmapgen::StartMenuButtonAt(x + 0.5, y + 0.5);
            if (button < 0) continue;
            ++covered[button];
            // Row 68 goes to the top buttons across the whole width, the centre button's too.
            if (y == 68 && button == StartMenuWindow::kRegionCentre) continue;
            if (StartMenuWindow::HitTest(x, y) != button) {
                ++misplaced;
                ADD_FAILURE() << "button " << button << " drawn at " << x << "," << y << " which taps region "
                              << StartMenuWindow::HitTest(x, y);
                if (misplaced > 10) return;
            }
        }
    }
    // Large targets: every button face covers several thousand pixels.
    for (int n = 0; n < 5; ++n) EXPECT_GT(covered[n], 5000) << n;
}

TEST(StartPicturesTest, LibrariesHoldTheGeneratorsPictures) {
    const auto pictures = bitmapgen::LibraryPictures();
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures[0].image.Width(), 240);
    EXPECT_EQ(pictures[0].image.Height(), 240);
    EXPECT_EQ(pictures[1].image.Width(), 480);   // four pressed quadrants of 120
    EXPECT_EQ(pictures[2].image.Width(), 116);   // the centre's rectangle, 61, 45 to 177, 123
    EXPECT_EQ(pictures[2].image.Height(), 78);
    const auto compass = bitmapgen::CompassPictures();
    ASSERT_EQ(compass.size(), 4u);
    EXPECT_EQ(compass[0].image.Width(), 200);
    EXPECT_EQ(compass[2].image.Width(), 160);
    // The compass rose and its mask at the size of the library's screen shape.
    bitmapgen::ExpectLibrariesHold(pictures, [&](char shape) {
        const size_t first = shape == 'P' ? 0 : 2;
        return std::vector<bitmapgen::Picture>{compass[first], compass[first + 1]};
    });
}

}  // namespace
