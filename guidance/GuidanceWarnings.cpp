/*
 * Compares the conditions around a position fix with remembered latches and reports the ones that
 * have just begun. A check that finds a new condition sets its latch and hands a prompt number and
 * sentence to the callback through Say. The latches are members, so the same object has to see
 * successive fixes for repeats to be held back. Speed, map cameras, user places and facilities
 * share no latch, so their checks do not depend on each other's order.
 */
#include "guidance/GuidanceWarnings.h"

#include <utility>

#include "engine/MapDatabase.h"
#include "engine/SearchResult.h"
#include "guidance/GuidanceRecord.h"
#include "guidance/GuidanceSentences.h"
#include "settings/EncodedSettings.h"
#include "settings/RegistryAccess.h"
#include "wstr.h"

namespace {

constexpr int kSpeedWarningPrompt = 114;
constexpr int kFavouritePlacePrompt = 115;
constexpr int kCamera300Prompt = 119;
constexpr int kCameraNorthboundPrompt = 120;
constexpr int kCameraSouthboundPrompt = 121;
constexpr int kCamera500Prompt = 122;
constexpr int kRestFacilityPrompt = 123;
constexpr int kTollStationPrompt = 124;

// The camera tables of the map, each with its own latch (index into the latches).
struct CameraCheck {
    int table;
    int radiusMetres;
    int prompt;
    int latch;
};

constexpr CameraCheck kFreewayCameras[] = {
    {36, 700, kCameraSouthboundPrompt, 2},
    {37, 700, kCameraNorthboundPrompt, 3},
    {38, 700, kCamera500Prompt, 4},
};
constexpr CameraCheck kExpresswayCameras[] = {{35, 500, kCamera500Prompt, 1}};
constexpr CameraCheck kOtherCameras[] = {{30, 300, kCamera300Prompt, 0}};

bool IsRestFacility(const WCHAR* name) {
    return WStrStr(name, u"服務區") != nullptr || WStrStr(name, u"停車場") != nullptr ||
           WStrStr(name, u"休息站") != nullptr;
}

bool IsTollStation(const WCHAR* name) { return WStrStr(name, u"收費站") != nullptr; }

}  // namespace

GuidanceWarnings::GuidanceWarnings(Speaker speaker) : m_speaker(std::move(speaker)) {}

void GuidanceWarnings::Say(int prompt, const WCHAR* sentence) {
    if (m_speaker) m_speaker(prompt, sentence);
}

void GuidanceWarnings::CheckSpeedLimit(int kmh, int roadClass) {
    const int32_t limit = int32_t(ReadNaviSpeedLimit(m_registry, roadClass));
    // A class without a limit leaves the latch and its class as they were, so an excess that
    // resumes on the old class afterwards is not said again.
    if (limit <= 0) return;
    const bool over = limit < kmh;
    // Example: 70 km/h on class 3 with limit 60 is said once. On class 4 with limit 50 the latch
    // is cleared here and the test below says the warning again in the same call.
    if (roadClass != m_speedClass && m_speedLatched) {
        // A new road class during the excess is a new excess of its own limit.
        m_speedClass = roadClass;
        if (over) m_speedLatched = false;
    }
    if (!m_speedLatched && over) {
        m_speedLatched = true;
        // The class the warning was said for; only a change from it says it again.
        m_speedClass = roadClass;
        Say(kSpeedWarningPrompt, EventSentence(kSpeedWarningPrompt));
    } else if (!over) {
        m_speedLatched = false;
    }
}

void GuidanceWarnings::CheckMapSpeedCameras(MapDatabase& map, int32_t x, int32_t y, int roadClass) {
    CheckSpeedCameras(
        [&](int table, int radius) {
            SearchResult found{};
            // Only whether an entry exists within the radius matters; the entry found is
            // discarded.
            return map.NearestInTable(table, x, y, radius, &found) != 0;
        },
        roadClass);
}

void GuidanceWarnings::CheckSpeedCameras(const CameraFinder& nearest, int roadClass) {
    if (ReadRegDword(m_registry, kOptionKeyPath, u"PlayPOI_SpeedAlarm") == 0) return;
    // Classes other than 0 and 1 keep this default. The count has to match the length of the
    // chosen table.
    const CameraCheck* checks = kOtherCameras;
    size_t count = 1;
    if (roadClass == 0) {
        checks = kFreewayCameras;
        count = 3;
    } else if (roadClass == 1) {
        checks = kExpresswayCameras;
    }
    for (size_t i = 0; i < count; ++i) {
        const CameraCheck& check = checks[i];
        // The latch belongs to the table, not to one camera, so it is armed again only once the
        // table has no entry within the radius.
        bool& latched = m_cameraLatched[size_t(check.latch)];
        if (nearest(check.table, check.radiusMetres)) {
            if (!latched) {
                latched = true;
                Say(check.prompt, EventSentence(check.prompt));
            }
        } else {
            latched = false;
        }
    }
}

// Both kinds of place share one latch and the camera place goes first. If a camera place was
// announced and an alert place is still near when it drops out of range, nothing more is said
// until neither is near. With the alarm setting at 0 a camera place is ignored and only the alert
// place counts.
void GuidanceWarnings::CheckUserPoiAlerts(bool cameraPlaceNear, bool alertPlaceNear) {
    if (cameraPlaceNear && ReadRegDword(m_registry, kOptionKeyPath, u"PlayPOI_SpeedAlarm") != 0) {
        if (!m_userPlaceLatched) {
            m_userPlaceLatched = true;
            Say(kCamera300Prompt, EventSentence(kCamera300Prompt));
        }
        return;
    }
    if (alertPlaceNear) {
        if (!m_userPlaceLatched) {
            m_userPlaceLatched = true;
            Say(kFavouritePlacePrompt, EventSentence(kFavouritePlacePrompt));
        }
    } else {
        m_userPlaceLatched = false;
    }
}

void GuidanceWarnings::CheckFacilitiesAhead(const GuidanceRecord& record) {
    struct Kind {
        bool (*matches)(const WCHAR* name);
        bool* latched;
        int prompt;
    };
    const Kind kinds[] = {{IsRestFacility, &m_restLatched, kRestFacilityPrompt},
                          {IsTollStation, &m_tollLatched, kTollStationPrompt}};
    for (const Kind& kind : kinds) {
        const FreewayFacilityEntry* entry = nullptr;
        // The first valid entry with a matching name stands for its kind; later ones are not
        // looked at, even if they are nearer.
        for (const FreewayFacilityEntry& candidate : record.facilities) {
            if (candidate.valid != 0 && kind.matches(candidate.name)) {
                entry = &candidate;
                break;
            }
        }
        // The band from 1000 to 2000 announces, beyond 2000 arms again, and below 1000 changes
        // nothing. Distances of 2500, 1800 and 800 in turn speak once, at 1800, while a facility
        // first seen at 800 stays silent.
        if (entry == nullptr || entry->distance > 2000) {
            *kind.latched = false;
        } else if (!*kind.latched && entry->distance > 999) {
            *kind.latched = true;
            // The name is read only up to its array's end.
            WCHAR name[kFacilityNameLength + 1] = {};
            WStrCopyN(name, kFacilityNameLength + 1, entry->name, kFacilityNameLength);
            WCHAR sentence[128];
            WFormat(sentence, 128, EventSentence(kind.prompt), name);
            Say(kind.prompt, sentence);
        }
    }
}
