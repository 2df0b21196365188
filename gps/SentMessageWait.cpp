#include "gps/SentMessageWait.h"

#include "winsync.h"
#include "wintime.h"
#include "winuser.h"

namespace {
constexpr DWORD kStepMs = 10;
}  // namespace

void ServeSentMessages() {
    MSG message;
    // A peek without removal carries out pending sends and leaves the posted queue alone.
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
}

DWORD WaitServingSentMessages(HANDLE object, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        // Serving looks at the whole queue and the screen: only after a step the object did not
        // end in, since it mostly ends at once.
        const DWORD result = WaitForSingleObject(object, kStepMs);
        if (result != WAIT_TIMEOUT) return result;
        if (timeoutMs != INFINITE && GetTickCount() - start >= timeoutMs) return WAIT_TIMEOUT;
        ServeSentMessages();
    }
}
