#pragma once
// The whole platform surface, as the system's code includes it.

#include "wintypes.h"
#include "wstr.h"
#include "winfile.h"
#include "winreg.h"
#include "wintime.h"
#include "winsync.h"
#include "wincomm.h"
#include "winuser.h"
#include "wingdi.h"
#include "winres.h"
#include "winctl.h"
#include "aygshell.h"
#include "commctrl.h"
#include "commdlg.h"
#include "mmsystem.h"
#include "ttskit.h"
