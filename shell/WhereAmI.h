#pragma once
// The sentence of the spoken current location, at most 127 characters (longer text is cut).

#include <cstddef>
#include <cstdint>

#include "wintypes.h"

class MapDatabase;

inline constexpr size_t kLocationSentenceChars = 128;
// How near the view centre's screen point an object must be drawn to be named, in pixels.
inline constexpr int kWhereAmIPoiRadius = 10;
inline constexpr int kWhereAmILineRadius = 10;

// In the navigation view, from what is known of the car.
struct NavigationLocation {
    bool receiverOrSimulation;  // an open GPS receiver, or a simulation running
    bool simulating;
    char sampleStatus;          // of the published sample: 'A' valid
    bool matchedRoadRead;       // the fix is matched to a road that could be read
    const WCHAR* roadName;      // that road's name ("" for none)
    int32_t x;                  // the published sample's position
    int32_t y;
};
void NavigationLocationSentence(const NavigationLocation& location, WCHAR* sentence, size_t capacity);

// In the other views: the map object drawn at the view centre's screen point, or the centre's
// position when there is none.
void MapLocationSentence(MapDatabase& map, int32_t screenX, int32_t screenY, int32_t centreX, int32_t centreY,
                         WCHAR* sentence, size_t capacity);
