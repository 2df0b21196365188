#pragma once
// The whole program started headless at one screen shape with the generated map open, for the
// tests of the shell's screens, and a small map whose header and layers a test writes itself.

#include <string>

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
