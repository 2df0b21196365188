// The menu bar's tool-button pictures: the program holds the generator's strip, and each button
// carries a white sign on a tile of its own colour that stands out from a light and a dark bar.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

#include "PlatformHost.h"
#include "resources/ProgramResources.h"
#include "tools/bitmapgen/PictureCheck.h"
#include "tools/bitmapgen/Pictures.h"
#include "windows.h"
#include "winres.h"

namespace {

double Luminance(bitmapgen::Colour c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

TEST(ToolbarPicturesTest, EachButtonHasASignOnATileOfItsOwn) {
    const bitmapgen::Image strip = bitmapgen::ToolbarStrip();
    ASSERT_EQ(strip.Width(), 7 * 16);
    ASSERT_EQ(strip.Height(), 16);
    std::set<std::tuple<int, int, int>> tiles;
    for (int cell = 1; cell < 7; ++cell) {
        SCOPED_TRACE(cell);
        int sign = 0;
        std::map<std::tuple<int, int, int>, int> counts;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const bitmapgen::Colour c = strip.At(cell * 16 + x, y);
                sign += c.r > 240 && c.g > 240 && c.b > 240;
                ++counts[{c.r, c.g, c.b}];
            }
        }
        // The tile's body is the cell's commonest colour.
        auto commonest = counts.begin();
        for (auto it = counts.begin(); it != counts.end(); ++it) {
            if (it->second > commonest->second) commonest = it;
        }
        EXPECT_GE(sign, 12) << "a sign that shows at 16 x 16";
        EXPECT_LE(sign, 120) << "on a tile that still shows its colour";
        const bitmapgen::Colour tile{static_cast<uint8_t>(std::get<0>(commonest->first)),
                                     static_cast<uint8_t>(std::get<1>(commonest->first)),
                                     static_cast<uint8_t>(std::get<2>(commonest->first))};
        tiles.insert({tile.r, tile.g, tile.b});
        // White on the tile, and the tile's rim against both bars.
        EXPECT_GT(255 - Luminance(tile), 60);
        const bitmapgen::Colour rim = strip.At(cell * 16 + 8, 0);
        EXPECT_GT(std::abs(Luminance(rim) - 192), 40) << "against the day bar";
        EXPECT_GT(std::abs(Luminance(tile) - 30), 40) << "against a night bar";
    }
    EXPECT_EQ(tiles.size(), 6u) << "every button its own colour";
}

TEST(ToolbarPicturesTest, TheProgramHoldsTheGeneratorsStrip) {
    std::size_t size = 0;
    const unsigned char* image = resources::ProgramResourceImage(size);
    platform::SetProgramResources(image, size);
    HBITMAP loaded = LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(109));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(bitmapgen::DifferingPixels(loaded, bitmapgen::ToolbarStrip()), 0)
        << "regenerate with the target regenerate_bitmaps";
    DeleteObject(loaded);
}

}  // namespace
