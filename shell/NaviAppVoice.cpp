// The voice output the guidance chain calls: event prompts, guidance prompts and sentences, the
// joining word, and the warnings checked at each fix. Until the prompt player and the speech
// wrapper are part of the program these only record each call with its arguments, in order, in
// m_voiceCalls; nothing is played or spoken.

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

}  // namespace

void NaviApp::Speak(int prompt, const WCHAR* sentence) { m_voiceCalls.push_back(Call("Speak", prompt, 0, sentence)); }

void NaviApp::PlayPrompt(int prompt) { m_voiceCalls.push_back(Call("PlayPrompt", prompt, 0)); }

void NaviApp::PlayGuidancePrompt(uint8_t code) { m_voiceCalls.push_back(Call("PlayGuidancePrompt", code, 0)); }

void NaviApp::SpeakGuidanceTts(uint8_t code, int32_t nextLink) {
    m_voiceCalls.push_back(Call("SpeakGuidanceTts", code, nextLink));
}

void NaviApp::SpeakThenPhrase(uint8_t code) { m_voiceCalls.push_back(Call("SpeakThenPhrase", code, 0)); }

void NaviApp::CheckSpeedLimit(int kmh, int roadClass) {
    m_voiceCalls.push_back(Call("CheckSpeedLimit", kmh, roadClass));
}

void NaviApp::CheckMapSpeedCameras(int32_t x, int32_t y, int roadClass) {
    (void)x;
    (void)y;
    m_voiceCalls.push_back(Call("CheckMapSpeedCameras", 0, roadClass));
}

void NaviApp::CheckUserPoiAlerts(int32_t x, int32_t y) {
    (void)x;
    (void)y;
    m_voiceCalls.push_back(Call("CheckUserPoiAlerts", 0, 0));
}

void NaviApp::CheckFacilitiesAhead(const GuidanceRecord& guidance) {
    m_voiceCalls.push_back(Call("CheckFacilitiesAhead", guidance.facilities[0].valid, guidance.facilities[0].distance));
}
