#pragma once
// The records that follow the car: the current fix with what map matching added to it, the
// guidance the route tracker fills for the voice and the turn panel, the freeway facilities
// ahead, and the junction record of the crossing panel. One of each lives in the application
// object; all are cleared at every new GPS sample.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gps/GpsSample.h"
#include "wintypes.h"

// The application object's current fix. The first 32 bytes are also the shape of a simulated
// fix, which is copied over them.
struct FixRecord {
    int32_t x;  // millionths of a degree: the position used for this fix (maybe extrapolated)
    int32_t y;
    uint16_t speed;    // km/h
    uint16_t heading;  // degrees counter-clockwise from north, as the GPS manager publishes it
    uint8_t source;      // 0 for live fixes, 64 for simulated ones
    uint8_t signalBars;  // 0..4; 255 for simulated fixes
    uint8_t spare[18];
    GpsSample sample;  // as published; its status character is the fix's status
    int32_t remainingDistance;  // metres to the destination along the route, 0 when none
    int32_t matchedRoad;        // link id, -1 when the fix matched no road
    int32_t matchedX;
    int32_t matchedY;
    int32_t matchedSegment;  // index of the road's shape segment holding the matched point
    int32_t headingUsed;     // the matched road's direction, or the GPS heading when unmatched
    uint8_t roadClass;       // of the matched road
};
static_assert(offsetof(FixRecord, sample) == 32, "a simulated fix covers the bytes before the sample");
static_assert(offsetof(FixRecord, remainingDistance) == 64);
static_assert(offsetof(FixRecord, roadClass) == 88);
static_assert(sizeof(FixRecord) == 92);

inline constexpr int kFacilityNameLength = 50;  // wide characters, at most 49 used
inline constexpr int kFacilitiesAhead = 5;
inline constexpr int kPointNameLength = 50;

// One service area, rest stop or exit ahead on a freeway or expressway.
struct FreewayFacilityEntry {
    int32_t valid;     // 1 when found
    int32_t distance;  // metres along the route
    WCHAR name[kFacilityNameLength];
};
static_assert(sizeof(FreewayFacilityEntry) == 108);

// What the voice and the turn panel read for each fix on the route. Codes are bytes, as in the
// route's `ManeuverItem`s they come from.
struct GuidanceRecord {
    int32_t nodeId;  // node of the next manoeuvre
    int32_t nodeX;   // millionths of a degree
    int32_t nodeY;
    uint32_t distance;    // metres from the fix to that node along the route
    int32_t currentRoad;  // link id of the fix
    int32_t stepLink;     // link of the route step of the next manoeuvre
    int32_t nextLink;     // link of the step after it, -1 when the next manoeuvre is the last step
    WCHAR pointName[kPointNameLength];  // "Destination" at the last step, empty otherwise
    uint8_t codeToSay;      // InstructionCode to speak now, 254 when nothing is due
    uint8_t maneuverCode;   // ManeuverCode of the next manoeuvre
    uint8_t reserved[2];
    int32_t maneuverValue;  // the value word of that manoeuvre's ManeuverItem
    uint8_t afterNextCode;          // InstructionCode of the manoeuvre after next, 254 when none
    uint8_t afterNextManeuverCode;  // 0 when none
    uint8_t reserved2[2];
    FreewayFacilityEntry facilities[kFacilitiesAhead];
};
static_assert(offsetof(GuidanceRecord, pointName) == 28);
static_assert(offsetof(GuidanceRecord, codeToSay) == 128);
static_assert(offsetof(GuidanceRecord, maneuverValue) == 132);
static_assert(offsetof(GuidanceRecord, facilities) == 140);
static_assert(sizeof(GuidanceRecord) == 680);

// The junction ahead on the road being driven, for the crossing panel.
struct CrossingInfo {
    int32_t junctionAhead;  // 1 when a real junction lies ahead
    int32_t nodeX;          // target node, millionths of a degree
    int32_t nodeY;
    int32_t distance;     // metres to the junction along the roads
    int32_t currentRoad;  // link id
    int32_t nodeId;       // target node
    int32_t straightRoad;  // link ids, -1 when none
    int32_t rightRoad;
    int32_t leftRoad;
};
static_assert(sizeof(CrossingInfo) == 36);

// Cleared for a new sample: everything 0, the matched road -1.
inline void ResetFixRecord(FixRecord& fix) {
    std::memset(&fix, 0, sizeof fix);
    fix.matchedRoad = -1;
}

// Cleared for a new sample: everything 0, the node, road and link fields -1.
inline void ResetGuidanceRecord(GuidanceRecord& guidance) {
    std::memset(&guidance, 0, sizeof guidance);
    guidance.nodeId = -1;
    guidance.currentRoad = -1;
    guidance.stepLink = -1;
    guidance.nextLink = -1;
}

// Cleared: everything 0, the current road, the target node and the three side roads -1.
inline void ResetCrossingInfo(CrossingInfo& crossing) {
    std::memset(&crossing, 0, sizeof crossing);
    crossing.currentRoad = -1;
    crossing.nodeId = -1;
    crossing.straightRoad = -1;
    crossing.rightRoad = -1;
    crossing.leftRoad = -1;
}
