#pragma once
// The published GPS sample, which is also the record of the track-log file.

#include <cstring>

#include "wintypes.h"

// 32 bytes, little-endian, as stored in track files.
struct GpsSample {
    SYSTEMTIME utcTime;  // day of week and milliseconds 0
    LONG longitude;      // millionths of a degree, east positive
    LONG latitude;       // millionths of a degree, north positive
    WORD speed;          // km/h
    WORD heading;        // 360 minus the course over ground: course 0 gives 360
    char status;         // 'A' valid, 'V' invalid
    BYTE signalBars;     // 0..4
    WORD reserved;       // 0
};
static_assert(sizeof(GpsSample) == 32, "track-log record size");

// The block the reader thread publishes and the UI thread copies, both under the shared lock.
struct GpsSampleSlot {
    DWORD tick;  // GetTickCount at publication
    LONG longitude;
    LONG latitude;
    GpsSample sample;
};

inline void ReadGpsSample(const BYTE* bytes, GpsSample& sample) {
    std::memcpy(&sample, bytes, sizeof sample);
}

inline void WriteGpsSample(const GpsSample& sample, BYTE* bytes) {
    std::memcpy(bytes, &sample, sizeof sample);
}
