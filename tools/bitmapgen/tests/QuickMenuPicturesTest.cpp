// The quick menus' pictures: frames of the sizes their buttons take, as many frames as each
// button shows, and the resource libraries hold them pixel for pixel.

#include <gtest/gtest.h>

#include <map>

#include "tools/bitmapgen/Pictures.h"
#include "tools/bitmapgen/tests/LibraryPictureCheck.h"

namespace {

TEST(QuickMenuPicturesTest, FramesAndTheirCounts) {
    // id -> frame width, frame count; every picture of a group is as high as its frames.
    std::map<int, std::pair<int, int>> expected = {{141, {60, 2}}, {142, {60, 2}}, {143, {72, 3}}, {144, {60, 2}}};
    for (int id = 160; id <= 171; ++id) expected[id] = {96, id == 163 || id == 165 || id == 167 ? 4 : 2};
    for (int id = 174; id <= 177; ++id) expected[id] = {72, 2};
    const auto pictures = bitmapgen::QuickMenuPictures();
    ASSERT_EQ(pictures.size(), expected.size());
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.id);
        ASSERT_EQ(expected.count(picture.id), 1u);
        const auto [width, frames] = expected[picture.id];
        EXPECT_EQ(picture.image.Width(), width * frames);
        EXPECT_EQ(picture.image.Height(), width == 60 ? 30 : width == 96 ? 72 : 64);
    }
    EXPECT_EQ(bitmapgen::MapFilePicture().Width(), 32);
    EXPECT_EQ(bitmapgen::MapFilePicture().Height(), 32);
}

TEST(QuickMenuPicturesTest, LibrariesHoldTheGeneratorsPictures) {
    bitmapgen::ExpectLibrariesHold(bitmapgen::QuickMenuPictures());
}

}  // namespace
