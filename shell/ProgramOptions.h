#pragma once
// The program's command line on the host: the device root, the display and the device's own
// command line ("AppRunAfterWakeup").

#include <cstdio>
#include <string>

struct ProgramOptions {
    std::string root;  // the device root (default: $TARVOMA_ROOT, else device/ beside the program)
    bool headless = false;
    std::string script;  // --script FILE: a scripted headless run (shell/ScriptRun.h)
    int width = 240;
    int height = 320;
    int scale = 1;
    std::u16string commandLine;  // the words that are not options, joined by spaces
};

enum class OptionsResult {
    Run,     // start with the options
    Help,    // the usage was printed: end at once
    Refused  // a bad option, told on stderr
};

// Reads argv[1..argc-1]; the usage and the reason for a refusal go to `messages`.
OptionsResult ParseProgramOptions(int argc, const char* const* argv, ProgramOptions& options,
                                  std::FILE* messages = stderr);
