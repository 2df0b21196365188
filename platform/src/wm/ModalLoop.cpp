/*
 * Runs the calling thread's messages until the state is ended or WM_QUIT comes, keeping the owner
 * window disabled meanwhile.
 */
#include "wm/ModalLoop.h"

#include "wm/WmState.h"

namespace platform::wm {

INT_PTR RunModalLoop(ModalState& state, const ModalOptions& options, INT_PTR failResult) {
    // Remembered so that an owner already disabled, say by an outer loop, is not enabled on
    // return.
    const bool ownerWasEnabled = options.owner && IsWindowEnabled(options.owner);
    if (ownerWasEnabled) EnableWindow(options.owner, FALSE);
    while (!state.ended) {
        MSG message;
        if (!GetMessageW(&message, nullptr, 0, 0)) {
            state.quit = true;
            state.result = failResult;
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (options.preTranslate && options.preTranslate(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (ownerWasEnabled) EnableWindow(options.owner, TRUE);
    return state.result;
}

}  // namespace platform::wm
