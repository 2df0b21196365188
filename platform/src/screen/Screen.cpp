// The screen bitmap, the chosen backend and the host calls around them.

#include "screen/Screen.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "winuser.h"
#include "wingdi.h"
#include "PlatformDisplay.h"

#include "screen/Backend.h"
#include "screen/PngWriter.h"
#include "screen/SdlBackend.h"
#include "gdi/GdiSurface.h"

namespace platform::display {

namespace {

// The state shared by the functions below. The mutex guards the plain fields; the three atomics
// can also be read or set without it, so drawing code can mark the screen dirty without waiting
// for a pump.
struct DisplayState {
    std::mutex mutex;
    int width = 240;
    int height = 320;
    int scale = 1;
    HBITMAP screen = nullptr;
    DisplayBackend kind = DisplayBackend::Headless;
    // Never null: a backend that is stopped or fails to open is replaced by a headless one, so
    // callers use it without a check.
    std::unique_ptr<Backend> backend = std::make_unique<HeadlessBackend>();
    std::thread::id pumpThread;
    std::atomic<bool> dirty{true};
    std::atomic<bool> polling{false};
    std::atomic<bool> raise{false};
    std::chrono::steady_clock::time_point lastPresent{};
};

// Created on first use and never deleted, so it stays usable for threads and static destructors
// that run late at exit.
DisplayState& Display() {
    static DisplayState* state = new DisplayState;
    return *state;
}

// Describes the bitmap's own memory without copying it, so the result is good only while the
// bitmap lives. Only 24-bit surfaces pass, because the readers step three bytes per pixel.
bool PixelsOf(HBITMAP screen, ScreenPixels& pixels) {
    BYTE* bits = nullptr;
    int bitsPerPixel = 0;
    bool bottomUp = false;
    if (!platform::gdi::GetSurfacePixels(screen, &bits, &pixels.width, &pixels.height, &pixels.stride, &bitsPerPixel,
                                         &bottomUp) ||
        bitsPerPixel != 24 || !bits)
        return false;
    pixels.bits = bits;
    pixels.bottomUp = bottomUp;
    return true;
}

bool ValidShape(int width, int height) { return width > 0 && height > 0 && width <= 4096 && height <= 4096; }

}  // namespace

int ScreenWidth() {
    auto& d = Display();
    std::lock_guard<std::mutex> lock(d.mutex);
    return d.width;
}

int ScreenHeight() {
    auto& d = Display();
    std::lock_guard<std::mutex> lock(d.mutex);
    return d.height;
}

// The display keeps ownership of the handle. A change of shape deletes the bitmap and the next
// call creates another, so ask again instead of storing it.
HBITMAP ScreenBitmap() {
    auto& d = Display();
    std::lock_guard<std::mutex> lock(d.mutex);
    if (!d.screen) d.screen = platform::gdi::CreateSurfaceBitmap(d.width, d.height);
    return d.screen;
}

void MarkScreenDirty() { Display().dirty = true; }

// The atomic test lets loops leave without taking the lock when nothing needs polling. The lock is
// then held only for the thread comparison, because PumpDisplay locks the same non-recursive
// mutex.
void PumpFromMessageLoop() {
    auto& d = Display();
    if (!d.polling.load()) return;
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        if (d.pumpThread != std::this_thread::get_id()) return;
    }
    PumpDisplay();
}

void RaiseDesktopWindow() { Display().raise = true; }

int MessageLoopWaitLimit() {
    // A live desktop window needs its events read and its frames shown while the loop idles.
    return Display().polling.load() ? 10 : -1;
}

}  // namespace platform::display

