// The application object following the car: each new GPS sample is matched to a road, placed
// on the route, checked for arrival, leaving the route and driving the wrong way, and the map is
// zoomed, centred, turned and redrawn for it.

#include <algorithm>
#include <cstdlib>

#include "display/ViewState.h"
#include "engine/MapDatabase.h"
#include "engine/MapMatcher.h"
#include "gps/GpsManager.h"
#include "settings/RegistryAccess.h"
#include "shell/NaviApp.h"
#include "wintime.h"
#include "winuser.h"
#include "wstr.h"

namespace {

// Turns GPS samples, or the steps of a simulation, into map movement and guidance. PollGpsFix
// fills the fix record from a new sample and hands it to ApplyFix, which has it matched to a road
// before centring, turning and redrawing the map. The matching stage also updates guidance, zoom
// and alerts, and decides whether the car has left the route and needs a new one. The fix and
// guidance records are cleared for each new sample, while timers and the smallest distance live on
// between fixes. A re-route can end with the object destroyed, so ApplyFix checks the window
// before going on.
constexpr int kCmdPickNextDestination = 1100;
constexpr const WCHAR* kDestinationName = u"Destination";

// Ticks are stored with 0 meaning "not started": a clock that reads 0 is stored as 1.
DWORD StoredTick(DWORD tick) { return tick != 0 ? tick : 1; }

// Whether two directions lie within `limit` degrees of each other around the circle.
bool WithinDegrees(int a, int b, int limit) {
    // The shorter way round is compared: 350 and 5 differ by 345, and 360 - 345 gives 15 degrees.
    const int difference = std::abs(a - b) % 360;
    return std::min(difference, 360 - difference) <= limit;
}

// The link of route step 1, the first road the route drives; -1 without one.
int32_t FirstRouteLink(const ComputedRoute* route) {
    return route != nullptr && route->stepCount > 1 ? route->steps[1].linkId : -1;
}

}  // namespace

// Roads can be driven both ways, so the road's direction or its opposite is used, whichever lies
// within 60 degrees of the heading. Road -10 becomes 350: heading 5 gives 350, heading 160 gives
// 170, and heading 80 fits neither and is returned itself.
int MapRotationForRoad(int roadDirection, int gpsHeading) {
    const int road = ((roadDirection % 360) + 360) % 360;
    const int heading = gpsHeading % 360;
    if (WithinDegrees(road, heading, 60)) {
        return road;
    }
    if (WithinDegrees((road + 180) % 360, heading, 60)) {
        return (road + 180) % 360;
    }
    return heading;
}

void NaviApp::ResetFixAndGuidance() {
    ResetFixRecord(m_fix);
    ResetGuidanceRecord(m_guidance);
}

void NaviApp::ResetJunctionInfo() { ResetCrossingInfo(m_crossing); }

