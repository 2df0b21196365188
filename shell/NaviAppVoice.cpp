// The voice output the guidance chain calls: event prompts, guidance prompts and sentences, the
// joining word, and the warnings checked at each fix. Each call goes to the guidance voice or the
// warnings and is also kept with its arguments, in order, in m_voiceCalls for the tests.

#include "engine/MapDatabase.h"
#include "places/MyPoiStore.h"
#include "shell/NaviApp.h"

namespace {

VoiceCall Call(const char* operation, int code, int value, const WCHAR* text = nullptr) {
    VoiceCall call;
    call.operation = operation;
    call.code = code;
    call.value = value;
    if (text != nullptr) {
        call.text = text;
    }
    return call;
}

// The user's places that warn: speed cameras (category 45) within 300 m, places with the
// approach alert within 200 m.
constexpr BYTE kSpeedCameraCategory = 45;
constexpr int kCameraPlaceMetres = 300;
constexpr int kAlertPlaceMetres = 200;

}  // namespace

void NaviApp::Speak(int prompt, const WCHAR* sentence) {
    m_voiceCalls.push_back(Call("Speak", prompt, 0, sentence));
    m_voice.Speak(prompt, sentence);
}

void NaviApp::PlayGuidancePrompt(uint8_t code) {
    m_voiceCalls.push_back(Call("PlayGuidancePrompt", code, 0));
    m_voice.PlayGuidancePrompt(code);
}

void NaviApp::SpeakGuidanceTts(uint8_t code, int32_t nextLink) {
    m_voiceCalls.push_back(Call("SpeakGuidanceTts", code, nextLink));
    m_voice.SpeakGuidanceTts(code, nextLink);
}

void NaviApp::SpeakThenPhrase(uint8_t code) {
    m_voiceCalls.push_back(Call("SpeakThenPhrase", code, 0));
    m_voice.SpeakThenPhrase(code);
}

void NaviApp::PlayThenPrompt(uint8_t code) {
    m_voiceCalls.push_back(Call("PlayThenPrompt", code, 0));
    m_voice.PlayThenPrompt(code);
}

void NaviApp::CheckSpeedLimit(int kmh, int roadClass) {
    m_voiceCalls.push_back(Call("CheckSpeedLimit", kmh, roadClass));
    m_warnings.CheckSpeedLimit(kmh, roadClass);
}

void NaviApp::CheckMapSpeedCameras(int32_t x, int32_t y, int roadClass) {
    m_voiceCalls.push_back(Call("CheckMapSpeedCameras", 0, roadClass));
    if (m_map) m_warnings.CheckMapSpeedCameras(*m_map, x, y, roadClass);
}

void NaviApp::CheckUserPoiAlerts(int32_t x, int32_t y) {
    m_voiceCalls.push_back(Call("CheckUserPoiAlerts", 0, 0));
    const bool cameraNear = m_myPoi.FindNear(x, y, kCameraPlaceMetres, kSpeedCameraCategory, 0) != nullptr;
    const bool alertNear = m_myPoi.FindNear(x, y, kAlertPlaceMetres, MyPoiStore::kAnyCategory, 1) != nullptr;
    m_warnings.CheckUserPoiAlerts(cameraNear, alertNear);
}

void NaviApp::CheckFacilitiesAhead(const GuidanceRecord& guidance) {
    m_voiceCalls.push_back(Call("CheckFacilitiesAhead", guidance.facilities[0].valid, guidance.facilities[0].distance));
    m_warnings.CheckFacilitiesAhead(guidance);
}