namespace platform {

using namespace platform::display;

// Opens the new backend before touching the shared state, then swaps it in under the lock. If
// opening fails the result is false, but the new size and scale are still taken and a headless
// backend runs. The calling thread becomes the one that pumps from its message loop.
bool StartDisplay(DisplayBackend backend, int width, int height, int scale) {
    if (!ValidShape(width, height) || scale < 1 || scale > 16) return false;
    auto& d = Display();
    std::unique_ptr<Backend> chosen;
    if (backend == DisplayBackend::Sdl) chosen = std::make_unique<SdlBackend>();
    else {
        chosen = std::make_unique<HeadlessBackend>();
        // Without a desktop no one listens: sound goes to SDL's silent driver unless
        // SDL_AUDIODRIVER asks for another (tests use the disk driver to read what played).
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    const bool opened = chosen->Open(width, height, scale);
    HBITMAP old = nullptr;
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        // With an unchanged size the bitmap and its contents are kept; otherwise it is detached
        // here and created again on demand.
        if (d.width != width || d.height != height) {
            old = d.screen;
            d.screen = nullptr;
        }
        d.width = width;
        d.height = height;
        d.scale = scale;
        if (opened) {
            d.backend = std::move(chosen);
            d.kind = backend;
        } else {
            d.backend = std::make_unique<HeadlessBackend>();
            d.kind = DisplayBackend::Headless;
        }
        d.pumpThread = std::this_thread::get_id();
        d.polling = d.backend->NeedsPolling();
        d.dirty = true;
    }
    if (old) DeleteObject(old);
    return opened;
}

// The screen bitmap, size and scale stay, so ScreenPixel and SaveScreenshot go on working.
void StopDisplay() {
    auto& d = Display();
    std::lock_guard<std::mutex> lock(d.mutex);
    d.backend = std::make_unique<HeadlessBackend>();
    d.kind = DisplayBackend::Headless;
    d.polling = false;
}

DisplayBackend CurrentDisplayBackend() {
    auto& d = Display();
    std::lock_guard<std::mutex> lock(d.mutex);
    return d.kind;
}

int DisplayScale() {
    auto& d = Display();
    std::lock_guard<std::mutex> lock(d.mutex);
    return d.scale;
}

namespace {

struct Resize {
    int oldWidth, oldHeight, newWidth, newHeight;
};

// Called by EnumWindows for each top-level window; it returns TRUE throughout so that the
// enumeration goes on. Going from 240x320 to 320x240, a window at (0,26)-(240,320) touches both
// edges and becomes 320 wide and 214 high, while one at (20,40)-(200,200) keeps its size.
BOOL ResizeTopLevel(HWND window, LPARAM lParam) {
    const Resize& r = *reinterpret_cast<const Resize*>(lParam);
    RECT rect;
    if (!GetWindowRect(window, &rect)) return TRUE;
    // Windows that reach the right or bottom edge of the screen keep reaching it.
    RECT moved = rect;
    if (rect.right == r.oldWidth) moved.right = r.newWidth;
    if (rect.bottom == r.oldHeight) moved.bottom = r.newHeight;
    if (moved.right - moved.left != rect.right - rect.left || moved.bottom - moved.top != rect.bottom - rect.top) {
        SetWindowPos(window, nullptr, moved.left, moved.top, moved.right - moved.left, moved.bottom - moved.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    } else {
        // A window whose size stays the same is still sent WM_SIZE, with its present client size,
        // so it hears of the change as well.
        RECT client;
        GetClientRect(window, &client);
        SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    }
    return TRUE;
}

}  // namespace

// Swaps the shape under the lock, then tells the windows after releasing it: their procedures may
// ask for ScreenWidth or ScreenBitmap, which take the same mutex. Setting the present size
// succeeds without any message.
bool SetScreenSize(int width, int height) {
    if (!ValidShape(width, height)) return false;
    auto& d = Display();
    Resize resize{};
    HBITMAP old = nullptr;
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        if (d.width == width && d.height == height) return true;
        resize = Resize{d.width, d.height, width, height};
        old = d.screen;
        d.screen = nullptr;
        d.width = width;
        d.height = height;
        d.backend->Resize(width, height);
        d.dirty = true;
    }
    if (old) DeleteObject(old);
    EnumWindows(ResizeTopLevel, reinterpret_cast<LPARAM>(&resize));
    // A null window means all windows: the new bitmap holds nothing of the old picture, so
    // everything has to be painted again.
    InvalidateRect(nullptr, nullptr, TRUE);
    return true;
}

// Returns 0xFFFFFFFF, which no RGB value can equal, for a point off the screen or a bitmap that
// cannot be read.
COLORREF ScreenPixel(int x, int y) {
    ScreenPixels pixels;
    if (!PixelsOf(ScreenBitmap(), pixels) || x < 0 || y < 0 || x >= pixels.width || y >= pixels.height) return 0xFFFFFFFFu;
    const BYTE* p = pixels.Row(y) + x * 3;
    return RGB(p[2], p[1], p[0]);
}

bool SaveScreenshot(const std::string& pngPath) {
    ScreenPixels pixels;
    return PixelsOf(ScreenBitmap(), pixels) && WritePng(pngPath, pixels);
}

// Works in three steps: collects events under the lock, delivers them without it, then takes it
// again to show a frame. The result is false once a Close event was among them.
bool PumpDisplay() {
    auto& d = Display();
    std::vector<InputEvent> events;
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        if (d.raise.exchange(false)) d.backend->Raise();
        d.backend->Pump(events);
    }
    // Input reaches window procedures and hooks, which may call back into the display.
    bool alive = true;
    for (const InputEvent& e : events) {
        switch (e.kind) {
        case InputEvent::Kind::StylusDown: InjectStylusDown(e.x, e.y); break;
        case InputEvent::Kind::StylusMove: InjectStylusMove(e.x, e.y); break;
        case InputEvent::Kind::StylusUp: InjectStylusUp(e.x, e.y); break;
        case InputEvent::Kind::KeyDown: InjectKey(e.key, true); break;
        case InputEvent::Kind::KeyUp: InjectKey(e.key, false); break;
        case InputEvent::Kind::Text: InjectText(e.text.c_str()); break;
        case InputEvent::Kind::ScreenShape: SetScreenSize(e.x, e.y); break;
        case InputEvent::Kind::Close:
            // The loop is not left here: events after the close are still delivered and a last
            // frame may be shown.
            alive = false;
            RequestClose();
            break;
        }
    }
    std::lock_guard<std::mutex> lock(d.mutex);
    const auto now = std::chrono::steady_clock::now();
    // At most about 60 frames a second; a frame is only made when something was drawn.
    if (d.dirty.load() && now - d.lastPresent >= std::chrono::milliseconds(16)) {
        // Cleared before the pixels are read, so drawing that happens meanwhile sets it again and
        // gets its own frame. When the last frame is only 5 ms old this block is skipped and the
        // flag stays set for a later pump.
        d.dirty = false;
        d.lastPresent = now;
        // A shape change among the events above may just have dropped the bitmap.
        if (!d.screen) d.screen = platform::gdi::CreateSurfaceBitmap(d.width, d.height);
        ScreenPixels pixels;
        if (PixelsOf(d.screen, pixels)) d.backend->Present(pixels);
    }
    return alive;
}

}  // namespace platform
