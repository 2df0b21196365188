// q37-mapgen: writes a generated map of Taiwan, or of some of its counties, as a ".Q37" file.
//
//   q37-mapgen [--seed N] [--links N] [--county 臺北市]... [--street-names TABLE.tsv] [--title TEXT]
//              [--id TEXT] OUTPUT.Q37

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/mapwriter/AtomicFile.h"
#include "tools/mapwriter/MapWriter.h"
#include "tools/q37-mapgen/TaiwanMapGenerator.h"
#include "wstr.h"

namespace {

// Returns 2, the exit status of a malformed command line, so main can print the help and return in
// one step. Input that parses but cannot be used, and work that fails, exit with 1 instead.
int Usage() {
    std::fprintf(stderr,
                 "usage: q37-mapgen [--seed N] [--links N] [--county NAME]... [--street-names TABLE] [--title TEXT]\n"
                 "                  [--id TEXT] OUTPUT.Q37\n"
                 "  --links N    road links wanted, roughly (default 20000)\n"
                 "  --county     a county or city of the map (repeatable; default: the whole island)\n"
                 "  --street-names TABLE  real road names for the arterials: a postal-code table whose\n"
                 "               second column is county, district and road (臺北市中正區重慶南路1段)\n");
    return 2;
}

// Accepts text only when strtoll consumed all of it: "many" leaves end at its start and "12x"
// leaves it at the x, so both are refused. A number too large for long long comes back clamped to
// the limit, which the range check turns away. `out` is overwritten even when the result is false.
bool Number(const char* text, long long min, long long max, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    return end && *end == 0 && end != text && out >= min && out <= max;
}

}  // namespace

int main(int argc, char** argv) {
    mapgen::GenerateOptions options;
    std::string output;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        long long value = 0;
        // A value that Number refuses makes the whole condition false, so "--links many" drops to
        // the last branch, which reports '--links' and exits with 2. The upper bound is the
        // largest uint32_t, so the cast loses nothing.
        if (arg == "--seed" && hasValue && Number(argv[i + 1], 0, 4294967295LL, value)) {
            options.seed = uint32_t(value);
            ++i;
        } else if (arg == "--links" && hasValue && Number(argv[i + 1], 1, 20000000, value)) {
            options.targetLinks = value;
            ++i;
        } else if (arg == "--county" && hasValue) {
            options.counties.push_back(Utf8ToUtf16(argv[++i]));
        } else if (arg == "--street-names" && hasValue) {
            std::string error;
            if (!mapgen::LoadStreetNames(argv[++i], options.streetNames, &error)) {
                std::fprintf(stderr, "q37-mapgen: %s\n", error.c_str());
                return 1;
            }
        } else if (arg == "--title" && hasValue) {
            options.title = Utf8ToUtf16(argv[++i]);
        } else if (arg == "--id" && hasValue) {
            options.mapId = Utf8ToUtf16(argv[++i]);
        } else if (!arg.empty() && arg[0] != '-' && output.empty()) {
            // Only the first bare word becomes the output; a second one finds `output` filled and
            // is reported as a bad argument.
            output = arg;
        } else {
            std::fprintf(stderr, "q37-mapgen: bad argument '%s'\n", arg.c_str());
            return Usage();
        }
    }
    if (output.empty()) {
        return Usage();
    }
    mapwriter::MapModel model;
    mapgen::GenerateStats stats;
    std::string error;
    if (!mapgen::GenerateTaiwanMap(options, model, &stats, &error)) {
        std::fprintf(stderr, "q37-mapgen: %s\n", error.c_str());
        return 1;
    }
    const std::vector<uint8_t> image = mapwriter::BuildMapImage(model);
    // The output path is first touched here, after generation and image building are done, so a
    // refused county or table leaves an existing file as it was.
    if (!mapwriter::WriteHostFileAtomically(output, image, &error)) {
        std::fprintf(stderr, "q37-mapgen: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %zu links, %zu nodes, %zu POIs (%zu door numbers), %zu turn bans, %zu bytes\n", output.c_str(),
                stats.links, stats.nodes, stats.pois, stats.doorNumbers, stats.turnBans, image.size());
    return 0;
}
