#pragma once
// A map position as the where-am-I sentence says it: "東經" degrees "度" minutes "芬" seconds
// "秒 北緯" ... "秒", each number digit by digit in Chinese words.

#include <cstddef>
#include <cstdint>

#include "wintypes.h"

// Appends the position of (x, y), millionths of a degree, to the text.
void FormatSpokenPosition(int32_t x, int32_t y, WCHAR* text, size_t capacity);
