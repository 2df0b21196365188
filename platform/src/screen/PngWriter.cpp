/*
 * Writes a block of screen pixels to a PNG file through libpng, one row at a time. Rows are
 * fetched top first through ScreenPixels::Row, so bottom-up bitmaps come out upright, and are
 * reordered in a single reused row buffer. The file handle closes itself on each return, while the
 * libpng structures are destroyed by hand on each path. A failure midway leaves a partial file
 * behind.
 */
#include "screen/PngWriter.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace platform::display {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};

}  // namespace

bool WritePng(const std::string& path, const ScreenPixels& pixels) {
    if (!pixels.bits || pixels.width <= 0 || pixels.height <= 0) return false;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Allocated before setjmp so that a longjmp skips no destructor.
    std::vector<png_byte> row(static_cast<size_t>(pixels.width) * 3);
    // libpng reports errors by longjmp; nothing with a destructor is created after this point.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width), static_cast<png_uint_32>(pixels.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < pixels.height; ++y) {
        const BYTE* source = pixels.Row(y);
        for (int x = 0; x < pixels.width; ++x) {
            // The screen keeps blue, green, red; PNG wants red, green, blue.
            row[static_cast<size_t>(x) * 3 + 0] = source[x * 3 + 2];
            row[static_cast<size_t>(x) * 3 + 1] = source[x * 3 + 1];
            row[static_cast<size_t>(x) * 3 + 2] = source[x * 3 + 0];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Flushing brings out write errors still hidden in the stdio buffer, such as a full disk; the
    // closer ignores the result of fclose.
    return std::fflush(file.get()) == 0;
}

}  // namespace platform::display
