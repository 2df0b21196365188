#pragma once
// Writes screen pixels as an 8-bit RGB PNG.

#include <string>

#include "screen/Backend.h"

namespace platform::display {

bool WritePng(const std::string& path, const ScreenPixels& pixels);

}  // namespace platform::display
