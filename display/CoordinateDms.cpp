/*
 * Converts each axis separately between signed degrees, minutes and seconds and millionths of a
 * degree. Both directions work on the size of the value and put the sign back at the end.
 */
#include "display/CoordinateDms.h"

#include <cmath>

namespace {

double ToMicro(double degrees, double minutes, double seconds) {
    // `signbit` also sees -0.0, so -0.0 degrees with 30 minutes gives -500000.
    const bool negative = std::signbit(degrees) || minutes < 0.0 || seconds < 0.0;
    const double magnitude = std::fabs(degrees) + (std::fabs(minutes) * 60.0 + std::fabs(seconds)) / 3600.0;
    return (negative ? -magnitude : magnitude) * 1000000.0;
}

void FromMicro(double micro, double& degrees, double& minutes, double& seconds) {
    const double sign = std::signbit(micro) ? -1.0 : 1.0;
    // Whole millionths, counted in integers so that no rounding of the parts can reach 60.
    const long long total = std::llround(std::fabs(micro));
    long long whole = total / 1000000;
    const long long rest = total % 1000000;
    long long wholeMinutes = rest * 60 / 1000000;
    // Tenths of a second: (rest x 3600 - minutes x 60 x 10^6) / 10^6 seconds, rounded.
    long long tenths = (rest * 3600 - wholeMinutes * 60000000 + 50000) / 100000;
    // For 23999999 the minutes come to 59 and the tenths round to 600. The carry makes 60 minutes,
    // which the next step turns into 24 degrees, so this check must come first.
    if (tenths >= 600) {
        tenths -= 600;
        ++wholeMinutes;
    }
    if (wholeMinutes >= 60) {
        wholeMinutes -= 60;
        ++whole;
    }
    degrees = sign * static_cast<double>(whole);
    minutes = sign * static_cast<double>(wholeMinutes);
    seconds = sign * static_cast<double>(tenths) / 10.0;
}

}  // namespace

void CoordinateDms::ToMicroDegrees() {
    xMicroDegrees = ToMicro(xDegrees, xMinutes, xSeconds);
    yMicroDegrees = ToMicro(yDegrees, yMinutes, ySeconds);
}

void CoordinateDms::FromMicroDegrees() {
    FromMicro(xMicroDegrees, xDegrees, xMinutes, xSeconds);
    FromMicro(yMicroDegrees, yDegrees, yMinutes, ySeconds);
}
