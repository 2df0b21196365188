/*
 * Recorded text becomes sentences, RMC sentences yield a time of day, and two such times yield a
 * wait. Callers drop the -1 results first. No state is kept between calls.
 */
#include "ReplayPace.h"

#include <cstdlib>

namespace {

constexpr long kDayMs = 24L * 3600 * 1000;

bool IsDigits(const std::string& s, size_t from, size_t count) {
    if (s.size() < from + count) return false;
    for (size_t i = from; i < from + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> ReplaySentences(std::istream& in) {
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '$') lines.push_back(line + "\r\n");  // comments are skipped
    }
    return lines;
}

long RmcTimeOfDay(const std::string& line) {
    if (line.size() < 7 || line[0] != '$' || line.compare(3, 4, "RMC,") != 0) return -1;
    const size_t t = 7;
    if (!IsDigits(line, t, 6)) return -1;
    long hours = std::atol(line.substr(t, 2).c_str());
    long minutes = std::atol(line.substr(t + 2, 2).c_str());
    double seconds = std::strtod(line.c_str() + t + 4, nullptr);
    // Seconds below 61 allow a leap second: 235960 gives 86400000, one past the day's last
    // millisecond.
    if (hours > 23 || minutes > 59 || seconds >= 61) return -1;
    return hours * 3600000 + minutes * 60000 + static_cast<long>(seconds * 1000 + 0.5);
}

long PauseBetween(long previous, long current, double factor) {
    long gap = current - previous;
    // Only a step back of over half a day wraps: from 86399500 to 500, -86399000 + 86400000 =
    // 1000.
    if (gap < 0 && previous - current > kDayMs / 2) gap += kDayMs;  // past midnight
    if (gap <= 0 || gap > 60000) gap = 1000;
    if (!(factor > 0)) factor = 1;
    // A factor far below 1 would make the pause longer than a long holds: no pause is longer
    // than a day.
    const double pause = gap / factor;
    // Compared as a double before the cast, since converting an out-of-range value to long is
    // undefined.
    return pause < kDayMs ? static_cast<long>(pause) : kDayMs;
}