void NaviApp::PollGpsFix(int simulate) {
    // Fixes are ignored while the quick menu or a busy dialog is open, without a GPS object, and
    // outside the navigation view.
    if (m_quickMenuOpen || m_busy || !m_gps || m_runMode != kRunNavigationView) {
        return;
    }
    if (m_simulator) {
        // While a simulation runs, only its timer moves the car.
        if (simulate != 0) StepRouteSimulation();
        return;
    }
    if (simulate != 0) {
        return;
    }
    DWORD tick = m_lastFixTick;
    GpsSampleSlot slot{};
    // The tick and the slot are copied under one lock, so they belong together. If the lock is not
    // obtained, the tick keeps its old value and the call is treated as bringing no new sample.
    if (m_gps->LockRead()) {
        tick = m_gps->LastPublicationTick();
        slot = m_gps->Slot();
        m_gps->Unlock();
    }
    // No new sample since the last call: the window is only repainted, and the fix and guidance
    // records stay as they were.
    if (tick == m_lastFixTick) {
        InvalidateRect(m_mainWindow, nullptr, FALSE);
        UpdateWindow(m_mainWindow);
        return;
    }
    m_lastFixTick = tick;
    // Restarts the system's idle countdown, so the device does not suspend for lack of user input
    // while samples keep coming.
    SystemIdleTimerReset();
    // Has to come before the record is filled below, because it clears the whole fix together with
    // the guidance.
    ResetFixAndGuidance();
    m_fix.signalBars = slot.sample.signalBars;
    m_fix.sample = slot.sample;
    if (slot.sample.status != 'A') {
        ResetJunctionInfo();
        // With the last position at 0, the next valid fix is not carried forward from a place that
        // lies before the gap.
        m_routes.SetLastGpsPosition(0, 0);
        InvalidateRect(m_mainWindow, nullptr, FALSE);
        UpdateWindow(m_mainWindow);
        return;
    }
    SetClockFromGps(slot.sample.utcTime);
    // The flag sits on the GPS object, so the announcement is made once for as long as it stays
    // set there, not once per fix.
    if (m_gps->m_firstFixAnnounced == 0) {
        if (m_routes.HasRoute()) {
            Speak(113, u"Navigation system start");
        } else {
            Speak(112, u"GPS is now functioning");
        }
        m_gps->m_firstFixAnnounced = 1;
    }
    m_fix.speed = slot.sample.speed;
    m_fix.heading = slot.sample.heading;
    m_fix.x = slot.longitude;
    m_fix.y = slot.latitude;
    // Between 25 and 60 km/h the position lags by about a fix: it is carried on by the last step.
    const int32_t previousX = m_routes.LastGpsX();
    const int32_t previousY = m_routes.LastGpsY();
    if (m_fix.speed > 25 && m_fix.speed < 60 && previousX > 0 && previousY > 0) {
        // Adds the last step once more: from 1000 to 1040 the position used is 1080. The doubling
        // is done in 64 bits because it could overflow 32.
        m_fix.x = int32_t(2 * int64_t(slot.longitude) - previousX);
        m_fix.y = int32_t(2 * int64_t(slot.latitude) - previousY);
    }
    // The measured position is stored, not the one carried forward, so the extra step is not
    // itself added to the next one.
    m_routes.SetLastGpsPosition(slot.longitude, slot.latitude);
    ApplyFix(m_fix);
}

void NaviApp::ApplyFix(FixRecord& fix) {
    // A re-route's message may see the program closed, and this object deleted, inside it.
    HWND window = m_mainWindow;
    MatchFixAndAlert(fix);
    if (IsWindow(window) == 0) {
        return;
    }
    // Below the speed threshold the map is normally left in place, so the scatter of a standing
    // receiver does not push it about.
    const bool moving = m_gps && fix.speed >= m_gps->SpeedThreshold();
    const bool regained = m_previousFixStatus == 'V' && fix.sample.status == 'A';
    if (m_view) {
        const int gpsHeading = fix.heading % 360;
        // Off the known roads the map turns to the fix's own heading and centres on the raw
        // position. On a matched road it centres on the matched point and turns only while moving.
        if (fix.matchedRoad == -1) {
            m_view->SetRotation(fix.headingUsed % 360);
            if (moving || regained) {
                SetCenter(fix.x, fix.y);
            }
        } else {
            if (moving || regained) {
                SetCenter(fix.matchedX, fix.matchedY);
            }
            if (moving) {
                m_view->SetRotation(MapRotationForRoad(fix.headingUsed, gpsHeading));
            }
        }
    }
    // Raised only around this one redraw and lowered straight after, so redraws from elsewhere are
    // not affected.
    m_quietRedraw = 1;
    Redraw(2);
    m_quietRedraw = 0;
    m_previousFixStatus = fix.sample.status;
}

