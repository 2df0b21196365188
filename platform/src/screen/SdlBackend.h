#pragma once
// A desktop window that shows the device screen scaled by an integer factor. The mouse is the
// stylus, the keyboard gives the device's keys and SDL's text input gives characters (Chinese
// from an input method included). F9 turns the screen through portrait, landscape and square.

#include "screen/Backend.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform::display {

class SdlBackend final : public Backend {
public:
    ~SdlBackend() override;
    bool Open(int width, int height, int scale) override;
    void Resize(int width, int height) override;
    void Present(const ScreenPixels& pixels) override;
    void Pump(std::vector<InputEvent>& events) override;
    bool NeedsPolling() const override { return true; }
    void Raise() override;

private:
    bool MakeTexture();

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_scale = 1;
    bool m_stylusDown = false;
    std::vector<BYTE> m_frame;   // top-down rows for the texture
};

}  // namespace platform::display
