/*
 * Builds the sentence for the current location, either from the car's state or from what the map
 * shows at a point. Both functions start from an empty sentence, limit the capacity through Room,
 * and fall back to the spoken coordinates when there is no road or object to name.
 */
#include "shell/WhereAmI.h"

#include "engine/MapDatabase.h"
#include "engine/SearchResult.h"
#include "shell/SpokenPosition.h"
#include "wstr.h"

namespace {

// A buffer of 300 is used as 128, one of 64 as 64.
size_t Room(size_t capacity) { return capacity < kLocationSentenceChars ? capacity : kLocationSentenceChars; }

}  // namespace

void NavigationLocationSentence(const NavigationLocation& location, WCHAR* sentence, size_t capacity) {
    if (capacity == 0) return;
    sentence[0] = 0;
    capacity = Room(capacity);
    // The order matters: without a receiver or simulation the sample is not looked at, and a
    // simulation passes whatever the sample's status.
    if (!location.receiverOrSimulation) {
        WStrCopy(sentence, capacity, u"GPS位開啟");
    } else if (!location.simulating && location.sampleStatus != 'A') {
        WStrCopy(sentence, capacity, u"GPS定位中");
    } else if (location.matchedRoadRead) {
        const bool named = location.roadName != nullptr && location.roadName[0] != 0;
        WStrCopy(sentence, capacity, named ? location.roadName : u"無名道路");
    } else {
        FormatSpokenPosition(location.x, location.y, sentence, capacity);
    }
}

void MapLocationSentence(MapDatabase& map, int32_t screenX, int32_t screenY, int32_t centreX, int32_t centreY,
                         WCHAR* sentence, size_t capacity) {
    if (capacity == 0) return;
    sentence[0] = 0;
    capacity = Room(capacity);
    SearchResult found{};
    if (map.Identify(screenX, screenY, &found, kWhereAmIPoiRadius, kWhereAmILineRadius, 1) == 0) {
        FormatSpokenPosition(centreX, centreY, sentence, capacity);
        return;
    }
    const WCHAR* county = map.CountyName(found.county);
    const WCHAR* town = map.TownName(found.county, found.town);
    if (county != nullptr) WStrCat(sentence, capacity, county);
    // A town with the same name as its county is left out, so the name is not said twice.
    if (town != nullptr && (county == nullptr || WStrCmp(town, county) != 0)) WStrCat(sentence, capacity, town);
    // With a secondName of 3 this adds 國3 ahead of the name.
    if (found.kind == 1 && found.featureClass == 0 && found.secondName[0] != 0) {
        WStrCat(sentence, capacity, u" 國");
        WStrCat(sentence, capacity, found.secondName);
        WStrCat(sentence, capacity, u" ");
        WStrCat(sentence, capacity, found.name);
    } else if (found.name[0] != 0) {
        WStrCat(sentence, capacity, u" 靠近");
        WStrCat(sentence, capacity, found.name);
    }
}
