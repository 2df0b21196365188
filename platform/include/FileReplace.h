#pragma once
// Saving a file whole so that a failed write or a killed program never loses it: the new
// contents go to "<path>.new" in the same folder, are flushed to the disk, and then take the
// old file's place in one step. Whoever opens the file finds the old contents or the new ones.

#include <cstddef>

#include "wintypes.h"

// 1 when `path` now holds the bytes; 0 when they could not be written, the previous file then
// being left as it was.
int ReplaceFileContents(const WCHAR* path, const BYTE* bytes, size_t size);

// Opens a saved file for reading (open-existing, shared read). When the file is missing but a
// temporary file of an interrupted save stands beside it, that one is opened instead and
// `temporary` (when given) is set: the caller then takes it only when it holds a whole file.
HANDLE OpenSavedFile(const WCHAR* path, bool* temporary = nullptr);

// Deletes a saved file and any temporary file of an interrupted save beside it, which would
// otherwise be taken for the file: the result of deleting the file itself.
BOOL DeleteSavedFile(const WCHAR* path);
