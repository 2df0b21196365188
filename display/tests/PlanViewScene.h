#pragma once
// A map view ready to draw: a device root with a writer-made map and a style profile, a headless
// screen, the program's own pictures and a renderer tied to a map database and a view state.

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PlatformDisplay.h"
#include "PlatformTestRoot.h"
#include "display/GdiObjects.h"
#include "display/LabelOccupancy.h"
#include "display/MapRenderer.h"
#include "display/StyleProfile.h"
#include "display/ViewState.h"
#include "engine/MapDatabase.h"
#include "resources/ProgramResources.h"
#include "tools/mapwriter/MapWriter.h"
#include "tools/mb4build/StyleSource.h"
#include "winres.h"

// A profile of six equal tables of one level, 2400 m across, with `statements` for the level.
inline std::string OneLevelProfile(const std::string& statements) {
    return "title \"test\"\ntable 0\n  level-count 1\n  levels 0\n    scale 2400\n    " + statements +
           "\ntable 1 from 0\ntable 2 from 0\ntable 3 from 0\ntable 4 from 0\ntable 5 from 0\n";
}

class PlanViewScene {
public:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 320;

    explicit PlanViewScene(int width = kWidth, int height = kHeight) : m_width(width), m_height(height) {
        platform::StartDisplay(platform::DisplayBackend::Headless, width, height);
        std::size_t size = 0;
        const unsigned char* image = resources::ProgramResourceImage(size);
        platform::SetProgramResources(image, size);
    }
    ~PlanViewScene() {
        m_renderer.reset();
        m_database.Close();
    }

    // Compiles a profile source into the device root and loads it: true on success.
    bool LoadProfile(const std::string& source) {
        std::vector<std::uint8_t> bytes;
        std::string error;
        if (!mb4::CompileStyleSource(source, bytes, error)) {
            m_error = error;
            return false;
        }
        return mapwriter::WriteFileBytes(u"\\style.mb4", bytes) && m_profile.Load(u"\\style.mb4") == 1;
    }
    bool LoadStandardProfile() {
        std::ifstream in(std::string(TARVOMA_SOURCE_DIR) + "/tools/mb4build/standard.mb4src");
        std::stringstream text;
        text << in.rdbuf();
        return LoadProfile(text.str());
    }
    bool OpenMap(const mapwriter::MapModel& model, int withRouting = 0) {
        const ScreenSetup screen{m_width, m_height, m_width / 2, m_height / 2};
        return mapwriter::WriteMapFile(model, u"\\map.Q37") && m_database.Open(u"\\map.Q37", screen, withRouting) == 1;
    }
    // The renderer as the application object makes it, with the view on table `table`, drawing
    // from the scene's map and view.
    void MakeRenderer(int table) {
        m_view.SetScreenSize(m_width, m_height);
        m_view.SetStyleTable(m_profile.GetTable(table));
        m_view.ResetLevels();
        m_renderer = std::make_unique<MapRenderer>();
        RendererSetup setup;
        setup.sources.view = &m_view;
        setup.sources.database = &m_database;
        m_renderer->Create(setup);
        m_renderer->m_renderNight = (table % 2) != 0 ? 2 : 1;
    }
    // Queries the map for the view at `level` around the point, as many metres across as the
    // level's scale, and rotated by `rotation` degrees.
    bool Query(int level, int32_t centreX, int32_t centreY, int rotation = 0) {
        m_view.SetLevel(level);
        m_view.SetCentre(centreX, centreY);
        m_view.SetRotation(rotation);
        const LevelStyle* style = m_view.CurrentLevelStyle();
        if (style == nullptr) return false;
        const double metres = style->scale;
        // Map units are millionths of a degree: a degree of longitude is shorter by the cosine of
        // the latitude.
        const double latitude = centreY / 1e6 * 3.14159265358979 / 180;
        ViewWindow& window = m_database.CurrentView();
        window.centreX = centreX;
        window.centreY = centreY;
        window.width = static_cast<int32_t>(metres / (111320.0 * std::cos(latitude)) * 1e6);
        window.height = static_cast<int32_t>(metres * m_height / m_width / 110574.0 * 1e6);
        window.rotation = rotation;
        window.decimationStep = style->viewQueryParameter;
        window.poiLabelled = m_allLabelled.data();
        window.lineLabelled = m_allLabelled.data();
        window.areaLabelled = m_allLabelled.data();
        return m_database.QueryView(window) == 1;
    }
    // Both passes, then the composite on the screen.
    void Draw() {
        m_renderer->DrawBaseMap();
        m_renderer->ComposeMap(0, 1);
        const WindowDc screen(nullptr);
        const BitmapDc composite(screen.Dc(), m_renderer->m_composite.Get());
        BitBlt(screen.Dc(), 0, 0, m_width, m_height, composite.Dc(), 0, 0, SRCCOPY);
    }
    // A pixel of the base bitmap.
    COLORREF BasePixel(int x, int y) const {
        const BitmapDc base(nullptr, m_renderer->m_base.Get());
        return GetPixel(base.Dc(), x, y);
    }

    int m_width;
    int m_height;
    platform::ScopedDeviceRoot m_root;
    StyleProfile m_profile;
    MapDatabase m_database;
    ViewState m_view;
    std::unique_ptr<MapRenderer> m_renderer;
    std::string m_error;
    std::vector<int32_t> m_allLabelled = std::vector<int32_t>(64, 1);
};
