#pragma once
// The application object: owns every run-time part (map database, renderer, view state, GPS
// manager, route manager, user stores, zoom control) and ties them together: map open and
// close, the style profile, the view position, the engine viewport, redraw, painting and the
// stylus on the map. One object, made by the main window at start-up.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "display/EngineViewport.h"
#include "display/MapRenderer.h"
#include "display/ZoomControl.h"
#include "guidance/GuidanceRecord.h"
#include "guidance/GuidanceVoice.h"
#include "guidance/GuidanceWarnings.h"
#include "guidance/InstructionList.h"
#include "guidance/PromptPlayer.h"
#include "guidance/RouteManager.h"
#include "guidance/RouteSimulation.h"
#include "guidance/RouteTracker.h"
#include "places/MyBookFile.h"
#include "places/MyPoiStore.h"
#include "places/PlacesContext.h"
#include "places/RecentDestinationList.h"
#include "shell/ControlWrappers.h"
#include "shell/PopupWnd.h"
#include "settings/EncodedSettings.h"
#include "settings/RegistryKey.h"
#include "windows.h"

class MapDatabase;
class StyleProfile;
class ViewState;
class GpsManager;
struct MatchRequest;
struct SearchResult;

// One call of the voice output, as the guidance chain made it.
struct VoiceCall {
    std::string operation;  // "Speak", "PlayGuidancePrompt", "PlayThenPrompt", "SpeakGuidanceTts", ...
    int code = 0;           // prompt or instruction code; km/h for the speed check
    int value = 0;          // next link, road class
    std::u16string text;
};

enum RunMode : BYTE {
    kRunMapView = 0,
    kRunNavigationView = 1,
    kRunPreview = 2,
    kRunUndefined = 255,
};

// What the next map-view paint does with the info balloon.
enum BalloonState : BYTE {
    kBalloonIdle = 0,
    kBalloonDescribeAnchor = 1,   // describe the point at the anchor
    kBalloonShowText = 2,         // show the stored text at the anchor
    kBalloonHide = 3,
};

enum StylusAction : BYTE {
    kStylusOnMap = 0,
    kStylusDraggingKnob = 1,
    kStylusOnZoomButton = 2,
};

// Custom messages of the main window.
inline constexpr UINT WM_SHOW_NAMED_POINT = 1254;
inline constexpr UINT WM_SHOW_POINT = 1255;
inline constexpr UINT WM_REDRAW_MAP = 1256;
inline constexpr UINT WM_RELAYOUT_REDRAW = 1260;
inline constexpr UINT WM_RESUMED_AFTER_WAKEUP = 1262;
inline constexpr UINT WM_ROUTE_POINTS_CHANGED = 1264;
inline constexpr UINT WM_START_UP = 1265;
inline constexpr UINT WM_GPS_START = 4025;

inline constexpr const WCHAR* kProgramTitle = u"Tarvoma!Q37";
// The task bar at the top of the screen; the map view's window starts below it.
inline constexpr int kTaskBarHeight = 26;

// The room for the line naming a map file that did not open (a path of up to 512 characters)
// and the reason.
inline constexpr size_t kOpenFailureDetailChars = 512 + 64;

// How opening a map ended.
enum class OpenMapResult : BYTE {
    Opened,         // it opened
    Refused,        // a map is open already, or there is no path: no message
    MapFile,        // the map file does not open
    StyleProfile,   // no style profile loads for it
};

class NaviAppBase {
public:
    virtual ~NaviAppBase();
    virtual int OpenItemAtStylus() = 0;
    virtual void ShowInfoBalloon(int x, int y, const WCHAR* text, int repaint) = 0;

    HWND m_imageButton = nullptr;        // 1000
    HWND m_imageButtonUnused = nullptr;  // 1001, never made
    ListViewWrapper m_itinerary;         // 1002
    RegistryKey m_registry;
    std::unique_ptr<MapDatabase> m_map;
    std::unique_ptr<StyleProfile> m_profile;
    std::unique_ptr<ViewState> m_view;
    std::unique_ptr<GpsManager> m_gps;
    MyPoiStore m_myPoi;
    MyBookFile m_myBook;   // the MyBook named by "MyBookFileName", loaded while a map is open
    RecentDestinationList m_recent;
    RouteManager m_routes;
    BYTE m_runMode = kRunUndefined;
    BYTE m_autoZoomAllowed = 1;
    RECT m_zoomInHit{};
    RECT m_zoomOutHit{};
    MapRenderer m_renderer;
    ZoomControl m_zoom;
    HBITMAP m_backBuffer = nullptr;
    HINSTANCE m_instance = nullptr;
    HWND m_mainWindow = nullptr;
    BYTE m_poiLayers[kPoiLayerCount] = {};
    BYTE m_quietRedraw = 0;
    BYTE m_navViewMode = 0;

