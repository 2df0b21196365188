#pragma once
// The route manager: the start point, up to ten destinations (destination 0 is the one routed),
// the roads the user chose to avoid, the route mode and the computed route, all kept in the
// saved route file "~rtrst.tmp" after every change.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/RouteTypes.h"
#include "wintypes.h"

class MapDatabase;
struct MapPoint;
class RouteFileReader;

// A route start or destination: the road position and a name of at most 31 characters.
struct RoutePoint {
    RoadSnap snap;
    WCHAR name[32];  // zero-terminated, zero-padded

    bool IsSet() const { return !(snap.footX == 0 && snap.footY == 0); }
};
static_assert(sizeof(RoutePoint) == 96);

// One road the user chose to avoid, with the link ids it is made of (owned by the slot).
struct AvoidSlot {
    WCHAR name[32] = {};
    int32_t county = -1;
    int32_t town = -1;
    int32_t linkCount = 0;
    std::unique_ptr<int32_t[]> linkIds;  // null when the slot is free

    bool HoldsIds() const { return linkIds != nullptr && linkCount > 0; }
    // Takes a copy of the ids; 0 when they cannot be allocated (the slot is then free).
    int Assign(const WCHAR* roadName, int32_t roadCounty, int32_t roadTown, const int32_t* ids, int32_t count);
    void Free();
};

class RouteManager {
public:
    static constexpr int kMaxDestinations = 10;
    static constexpr int kAvoidSlots = 10;
    static constexpr size_t kPathChars = 512;
    static constexpr int kMaxNameChars = 31;
    static constexpr int kMaxSteps = 6144;  // the planner's path buffer
    static constexpr UINT kSnapFailedString = 40176;

    // Shows the snap failure to the user (resource string 40176, exclamation icon, no caption);
    // the shell installs it.
    using SnapFailureNotice = void (*)(void* context);
    // Gives the route's nodes their manoeuvre codes and first instructions.
    using ManeuverClassifier = void (*)(RouteManager& manager, ComputedRoute& route, void* context);

    RouteManager();
    RouteManager(const RouteManager&) = delete;
    RouteManager& operator=(const RouteManager&) = delete;
    virtual ~RouteManager();

    void SetMap(MapDatabase* map) { m_map = map; }
    MapDatabase* Map() const { return m_map; }
    void SetReferencePoint(const MapPoint* point) { m_referencePoint = point; }
    const MapPoint* ReferencePoint() const { return m_referencePoint; }
    void SetSnapFailureNotice(SnapFailureNotice notice, void* context);
    void SetManeuverClassifier(ManeuverClassifier classifier, void* context);

    const ComputedRoute* GetRoute(int leg) const;
    int HasRoute() const { return GetRoute(0) != nullptr ? 1 : 0; }
    int32_t TotalLength() const { return HasRoute() ? m_route.totalLength : 0; }

    int SnapToRoad(int32_t x, int32_t y, int32_t directionX, int32_t directionY, RoadSnap* snap);
    int SetStart(int32_t x, int32_t y, int32_t directionX, int32_t directionY, const WCHAR* name);
    int AddDestination(int32_t x, int32_t y, int32_t directionX, int32_t directionY, const WCHAR* name);
    // A point picked on a screen has no direction of travel.
    int SetStart(int32_t x, int32_t y, const WCHAR* name) { return SetStart(x, y, 0, 0, name); }
    int AddDestination(int32_t x, int32_t y, const WCHAR* name) { return AddDestination(x, y, 0, 0, name); }
    void RemovePoint(int isDestination, int index);
    void SwapDestinations(int a, int b);
    int FindPointNear(int isDestination, int32_t x, int32_t y, int32_t distance) const;
    // 1, -1 without map, destination or start, 0 when the map refuses, or the planner's code.
    int Compute();
    void BuildManeuvers();

    // With no path, the manager's own path. Load: 0 when the file cannot be opened, else 1.
    void Save(const WCHAR* path = nullptr);
    int Load(const WCHAR* path = nullptr);
    void SetFilePath(const WCHAR* path);
    const WCHAR* FilePath() const { return m_filePath.data(); }
    void DeleteFile();

    void Clear();
    void ClearPoints();
    void ClearAvoidSlots();
    void ClearAvoidDescriptor();
    void ClearRoute();

