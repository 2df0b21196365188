#pragma once
// Everything the system says goes through here: an utterance is a prompt number and, for
// text-to-speech, a sentence. "VoiceLang" 1 speaks the sentence; other values play the prompt's
// WAV file (beeps for 0, recorded voice otherwise). Nothing is said while "PlaySound" is 0.

#include <cstdint>
#include <functional>
#include <utility>

#include "settings/RegistryKey.h"
#include "wintypes.h"

class PromptPlayer;
class TtsSpeaker;

class GuidanceVoice {
public:
    static constexpr int kRoadNameChars = 32;
    // The name of a road (link id) for the sentences, at most 31 characters; empty for none.
    using RoadNamer = std::function<void(int32_t link, WCHAR* name, size_t capacity)>;

    explicit GuidanceVoice(PromptPlayer& player);
    virtual ~GuidanceVoice() = default;

    // The one speech wrapper of the program (null: no speech).
    void SetSpeaker(TtsSpeaker* speaker) { m_speaker = speaker; }
    TtsSpeaker* Speaker() const { return m_speaker; }
    void SetRoadNamer(RoadNamer namer) { m_roadNamer = std::move(namer); }

    void Speak(int prompt, const WCHAR* sentence);
    void SpeakText(const WCHAR* sentence);
    // The instruction's prompt (WAV modes) unless its stage's "DisableVoiceDist" setting is set.
    void PlayGuidancePrompt(BYTE instructionCode);
    // The instruction's sentence with the next road's name, same stages and settings.
    void SpeakGuidanceTts(BYTE instructionCode, int32_t nextLink);
    // "Then ..." for the manoeuvre after the next one (text-to-speech).
    void SpeakThenPhrase(BYTE instructionCode);
    // The manoeuvre after the next one in WAV modes: the joining word, then the near prompt of
    // the code's manoeuvre, whatever stage the code names; nothing (not even the joining word)
    // for a manoeuvre without prompts or while near prompts are switched off.
    void PlayThenPrompt(BYTE instructionCode);
    // The where-am-I sentence of a manoeuvre code with the distance in words and the road.
    void SpeakManeuverSentence(BYTE maneuverCode, const WCHAR* road, int32_t metres);

    // Registry reads, for callers that decide on the voice mode.
    DWORD VoiceLang();
    bool SoundOn();

private:
    bool StageEnabled(int stage);

    PromptPlayer& m_player;
    TtsSpeaker* m_speaker = nullptr;
    RoadNamer m_roadNamer;
    RegistryKey m_registry;
};
