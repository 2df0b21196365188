#pragma once
// The one modal loop that dialogs, message boxes, popup menus and property sheets run. It is an
// ordinary message loop on the calling thread, so every window's posted messages, paints and
// timers keep running inside it, and messages sent from other threads are answered. Loops nest:
// an inner loop returns first, and an outer loop ended meanwhile returns as soon as the inner
// one has.

#include <functional>

#include "winuser.h"

namespace platform::wm {

struct ModalState {
    bool ended = false;
    INT_PTR result = 0;
    // A loop ended by WM_QUIT: the quit is posted again for the loop outside.
    bool quit = false;
};

// Ends the loop after the message being handled returns.
inline void EndModal(ModalState& state, INT_PTR result) {
    state.ended = true;
    state.result = result;
}

struct ModalOptions {
    // Disabled while the loop runs (the dialog's owner) and enabled again afterwards when it
    // was enabled before.
    HWND owner = nullptr;
    // Sees each message first; true when it took the message (a dialog's keyboard handling).
    std::function<bool(MSG&)> preTranslate;
};

// Runs until EndModal or WM_QUIT; returns the result given to EndModal (`failResult` on quit).
INT_PTR RunModalLoop(ModalState& state, const ModalOptions& options, INT_PTR failResult = -1);

}  // namespace platform::wm
