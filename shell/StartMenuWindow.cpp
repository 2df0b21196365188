/*
 * Runs a picture menu whose five regions are found by coordinate rules, not child controls. Show
 * loads the pictures and makes the window; a press stores its region in m_pressed and repaints,
 * and the release either completes that region or cancels it. A completed tap posts a message to
 * the owner or opens the help page, then closes the window; the map region only closes it.
 * WM_DESTROY frees the pictures and clears m_hWnd, which lets Show build the menu again.
 */
#include "shell/StartMenuWindow.h"

#include "aygshell.h"
#include "shell/NaviApp.h"
#include "shell/PictureWindow.h"
#include "shell/ResourceLibrary.h"
#include "settings/RegistryAccess.h"
#include "wstr.h"

namespace {

// Quadrant corners are inclusive, which is why the drawing without a picture adds 1: 119 - 0 + 1
// gives 120 pixels.
constexpr RECT kRegions[5] = {
    {0, 0, 119, 119}, {120, 0, 239, 119}, {0, 120, 119, 239}, {120, 120, 239, 239}, {61, 45, 177, 123},
};
constexpr const WCHAR* kRegionNames[5] = {u"Map", u"GPS", u"My POI", u"Help", u"Find"};
// The rules assume a 240 x 240 picture.
constexpr SIZE kMenuSize{240, 240};

bool Centre(int x, int y) {
    // The full area is x 61 to 176 and y 45 to 122; down to y 67 only x 73 to 165 counts, so (65,
    // 60) misses and (65, 68) hits.
    if (x < 61 || x > 176 || y < 45 || y > 122) {
        return false;
    }
    // The centre button is narrower in its upper part.
    return !(y <= 67 && (x <= 72 || x >= 166));
}

// The quadrant rules; 0 the quadrant, 1 the point goes on to the centre rule, -1 not in it.
// A press gives the bottom-right quadrant x from 121, a release from 120.
int Quadrant(int region, int x, int y, bool release = false) {
    // In each quadrant the first test rejects points outside it, and the second cuts away the part
    // towards the centre. For region 0, (70, 60) gives 0, (100, 60) gives 1 and (130, 60) gives
    // -1.
    switch (region) {
        case 0:
            if (x < 0 || x > 119 || y < 0 || y > 119) return -1;
            return (x >= 74 && y >= 47 && y <= 67) || (x >= 62 && y >= 69) ? 1 : 0;
        case 1:
            if (x < 120 || x > 240 || y < 0 || y > 119) return -1;
            return x >= 165 || y <= 46 || y == 68 ? 0 : 1;
        case 2:
            if (x < 0 || x > 120 || y < 120 || y > 239) return -1;
            return x <= 48 || y >= 165 ? 0 : 1;
        case 3:
            if (x < (release ? 120 : 121) || x > 240 || y < 120 || y > 239) return -1;
            return x >= 185 || y >= 165 ? 0 : 1;
        default:
            return -1;
    }
}

}  // namespace

StartMenuWindow::~StartMenuWindow() {
    if (m_hWnd != nullptr && IsWindow(m_hWnd)) {
        DestroyWindow(m_hWnd);
    }
    FreePictures();
}

void StartMenuWindow::FreePictures() {
    for (HBITMAP* picture : {&m_menu, &m_pressedQuadrants, &m_pressedCentre}) {
        if (*picture != nullptr) {
            DeleteObject(*picture);
            *picture = nullptr;
        }
    }
}

int StartMenuWindow::HitTest(int x, int y) {
    // Quadrants are tried in order, so a press at x 120 in the lower half meets region 2 first.
    // Result 1 ends the search and the centre rule decides: (100, 60) gives the centre button,
    // while (80, 130) lies below it and gives -1.
    for (int region = 0; region < 4; ++region) {
        const int rule = Quadrant(region, x, y);
        if (rule == 0) {
            return region;
        }
        if (rule == 1) {
            break;
        }
    }
    return Centre(x, y) ? kRegionCentre : -1;
}

bool StartMenuWindow::ReleaseCompletes(int region, int x, int y) {
    if (region == kRegionCentre) {
        return Centre(x, y);
    }
    // Only 0 counts, so a quadrant press that slides onto the part left to the centre rule is
    // cancelled: region 0 released at (100, 60) gives false.
    return region >= 0 && region < 4 && Quadrant(region, x, y, true) == 0;
}

