#pragma once
// The warnings decided on every fix: speed above the road class's limit, speed cameras of the
// map and of the user's places, favourite places nearby and the rest facilities and toll
// stations ahead. Each is latched: said once when its condition starts, armed again when it ends.

#include <array>
#include <cstdint>
#include <functional>

#include "settings/RegistryKey.h"
#include "wintypes.h"

class MapDatabase;
struct GuidanceRecord;

class GuidanceWarnings {
public:
    // Says an event prompt with its text-to-speech sentence (null when it has none).
    using Speaker = std::function<void(int prompt, const WCHAR* sentence)>;

    explicit GuidanceWarnings(Speaker speaker);
    virtual ~GuidanceWarnings() = default;

    // Against "PlaySoundNaviSpeed<class>"; a limit of 0 checks nothing.
    void CheckSpeedLimit(int kmh, int roadClass);
    // The camera tables of the map by road class, while "PlayPOI_SpeedAlarm" is not 0.
    void CheckMapSpeedCameras(MapDatabase& map, int32_t x, int32_t y, int roadClass);
    // The same with the map's look-up given: whether POI table `table` has an entry within the
    // radius of the fix.
    using CameraFinder = std::function<bool(int table, int radiusMetres)>;
    void CheckSpeedCameras(const CameraFinder& nearest, int roadClass);
    // What the user's places hold near the fix: a speed camera place (category 45) within 300 m,
    // a place with the approach alert within 200 m.
    void CheckUserPoiAlerts(bool cameraPlaceNear, bool alertPlaceNear);
    void CheckFacilitiesAhead(const GuidanceRecord& record);

private:
    void Say(int prompt, const WCHAR* sentence);

    Speaker m_speaker;
    RegistryKey m_registry;
    bool m_speedLatched = false;
    int m_speedClass = -1;
    std::array<bool, 5> m_cameraLatched{};
    bool m_userPlaceLatched = false;
    bool m_restLatched = false;
    bool m_tollLatched = false;
};
