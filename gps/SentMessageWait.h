#pragma once
// Waits of the UI thread on a GPS reader: a reader may be inside a callback that sends to one
// of this thread's windows and cannot finish until the send is carried out, so the wait keeps
// carrying out sent messages while it waits.

#include "wintypes.h"

// Carries out the messages other threads have sent to this thread's windows; posted messages
// stay queued.
void ServeSentMessages();
// Waits for `object` at most `timeoutMs` (INFINITE: without a bound) in short steps, serving
// sent messages between them; the result of WaitForSingleObject.
DWORD WaitServingSentMessages(HANDLE object, DWORD timeoutMs);
