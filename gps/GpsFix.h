#pragma once
// The decoder's fix record: what the last RMC, GSA, GSV and GGA sentences said.

#include <cstddef>

#include "wintypes.h"

// The constellation a satellite belongs to, as its sentence's talker or the GSA's system id
// names it. PRNs of different constellations can be equal (Galileo and BeiDou count from 1
// as GPS does), so a satellite is known by its PRN and its constellation. GPS, and whatever
// no sentence names, is 0: a GPS-only receiver leaves every one at 0.
enum GnssSystem : BYTE {
    kGnssGps = 0,
    kGnssGlonass = 1,
    kGnssGalileo = 2,
    kGnssBeidou = 3,
    kGnssQzss = 4,
    kGnssNavic = 5,
};

struct GpsSatellite {
    BYTE prn;
    BYTE elevation;  // degrees
    WORD azimuth;    // degrees
    BYTE snr;        // dB
    BYTE system;     // GnssSystem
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
    BYTE usedPrns[12];  // 0 = empty slot; of every constellation of the last fix
    GpsSatellite satellites[12];
    BYTE usedSystems[12];  // the GnssSystem of each used PRN
};

// Whether the fix used the satellite: its PRN in the same constellation.
inline bool IsSatelliteUsed(const GpsFix& fix, const GpsSatellite& satellite) {
    for (size_t i = 0; i < sizeof fix.usedPrns; ++i) {
        if (fix.usedPrns[i] == satellite.prn && fix.usedSystems[i] == satellite.system) return true;
    }
    return false;
}
