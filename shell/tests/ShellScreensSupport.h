#pragma once
// The whole program started headless at one screen shape with the generated map open, for the
// tests of the shell's screens; the check that a screen's controls fit it, screenshots into the
// build folder; and a small map whose header and layers a test writes itself.

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "PlatformDialogs.h"
#include "PlatformDisplay.h"
#include "aygshell.h"
#include "display/DrawHelpers.h"
#include "shell/MainFrame.h"
#include "shell/NaviApp.h"
#include "shell/tests/ProgramTestSupport.h"
#include "tools/mapwriter/MapWriter.h"
#include "tools/mapwriter/SectionWriter.h"

namespace testsupport {

struct Shape {
    const char* name;
    int width, height;
};
inline constexpr Shape kPortrait{"portrait", 240, 320};
inline constexpr Shape kShapes[] = {kPortrait, {"landscape", 320, 240}, {"square", 240, 240}};

// The whole program, started headless at one screen shape, with a generated map open.
class ProgramScreens {
public:
    explicit ProgramScreens(const Shape& shape, const testsupport::RootOptions& options = {}) {
        m_ready = testsupport::PrepareRoot(m_root, options);
        testsupport::StartHeadless(shape.width, shape.height);
        if (!m_ready || m_frame.InitInstance(GetModuleHandleW(nullptr), u"", SW_SHOW) == 0) {
            m_ready = false;
            return;
        }
        platform::PumpMessagesFor(300);
        m_ready = m_frame.App() != nullptr && m_frame.App()->HasMap();
        // The start menu shown at start-up goes, as a tap on the map would close it.
        EnumWindows(
            [](HWND window, LPARAM main) {
                if (window != reinterpret_cast<HWND>(main)) ShowWindow(window, SW_HIDE);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(m_frame.m_hWnd));
        platform::PumpMessages();
    }
    ~ProgramScreens() {
        platform::SetModalStartHook({});
        if (IsWindow(m_frame.m_hWnd)) DestroyWindow(m_frame.m_hWnd);
        testsupport::StopHeadless();
    }
    bool Ready() const { return m_ready; }
    NaviApp& App() { return *m_frame.App(); }
    MainFrame& Frame() { return m_frame; }
    HWND Window() const { return m_frame.m_hWnd; }
    const platform::ScopedDeviceRoot& Root() const { return m_root; }

private:
    platform::ScopedDeviceRoot m_root;
    MainFrame m_frame;
    bool m_ready = false;
};

// ---- Layout checks and screenshots ------------------------------------------------------------

inline std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (IsWindowVisible(child)) children.push_back(child);
    }
    return children;
}

inline RECT RectIn(HWND parent, HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    POINT corner{rect.left, rect.top};
    ScreenToClient(parent, &corner);
    return RECT{corner.x, corner.y, corner.x + (rect.right - rect.left), corner.y + (rect.bottom - rect.top)};
}

// The bottom of the title box a screen paints at its top, with or without a second line.
inline LONG TitleBoxBottom(HWND window, bool secondLine) {
    HDC dc = GetDC(window);
    RECT box{};
    GetClientRect(window, &box);
    const LONG bottom = DrawTitleBox(dc, box, u"標題", secondLine ? u"第二行" : nullptr);
    ReleaseDC(window, dc);
    return bottom;
}

// Every visible control of `window` lies inside its client area, below `top` (the Done button
// and the controls in `beside` excepted: they sit beside the title), and no two overlap.
inline void ExpectFits(HWND window, const std::string& where, LONG top = 0, const std::vector<int>& beside = {}) {
    RECT client{};
    GetClientRect(window, &client);
    // The menu bar lies over the lowest rows of a full-screen dialog.
    POINT barTop{0, GetSystemMetrics(SM_CYSCREEN) - SH_MENUBAR_HEIGHT};
    ScreenToClient(window, &barTop);
    client.bottom = std::min(client.bottom, barTop.y);
    std::vector<std::pair<HWND, RECT>> placed;
    for (HWND child : Children(window)) {
        const RECT r = RectIn(window, child);
        const int id = GetDlgCtrlID(child);
        if (id != platform::kDoneButtonId && std::find(beside.begin(), beside.end(), id) == beside.end()) {
            EXPECT_GE(r.top, top) << where << ": control " << id << " reaches into the title box";
        }
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom)
            << where << ": control " << id << " at " << r.left << "," << r.top << "-" << r.right << "," << r.bottom
            << " leaves " << client.right << " x " << client.bottom;
        for (const auto& [other, o] : placed) {
            const bool overlap = r.left < o.right && o.left < r.right && r.top < o.bottom && o.top < r.bottom;
            EXPECT_FALSE(overlap) << where << ": controls " << id << " and " << GetDlgCtrlID(other) << " overlap";
        }
        placed.emplace_back(child, r);
    }
}

inline std::string ScreenshotPath(const std::string& name) {
    // In the build folder, wherever the test runs from.
    const std::filesystem::path folder = TARVOMA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    return (folder / (name + ".png")).string();
}

inline void Shoot(const std::string& name) {
    UpdateWindow(GetActiveWindow());
    platform::PumpMessages();
    EXPECT_TRUE(platform::SaveScreenshot(ScreenshotPath(name))) << name;
}

// A map of a few named sections and no features: enough for the header and the layer lists.
inline mapwriter::MapModel SmallNamedMap() {
    mapwriter::MapModel model;
    model.header.mapId = u"NAMED-01";
    model.header.title = u"測試地圖";
    model.header.contents = u"道路";
    model.header.vendor = u"Quellon";
    model.header.date = u"2026-12";
    model.header.originX = 121500000;
    model.header.originY = 25000000;
    model.header.originName = u"臺北車站";
    model.header.boundX1 = 121000000;
    model.header.boundY1 = 24500000;
    model.header.boundX2 = 122000000;
    model.header.boundY2 = 25500000;
    model.header.gpsSupport = 0;
    model.header.routingSupport = 1;
    int32_t nextId = 1;
    // One record in each section, near the origin.
    const auto add = [&](int32_t kind, const char16_t* name, int32_t enabled = 1) {
        mapwriter::SectionModel section;
        section.kind = kind;
        section.name = name;
        section.enabled = enabled;
        if (kind == mapwriter::kPoiSection) {
            section.subCategories = {u"一般"};
            mapwriter::Poi poi;
            poi.x = 121500000;
            poi.y = 25000000;
            poi.name = u"地點";
            mapwriter::EncodePoiTable(section, {poi});
        } else {
            section.firstId = nextId++;
            mapwriter::Feature feature;
            feature.points = {{121500000, 25000000}, {121501000, 25001000}, {121500000, 25001000}};
            feature.name = u"名稱";
            mapwriter::EncodeFeatureLayer(section, {feature}, true, false);
        }
        model.sections.push_back(section);
    };
    add(mapwriter::kPoiSection, u"加油站");
    add(mapwriter::kPoiSection, u"停車場", 0);
    add(mapwriter::kPoiSection, u"加油站");
    add(mapwriter::kLineSection, u"國道");
    add(mapwriter::kLineSection, u"省道");
    add(mapwriter::kAreaSection, u"公園");
    model.header.roadClassCount = 2;
    mapwriter::County county;
    county.name = u"臺北市";
    model.counties.push_back(county);
    return model;
}

}  // namespace testsupport
