/*
 * Loads the three libraries in turn through the Windows resource calls and compares each bitmap,
 * looked up by its picture's id, with the image the generator draws now, so a library built from
 * outdated BMP files fails the test.
 */
#pragma once
// For tests: each built resource library (portrait, landscape, square) holds the generator's
// pictures pixel for pixel: those of every library and those of its own screen shape.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "PlatformTestRoot.h"
#include "tools/bitmapgen/PictureCheck.h"
#include "tools/bitmapgen/Pictures.h"
#include "windows.h"
#include "wstr.h"

namespace bitmapgen {

// `ofShape` gets 'P', 'L' or 'S'; left empty, only `pictures` are checked.
inline void ExpectLibrariesHold(const std::vector<Picture>& pictures,
                                const std::function<std::vector<Picture>(char shape)>& ofShape = {}) {
    platform::ScopedDeviceRoot root;
    root.MakeFolder("Program Files/TarvomaQ37");
    for (const char* shape : {"P", "L", "S"}) {
        SCOPED_TRACE(shape);
        const std::string file = std::string("Q37TC_") + shape + ".dll";
        std::filesystem::copy_file(std::string(TARVOMA_RESOURCE_LIBRARY_DIR) + "/" + file,
                                   root.HostPath("Program Files/TarvomaQ37/" + file));
        HMODULE module = LoadLibraryW(Utf8ToUtf16(file).c_str());
        // A failed load returns from this function, so later shapes go unchecked, but the calling
        // test carries on.
        ASSERT_NE(module, nullptr);
        // Copied afresh per shape, so portrait pictures are not also expected in the landscape
        // library.
        std::vector<Picture> held = pictures;
        if (ofShape) {
            for (Picture& picture : ofShape(shape[0])) held.push_back(std::move(picture));
        }
        for (const auto& picture : held) {
            SCOPED_TRACE(picture.file);
            HBITMAP loaded = LoadBitmapW(module, MAKEINTRESOURCEW(picture.id));
            // EXPECT, not ASSERT: after a mismatch the bitmap is still deleted and the remaining
            // pictures are compared.
            EXPECT_EQ(DifferingPixels(loaded, picture.image), 0) << "regenerate with the target regenerate_bitmaps";
            if (loaded != nullptr) DeleteObject(loaded);
        }
        FreeLibrary(module);
    }
}

}  // namespace bitmapgen
