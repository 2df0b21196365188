#pragma once
// Draws the map and everything on it into off-screen bitmaps. The base pass draws what depends
// only on the map and the view into the base bitmap; the composite pass copies the base into the
// composite bitmap and adds what moves with every GPS fix. The application object tells the
// renderer when to draw and copies the composite to the map window.

#include <array>
#include <memory>

#include "display/GdiObjects.h"
#include "display/OffscreenCanvas.h"
#include "display/PerspectiveProjection.h"
#include "display/PointBuffer.h"
#include "display/RouteOverlay.h"
#include "windows.h"

class GpsManager;
struct ComputedRoute;
struct CrossingInfo;
struct FixRecord;
struct GuidanceRecord;
struct RouteInstruction;
class LabelOccupancy;
class MapDatabase;
class MyBookFile;
class MyPoiStore;
class RecentDestinationList;
class RegistryKey;
class RouteManager;
class ViewState;
class ZoomControl;
struct DisplayLists;
struct LevelStyle;
struct StyleTable;

// Ids of the program's own bitmaps.
inline constexpr int kBitmapPoiSmall = 153;      // 6 x 6 cells, cell = POI type
inline constexpr int kBitmapPoiMedium = 154;     // 12 x 12 cells
inline constexpr int kBitmapPoiLarge = 155;      // 24 x 24 cells
inline constexpr int kBitmap3dIconShadow = 156;  // 30 x 17
inline constexpr int kBitmapHome = 168;          // 6 cells of 40 x 40: images 0-2, masks 3-5
inline constexpr int kBitmapFlagFirst = 134;     // 64 x 32: image left, mask right
inline constexpr int kBitmapFlagStart = 135;
inline constexpr int kBitmapFlagFurther = 136;
inline constexpr int kBitmapMyBook = 173;        // 24 x 24
inline constexpr int kBitmapPreviewMarker = 175; // 2 cells of 16 x 16: image, mask
inline constexpr int kBitmapScaleBar = 117;      // 2 cells of 42 x 10: image, mask
inline constexpr int kBitmapPanelIcons = 151;    // 16 x 15 and 15 x 15
inline constexpr int kBitmapSoundOff = 172;      // 24 x 20
inline constexpr int kBitmapPatternFirst = 180;  // 180 .. 191, 12 x 12 each
inline constexpr int kBitmapVehicle2d = 110;     // + "GPSPositionIcon": 3 cells (2 images, mask)
inline constexpr int kBitmapVehicle3d = 143;
inline constexpr int kPositionIconCount = 3;
inline constexpr int kBitmapVehicleShadow = 157; // 42 x 15, for vehicle 0 only
inline constexpr int kBitmapStatusIcons = 201;   // 13 cells of 11 x 20
inline constexpr int kBitmapStatusBar = 202;     // 2 halves of 240 x 23: day, night
inline constexpr int kBitmapStatusMark = 208;    // 7 x 17
inline constexpr int kBitmapManeuverLarge = 158; // 39 cells of 56 x 56
inline constexpr int kBitmapManeuverSmall = 166; // 39 cells of 32 x 32
inline constexpr int kBitmapManeuverMask = 167;  // 32 x 32
inline constexpr int kBitmapCrossingSigns = 165; // 6 cells of 27 x 23
inline constexpr int kBitmapFacilityRow = 205;   // 268 x 30
inline constexpr int kBitmapFacilityIcons = 204; // 3 cells of 24 x 24
// From the user-interface resource library.
inline constexpr int kBitmapCompassRose = 283;
inline constexpr int kBitmapCompassMask = 284;

inline constexpr int kPatternBitmapCount = 12;
// The cell of the large manoeuvre strip shown when there is no route.
inline constexpr int kNoRouteSymbol = 31;
// Strings of the user-interface resource library.
inline constexpr UINT kStringNoDestination = 40060;
inline constexpr UINT kStringRouteLength = 40200;
inline constexpr UINT kStringCompassDistance = 41316;
inline constexpr UINT kStringCompassHeading = 41317;
// The strip at the bottom of the map window that the status bar and the bottom panel cover.
inline constexpr int kBottomStripHeight = 26;

// What the renderer draws from: parts of the application object, which outlive the renderer's
// use of them. The map database is there while a map is open.
struct RendererSources {
    HWND window = nullptr;   // the map window; without one the view's screen size is the client area
    MapDatabase* database = nullptr;
    const ViewState* view = nullptr;
    const MyPoiStore* myPoi = nullptr;
    const MyBookFile* myBook = nullptr;   // the MyBook of the open map, loaded while it is open
    const RecentDestinationList* recent = nullptr;
    const RouteManager* routes = nullptr;
    const GpsManager* gps = nullptr;
    const ZoomControl* zoom = nullptr;   // its buttons and slider keep names and icons away
    const FixRecord* fix = nullptr;      // the current fix: the GPS cross, the panels' speed and state
};

