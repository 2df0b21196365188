/*
 * Turns text into 8-bit buffers and hands them to one speech engine instance. Wide text is
 * filtered and passed to the 8-bit call, which puts the voice annotation in front and ends in Say.
 * Engine handle and annotation are the shared state; the public calls that use the engine test the
 * handle first.
 */
#include "guidance/TtsSpeaker.h"

#include <cstdio>
#include <cstring>

#include "winuser.h"

TtsSpeaker::TtsSpeaker() { Open(); }

TtsSpeaker::~TtsSpeaker() { Close(); }

void TtsSpeaker::Open() {
    ealOpenEx(8192);
    m_engine = eciNew();
    if (m_engine != NULL_ECI_HAND) {
        eciSetParam(m_engine, eciInputType, 1);
    } else {
        MessageBeep(0xFFFFFFFFu);
    }
    m_annotation.fill(0);
}

void TtsSpeaker::Close() {
    // The engine is deleted before the audio layer closes, and the cleared handle turns later
    // calls into no-ops.
    if (m_engine != NULL_ECI_HAND) eciDelete(m_engine);
    ealClose();
    m_engine = NULL_ECI_HAND;
}

void TtsSpeaker::SetVoice(int voice) {
    m_annotation.fill(0);
    if (voice > 0 && voice < 9) std::snprintf(m_annotation.data(), m_annotation.size(), "`v%d", voice);
}

void TtsSpeaker::SetTextHook(TextHook hook, void* context) {
    m_hook = hook;
    m_hookContext = context;
}

int TtsSpeaker::SpeakAnsi(const char* text, int wait) {
    if (m_engine == NULL_ECI_HAND || text == nullptr) return 0;
    std::array<char, kTextBytes> buffer{};
    const size_t annotation = std::strlen(m_annotation.data());
    std::memcpy(buffer.data(), m_annotation.data(), annotation);
    // An annotation takes at most 3 bytes; with 124 of text that makes 127, and the zero-filled
    // last byte ends the string.
    const size_t length = strnlen(text, kMaxTextBytes);
    std::memcpy(buffer.data() + annotation, text, length);
    return Say(wait, buffer.data());
}

int TtsSpeaker::SpeakWide(const WCHAR* text, int wait) {
    if (m_engine == NULL_ECI_HAND || text == nullptr) return 0;
    // The engine takes 8-bit text: the Chinese words of a sentence drop out, its digits, spaces
    // and ASCII letters stay.
    std::array<char, kTextBytes> ascii{};
    size_t kept = 0;
    for (const WCHAR* c = text; *c != 0 && kept < kTextBytes - 1; ++c) {
        if (*c < 127) ascii[kept++] = char(*c);
    }
    return SpeakAnsi(ascii.data(), wait);
}

int TtsSpeaker::Say(int wait, const char* text) {
    // The hook runs before the engine is asked, so it also sees a text the engine then refuses.
    if (m_hook != nullptr) m_hook(text, m_hookContext);
    if (!eciAddText(m_engine, text) || !eciSynthesize(m_engine)) return 0;
    if (wait == 1) eciSynchronize(m_engine);
    return 1;
}

void TtsSpeaker::Stop() {
    if (m_engine != NULL_ECI_HAND) eciStop(m_engine);
}