    // Following the car.
    FixRecord m_fix{};
    RouteTracker m_tracker;
    CrossingInfo m_crossing{};
    GuidanceRecord m_guidance{};
    char m_previousFixStatus = 'V';
    DWORD m_lastOnRouteTick = 0;  // 0: not yet on the route
    // The GPS link.
    BYTE m_watchdogGrace = 0;   // watchdog ticks left before it checks
    BYTE m_clockSet = 0;
    DWORD m_watchdogTick = 0;   // publication tick the watchdog saw last
    DWORD m_lastFixTick = 0;    // publication tick the per-fix step took last
    DWORD m_staleSince = 0;     // 0: the publications were moving at the last check
};

class NaviApp : public NaviAppBase {
public:
    NaviApp(HINSTANCE instance, HWND mainWindow);
    ~NaviApp() override;
    NaviApp(const NaviApp&) = delete;
    NaviApp& operator=(const NaviApp&) = delete;

    // Map. OpenMap gives 1 when the map opened; on a failure the map is closed again and the
    // failure's message shown. TryOpenMap shows nothing and returns the failure, for a caller
    // that has something to do before the message (ShowMapOpenFailure).
    int OpenMap(const WCHAR* path);
    OpenMapResult TryOpenMap(const WCHAR* path);
    // After TryOpenMap failed on the map file: "<file>: <reason>", for the message.
    const WCHAR* OpenFailureDetail() const { return m_openFailureDetail; }
    void CloseMap();
    // The MyBook named in the registry, read again (none when the value is empty).
    void LoadMyBook();
    int LoadStyleProfile(const WCHAR* headerProfileName);
    // After the profile menu chose Init "UserStyleProfile".
    void ChangeStyleProfile();
    // After the options changed.
    void ReloadSettings();
    bool HasMap() const { return m_map != nullptr; }

    // View.
    void SetCenter(LONG x, LONG y);
    void SaveView(int mode);
    void SetViewAndSave(int level, LONG x, LONG y, int notify);
    void ZoomTo(int delta, int notify);
    POINT ScreenToMap(POINT screen);
    POINT MapToScreen(POINT map);
    void SyncEngineViewport();

    // Redraw; levels: 0 repaint the last frame, 1 compose again, 2 draw everything.
    void Redraw(int level);
    void RedrawMapView(int level);
    void DrawNavView(int level);
    // The map of the navigation display into the composite: the perspective view for display 1.
    void DrawNavigationMap();
    // Rebuilds the instruction list for the car's road and refills the route list's rows.
    void RefreshItinerary();
    void ShowPoint(LONG x, LONG y);
    void ShowPointNamed(const POINT* point, const WCHAR* name);
    // The navigation display: 2D map, route list, 3D map, round again; the compass returns to
    // the stored display.
    void CycleNavViewMode(int redraw);
    // Day style from 6:00 to 17:59 local time, night otherwise (navigation view only).
    void ApplyDayNightBySun(int redraw);
    void LayoutChildWindows();
    void RebuildAfterShapeChange();

    // Painting and layout.
    void Paint(HDC dc);
    void PaintMapView(HDC dc);
    void PaintNavigationView(HDC dc);
    void PaintMapFrame(HDC target);
    void SelectMapStyle();
    void SetColourTable(int index);
    void LayoutZoomControl();

    // The stylus in the map view (client coordinates of the main window).
    void OnStylusDown(HWND window, int x, int y);
    void OnStylusMove(HWND window, int x, int y);
    void OnStylusUp(HWND window, int x, int y);
    void NavStylusDown(HWND window, int x, int y);
    void NavStylusUp(HWND window, int x, int y);
    int PanSteps(int columns, int rows);
    void PanByDrag(int fromX, int fromY, int toX, int toY);
    // SHRecognizeGesture at the stylus-down point: 1 for a tap and hold.
    int TapAndHold();
    // The tap-and-hold menu (menu 220) at the client point (x, y) of the window.
    void ShowContextMenu(HWND window, int x, int y);
    // The map object near the screen point (the pick radius) or exactly under it; 0 for none.
    int ObjectAtPoint(int x, int y, SearchResult* result);
    int IdentifyAt(int x, int y, SearchResult* result);
    // The pick radius in pixels for the current level's point style.
    int PickRadiusPixels() const;

