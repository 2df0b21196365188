#pragma once
// When each line of a recorded NMEA file is due: at the pace of the RMC times in it.

#include <istream>
#include <string>
#include <vector>

// The sentences of a recorded file in order, each ended by CR LF: the lines that start with
// '$' (LF or CR LF ends a line; other lines, such as comments, are skipped).
std::vector<std::string> ReplaySentences(std::istream& in);

// Milliseconds of the day of an RMC sentence of any talker ("$xxRMC,hhmmss.sss,..."), or -1
// for any other line or an RMC without a time.
long RmcTimeOfDay(const std::string& line);

// The pause before an RMC at `current` after one at `previous` (milliseconds of the day), run
// `factor` times faster. Crossing midnight wraps; a gap that is not positive or longer than a
// minute (a recording stopped and resumed) counts as one second. No pause is longer than a day.
long PauseBetween(long previous, long current, double factor);
