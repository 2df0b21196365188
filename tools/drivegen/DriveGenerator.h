#pragma once
// A car driving a planned route on a map, written as the NMEA log a receiver would give: RMC,
// GGA, GSA and GSV once a second with valid checksums, road-class speeds, about 5 m of position
// noise and a little heading jitter, one stop at a light, and one missed turn that leaves the
// route for a while before the car is routed to the destination again.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/MapRecords.h"

class MapDatabase;

namespace drivegen {

struct DriveOptions {
    MapPoint from{};
    MapPoint to{};
    uint32_t seed = 1;
    double noiseMetres = 5.0;
    int stopSeconds = 25;        // at the light
    double detourMetres = 900;  // driven off the route after the missed turn
    // UTC of the first sample.
    int year = 2026, month = 12, day = 19, hour = 8, minute = 0, second = 0;
};

struct DriveSummary {
    int samples = 0;
    double metres = 0;
    int missedTurnStep = -1;  // step of the first route whose turn was missed
    MapPoint missedTurnAt{};
    MapPoint stopAt{};
};

// The NMEA text of the drive, "\r\n" after each sentence; false with a reason when no route
// joins the points or no turn along it can be missed.
bool GenerateDrive(MapDatabase& map, const DriveOptions& options, std::string& nmea, DriveSummary& summary,
                   std::string& error);

// "*HH" appended to "$" + body: the XOR of the body's characters.
std::string NmeaLine(const std::string& body);

}  // namespace drivegen
