#pragma once
// What a display backend does: show the screen's pixels and turn its own events into the
// device's input.

#include <string>
#include <vector>

#include "wintypes.h"

namespace platform::display {

// The screen's pixels as the backend reads them: rows of blue-green-red bytes.
struct ScreenPixels {
    const BYTE* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    bool bottomUp = false;
    // The start of row y counted from the top.
    const BYTE* Row(int y) const { return bits + static_cast<long>(bottomUp ? height - 1 - y : y) * stride; }
};

// One event of the backend, turned into device input once the display lock is released.
struct InputEvent {
    enum class Kind { StylusDown, StylusMove, StylusUp, KeyDown, KeyUp, Text, Close, ScreenShape };
    Kind kind = Kind::Close;
    int x = 0;   // screen coordinates; for ScreenShape the new width and height
    int y = 0;
    BYTE key = 0;
    std::u16string text;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual bool Open(int width, int height, int scale) = 0;
    virtual void Resize(int width, int height) = 0;
    virtual void Present(const ScreenPixels& pixels) = 0;
    // Reads pending events into `events`.
    virtual void Pump(std::vector<InputEvent>& events) = 0;
    // Whether a message loop must keep coming back to Pump (a live desktop window).
    virtual bool NeedsPolling() const = 0;
    // Brings the desktop window to the front with the keyboard focus (nothing without one).
    virtual void Raise() {}
};

class HeadlessBackend final : public Backend {
public:
    bool Open(int, int, int) override { return true; }
    void Resize(int, int) override {}
    void Present(const ScreenPixels&) override {}
    void Pump(std::vector<InputEvent>&) override {}
    bool NeedsPolling() const override { return false; }
};

}  // namespace platform::display