// The caller fills in position, heading and speed; this adds the route, the map's line lists and
// the tolerance from the settings. The answer comes back in the same request, and 0 means there
// was no open map to search.
int NaviApp::RequestMapMatch(MatchRequest& request) {
    if (!m_map || !m_map->IsOpen()) {
        return 0;
    }
    request.route = m_routes.GetRoute(0);
    request.lineDisplay = m_map->GetDisplayLists();
    request.routeOverlay = m_map->GetRouteOverlay();
    request.tolerance = float(ReadRegDword(m_registry, kOptionKeyPath, u"GPSModifiedLength"));
    return m_map->MatchPosition(request);
}

namespace {

// One step of the automatic zoom toward the target level.
int ZoomStepToward(int level, int target) { return level < target ? 1 : (level > target ? -1 : 0); }

}  // namespace

int NaviApp::ZoomLevelForSpeed(int kmh) const {
    // The first limit exceeded gives the index, so 70 km/h gives 2 and 100 km/h, not above the
    // first limit, gives 1. At 20 km/h or less the index is 6. The level is one more than the
    // index, or two more in view mode 1.
    static constexpr int kLimits[] = {100, 80, 60, 40, 30, 20};
    int index = 6;
    for (int i = 0; i < 6; ++i) {
        if (kmh > kLimits[i]) {
            index = i;
            break;
        }
    }
    return (m_navViewMode == 1 ? 2 : 1) + index;
}

int NaviApp::ZoomLevelForManeuver(int metres, int roadClass) const {
    int index = 0;
    // On classes 0 and 1 the longer distances get steps of their own: 800 m gives index 2 and 600
    // m gives 3. Other classes get index 2 for everything beyond 500 m. From 500 m down the class
    // no longer matters: 400 m gives 4, 300 m gives 5 and 200 m gives 6.
    if (roadClass < 2 && metres > 1000) {
        index = 1;
    } else if (roadClass < 2 && metres > 750) {
        index = 2;
    } else if (metres > 500) {
        index = roadClass < 2 ? 3 : 2;
    } else if (metres > 350) {
        index = 4;
    } else if (metres <= 200) {
        index = 6;
    } else {
        index = 5;
    }
    return (m_navViewMode == 1 ? 2 : 1) + index;
}

void NaviApp::AutoZoomToward(int target) {
    if (!m_view || ReadRegDword(m_registry, kOptionKeyPath, u"GPSAutoScale") == 0 || m_autoZoomAllowed == 0) {
        return;
    }
    // Moves one level per call at most, so going from level 3 to level 6 takes three fixes.
    const int step = ZoomStepToward(m_view->Level(), target);
    if (step != 0) {
        ZoomTo(step, 0);
    }
}

