// A recorded NMEA file as nmea-replay reads it, played at a speed factor: any file and any
// factor the tool accepts must give sentences that start with '$' and end with CR LF, and
// pauses that are neither negative nor longer than a day.
//   The first 8 input bytes are the factor (a double, as "--factor" may give any); the rest is
//   the file.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "ReplayPace.h"

namespace {

constexpr long kDayMs = 24L * 3600 * 1000;

void CheckPause(long pause) {
    if (pause < 0 || pause > kDayMs) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < sizeof(double)) return 0;
    double factor = 0;
    std::memcpy(&factor, data, sizeof factor);
    if (!(factor > 0)) return 0;  // refused by the tool
    std::istringstream in(std::string(reinterpret_cast<const char*>(data + sizeof factor), size - sizeof factor));
    long previous = -1;
    for (const std::string& line : ReplaySentences(in)) {
        if (line.size() < 3 || line[0] != '$' || line.compare(line.size() - 2, 2, "\r\n") != 0) std::abort();
        const long time = RmcTimeOfDay(line);
        if (time < -1 || time > kDayMs + 1000) std::abort();  // a leap second may pass the day
        if (time < 0) continue;
        if (previous >= 0) CheckPause(PauseBetween(previous, time, factor));
        previous = time;
    }
    CheckPause(PauseBetween(0, 1000, factor));  // the pause before a loop starts again
    return 0;
}
