#pragma once
// When each line of a recorded NMEA file is due: at the pace of the RMC times in it.

#include <string>

// Milliseconds of the day of an RMC sentence of any talker ("$xxRMC,hhmmss.sss,..."), or -1
// for any other line or an RMC without a time.
long RmcTimeOfDay(const std::string& line);

// The pause before an RMC at `current` after one at `previous` (milliseconds of the day), run
// `factor` times faster. Crossing midnight wraps; a gap that is not positive or longer than a
// minute (a recording stopped and resumed) counts as one second.
long PauseBetween(long previous, long current, double factor);
