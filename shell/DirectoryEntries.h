#pragma once
// The entries of one device folder ("<directory>\*.*"), handed one by one to a visitor that
// returns false to stop; the find handle is closed once whatever happens.

#include <functional>

#include "winfile.h"

void ForEachDirectoryEntry(const WCHAR* directory, const std::function<bool(const WIN32_FIND_DATAW&)>& visit);
// "<directory>\<name>" into path (capacity in characters): false when it would not fit.
bool JoinDevicePath(WCHAR* path, size_t capacity, const WCHAR* directory, const WCHAR* name);
