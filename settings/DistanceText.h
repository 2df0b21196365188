#pragma once
// Distance texts in the unit system of Option "MeasureUnit" (0 metres and kilometres, 1 feet
// and miles), read at each call.

#include <cstddef>

#include "settings/RegistryKey.h"
#include "wintypes.h"

// "850 m", "1.50 km", "652 feet", "0.12 miles"; compact: "850m", "1.50km", "652ft", "0.12mi".
void FormatDistance(RegistryKey& accessor, int metres, WCHAR* buffer, size_t capacity, bool spaced);
// The number and the unit apart ("150" and "m"); the unit buffer holds at least 3 characters.
void FormatDistanceSplit(RegistryKey& accessor, int metres, WCHAR* number, size_t capacity, WCHAR* unit);
// The number alone, in miles or kilometres.
void FormatDistanceNumber(RegistryKey& accessor, int metres, WCHAR* buffer, size_t capacity);
