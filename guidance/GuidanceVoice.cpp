/*
 * Decides whether an utterance is heard and passes it on, either as a prompt number to the player
 * or as a sentence to the speech wrapper. Speak picks between the two by the voice mode, while the
 * other methods serve one output each and leave that choice to the caller. Settings are asked for
 * again at each call instead of being kept in members.
 */
#include "guidance/GuidanceVoice.h"

#include "guidance/GuidanceSentences.h"
#include "guidance/PromptFiles.h"
#include "guidance/PromptPlayer.h"
#include "guidance/TtsSpeaker.h"
#include "settings/RegistryAccess.h"
#include "wstr.h"

namespace {

constexpr size_t kSentenceChars = 256;

// Callers test these codes first, so a silent code costs neither a stage look-up nor a registry
// read.
bool Silent(BYTE code) { return code == 0 || code == 254 || code == 255; }

}  // namespace

GuidanceVoice::GuidanceVoice(PromptPlayer& player) : m_player(player) {}

DWORD GuidanceVoice::VoiceLang() { return ReadRegDword(m_registry, kOptionKeyPath, u"VoiceLang"); }

bool GuidanceVoice::SoundOn() { return ReadRegDword(m_registry, kInitKeyPath, u"PlaySound") != 0; }

// The stage indexes the table directly and must be 0, 1 or 2. The settings switch a stage off, so
// a value of 0 means enabled.
bool GuidanceVoice::StageEnabled(int stage) {
    static constexpr const WCHAR* kSettings[] = {u"DisableVoiceDistN", u"DisableVoiceDistM", u"DisableVoiceDistF"};
    return ReadRegDword(m_registry, kOptionKeyPath, kSettings[stage]) == 0;
}

void GuidanceVoice::Speak(int prompt, const WCHAR* sentence) {
    if (!SoundOn()) return;
    if (VoiceLang() == kVoiceSpeech) {
        // In speech mode a missing sentence or speaker means silence; the prompt is not played in
        // its place.
        if (sentence != nullptr && sentence[0] != 0 && m_speaker != nullptr) m_speaker->SpeakWide(sentence, 0);
        return;
    }
    m_player.Play(prompt);
}

void GuidanceVoice::SpeakText(const WCHAR* sentence) {
    if (!SoundOn() || m_speaker == nullptr || sentence == nullptr || sentence[0] == 0) return;
    m_speaker->SpeakWide(sentence, 0);
}

void GuidanceVoice::PlayGuidancePrompt(BYTE code) {
    GuidanceStageInfo info{};
    if (Silent(code) || !LookUpGuidanceStage(code, info) || !StageEnabled(int(info.stage))) return;
    m_player.Play(info.prompt);
}

void GuidanceVoice::SpeakGuidanceTts(BYTE code, int32_t nextLink) {
    GuidanceStageInfo info{};
    if (Silent(code) || !LookUpGuidanceStage(code, info) || !StageEnabled(int(info.stage))) return;
    WCHAR road[kRoadNameChars] = {};
    // Without a next link or a namer the road stays empty, and the sentence is formatted with an
    // empty name.
    if (nextLink != -1 && m_roadNamer) m_roadNamer(nextLink, road, kRoadNameChars);
    WCHAR sentence[kSentenceChars] = {};
    WFormat(sentence, kSentenceChars, info.sentence, road);
    SpeakText(sentence);
}

void GuidanceVoice::SpeakThenPhrase(BYTE code) {
    if (Silent(code) || !StageEnabled(int(GuidanceStage::Near))) return;
    const WCHAR* phrase = ThenPhrase(code);
    if (phrase != nullptr) SpeakText(phrase);
}

void GuidanceVoice::PlayThenPrompt(BYTE code) {
    const int nearPrompt = Silent(code) ? -1 : NearStagePrompt(code);
    if (nearPrompt < 0 || !StageEnabled(int(GuidanceStage::Near))) return;
    m_player.Play(kJoiningWordPrompt);
    m_player.Play(nearPrompt);
}

void GuidanceVoice::SpeakManeuverSentence(BYTE maneuverCode, const WCHAR* road, int32_t metres) {
    const WCHAR* pattern = ManeuverSentencePattern(maneuverCode);
    if (pattern == nullptr) return;
    WCHAR distance[64] = {};
    DistanceWords(metres, distance, 64);
    WCHAR sentence[kSentenceChars] = {};
    // The pattern takes the distance first and the road second.
    WFormat(sentence, kSentenceChars, pattern, distance, road != nullptr ? road : u"");
    if (sentence[0] != 0 && m_speaker != nullptr) m_speaker->SpeakWide(sentence, 0);
}