    // Following the car, on the main window's timers 2044 and 2049.
    void PollGpsFix(int simulate);
    void ApplyFix(FixRecord& fix);
    void MatchFixAndAlert(FixRecord& fix);
    int RequestMapMatch(MatchRequest& request);
    void UpdateGuidance(FixRecord& fix, const MatchRequest& match);
    void CheckOffRoute(FixRecord& fix, int roadClass);
    int Reroute(int32_t x, int32_t y, int32_t road);
    int ZoomLevelForSpeed(int kmh) const;
    int ZoomLevelForManeuver(int metres, int roadClass) const;
    void ResetFixAndGuidance();
    void ResetJunctionInfo();
    // 1 when a route was computed; failures are shown with show errors.
    int CalculateRoute(int showErrors);
    void LearnRoad(int32_t road);

    // The GPS link: connect by the settings, the watchdog (timer 2045), the replay (timer
    // 2047) and the clock set from the first valid fix.
    int ConnectGps(int reconnect);
    void DisconnectGps();
    void GpsWatchdog();
    void ReplayTrackStep();
    void SetClockFromGps(const SYSTEMTIME& utc);
    int IsGpsReceiverMode();
    // The main window's GPS timers (2044, 2045, 2047, 2049): true when the id was one of them.
    bool OnGpsTimer(UINT_PTR id);

    // Voice output of the guidance chain. Speak: a prompt, or its sentence with "VoiceLang" 1;
    // nothing while "PlaySound" is 0.
    void Speak(int prompt, const WCHAR* sentence);
    void PlayGuidancePrompt(uint8_t code);
    void SpeakGuidanceTts(uint8_t code, int32_t nextLink);
    void SpeakThenPhrase(uint8_t code);
    // The manoeuvre after the next one in the wave modes: the joining word and its near prompt.
    void PlayThenPrompt(uint8_t code);
    void CheckSpeedLimit(int kmh, int roadClass);
    void CheckMapSpeedCameras(int32_t x, int32_t y, int roadClass);
    void CheckUserPoiAlerts(int32_t x, int32_t y);
    void CheckFacilitiesAhead(const GuidanceRecord& guidance);
    // What the voice output was asked to do, in order.
    std::vector<VoiceCall> m_voiceCalls;

    int OpenItemAtStylus() override;
    void ShowInfoBalloon(int x, int y, const WCHAR* text, int repaint) override;
    void ShowInfoBalloonAt(int x, int y);
    // The balloon's text for the screen point: a My POI place's name, else the map object's
    // place and names, one per line; 1 when there is a text.
    int DescribePointAt(int x, int y, WCHAR* buffer, int capacity);
    int FavouriteTextAt(int x, int y, WCHAR* buffer, int capacity);
    const WCHAR* BalloonText() const { return m_balloonText; }
    bool BalloonShown() const { return m_balloonShown; }
    HWND BalloonWindow() const { return m_balloon.Window(); }

    // Preview: a dialog's small map borrows the view.
    void EnterPreviewMode(int width, int height, LONG x, LONG y);
    void LeavePreviewMode(int notify);
    void PaintPreviewFrame(HDC target);
    void BlitBackBuffer(HDC dc, const RECT& rect);
    void RenderLayers(int level);

    // Owner-draw of the navigation view's image button and the itinerary rows.
    void DrawImageButton(const DRAWITEMSTRUCT* item);
    void DrawItineraryRow(const DRAWITEMSTRUCT* item);

    // ---- Commands (the operations behind the main window's commands and the quick menu) ----
    PlacesContext MakePlacesContext();
    void OpenMyPoi(int listMode);
    void OpenFind(int fromMapView, BYTE selector);
    void OpenMyBookList();
    void OpenRecent();
    void OpenRoutePlan(int startPage, LONG roadId);
    void OpenAvoidRoads();
    int RunQuickMenu(int toSubMenu);
    int ExecuteQuickCommand(int code);

    void AddMark(LONG x, LONG y, int withoutDialog);
    void AddMarkAtStylus(int withoutDialog);
    int HasMarkAtStylus();
    void DeleteMarkAtStylus();
    void SetRouteEndAtStylus(int asDestination);
    int HasRoutePointAtStylus();
    void RemoveRoutePointAtStylus();
    LONG LearnableRoadAtStylus();
    void RestartSimulation();
    void CentreOnCar();
    void ShowCompassScreen();

    // Asks whether to clear the route to destination 0; on Yes posts the command. 1 when posted.
    int AskToClearRoute(int commandOnYes);
    // The latest valid GPS position kept as a My POI place named "MOB".
    void KeepPositionAsPlace();

    // Route simulation: the simulator's state; the step runs on timer 2049.
    int SimulationRunning() const { return m_simulator ? 1 : 0; }
    // 1 when a simulation was started (a route exists and its track holds fixes).
    int StartSimulation();
    void StopSimulation();

