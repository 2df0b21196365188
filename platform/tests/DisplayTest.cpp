// The display: screenshots, reading pixels, screen-shape changes, and the SDL backend on SDL's
// dummy video driver.

#include <SDL.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "WmTestSupport.h"

// Adds to the window manager fixture a way to paint straight onto the screen and a return to a
// known display after each test.
class DisplayTest : public WmTest {
protected:
    // The tests change the screen's shape and the backend, so both are set back here, before the
    // base fixture takes down the rest.
    void TearDown() override {
        platform::StartDisplay(platform::DisplayBackend::Headless, 240, 320);
        WmTest::TearDown();
    }

    // The right and bottom edges are left out, as FillRect does: {0, 0, 10, 10} covers pixels 0 to
    // 9 each way.
    static void PaintRect(RECT r, COLORREF color) {
        HDC screen = GetDC(nullptr);
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(screen, &r, brush);
        DeleteObject(brush);
        ReleaseDC(nullptr, screen);
    }
};

TEST_F(DisplayTest, ScreenshotHoldsTheScreenAsRgbPng) {
    PaintRect({0, 0, 10, 10}, RGB(200, 10, 20));
    PaintRect({230, 310, 240, 320}, RGB(1, 2, 250));
    EXPECT_EQ(platform::ScreenPixel(5, 5), RGB(200, 10, 20));
    // Columns run from 0 to 239, so 240 is just outside. The answer there cannot be mistaken for a
    // colour, since RGB leaves the top byte at zero.
    EXPECT_EQ(platform::ScreenPixel(240, 0), 0xFFFFFFFFu);
    EXPECT_EQ(platform::ScreenPixel(-1, 0), 0xFFFFFFFFu);

    const std::string path = (std::filesystem::temp_directory_path() / "tarvoma-display-test.png").string();
    ASSERT_TRUE(platform::SaveScreenshot(path));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    // The format must be set before PNG_IMAGE_SIZE is taken, since the buffer size depends on it:
    // 240 * 320 * 3 bytes here.
    image.format = PNG_FORMAT_RGB;
    EXPECT_EQ(image.width, 240u);
    EXPECT_EQ(image.height, 320u);
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    // Three bytes to a pixel, row by row: the red of (5, 5) lies at (5 * 240 + 5) * 3 = 3615.
    auto at = [&](int x, int y, int c) { return rgb[(static_cast<size_t>(y) * 240 + x) * 3 + c]; };
    EXPECT_EQ(at(5, 5, 0), 200);   // first row on top, red first
    EXPECT_EQ(at(5, 5, 1), 10);
    EXPECT_EQ(at(5, 5, 2), 20);
    EXPECT_EQ(at(235, 315, 2), 250);
    EXPECT_EQ(at(100, 100, 0), 64);
    std::filesystem::remove(path);

    EXPECT_FALSE(platform::SaveScreenshot("/nonexistent-folder/x.png"));
}

TEST_F(DisplayTest, ScreenShapeChangeResizesFullScreenWindowsAndSendsWmSize) {
    HWND full = Top({0, 0, 240, 320});
    HWND belowTaskbar = Top({0, 26, 240, 320});
    HWND small = Top({10, 10, 50, 50});
    platform::PumpMessages();
    ClearLog();
    ASSERT_TRUE(platform::SetScreenSize(320, 240));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 320);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 240);
    struct Case {
        HWND window;
        int width, height;
    };
    // The window below the taskbar keeps its top at 26 and gets 240 - 26 = 214 rows. The small one
    // keeps its size but is still told once. No messages are pumped before this, so WM_SIZE has to
    // be sent, not posted.
    for (const Case& c : {Case{full, 320, 240}, Case{belowTaskbar, 320, 214}, Case{small, 40, 40}}) {
        std::vector<Received> sizes;
        for (const Received& r : s_log)
            if (r.window == c.window && r.message == WM_SIZE) sizes.push_back(r);
        ASSERT_EQ(sizes.size(), 1u);
        EXPECT_EQ(LOWORD(sizes[0].lParam), c.width);
        EXPECT_EQ(HIWORD(sizes[0].lParam), c.height);
    }
    platform::PumpMessages();
    EXPECT_EQ(platform::ScreenPixel(300, 200), RGB(255, 255, 255));   // repainted at the new size
    EXPECT_EQ(platform::ScreenPixel(0, 300), 0xFFFFFFFFu);
}

TEST_F(DisplayTest, SdlBackendTurnsMouseKeysAndTextIntoDeviceInput) {
    // SDL reads the variable when its video starts, so it has to be set before StartDisplay.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (!platform::StartDisplay(platform::DisplayBackend::Sdl, 240, 320, 2)) GTEST_SKIP() << "no SDL video";
    EXPECT_EQ(platform::CurrentDisplayBackend(), platform::DisplayBackend::Sdl);
    HWND w = Top({0, 0, 240, 320});
    platform::PumpMessages();
    ClearLog();

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 41;   // window pixels: the screen is shown at twice its size
    e.button.y = 100;
    SDL_PushEvent(&e);
    // SDL_Event is a union, so it is cleared before each reuse to keep the last event's fields out
    // of the next.
    e = SDL_Event{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F5;
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, "\xe5\x8f\xb0");   // 台
    SDL_PushEvent(&e);
    // Two steps: PumpDisplay turns SDL events into device input, then PumpMessages brings that
    // input to the window.
    EXPECT_TRUE(platform::PumpDisplay());
    platform::PumpMessages();

    auto find = [&](UINT message) {
        for (const Received& r : s_log)
            if (r.window == w && r.message == message) return r;
        return Received{};
    };
    // The scale is 2 and halves are dropped: 41 becomes 20 and 100 becomes 50.
    EXPECT_EQ(GET_X_LPARAM(find(WM_LBUTTONDOWN).lParam), 20);
    EXPECT_EQ(GET_Y_LPARAM(find(WM_LBUTTONDOWN).lParam), 50);
    EXPECT_EQ(find(WM_KEYDOWN).wParam, static_cast<WPARAM>(VK_APP1));
    // The three UTF-8 bytes arrive as one character message, 0x53F0, not as one message per byte.
    EXPECT_EQ(find(WM_CHAR).wParam, 0x53F0u);

    e = SDL_Event{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    EXPECT_FALSE(platform::PumpDisplay());
    platform::PumpMessages();
    EXPECT_FALSE(IsWindow(w));   // closing the desktop window closes the program's windows
}