// The settings the renderer draws by, read when the settings are loaded or changed, never while
// drawing.
struct RendererOptions {
    DWORD roadNameStyle = 0;   // Option "DrawTextOut": 0 names in boxes, 1 along the road, else none
    DWORD positionIcon = 0;    // Option "GPSPositionIcon": the vehicle picture
    DWORD facilityRows = 0;    // Option "ShowTWHWInfoObj": freeway facilities listed, 0 none
    DWORD crossingPanel = 0;   // Option "ShowCrossingInfo": the crossing panel without a route
    DWORD playSound = 0;       // Init "PlaySound": 0 shows the sound-off icon
    DWORD gpsAction = 0;       // GPS "GPSAction": 1 while the GPS is meant to be on
    DWORD gridFormat = 0;      // Option "GridLoLaFormat": 3D grid along the map 0, on the screen 1, else none
};
RendererOptions ReadRendererOptions(RegistryKey& registry);

// What the application object hands the renderer when it makes it.
struct RendererSetup {
    HINSTANCE instance = nullptr;    // the program's own bitmaps
    HINSTANCE resources = nullptr;   // the user-interface resource library: the compass rose
    int screenShape = 0;             // 0 portrait, 1 landscape, 2 square
    RendererSources sources;
    RendererOptions options;
};

class MapRenderer {
public:
    MapRenderer();
    virtual ~MapRenderer();
    MapRenderer(const MapRenderer&) = delete;
    MapRenderer& operator=(const MapRenderer&) = delete;

    // Called once by the application object: sources, options, buffers, label table, bitmaps.
    void Create(const RendererSetup& setup);
    // The parts to draw from, again when a map is opened or closed.
    void SetSources(const RendererSources& sources) { m_sources = sources; }
    const RendererSources& Sources() const { return m_sources; }
    // The settings changed: they are kept for the next drawing (the vehicle follows at the next
    // LoadPositionIcon).
    void SetOptions(const RendererOptions& options) { m_options = options; }
    const RendererOptions& Options() const { return m_options; }
    // The base and composite bitmaps (screen width x twice the screen height) and the canvas for
    // a screen of this shape (0 portrait, 1 landscape, 2 square): 1 when the composite was made.
    int CreateBuffers(int screenShape);
    void FreeCompassBitmaps();
    // The compass rose and its mask from the user-interface resource library.
    void LoadCompassBitmaps(HINSTANCE resources);
    // The 2D and 3D vehicles chosen by the position icon option.
    void LoadPositionIcon(HINSTANCE instance);
    // Invalidates the map window and repaints it at once, unless suspended.
    void RefreshWindow();

    // The 2D plan view: the map into the base bitmap, then the base with the moving marks into
    // the composite bitmap.
    void DrawBaseMap();
    void ComposeMap(int blink, int marks);
    // The composite shown moved by (-dx, -dy) while the stylus drags the map.
    void BlitPanned(HDC dc, int dx, int dy);
    // The see-through box with the sizes of a rectangle dragged on the map.
    void DrawMeasureBox(HDC dc, const RECT& rect);
    // Outlines area entry `index`, or the roads that share the name of road `roadId`, on the
    // frame bitmap and on the window.
    void FlashArea(int index, HBITMAP frame);
    void FlashRoadsByName(LONG roadId, HBITMAP frame);
    void ViewChanged() {}
    // The zoom control's buttons and slider as taken rectangles of the label table.
    void ReserveZoomControl();
    // The 3D projection for a screen of this size (the tilt, the clip rectangle that belongs to
    // it); the blink counter starts again.
    void SetupPerspective(int width, int height);

    // The 3D perspective view: the map, the route and the road names into the base bitmap (the
    // car's road, currentRoadId, gets no name; -1 for none), then the base moved up by the 3D
    // offset with the icons and the car into the composite bitmap.
    void DrawBaseMap3D(LONG currentRoadId);
    void ComposeMap3D();
    // A route direction arrow at (x, y) of the flat image, pointing `angle` whole degrees
    // counter-clockwise from screen-up, tilted into the perspective view.
    void DrawArrowHead3D(HDC dc, LONG x, LONG y, int angle, COLORREF edge, COLORREF fill, int length, int halfWidth);

    // The ribbon of one manoeuvre, cut and widened in the point buffer, filled and edged; the
    // perspective view projects it first.
    void DrawManeuverRibbon(HDC dc, const POINT* points, int count, COLORREF fill, COLORREF edge, int halfWidth,
                            int project);

