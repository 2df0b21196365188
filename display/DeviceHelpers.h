#pragma once
// Device helpers: the soft input panel, the two device models the program treats apart, whether
// a file exists, and the Bluetooth stack's browser pop-up, which the program switches off in
// every auto-connect entry while it runs.

#include "wintypes.h"

// Shows or hides the input panel: 1, or 0 when its state cannot be read.
int SetInputPanelVisible(bool show);
// The OEM information text begins with "hp iPAQ hw69" / "hp iPAQ hw65", letter case ignored.
bool IsIpaqHw69();
bool IsIpaqHw65();

// The file opens for reading.
bool FileExists(const WCHAR* path);

// Remembers the first auto-connect entry's "BtBrowserEnabled" and sets it to 0 in every entry
// ("SOFTWARE\WIDCOMM\BtConfig\AutoConnect\0000" .. "0098").
void SuppressBtBrowser();
// Writes the remembered value back to the first entry that exists; nothing when none was
// remembered.
void RestoreBtBrowser();
// The remembered value, 255 while nothing is remembered.
BYTE RememberedBtBrowser();

// Whether the OEM information text names the model: `prefix` is compared without case over its
// own length ("hp iPAQ hw69").
bool OemInfoNamesModel(const WCHAR* oemInfo, const WCHAR* prefix);
