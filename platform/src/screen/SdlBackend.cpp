/*
 * Shows the device screen in a desktop window through SDL and turns SDL's events into InputEvent
 * values. Open has to succeed before frames appear; it creates the window, the renderer and,
 * through MakeTexture, a texture of the screen's unscaled size. Present packs the rows into
 * m_frame, uploads them and lets the renderer enlarge them to the window. Pump goes the other way,
 * dividing window coordinates by the same scale. It only collects events, and a new shape takes
 * effect when Resize is called later.
 */
#include "screen/SdlBackend.h"

#include <SDL.h>

#include <cstring>

#include "winuser.h"
#include "wstr.h"

namespace platform::display {

namespace {

// Desktop keys to the device's virtual keys. F5..F8 stand for the device's application buttons.
BYTE DeviceKey(SDL_Keycode key) {
    // Zero means the key has no counterpart, and Pump drops it. Letters and digits map to their
    // upper-case ASCII codes, which are also their virtual key codes: SDLK_c gives 'A' + 2, or
    // 'C'.
    switch (key) {
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_F1: return VK_F1;
    case SDLK_F2: return VK_F2;
    case SDLK_F5: return VK_APP1;
    case SDLK_F6: return VK_APP2;
    case SDLK_F7: return VK_APP3;
    case SDLK_F8: return VK_APP4;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    default: break;
    }
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<BYTE>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<BYTE>('0' + (key - SDLK_0));
    return 0;
}

}  // namespace

// Releases in reverse order of creation. A window also stands for an initialised video subsystem:
// Open shuts that down itself when it fails before having a window, and leaves later failures to
// this destructor.
SdlBackend::~SdlBackend() {
    if (m_texture) SDL_DestroyTexture(m_texture);
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_window) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlBackend::Open(int width, int height, int scale) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    // Without a desktop SDL falls back to a driver that shows nothing; only a driver the user
    // asked for by name (SDL_VIDEODRIVER) may be one of those.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const bool invisible = driver == nullptr || SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0;
    // An empty SDL_VIDEODRIVER counts as not asking for a driver.
    if (invisible && (asked == nullptr || asked[0] == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // Whole pixels when enlarged: the device's drawing is exact and should look it.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    m_width = width;
    m_height = height;
    m_scale = scale;
    m_window = SDL_CreateWindow("Tarvoma", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale, height * scale, 0);
    if (!m_window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    // The software renderer is the fallback when SDL finds no other that works.
    if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_renderer || !MakeTexture()) return false;
    SDL_StartTextInput();
    return true;
}

// Needs the renderer and the current m_width and m_height. The staging buffer is sized along with
// the texture, 240 * 320 * 3 = 230400 bytes for a portrait screen. If creation fails the texture
// is null and Present does nothing.
bool SdlBackend::MakeTexture() {
    if (m_texture) SDL_DestroyTexture(m_texture);
    // This format stores blue, green, red in memory, the same order as ScreenPixels, so rows are
    // copied without conversion.
    m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_BGR24, SDL_TEXTUREACCESS_STREAMING, m_width, m_height);
    m_frame.assign(static_cast<size_t>(m_width) * m_height * 3, 0);
    return m_texture != nullptr;
}

void SdlBackend::Resize(int width, int height) {
    m_width = width;
    m_height = height;
    if (!m_window) return;
    SDL_SetWindowSize(m_window, width * m_scale, height * m_scale);
    MakeTexture();
}

void SdlBackend::Raise() {
    if (!m_window) return;
    if (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(m_window);
    SDL_RaiseWindow(m_window);
}

void SdlBackend::Present(const ScreenPixels& pixels) {
    // A frame of another shape than the texture is skipped; copying it would overrun the buffer or
    // the source.
    if (!m_texture || pixels.width != m_width || pixels.height != m_height) return;
    const size_t rowBytes = static_cast<size_t>(m_width) * 3;
    // Row puts the top row first, and the copy drops the padding: at a width of 50 a row has 150
    // bytes although a DWORD-aligned stride is 152.
    for (int y = 0; y < m_height; ++y) std::memcpy(m_frame.data() + rowBytes * y, pixels.Row(y), rowBytes);
    SDL_UpdateTexture(m_texture, nullptr, m_frame.data(), static_cast<int>(rowBytes));
    SDL_RenderClear(m_renderer);
    SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);   // nearest-neighbour scaling by default
    SDL_RenderPresent(m_renderer);
}

void SdlBackend::Pump(std::vector<InputEvent>& events) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        InputEvent out;
        switch (e.type) {
        case SDL_QUIT:
            out.kind = InputEvent::Kind::Close;
            events.push_back(out);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT) break;
            // Remembered across calls, so that motion is reported only while the left button is
            // held.
            m_stylusDown = e.type == SDL_MOUSEBUTTONDOWN;
            out.kind = m_stylusDown ? InputEvent::Kind::StylusDown : InputEvent::Kind::StylusUp;
            // Window to screen coordinates: at scale 2, a click at x 101 lands on pixel 50.
            out.x = e.button.x / m_scale;
            out.y = e.button.y / m_scale;
            events.push_back(out);
            break;
        case SDL_MOUSEMOTION:
            if (!m_stylusDown) break;   // a stylus has no hover
            out.kind = InputEvent::Kind::StylusMove;
            out.x = e.motion.x / m_scale;
            out.y = e.motion.y / m_scale;
            events.push_back(out);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // F9 is handled here and not passed to the device; its release finds no match in
            // DeviceKey and is dropped.
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F9) {
                // Portrait -> landscape -> square -> portrait.
                out.kind = InputEvent::Kind::ScreenShape;
                // x and y carry the new width and height. m_width and m_height change only in
                // Resize, after this pump, so two presses read in one call ask for the same shape.
                // Sizes not tested here return to portrait.
                if (m_width == 240 && m_height == 320) out.x = 320, out.y = 240;
                else if (m_width == 320 && m_height == 240) out.x = 240, out.y = 240;
                else out.x = 240, out.y = 320;
                events.push_back(out);
                break;
            }
            const BYTE key = DeviceKey(e.key.keysym.sym);
            if (!key) break;
            out.kind = e.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
            out.key = key;
            events.push_back(out);
            break;
        }
        // Typed text arrives apart from the key events, so one letter key can yield both a KeyDown
        // and a Text event.
        case SDL_TEXTINPUT:
            out.kind = InputEvent::Kind::Text;
            out.text = Utf8ToUtf16(e.text.text);
            events.push_back(out);
            break;
        default:
            break;
        }
    }
}

}  // namespace platform::display
