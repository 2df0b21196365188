/*
 * Turns the command line into ProgramOptions and tells the caller to run, to end after the help,
 * or to end on a mistake. Arguments are taken from left to right and stored as they are read, so
 * options may be partly filled when the result is Help or Refused, and a later value of the same
 * option replaces the earlier one. A root that was not given is worked out after the loop.
 */
#include "shell/ProgramOptions.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "wstr.h"

namespace {

void Usage(std::FILE* messages) {
    std::fprintf(messages,
                 "usage: tarvoma [--root DIR] [--headless] [--screen WxH] [--scale N] [--script FILE] [AppRunAfterWakeup]\n"
                 "  --root DIR     the device root (default: $TARVOMA_ROOT, else device/ beside the program)\n"
                 "  --headless     no desktop window: the program runs without showing its screen\n"
                 "  --screen WxH   240x320 (default), 320x240 or 240x240\n"
                 "  --scale N      enlarge the window N times on the desktop\n"
                 "  --script FILE  with --headless: play the steps of FILE into the program, then end\n"
                 "  --help, -h     print this and end\n");
}

// The decimal number at the start of `text` (after blanks), as %d and atoi read it, but a
// number too large for a long is no number rather than one that wrapped.
bool LeadingNumber(const char* text, long& value, const char** end) {
    char* stop = nullptr;
    // strtol sets errno on overflow but never clears it; an ERANGE left from earlier would refuse
    // a good number.
    errno = 0;
    value = std::strtol(text, &stop, 10);
    if (end) *end = stop;
    // stop equals text when no digits were found.
    return stop != text && errno != ERANGE;
}

}  // namespace

OptionsResult ParseProgramOptions(int argc, const char* const* argv, ProgramOptions& options, std::FILE* messages) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Without a following argument the test fails and the option falls through to the last
        // branch, which reports the missing value. A following argument is taken whatever it looks
        // like, even one starting with a dash.
        if (arg == "--root" && i + 1 < argc) {
            options.root = argv[++i];
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--script" && i + 1 < argc) {
            options.script = argv[++i];
        } else if (arg == "--screen" && i + 1 < argc) {
            long w = 0;
            long h = 0;
            const char* rest = nullptr;
            // For "240x320" the first call leaves rest at "x320" and the second reads 320; it runs
            // only if the x is there.
            const bool read = LeadingNumber(argv[++i], w, &rest) && *rest == 'x' && LeadingNumber(rest + 1, h, nullptr);
            if (!read || !((w == 240 && h == 320) || (w == 320 && h == 240) || (w == 240 && h == 240))) {
                std::fprintf(messages, "tarvoma: the screen is 240x320, 320x240 or 240x240\n");
                return OptionsResult::Refused;
            }
            options.width = static_cast<int>(w);
            options.height = static_cast<int>(h);
        } else if (arg == "--scale" && i + 1 < argc) {
            long scale = 0;
            if (!LeadingNumber(argv[++i], scale, nullptr) || scale < 1 || scale > 8) {
                std::fprintf(messages, "tarvoma: the scale is 1 to 8\n");
                return OptionsResult::Refused;
            }
            options.scale = static_cast<int>(scale);
        } else if (arg == "--help" || arg == "-h") {
            Usage(messages);
            return OptionsResult::Help;
        } else if (!arg.empty() && arg[0] != '-') {
            if (!options.commandLine.empty()) options.commandLine += u' ';
            options.commandLine += Utf8ToUtf16(arg);
        } else {
            const bool needsValue = arg == "--root" || arg == "--screen" || arg == "--scale" || arg == "--script";
            std::fprintf(messages, needsValue ? "tarvoma: %s needs a value\n" : "tarvoma: unknown option %s\n", arg.c_str());
            Usage(messages);
            return OptionsResult::Refused;
        }
    }
    // An empty value given to --root counts as none.
    if (options.root.empty()) {
        const char* fromEnvironment = std::getenv("TARVOMA_ROOT");
        if (fromEnvironment != nullptr && fromEnvironment[0] != 0) {
            options.root = fromEnvironment;
        } else {
            std::error_code ignored;
            // /proc/self/exe links to the running program. If the link cannot be read, self is
            // empty and the root becomes the relative path "device".
            std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ignored);
            options.root = (self.parent_path() / "device").string();
        }
    }
    return OptionsResult::Run;
}
