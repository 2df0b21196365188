/*
 * Sets up and tears down what the drawing layers share: the options, the two off-screen bitmaps,
 * the canvas, the label table and the picture strips. Create runs first, since everything later
 * reads the sources and options it stores; it then makes the buffers and loads the bitmaps.
 * CreateBuffers and the two loaders can run again later, as each replaces what it made before. The
 * small accessors at the end give the layers one place where an absent window, view, database or
 * fix becomes null or zero.
 */
#include "display/MapRenderer.h"

#include "display/LabelOccupancy.h"
#include "display/ViewState.h"
#include "engine/MapDatabase.h"
#include "guidance/GuidanceRecord.h"
#include "settings/RegistryAccess.h"

#include <algorithm>

namespace {

HBITMAP LoadOwnBitmap(HINSTANCE instance, int id) { return LoadBitmapW(instance, MAKEINTRESOURCEW(id)); }

}  // namespace

RendererOptions ReadRendererOptions(RegistryKey& registry) {
    RendererOptions options;
    options.roadNameStyle = ReadRegDword(registry, kOptionKeyPath, u"DrawTextOut");
    options.positionIcon = ReadRegDword(registry, kOptionKeyPath, u"GPSPositionIcon");
    options.facilityRows = ReadRegDword(registry, kOptionKeyPath, u"ShowTWHWInfoObj");
    options.crossingPanel = ReadRegDword(registry, kOptionKeyPath, u"ShowCrossingInfo");
    options.playSound = ReadRegDword(registry, kInitKeyPath, u"PlaySound");
    options.gpsAction = ReadRegDword(registry, kGpsKeyPath, u"GPSAction");
    options.gridFormat = ReadRegDword(registry, kOptionKeyPath, u"GridLoLaFormat");
    return options;
}

MapRenderer::MapRenderer() {
    m_scratch.reset(new (std::nothrow) POINT[ViewQuery::kPointCapacity]);
    // A failed allocation leaves the capacity at 0, so the capacity always tells how many points
    // the scratch array really holds.
    m_scratchCapacity = m_scratch ? ViewQuery::kPointCapacity : 0;
}

MapRenderer::~MapRenderer() {
    m_base.Reset();
    m_composite.Reset();
    m_canvas.DestroyCanvas();
    FreeCompassBitmaps();
    m_labels.reset();
}

// The order matters: CreateBuffers needs the window from the sources, SetBounds needs ClientRect,
// and LoadPositionIcon needs the options.
void MapRenderer::Create(const RendererSetup& setup) {
    m_sources = setup.sources;
    m_options = setup.options;
    const HINSTANCE instance = setup.instance;
    m_resources = setup.resources;
    CreateBuffers(setup.screenShape);
    m_labels.reset(new (std::nothrow) LabelOccupancy());
    if (m_labels) {
        RECT bounds = ClientRect();
        // Names are kept out of the strip at the bottom: a client area 320 high gives label bounds
        // that end at 294.
        bounds.bottom -= kBottomStripHeight;
        m_labels->SetBounds(bounds);
    }
    struct Load {
        OwnedBitmap* bitmap;
        int id;
    };
    const Load loads[] = {
        {&m_poiIcons[0], kBitmapPoiSmall},       {&m_poiIcons[1], kBitmapPoiMedium},
        {&m_poiIcons[2], kBitmapPoiLarge},       {&m_iconShadow, kBitmap3dIconShadow},
        {&m_home, kBitmapHome},                  {&m_flagFirst, kBitmapFlagFirst},
        {&m_flagStart, kBitmapFlagStart},        {&m_flagFurther, kBitmapFlagFurther},
        {&m_myBookIcon, kBitmapMyBook},          {&m_previewMarker, kBitmapPreviewMarker},
        {&m_scaleBar, kBitmapScaleBar},          {&m_panelIcons, kBitmapPanelIcons},
        {&m_soundOff, kBitmapSoundOff},          {&m_statusIcons, kBitmapStatusIcons},
        {&m_statusBar, kBitmapStatusBar},        {&m_statusMark, kBitmapStatusMark},
        {&m_maneuverLarge, kBitmapManeuverLarge}, {&m_maneuverSmall, kBitmapManeuverSmall},
        {&m_maneuverMask, kBitmapManeuverMask},  {&m_crossingSigns, kBitmapCrossingSigns},
        {&m_facilityRow, kBitmapFacilityRow},    {&m_facilityIcons, kBitmapFacilityIcons},
    };
    for (const Load& load : loads) load.bitmap->Reset(LoadOwnBitmap(instance, load.id));
    // The pattern ids are consecutive, so pattern i is bitmap 180 + i, up to 191 for i = 11.
    for (int i = 0; i < kPatternBitmapCount; ++i) m_patterns[i].Reset(LoadOwnBitmap(instance, kBitmapPatternFirst + i));
    LoadPositionIcon(instance);
    LoadCompassBitmaps(setup.resources);
}

