#pragma once
// The text-to-speech wrapper: one engine instance of the speech kit, a voice annotation put in
// front of every text, and the texts cut to what the engine takes (8-bit text, 127 bytes).

#include <array>

#include "ttskit.h"
#include "wintypes.h"

class TtsSpeaker {
public:
    static constexpr size_t kTextBytes = 128;    // annotation, text and terminator
    static constexpr size_t kMaxTextBytes = 124; // of the text after the annotation

    // Opens the kit's audio layer and an engine instance; without one, one simple beep.
    TtsSpeaker();
    TtsSpeaker(const TtsSpeaker&) = delete;
    TtsSpeaker& operator=(const TtsSpeaker&) = delete;
    virtual ~TtsSpeaker();

    // Voice 1..8 selects a variant; anything else the plain voice.
    void SetVoice(int voice);
    // 1 when the text went to the engine. With wait 1 the call returns after the speech.
    int SpeakAnsi(const char* text, int wait);
    // Only the characters below 127 are spoken (at most 127 of them).
    int SpeakWide(const WCHAR* text, int wait);
    void Stop();
    bool HasEngine() const { return m_engine != NULL_ECI_HAND; }
    const char* Annotation() const { return m_annotation.data(); }

    // What each call handed to the engine, annotation included, for tests; an empty hook
    // removes it.
    using TextHook = void (*)(const char* text, void* context);
    void SetTextHook(TextHook hook, void* context);

private:
    void Open();
    void Close();
    int Say(int wait, const char* text);

    std::array<char, 6> m_annotation{};
    ECIHand m_engine = NULL_ECI_HAND;
    TextHook m_hook = nullptr;
    void* m_hookContext = nullptr;
};
