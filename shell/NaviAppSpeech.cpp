// The application object's voice: prompts and sentences through the guidance voice, the road
// names its sentences use.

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
    const WCHAR* bar = WStrChr(road.name, u'|');
    const size_t length = bar != nullptr ? size_t(bar - road.name) : WStrNLen(road.name, std::size(road.name));
    WStrCopyN(name, capacity < 32 ? capacity : 32, road.name, length);
}

void NaviApp::SpeakManeuverSentence(BYTE maneuverCode, int32_t road, int32_t metres) {
    WCHAR name[GuidanceVoice::kRoadNameChars] = {};
    RoadNameById(road, name, GuidanceVoice::kRoadNameChars);
    m_voice.SpeakManeuverSentence(maneuverCode, name, metres);
}