// A shape outside 0 to 2 counts as portrait, which also keeps the index into the offset table in
// range.
int MapRenderer::CreateBuffers(int screenShape) {
    static constexpr int kOffsetByShape[3] = {18, 12, 85};   // portrait, landscape, square
    m_screenShape = screenShape >= 0 && screenShape <= 2 ? screenShape : 0;
    m_offset3d = kOffsetByShape[m_screenShape];
    // The old bitmaps and canvas go before the new ones are made, so that both sets never take
    // memory together.
    m_base.Reset();
    m_composite.Reset();
    m_canvas.DestroyCanvas();
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    const WindowDc window(Window());
    // Made from the window's device context so that the bitmaps share its colour format. A bitmap
    // compatible with a fresh memory context would be monochrome.
    m_composite.Reset(CreateCompatibleBitmap(window.Dc(), width, 2 * height));
    m_base.Reset(CreateCompatibleBitmap(window.Dc(), width, 2 * height));
    m_canvas.CreateCanvas(window.Dc(), width, height);
    // Reports the composite alone; a base bitmap that could not be made does not show in the
    // result.
    return m_composite ? 1 : 0;
}

void MapRenderer::FreeCompassBitmaps() {
    m_compassRose.Reset();
    m_compassMask.Reset();
}

void MapRenderer::LoadCompassBitmaps(HINSTANCE resources) {
    // Without a library the rose and mask already loaded stay, and m_resources keeps its earlier
    // value.
    if (resources == nullptr) return;
    m_resources = resources;
    m_compassRose.Reset(LoadOwnBitmap(resources, kBitmapCompassRose));
    m_compassMask.Reset(LoadOwnBitmap(resources, kBitmapCompassMask));
}

void MapRenderer::LoadPositionIcon(HINSTANCE instance) {
    // The option is held to the three vehicle pictures: a value beyond them shows the last one
    // rather than another bitmap or none.
    const DWORD n = std::min<DWORD>(m_options.positionIcon, kPositionIconCount - 1);
    m_vehicle2d.Reset();
    m_vehicle3d.Reset();
    m_vehicleShadow.Reset();
    // The pictures of a kind have consecutive ids: option 1 loads 111 and 144, option 2 loads 112
    // and 145, and so does option 7 after the limit above.
    m_vehicle2d.Reset(LoadOwnBitmap(instance, kBitmapVehicle2d + static_cast<int>(n)));
    m_vehicle3d.Reset(LoadOwnBitmap(instance, kBitmapVehicle3d + static_cast<int>(n)));
    // Vehicles 1 and 2 have no shadow; the reset above has already removed the one vehicle 0 may
    // have left.
    if (n == 0) m_vehicleShadow.Reset(LoadOwnBitmap(instance, kBitmapVehicleShadow));
}

void MapRenderer::RefreshWindow() {
    if (m_suspend || Window() == nullptr) return;
    InvalidateRect(Window(), nullptr, FALSE);
    UpdateWindow(Window());
}

// The clip rectangle depends on the size, and the point buffer gets the same one, so a new screen
// size needs this call again before 3D drawing.
void MapRenderer::SetupPerspective(int width, int height) {
    m_perspective.SetSize(width, height);
    m_perspective.SetAngles(kPerspectiveTilt, 0.0, 0.0);
    m_clip3d = PerspectiveClipRect(width, height);
    m_pointBuffer.SetClipRect(m_clip3d);
    m_blink = 0;
}

// Null while no map is open, so callers have to test the result.
const DisplayLists* MapRenderer::Lists() const {
    return Database() != nullptr ? Database()->GetDisplayLists() : nullptr;
}

const LevelStyle* MapRenderer::Level() const { return View() != nullptr ? View()->CurrentLevelStyle() : nullptr; }

const StyleTable* MapRenderer::Table() const { return View() != nullptr ? View()->Table() : nullptr; }

LONG MapRenderer::ScreenWidth() const { return View() != nullptr ? View()->ScreenWidth() : 0; }

LONG MapRenderer::ScreenHeight() const { return View() != nullptr ? View()->ScreenHeight() : 0; }

MapPoint MapRenderer::RawGpsPosition() const {
    return m_sources.fix != nullptr ? MapPoint{m_sources.fix->x, m_sources.fix->y} : MapPoint{0, 0};
}

RECT MapRenderer::ClientRect() const {
    // The view's size is filled in first and stays when there is no window to ask. With a window,
    // left and top are always 0.
    RECT rect{0, 0, ScreenWidth(), ScreenHeight()};
    if (Window() != nullptr) GetClientRect(Window(), &rect);
    return rect;
}
