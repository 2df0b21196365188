#pragma once
// Settings shared by every opener of a GPS port.

#include "wintypes.h"

// The rate to program into the port for a configured rate: the standard rates as they are, the
// shortened settings 12800 and 25600 as 128000 and 256000, anything else 4800.
DWORD ValidateBaudRate(DWORD configured);

// Binary, no parity check, 8 data bits, one stop bit at `baud`, other fields as the port had
// them; on success, time-outs all 0 (a read waits until its bytes arrive). 1 or 0.
int ConfigureBlockingPort(HANDLE port, DWORD baud);

// "COM%d:" for the port number.
void FormatPortName(WCHAR* name, size_t capacity, unsigned portNumber);
