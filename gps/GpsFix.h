#pragma once
// The decoder's fix record: what the last RMC, GSA, GSV and GGA sentences said.

#include "wintypes.h"

struct GpsSatellite {
    BYTE prn;
    BYTE elevation;  // degrees
    WORD azimuth;    // degrees
    BYTE snr;        // dB
    BYTE spare;
};

struct GpsFix {
    double latitudeRaw;   // ddmm.mmmm as received
    double longitudeRaw;  // dddmm.mmmm as received
    double latitudeDegrees;
    double latitudeMinutes;
    double latitudeSeconds;
    double longitudeDegrees;
    double longitudeMinutes;
    double longitudeSeconds;
    double speedKnots;
    double altitude;  // metres, from GGA
    double hdop;      // from GGA
    double pdop;      // from GSA
    SYSTEMTIME utcTime;  // year..second set; day of week and milliseconds left as they were
    WORD course;         // whole degrees, fraction cut off
    char fixMode;        // GSA fix type '1', '2', '3'; 0 before the first GSA
    char latitudeHemisphere;   // 'N' or 'S'
    char longitudeHemisphere;  // 'E' or 'W'
    BYTE satellitesInView;
    char status;  // 'A' valid, 'V' invalid
    BYTE usedPrns[12];  // 0 = empty slot
    GpsSatellite satellites[12];
};
