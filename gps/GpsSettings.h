#pragma once
// The registry values the GPS code reads, each read at its use.

#include <cstddef>

#include "wintypes.h"

// A DWORD of the program's "GPS" key; 0 when missing.
DWORD ReadGpsSetting(const WCHAR* name);
// The root value "InstallPath" into `path` (at most capacity - 1 characters); empty when missing.
void ReadInstallPath(WCHAR* path, size_t capacity);