HWND StartMenuWindow::Show(HWND owner) {
    m_owner = owner;
    m_pressed = -1;
    if (m_hWnd != nullptr) {
        return m_hWnd;
    }
    // Frees pictures left from an earlier Show whose window could not be made. The new ones must
    // be loaded before the window is created, because WM_CREATE sizes the window from m_menu.
    FreePictures();
    m_menu = LoadResBitmap(kMenuPicture);
    m_pressedQuadrants = LoadResBitmap(kPressedQuadrants);
    m_pressedCentre = LoadResBitmap(kPressedCentre);
    RegisterViewClass(*this, GetExeInstance());
    if (CreateCentredPictureWindow(*this, GetExeInstance(), PictureSize(m_menu, kMenuSize)) == nullptr) {
        m_hWnd = nullptr;
        return nullptr;
    }
    SHFullScreen(m_hWnd, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON);
    PostMessageW(owner, WM_COMMAND, 1103, 1);
    return m_hWnd;
}

void StartMenuWindow::FinishTap(int x, int y) {
    const int region = m_pressed;
    if (region < 0 || !ReleaseCompletes(region, x, y)) {
        m_pressed = -1;
        InvalidateRect(m_hWnd, nullptr, TRUE);
        return;
    }
    switch (region) {
        case 1:
            PostMessageW(m_owner, WM_GPS_START, 0, 0);
            break;
        case 2:
            PostMessageW(m_owner, WM_COMMAND, 1005, 0);
            break;
        case 3: {
            RegistryKey registry;
            WCHAR installPath[128] = {};
            // The last argument is a size in bytes: 128 characters of 2 bytes each.
            ReadRootRegString(registry, u"InstallPath", installPath, 256);
            WCHAR commandLine[300] = {};
            WFormat(commandLine, std::size(commandLine), u"file://%s\\help\\Main.htm", installPath);
            CreateProcessW(u"\\Windows\\iexplore.exe", commandLine, nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE,
                           nullptr, nullptr, nullptr, nullptr);
            break;
        }
        case kRegionCentre:
            PostMessageW(m_owner, WM_COMMAND, 1006, 0);
            break;
        default:
            break;
    }
    // Sent, not posted: the default handling destroys the window before this returns, so m_hWnd is
    // null afterwards and must not be used.
    SendMessageW(m_hWnd, WM_CLOSE, 0, 0);
}

LRESULT StartMenuWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            const SIZE size = PictureSize(m_menu, kMenuSize);
            SetWindowPos(window, HWND_TOPMOST, (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2,
                         (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2, size.cx, size.cy, SWP_SHOWWINDOW);
            return 1;
        }
        case WM_ERASEBKGND: {
            HDC dc = reinterpret_cast<HDC>(wParam);
            if (m_menu != nullptr) {
                const SIZE size = PictureSize(m_menu, kMenuSize);
                DrawPicture(dc, m_menu, 0, 0, size.cx, size.cy, 0, 0, nullptr);
            } else {
                static constexpr COLORREF kColours[4] = {RGB(40, 110, 170), RGB(60, 140, 60), RGB(190, 120, 30),
                                                         RGB(120, 70, 150)};
                for (int region = 0; region < 4; ++region) {
                    const RECT& r = kRegions[region];
                    DrawPicture(dc, nullptr, r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, 0,
                                kColours[region], kRegionNames[region]);
                }
                const RECT& c = kRegions[kRegionCentre];
                // Drawn after the quadrants because it overlaps them; the rectangle runs from x 73
                // to 165 and y 68 to 123, smaller than the area Centre accepts.
                RECT lower{c.left + 12, 68, c.right - 12, c.bottom};
                DrawPicture(dc, nullptr, lower.left, lower.top, lower.right - lower.left, lower.bottom - lower.top, 0,
                            RGB(200, 40, 40), kRegionNames[kRegionCentre]);
            }
            return 1;
        }
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            HDC dc = BeginPaint(window, &paint);
            if (m_pressed >= 0 && m_pressed <= kRegionCentre) {
                const RECT& r = kRegions[m_pressed];
                const bool centre = m_pressed == kRegionCentre;
                HBITMAP picture = centre ? m_pressedCentre : m_pressedQuadrants;
                // The pressed quadrants share one strip, so region 2 starts at 240; the centre has
                // its own picture and starts at 0.
                DrawPicture(dc, picture, r.left, r.top, r.right - r.left, r.bottom - r.top, centre ? 0 : 120 * m_pressed,
                            RGB(20, 20, 20), kRegionNames[m_pressed]);
            }
            EndPaint(window, &paint);
            return 0;
        }
        case WM_LBUTTONDOWN:
            m_pressed = HitTest(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            InvalidateRect(window, nullptr, TRUE);
            return 0;
        case WM_LBUTTONUP:
            FinishTap(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            return 0;
        case WM_DESTROY:
            FreePictures();
            m_hWnd = nullptr;
            BringOwnerToFront(m_owner);
            break;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
