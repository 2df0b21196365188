#pragma once
// Time: the millisecond tick, local and UTC time, and file times. All of it runs on the layer's
// clock, which tests replace with a fake one (PlatformHost.h).

#include "wintypes.h"

// 32-bit millisecond count since start; it wraps, so elapsed time is an unsigned difference.
DWORD GetTickCount();
void GetLocalTime(LPSYSTEMTIME time);
void GetSystemTime(LPSYSTEMTIME time);
// Never touches the host clock: shifts the layer's own clock and records the call.
BOOL SetSystemTime(const SYSTEMTIME* time);
BOOL SystemTimeToFileTime(const SYSTEMTIME* time, LPFILETIME fileTime);
BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME time);
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime);
// Sleeps on the layer's clock: with the fake clock it returns once the clock has been advanced.
void Sleep(DWORD milliseconds);
void SystemIdleTimerReset();
