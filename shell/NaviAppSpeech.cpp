// The application object's voice: prompts and sentences through the guidance voice, the road
// names its sentences use.

#include "display/TextFields.h"
#include "engine/MapDatabase.h"
#include "engine/SearchResult.h"
#include "display/ViewState.h"
#include "gps/GpsManager.h"
#include "guidance/TtsSpeaker.h"
#include "shell/GlobalSpeaker.h"
#include "shell/NaviApp.h"
#include "shell/WhereAmI.h"
#include "wstr.h"

void NaviApp::ConnectVoice() {
    m_voice.SetSpeaker(GlobalSpeaker());
    // The namer captures this object, so it may be called only while the object exists.
    m_voice.SetRoadNamer([this](int32_t link, WCHAR* name, size_t capacity) { RoadNameById(link, name, capacity); });
}

void NaviApp::SpeakText(const WCHAR* sentence) { m_voice.SpeakText(sentence); }

void NaviApp::RoadNameById(int32_t link, WCHAR* name, size_t capacity) {
    if (capacity == 0) return;
    // Emptied first, so an unknown link, a missing map or a failed lookup gives an empty name;
    // only a capacity of 0 leaves the buffer untouched.
    name[0] = 0;
    SearchResult road{};
    if (!m_map || link == -1 || m_map->LineInfo(link, &road) == 0) return;
    // The name's first field, at most 31 characters, always terminated.
    GetFirstField(road.name, u'|', name, capacity - 1 < 31 ? capacity - 1 : 31);
}

void NaviApp::SpeakManeuverSentence(BYTE maneuverCode, int32_t road, int32_t metres) {
    WCHAR name[GuidanceVoice::kRoadNameChars] = {};
    RoadNameById(road, name, GuidanceVoice::kRoadNameChars);
    m_voice.SpeakManeuverSentence(maneuverCode, name, metres);
}

void NaviApp::SpeakWhereAmI() {
    // With a route and a known next link, the coming manoeuvre is spoken; otherwise the present
    // location.
    if (m_routes.HasRoute() && m_guidance.nextLink != -1) {
        SpeakManeuverSentence(m_guidance.maneuverCode, m_guidance.nextLink, int32_t(m_guidance.distance));
    } else {
        SpeakCurrentLocation();
    }
}

void NaviApp::SpeakCurrentLocation() {
    TtsSpeaker* speaker = m_voice.Speaker();
    if (speaker == nullptr || !m_map) return;
    WCHAR sentence[kLocationSentenceChars] = {};
    if (m_runMode == kRunNavigationView) {
        // Stays zeroed when there is no GPS object.
        GpsSampleSlot slot{};
        if (m_gps) m_gps->CopySlot(&slot);
        SearchResult road{};
        const bool matched = MatchedRoadRecord(&road);
        NavigationLocation location{};
        // A running simulation counts as a position source just like an open receiver.
        location.receiverOrSimulation = (m_gps && m_gps->IsOpen()) || m_simulator;
        location.simulating = m_simulator != nullptr;
        location.sampleStatus = slot.sample.status;
        location.matchedRoadRead = matched;
        // Points into the local record, which must therefore live until the sentence is built;
        // null when no road is matched.
        location.roadName = matched ? road.name : nullptr;
        location.x = slot.longitude;
        location.y = slot.latitude;
        NavigationLocationSentence(location, sentence, kLocationSentenceChars);
    } else if (m_view) {
        // Outside the navigation view the location is the centre of the map, passed both as screen
        // and as map coordinates.
        const LONG x = m_view->CentreX();
        const LONG y = m_view->CentreY();
        const POINT screen = MapToScreen(POINT{x, y});
        MapLocationSentence(*m_map, screen.x, screen.y, x, y, sentence, kLocationSentenceChars);
    }
    // An empty sentence means there is nothing to say, and the speaker is not called.
    if (sentence[0] != 0) speaker->SpeakWide(sentence, 0);
}