void NaviApp::MatchFixAndAlert(FixRecord& fix) {
    const ComputedRoute* route = m_routes.GetRoute(0);
    m_tracker.SetRoute(route);
    const bool playSound = ReadRegDword(m_registry, kInitKeyPath, u"PlaySound") != 0;

    MatchRequest request{};
    request.x = fix.x;
    request.y = fix.y;
    // Below 3 km/h a GPS heading says little about direction, so heading and speed are both passed
    // as -1.
    const bool slow = fix.speed < 3;
    request.heading = slow ? -1 : fix.heading % 360;
    request.speed = slow ? -1 : fix.speed;
    const bool matched = RequestMapMatch(request) == 1;
    if (!matched) {
        ResetJunctionInfo();
        // ApplyFix tests for this -1 and then falls back on the raw position and heading.
        fix.matchedRoad = -1;
        fix.matchedX = fix.matchedY = fix.matchedSegment = 0;
        fix.headingUsed = fix.heading;
        AutoZoomToward(ZoomLevelForSpeed(fix.speed));
    } else {
        fix.matchedRoad = request.road.key;
        fix.matchedSegment = request.segment;
        fix.matchedX = request.matchedX;
        fix.matchedY = request.matchedY;
        fix.headingUsed = request.direction;
        fix.roadClass = request.road.featureClass;
        if (route != nullptr) {
            UpdateGuidance(fix, request);
        } else {
            AutoZoomToward(ZoomLevelForSpeed(fix.speed));
        }
        // Filled in a local first, so when the tracker finds nothing the crossing already shown is
        // kept.
        CrossingInfo ahead;
        if (m_tracker.TrackRoad(fix.matchedX, fix.matchedY, fix.matchedRoad, ahead, fix.matchedSegment)) {
            m_crossing = ahead;
        }
    }

    if (playSound) {
        if (matched && m_map && m_map->IsRoadClass(fix.roadClass) && !m_simulator) {
            CheckSpeedLimit(fix.speed, fix.roadClass);
        }
        if (fix.x != 0 || fix.y != 0) {
            CheckUserPoiAlerts(fix.x, fix.y);
            CheckMapSpeedCameras(fix.x, fix.y, matched ? fix.roadClass : 255);
        }
        CheckFacilitiesAhead(m_guidance);
    }

    route = m_routes.GetRoute(0);
    if (ReadRegDword(m_registry, kOptionKeyPath, u"GlueyRouting") == 0 || !matched || route == nullptr) {
        return;
    }
    if (fix.matchedRoad == FirstRouteLink(route) && m_routes.Arrived() == 0) {
        // Still on the first road: the distance to the first manoeuvre must not keep growing.
        const int32_t distance = int32_t(m_guidance.distance);
        // A stored 0 means no distance has been taken yet. With distances of 300, 250 and 320 m
        // the timer starts at 320; a later 260 does not stop it, but 250 or less does. If it runs
        // for more than ten seconds, the route is calculated again.
        if (m_routes.SmallestDistance() == 0) {
            m_routes.SetSmallestDistance(distance);
        }
        if (distance <= m_routes.SmallestDistance()) {
            m_routes.SetSmallestDistance(distance);
            m_routes.SetOffRouteTimer(0);
        } else if (m_routes.OffRouteTimer() == 0) {
            m_routes.SetOffRouteTimer(StoredTick(GetTickCount()));
        } else if (fix.matchedRoad != 0 && GetTickCount() - m_routes.OffRouteTimer() > 10000) {
            m_routes.SetOffRouteTimer(0);
            Reroute(fix.x, fix.y, fix.matchedRoad);
        }
    } else {
        CheckOffRoute(fix, fix.roadClass);
    }
}

void NaviApp::UpdateGuidance(FixRecord& fix, const MatchRequest& match) {
    const int32_t road = match.road.key;
    if (m_tracker.UpdateGuidance(match.matchedX, match.matchedY, road, m_guidance, match.segment) == 0) {
        return;
    }
    const int32_t remaining = m_tracker.RemainingDistance(match.matchedX, match.matchedY, road, match.segment);
    // Arrival needs all of these: less than 150 m left, the next guidance point being the
    // destination, and no arrival recorded yet. Recording it prevents a second announcement and
    // ends the off-route checks.
    if (remaining > 0 && remaining < 150 && m_routes.Arrived() == 0 &&
        WStrCmp(m_guidance.pointName, kDestinationName) == 0) {
        m_routes.SetArrived(1);
        Speak(116, u"You have arrived at your destination, voice navigation ends");
        if (!m_simulator) PostMessageW(m_mainWindow, WM_COMMAND, kCmdPickNextDestination, 0);
    }
    fix.remainingDistance = std::max<int32_t>(remaining, 0);
    AutoZoomToward(ZoomLevelForManeuver(int(m_guidance.distance), match.road.featureClass));
    if (ReadRegDword(m_registry, kInitKeyPath, u"PlaySound") == 0) {
        return;
    }
    const bool speech = ReadRegDword(m_registry, kOptionKeyPath, u"VoiceLang") == 1;
    if (speech) {
        SpeakGuidanceTts(m_guidance.codeToSay, m_guidance.nextLink);
    } else {
        PlayGuidancePrompt(m_guidance.codeToSay);
    }
    // The follow-up phrase comes after the main prompt, and 254 is the code for having none. It
    // also needs its own setting on and the distance setting off.
    if (m_guidance.afterNextCode != 254 && ReadRegDword(m_registry, kOptionKeyPath, u"VoiceNext2Turn") != 0 &&
        ReadRegDword(m_registry, kOptionKeyPath, u"DisableVoiceDistN") == 0) {
        if (speech) {
            SpeakThenPhrase(m_guidance.afterNextCode);
        } else {
            PlayThenPrompt(m_guidance.afterNextCode);
        }
    }
}

