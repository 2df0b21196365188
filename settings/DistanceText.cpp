/*
 * Builds distance texts from whole metres. Each public function reads the unit setting, picks unit
 * and precision from the distance, and passes a printf format to one helper, which fills the
 * caller's buffer. Integer division cuts digits while %.1f and %.2f round them, so one distance
 * can read differently from function to function.
 */
#include "settings/DistanceText.h"

#include <cstdio>

#include "settings/RegistryAccess.h"
#include "wstr.h"

namespace {

constexpr double kMilesPerMetre = 0.0006213711922373339;
constexpr double kFeetPerMetre = 3.28083;
// Miles from this many metres up; feet below.
constexpr int kLeastMetresInMiles = 200;

// Only 1 selects feet and miles. A missing value reads as the table's default 0, so it is metric,
// as is 2.
bool Imperial(RegistryKey& accessor) {
    return ReadRegDword(accessor, kOptionKeyPath, u"MeasureUnit") == 1;
}

// The texts are formatted 8-bit and widened unit by unit, cut to the capacity.
template <class... Args>
void FormatWidened(WCHAR* buffer, size_t capacity, const char* format, Args... args) {
    if (buffer == nullptr || capacity == 0) return;
    char text[64];
    std::snprintf(text, sizeof text, format, args...);
    size_t i = 0;
    for (; text[i] != 0 && i + 1 < capacity; ++i) buffer[i] = static_cast<unsigned char>(text[i]);
    buffer[i] = 0;
}

double Miles(int metres) {
    return metres * kMilesPerMetre;
}

// The cast drops the fraction: 199 m is 652.89 feet and shows as 652.
int Feet(int metres) {
    return static_cast<int>(metres * kFeetPerMetre);
}

// Kilometres: whole above 9999 m, else with one decimal.
void FormatKilometres(int metres, WCHAR* buffer, size_t capacity) {
    // The whole branch cuts and the decimal one rounds: 10500 gives "10", 9990 gives "10.0".
    if (metres > 9999) {
        FormatWidened(buffer, capacity, "%d", metres / 1000);
    } else {
        FormatWidened(buffer, capacity, "%.1f", metres * 0.001);
    }
}

}  // namespace

void FormatDistance(RegistryKey& accessor, int metres, WCHAR* buffer, size_t capacity, bool spaced) {
    if (Imperial(accessor)) {
        if (metres >= kLeastMetresInMiles) {
            FormatWidened(buffer, capacity, spaced ? "%.2f miles" : "%.2fmi", Miles(metres));
        } else {
            FormatWidened(buffer, capacity, spaced ? "%d feet" : "%dft", Feet(metres));
        }
        return;
    }
    if (metres < 1000) {
        FormatWidened(buffer, capacity, spaced ? "%d m" : "%dm", metres);
        return;
    }
    // Digits are cut, not rounded, and %02d keeps a leading zero: 1050 m leaves rest 50, so 50 /
    // 10 prints as "1.05".
    int kilometres = metres / 1000;
    int rest = metres % 1000;
    // The decimal goes from 101 km on: 100500 m still shows 100.5, 101500 m shows 101.
    if (rest == 0 || kilometres > 100) {
        FormatWidened(buffer, capacity, spaced ? "%d km" : "%dkm", kilometres);
    } else if (kilometres > 9) {
        FormatWidened(buffer, capacity, spaced ? "%d.%01d km" : "%d.%01dkm", kilometres, rest / 100);
    } else {
        FormatWidened(buffer, capacity, spaced ? "%d.%02d km" : "%d.%02dkm", kilometres, rest / 10);
    }
}

void FormatDistanceSplit(RegistryKey& accessor, int metres, WCHAR* number, size_t capacity, WCHAR* unit) {
    const char* unitText = nullptr;
    if (Imperial(accessor)) {
        if (metres >= kLeastMetresInMiles) {
            FormatWidened(number, capacity, "%.2f", Miles(metres));
            unitText = "mi";
        } else {
            FormatWidened(number, capacity, "%d", Feet(metres));
            unitText = "ft";
        }
    } else if (metres < 1000) {
        // Whole tens above 99 m: the last digit only flickers while driving.
        FormatWidened(number, capacity, "%d", metres > 99 ? metres / 10 * 10 : metres);
        unitText = "m";
    } else {
        FormatKilometres(metres, number, capacity);
        unitText = "km";
    }
    // Two letters and the terminator fill the 3 units exactly; a longer unit text would be cut.
    FormatWidened(unit, 3, "%s", unitText);
}

void FormatDistanceNumber(RegistryKey& accessor, int metres, WCHAR* buffer, size_t capacity) {
    if (Imperial(accessor)) {
        FormatWidened(buffer, capacity, "%.2f", Miles(metres));
    } else {
        FormatKilometres(metres, buffer, capacity);
    }
}