    // Device.
    void SetBacklightRequirement(int release);
    void SaveOrRestoreVolume(int save);
    void SetMaxVolume(int beep);
    bool HoldsBacklight() const { return m_powerRequirement != nullptr; }
    BYTE m_backlightAvailable = 1;

    // The route as rows for the route list; built again before it is next shown once marked.
    std::unique_ptr<InstructionList> m_instructions;
    void MarkInstructionsForRebuild() {
        if (m_instructions) {
            m_instructions->m_rebuild = 1;
        }
    }

    // How many times the engine's viewport was queried (a level-0 redraw queries none).
    int ViewQueryCount() const { return m_viewQueries; }
    BYTE m_busy = 0;
    BYTE m_quickMenuOpen = 0;

    // Voice: the prompt player, what guidance says through it or the speech wrapper, and the
    // latched warnings.
    PromptPlayer m_prompts;
    GuidanceVoice m_voice{m_prompts};
    GuidanceWarnings m_warnings{[this](int prompt, const WCHAR* sentence) { Speak(prompt, sentence); }};
    // Text-to-speech only.
    void SpeakText(const WCHAR* sentence);
    // The first "|"-separated part of the road's name, at most 31 characters; empty for none.
    void RoadNameById(int32_t link, WCHAR* name, size_t capacity);
    void SpeakManeuverSentence(BYTE maneuverCode, int32_t road, int32_t metres);
    // Where am I (timer 2055): the next manoeuvre with its distance and road while a route
    // leads on, else the current location.
    void SpeakWhereAmI();
    void SpeakCurrentLocation();

    // The route simulation, played on timer 2049 while it exists.
    std::unique_ptr<RouteSimulator> m_simulator;
    // One record of the track as the fix (timer 2049).
    void StepRouteSimulation();

    // Stylus state.
    BYTE m_stylusAction = kStylusOnMap;
    LONG m_mapSubState = 0;   // 0 idle, 1 ready to pan, 2 panning; the grab offset while dragging the knob
    POINT m_stylusDown{};
    POINT m_stylusLast{};
    POINT m_panOffset{};

    // Balloon.
    BYTE m_balloonState = kBalloonIdle;
    POINT m_balloonAnchor{};
    BYTE m_balloonBusy = 0;
    POINT m_previewMarker{};

private:
    void CreateParts(HINSTANCE instance, HWND mainWindow);
    void ConnectVoice();
    // What the renderer draws from, as the parts stand now.
    RendererSources RendererParts();
    int OpenMapDatabase(const WCHAR* path);
    int TryProfile(const WCHAR* fileName);
    int KnobLevel(LONG position) const;
    POINT StylusMapPoint();
    // The index of the destination (or the start) near the route flag's foot under the stylus; -1.
    int NearRoutePoint(int isDestination);
    // The road record the current fix is matched to; false without a match.
    bool MatchedRoadRecord(SearchResult* record);
    // The heading of the current fix, for a view that has no rotation yet.
    int FixHeading() const;
    void MoveKnobToLevel();
    void CreateBackBuffer();
    // One level of automatic zoom toward the target, while automatic zoom is on.
    void AutoZoomToward(int target);
    // The route manager's notice of a start or destination that is on no road.
    static void ShowSnapFailure(void* context);

    // The engine's view window with the shown and labelled flags of the open map's sections.
    EngineViewport m_viewport;
    // Only what was loaded from a file is written back when the map closes, so a failed open
    // leaves the user's files as they were.
    bool m_recentLoaded = false;
    bool m_routeLoaded = false;
    int m_viewQueries = 0;
    bool m_snapFailureShown = false;  // during a compute
    // The power requirement on the backlight while one is held.
    HANDLE m_powerRequirement = nullptr;
    bool m_balloonShown = false;
    PopupWnd m_balloon;
    static constexpr int kBalloonChars = 512;
    WCHAR m_balloonText[kBalloonChars] = {};
    WCHAR m_openFailureDetail[kOpenFailureDetailChars] = {};
};

// The message of a failed map open (none when it was refused), owned by `owner`, with the
// normal cursor. Not a member: a close handled inside the message box may delete the
// application object.
void ShowMapOpenFailure(HWND owner, OpenMapResult failure, const WCHAR* detail);

// The map's rotation for a matched fix: the road's direction, or its opposite, when it lies
// within 60 degrees of the GPS heading; else the GPS heading.
int MapRotationForRoad(int roadDirection, int gpsHeading);

// 1 when the name is a plain file name (no folder, drive or parent part), else 0.
int IsBareFileName(const WCHAR* name);