void NaviApp::CheckOffRoute(FixRecord& fix, int roadClass) {
    const ComputedRoute* route = m_routes.GetRoute(0);
    if (m_routes.Arrived() != 0 || route == nullptr || !m_map) {
        return;
    }
    const float distance = m_map->DistanceToRoute(fix.x, fix.y, route);
    const bool onRoute = m_tracker.FindStep(fix.matchedRoad) != RouteTracker::kNotFound;
    const DWORD now = GetTickCount();
    // Renewed on each fix that lies on a road of the route, and also on the first check and after
    // ten seconds without renewal.
    if (onRoute || m_lastOnRouteTick == 0 || now - m_lastOnRouteTick >= 10000) {
        m_lastOnRouteTick = StoredTick(now);
    }
    const float tolerance = float(ReadRegDword(m_registry, kOptionKeyPath, u"GPSModifiedLength"));
    // With a tolerance of 30 the limit is 49. Being near the route is not enough: the tick above
    // must also be less than five seconds old.
    if (distance < tolerance * 1.3f + 10.0f && now - m_lastOnRouteTick < 5000) {
        m_routes.SetOffRouteTimer(0);
        return;
    }
    const bool offFirstRoad = fix.matchedRoad != FirstRouteLink(route);
    const DWORD timer = m_routes.OffRouteTimer();
    // The first fix judged off the route only starts the timer. A later one calculates again once
    // more than three seconds have passed and the matched road is of a road class; until then the
    // timer keeps running.
    if (timer == 0) {
        m_routes.SetOffRouteTimer(StoredTick(now));
        if (offFirstRoad) {
            Speak(117, u"");
        }
        return;
    }
    if (fix.matchedRoad != 0 && m_map->IsRoadClass(roadClass) && now - timer > 3000) {
        m_routes.SetOffRouteTimer(0);
        if (offFirstRoad) {
            Speak(118, u"Re Computing route, please wait a moment");
        }
        Reroute(fix.x, fix.y, fix.matchedRoad);
    }
}

// Returns 0 only for the position (0, 0), where nothing is attempted. A 1 says that a calculation
// was tried, not that it succeeded.
int NaviApp::Reroute(int32_t x, int32_t y, int32_t road) {
    if (x == 0 && y == 0) {
        return 0;
    }
    const ComputedRoute* route = m_routes.GetRoute(0);
    if (m_gps) {
        // Every re-route after the first one of a connection teaches the road the driver took.
        if (road != FirstRouteLink(route) && m_gps->m_rerouted == 1) {
            LearnRoad(road);
        }
        m_gps->m_rerouted = 1;
    }
    // A failed compute keeps the old route; its manoeuvres keep the stages already said.
    std::vector<ManeuverItem> stages;
    if (route != nullptr) {
        stages.assign(route->items, route->items + route->stepCount);
    }
    m_routes.ClearStartChosen();
    m_routes.SetLastGpsPosition(x, y);
    HWND window = m_mainWindow;
    const int computed = CalculateRoute(1);
    if (IsWindow(window) == 0) {
        return 1;  // closed inside a message of the compute: this object is gone
    }
    if (computed == 0) {
        // The route is fetched anew, since the pointer from before the calculation may no longer
        // hold. The saved stages go back only if the number of steps is the same, because they are
        // matched by position alone.
        ComputedRoute& kept = m_routes.Route();
        if (kept.items != nullptr && size_t(kept.stepCount) == stages.size()) {
            std::copy(stages.begin(), stages.end(), kept.items);
        }
    }
    return 1;
}
