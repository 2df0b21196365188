// The program's command line: the input is the arguments after the program's name, separated
// by NUL bytes. Any arguments must be read or refused without a fault, and options that are
// accepted must be ones the program can start with.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/ProgramOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::FILE* const discard = std::fopen("/dev/null", "w");
    std::vector<std::string> words{"tarvoma"};
    std::string word;
    for (size_t i = 0; i < size && words.size() < 64; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word.push_back(static_cast<char>(data[i]));
        }
    }
    if (words.size() < 64) words.push_back(word);
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    argv.push_back(nullptr);

    ProgramOptions options;
    const OptionsResult result =
        ParseProgramOptions(static_cast<int>(words.size()), argv.data(), options, discard ? discard : stderr);
    if (result == OptionsResult::Run) {
        const bool screen = (options.width == 240 && options.height == 320) ||
                            (options.width == 320 && options.height == 240) ||
                            (options.width == 240 && options.height == 240);
        if (!screen || options.scale < 1 || options.scale > 8 || options.root.empty()) std::abort();
    }
    return 0;
}