    // The navigation view's panels over the composite on the frame, in the order they overlap:
    // bottom panel, status icons, sound-off icon, then with a route the turn panel, the freeway
    // facilities and the destination arrow, without a route and destination the crossing panel
    // or the no-route panel. The shell draws the zoom buttons last.
    void DrawNavigationPanels(HDC dc, const GuidanceRecord* guidance, const CrossingInfo* crossing);
    void DrawBottomPanel(HDC dc, LONG roadId, LONG x, LONG y);
    void DrawStatusIcons(HDC dc);
    void DrawSoundOffIcon(HDC dc);
    void DrawTurnPanel(HDC dc, const GuidanceRecord& guidance);
    void DrawFreewayFacilities(HDC dc, const GuidanceRecord& guidance);
    void DrawDestinationArrow(HDC dc);
    void DrawCrossingInfo(HDC dc, const CrossingInfo& crossing);
    void DrawNoRoutePanel(HDC dc);
    // "hh:mm" to drive `metres` at seven tenths of `speed` km/h, at least 25 km/h.
    static void FormatTimeToGo(int speed, int metres, WCHAR* text, size_t capacity);

    // The map view's status strip: type 1 with the scale of the current level, type 3 with that
    // of `level` (the one under the dragged slider).
    void DrawStatusBar(HDC dc, int type, int level);
    // The navigation view's two screens that replace the map, drawn into the composite.
    void DrawCompassScreen();
    void DrawRouteListScreen();
    // One row of the route list: the symbol of its manoeuvre, the road's name and place, its
    // length and the length up to its end. A stop row stays empty.
    void DrawRouteListRow(HDC dc, const RECT& item, const RouteInstruction& row);
    // The preview map's point.
    void DrawMarker(HDC dc, LONG x, LONG y);

    BYTE m_renderNight = 1;   // 1 while a day table is in use, 2 while a night table is
    BYTE m_blink = 0;
    BYTE m_suspend = 0;       // set: no refresh and no flashing
    int m_offset3d = 0;
    PerspectiveProjection m_perspective;
    PointBuffer m_pointBuffer;
    RECT m_clip3d{};
    RoutePieceShape m_routeShape;
    ManeuverPath m_maneuverPath;
    BYTE m_vehicleToggle = 0;   // flips at every vehicle drawing: the two images take turns

    OffscreenCanvas m_canvas;
    OwnedBitmap m_base;
    OwnedBitmap m_composite;
    std::unique_ptr<LabelOccupancy> m_labels;

    // The program's own bitmaps.
    OwnedBitmap m_poiIcons[3];   // size classes 1, 2, 3
    OwnedBitmap m_iconShadow;
    OwnedBitmap m_home;
    OwnedBitmap m_flagFirst, m_flagStart, m_flagFurther;
    OwnedBitmap m_myBookIcon;
    OwnedBitmap m_previewMarker;
    OwnedBitmap m_scaleBar;
    OwnedBitmap m_panelIcons;
    OwnedBitmap m_soundOff;
    std::array<OwnedBitmap, kPatternBitmapCount> m_patterns;
    OwnedBitmap m_vehicle2d, m_vehicle3d, m_vehicleShadow;
    OwnedBitmap m_statusIcons, m_statusBar, m_statusMark;
    OwnedBitmap m_maneuverLarge, m_maneuverSmall, m_maneuverMask;
    OwnedBitmap m_crossingSigns;
    OwnedBitmap m_facilityRow, m_facilityIcons;
    OwnedBitmap m_compassRose, m_compassMask;

    // Screen points of one entry as POINTs, made once at the display lists' point capacity.
    std::unique_ptr<POINT[]> m_scratch;
    int m_scratchCapacity = 0;

    // Helpers of the layers.
    HWND Window() const { return m_sources.window; }
    MapDatabase* Database() const { return m_sources.database; }
    const ViewState* View() const { return m_sources.view; }
    const MyPoiStore* MyPoi() const { return m_sources.myPoi; }
    const MyBookFile* MyBook() const { return m_sources.myBook; }
    const RouteManager* Routes() const { return m_sources.routes; }
    // The route manager's route and the engine's overlay of it for the current view, none
    // without either; the arrow range starts again empty.
    const RouteOverlayLists* BuildRouteOverlay(const ComputedRoute** route);
    // The raw GPS position of the current fix, (0, 0) for none.
    MapPoint RawGpsPosition() const;
    const DisplayLists* Lists() const;
    const LevelStyle* Level() const;
    const StyleTable* Table() const;
    LONG ScreenWidth() const;
    LONG ScreenHeight() const;
    // The map window's client rectangle (the view's screen size without a window).
    RECT ClientRect() const;

    HINSTANCE m_resources = nullptr;   // the user-interface resource library: strings
    int m_screenShape = 0;             // 0 portrait, 1 landscape, 2 square

private:
    RendererSources m_sources;
    RendererOptions m_options;
};
