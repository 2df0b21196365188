/*
 * Holds the one shared speaker behind create, get and delete functions, and speaks a greeting
 * through it when the registry options ask for one.
 */
#include "shell/GlobalSpeaker.h"

#include <memory>

#include "guidance/TtsSpeaker.h"
#include "settings/RegistryAccess.h"
#include "wstr.h"

namespace {

// The static is built on first call, so use does not depend on initialisation order between source
// files.
std::unique_ptr<TtsSpeaker>& Speaker() {
    static std::unique_ptr<TtsSpeaker> speaker;
    return speaker;
}

}  // namespace

TtsSpeaker* GlobalSpeaker() { return Speaker().get(); }

void CreateGlobalSpeaker() {
    if (Speaker()) return;
    Speaker().reset(new (std::nothrow) TtsSpeaker());
    if (!Speaker()) return;
    RegistryKey registry;
    Speaker()->SetVoice(int(ReadRegDword(registry, kOptionKeyPath, u"TTSAnnotation")));
}

void DeleteGlobalSpeaker() { Speaker().reset(); }

void SpeakGreeting() {
    RegistryKey registry;
    if (!Speaker() || ReadRegDword(registry, kOptionKeyPath, u"PlayGreetingSound") == 0) return;
    WCHAR greeting[16] = {};
    // The size is in bytes, not characters. The zeroed buffer reads as empty if nothing is
    // written.
    ReadRegString(registry, kOptionKeyPath, u"Greeting", greeting, sizeof(greeting));
    if (greeting[0] != 0) {
        Speaker()->SpeakWide(greeting, 0);
    } else {
        Speaker()->SpeakAnsi("Hello Welcome to Tarvoma", 0);
    }
}
