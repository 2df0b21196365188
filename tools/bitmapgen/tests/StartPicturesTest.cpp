// The start menu's buttons are drawn where its hit rules put them, and the resource libraries
// hold the generator's start-menu pictures pixel for pixel.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PlatformTestRoot.h"
#include "shell/StartMenuWindow.h"
#include "tools/bitmapgen/PictureCheck.h"
#include "tools/bitmapgen/Pictures.h"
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
    platform::ScopedDeviceRoot root;
    root.MakeFolder("Program Files/TarvomaQ37");
    for (const char* shape : {"P", "L", "S"}) {
        SCOPED_TRACE(shape);
        const std::string file = std::string("Q37TC_") + shape + ".dll";
        std::filesystem::copy_file(std::string(TARVOMA_RESOURCE_LIBRARY_DIR) + "/" + file,
                                   root.HostPath("Program Files/TarvomaQ37/" + file));
        HMODULE module = LoadLibraryW(Utf8ToUtf16(file).c_str());
        ASSERT_NE(module, nullptr);
        auto expectHeld = [&](const bitmapgen::Picture& picture) {
            SCOPED_TRACE(picture.file);
            HBITMAP loaded = LoadBitmapW(module, MAKEINTRESOURCEW(picture.id));
            ASSERT_NE(loaded, nullptr);
            EXPECT_EQ(bitmapgen::DifferingPixels(loaded, picture.image), 0)
                << "regenerate with the target regenerate_bitmaps";
            DeleteObject(loaded);
        };
        for (const auto& picture : pictures) expectHeld(picture);
        // The compass rose and its mask at the size of the library's screen shape.
        const size_t first = shape[0] == 'P' ? 0 : 2;
        expectHeld(compass[first]);
        expectHeld(compass[first + 1]);
        FreeLibrary(module);
    }
}

}  // namespace
