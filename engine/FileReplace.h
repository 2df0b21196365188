#pragma once
// Rewriting a small file whole without losing it to a failed write: the new contents go to
// "<path>.new" and take the old file's place only once every byte is written.

#include <cstddef>

#include "wintypes.h"

// 1 when `path` now holds the bytes; 0 when they could not be written, the previous file then
// being left as it was.
int ReplaceFileContents(const WCHAR* path, const BYTE* bytes, size_t size);
