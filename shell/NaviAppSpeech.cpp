// The application object's voice: prompts and sentences through the guidance voice, the road
// names its sentences use.

#include "display/TextFields.h"
#include "engine/MapDatabase.h"
#include "engine/SearchResult.h"
#include "guidance/TtsSpeaker.h"
#include "shell/GlobalSpeaker.h"
#include "shell/NaviApp.h"
#include "wstr.h"

void NaviApp::ConnectVoice() {
    m_voice.SetSpeaker(GlobalSpeaker());
    m_voice.SetRoadNamer([this](int32_t link, WCHAR* name, size_t capacity) { RoadNameById(link, name, capacity); });
}

void NaviApp::SpeakText(const WCHAR* sentence) { m_voice.SpeakText(sentence); }

void NaviApp::RoadNameById(int32_t link, WCHAR* name, size_t capacity) {
    if (capacity == 0) return;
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