    int DestinationCount() const { return m_destinationCount; }
    // An index outside the list gives an unset point.
    const RoutePoint& Destination(int index) const;
    const RoutePoint& Start() const { return m_start; }
    bool StartChosen() const { return m_startSet != 0; }
    // Forgets only that the user chose the start: the next compute starts at the car. The start
    // point and the saved file stay as they are.
    void ClearStartChosen() { m_startSet = 0; }
    // Whether the next compute starts at the stored start (1) or at the car (0).
    void SetStartChosen(int chosen) { m_startSet = chosen != 0 ? 1 : 0; }
    AvoidDescriptor& Avoid() { return m_avoid; }
    std::array<AvoidSlot, kAvoidSlots>& AvoidSlots() { return m_slots; }
    int UsedSlotCount() const { return m_usedSlotCount; }
    // The first free slot takes a copy of the road's ids: its index, or -1 when every slot holds
    // ids or the copy failed.
    int AvoidRoad(const WCHAR* name, int32_t county, int32_t town, const int32_t* ids, int32_t count);
    // Frees slot `index` when it holds ids.
    void FreeAvoidSlot(int index);
    ComputedRoute& Route() { return m_route; }

    // Per-fix state, reset by every compute: the off-route (and wrong-way) timer's start tick, the
    // smallest distance to the next manoeuvre seen on the first link, the arrived flag.
    DWORD OffRouteTimer() const { return m_offRouteTimer; }
    void SetOffRouteTimer(DWORD tick) { m_offRouteTimer = tick; }
    int32_t SmallestDistance() const { return m_smallestDistance; }
    void SetSmallestDistance(int32_t metres) { m_smallestDistance = metres; }
    int32_t Arrived() const { return m_arrived; }
    void SetArrived(int32_t arrived) { m_arrived = arrived; }
    // The last raw GPS position ((0, 0) for none) and the map centre the application set.
    void SetLastGpsPosition(int32_t x, int32_t y) { m_lastGpsX = x, m_lastGpsY = y; }
    int32_t LastGpsX() const { return m_lastGpsX; }
    int32_t LastGpsY() const { return m_lastGpsY; }
    void SetMapCentre(int32_t x, int32_t y) { m_mapCentreX = x, m_mapCentreY = y; }
    int32_t MapCentreX() const { return m_mapCentreX; }
    int32_t MapCentreY() const { return m_mapCentreY; }

private:
    void ResetFixState();
    int CopyEngineRoute();
    int LoadFrom(const BYTE* bytes, size_t size);
    static bool ReadFileTag(RouteFileReader& in);
    bool ReadAvoidDescriptor(RouteFileReader& in);
    bool ReadRoutePoints(RouteFileReader& in);
    bool ReadComputedRoute(RouteFileReader& in);
    bool ReadAvoidSlots(RouteFileReader& in);
    bool ValidNode(int32_t node) const;
    bool ValidLink(int32_t link) const;
    bool ValidSnap(const RoadSnap& snap) const;

    MapDatabase* m_map = nullptr;
    const MapPoint* m_referencePoint = nullptr;
    DWORD m_offRouteTimer = 0;
    int32_t m_smallestDistance = 0;
    int32_t m_arrived = 0;
    int32_t m_lastGpsX = 0;
    int32_t m_lastGpsY = 0;
    int32_t m_mapCentreX = 0;
    int32_t m_mapCentreY = 0;
    uint8_t m_destinationCount = 0;
    std::array<RoutePoint, kMaxDestinations> m_destinations{};
    RoutePoint m_start{};
    uint8_t m_startSet = 0;
    AvoidDescriptor m_avoid{};
    ComputedRoute m_route{};
    std::unique_ptr<RouteStep[]> m_steps;
    std::unique_ptr<ManeuverItem[]> m_items;
    std::array<WCHAR, kPathChars> m_filePath{};
    std::array<AvoidSlot, kAvoidSlots> m_slots;
    uint8_t m_usedSlotCount = 0;
    SnapFailureNotice m_snapFailureNotice = nullptr;
    void* m_snapFailureContext = nullptr;
    ManeuverClassifier m_classifier = nullptr;
    void* m_classifierContext = nullptr;
};
