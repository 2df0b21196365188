#include "display/MapRenderer.h"

#include "display/LabelOccupancy.h"
#include "display/ViewState.h"
#include "engine/MapDatabase.h"
#include "shell/ResourceLibrary.h"
#include "settings/RegistryAccess.h"

namespace {

HBITMAP LoadOwnBitmap(HINSTANCE instance, int id) { return LoadBitmapW(instance, MAKEINTRESOURCEW(id)); }

}  // namespace

int ScreenShapeNow() { return static_cast<int>(CurrentScreenShape()); }

MapRenderer::MapRenderer() {
    m_scratch.reset(new (std::nothrow) POINT[ViewQuery::kPointCapacity]);
    m_scratchCapacity = m_scratch ? ViewQuery::kPointCapacity : 0;
}

MapRenderer::~MapRenderer() {
    m_base.Reset();
    m_composite.Reset();
    m_canvas.DestroyCanvas();
    FreeCompassBitmaps();
    m_labels.reset();
}

void MapRenderer::Create(HINSTANCE instance, HWND window) {
    m_window = window;
    CreateBuffers();
    m_labels.reset(new (std::nothrow) LabelOccupancy());
    if (m_labels) {
        RECT bounds = ClientRect();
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
    for (int i = 0; i < kPatternBitmapCount; ++i) m_patterns[i].Reset(LoadOwnBitmap(instance, kBitmapPatternFirst + i));
    LoadPositionIcon(instance);
    LoadCompassBitmaps();
}

int MapRenderer::CreateBuffers() {
    static constexpr int kOffsetByShape[3] = {18, 12, 85};   // portrait, landscape, square
    const int shape = ScreenShapeNow();
    m_offset3d = kOffsetByShape[shape >= 0 && shape <= 2 ? shape : 0];
    m_base.Reset();
    m_composite.Reset();
    m_canvas.DestroyCanvas();
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    HDC dc = GetDC(m_window);
    m_composite.Reset(CreateCompatibleBitmap(dc, width, 2 * height));
    m_base.Reset(CreateCompatibleBitmap(dc, width, 2 * height));
    m_canvas.CreateCanvas(dc, width, height);
    ReleaseDC(m_window, dc);
    return m_composite ? 1 : 0;
}

void MapRenderer::FreeCompassBitmaps() {
    m_compassRose.Reset();
    m_compassMask.Reset();
}

void MapRenderer::LoadCompassBitmaps() {
    HINSTANCE library = GetResourceInstance();
    if (library == nullptr) return;
    m_compassRose.Reset(LoadOwnBitmap(library, kBitmapCompassRose));
    m_compassMask.Reset(LoadOwnBitmap(library, kBitmapCompassMask));
}

void MapRenderer::LoadPositionIcon(HINSTANCE instance) {
    const DWORD n = ReadRegDword(m_registry, kOptionKeyPath, u"GPSPositionIcon");
    m_vehicle2d.Reset();
    m_vehicle3d.Reset();
    m_vehicleShadow.Reset();
    // An option beyond the ids of the vehicle pictures loads none rather than another bitmap.
    if (n > static_cast<DWORD>(kBitmapVehicle3d - kBitmapVehicle2d - 1)) return;
    m_vehicle2d.Reset(LoadOwnBitmap(instance, kBitmapVehicle2d + static_cast<int>(n)));
    m_vehicle3d.Reset(LoadOwnBitmap(instance, kBitmapVehicle3d + static_cast<int>(n)));
    if (n == 0) m_vehicleShadow.Reset(LoadOwnBitmap(instance, kBitmapVehicleShadow));
}

void MapRenderer::RefreshWindow() {
    if (m_suspend || m_window == nullptr) return;
    InvalidateRect(m_window, nullptr, FALSE);
    UpdateWindow(m_window);
}

void MapRenderer::SetupPerspective(int width, int height) {
    m_perspective.SetSize(width, height);
    m_perspective.SetAngles(kPerspectiveTilt, 0.0, 0.0);
    m_clip3d = PerspectiveClipRect(width, height);
    m_pointBuffer.SetClipRect(m_clip3d);
    m_blink = 0;
}

const DisplayLists* MapRenderer::Lists() const {
    return m_database != nullptr ? m_database->GetDisplayLists() : nullptr;
}

const LevelStyle* MapRenderer::Level() const { return m_view != nullptr ? m_view->CurrentLevelStyle() : nullptr; }

const StyleTable* MapRenderer::Table() const { return m_view != nullptr ? m_view->Table() : nullptr; }

LONG MapRenderer::ScreenWidth() const { return m_view != nullptr ? m_view->ScreenWidth() : 0; }

LONG MapRenderer::ScreenHeight() const { return m_view != nullptr ? m_view->ScreenHeight() : 0; }

RECT MapRenderer::ClientRect() const {
    RECT rect{0, 0, ScreenWidth(), ScreenHeight()};
    if (m_window != nullptr) GetClientRect(m_window, &rect);
    return rect;
}
