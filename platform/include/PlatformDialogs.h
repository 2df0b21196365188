#pragma once
// The host side of dialogs, message boxes, popup menus and the Pocket PC shell: the seams tests
// use to answer modal windows and to read what the system asked for. Nothing here exists on
// the device.

#include <functional>
#include <string>
#include <vector>

#include "wintypes.h"

namespace platform {

enum class ModalKind {
    Dialog,
    MessageBox,
    PopupMenu,
    PropertySheet,
    // Not a window: SHRecognizeGesture is about to wait for the stylus (the window is the
    // gesture's client). A test moves the clock or the stylus from the hook.
    GestureWait,
};

// Called on the UI thread when a modal window has been shown and its loop is about to run
// (dialog boxes, message boxes, popup menus, property sheets). A test presses buttons, posts
// messages or ends the dialog from here. An empty hook removes it.
void SetModalStartHook(std::function<void(HWND window, ModalKind kind)> hook);
// For modal windows of other parts of the layer (the property sheet).
void NotifyModalStart(HWND window, ModalKind kind);

// ---- Message boxes --------------------------------------------------------------------------
// Answers for the next message boxes, in order: each returns its answer at once, without a
// window, instead of waiting for a tap. Without answers left the box runs its loop.
void ScriptMessageBoxAnswers(const std::vector<int>& answers);
struct MessageBoxCall {
    HWND owner = nullptr;
    std::u16string text;
    std::u16string caption;
    bool hasCaption = false;   // false when the caption was NULL
    UINT type = 0;
    int result = 0;
};
const std::vector<MessageBoxCall>& MessageBoxCalls();

// ---- Popup menus ----------------------------------------------------------------------------
// Commands chosen by the next TrackPopupMenuEx calls, in order (0: dismissed), taken at once
// without a window (after WM_INITMENUPOPUP). A scripted choice of a grayed or missing item
// dismisses the menu.
void ScriptPopupMenuAnswers(const std::vector<UINT>& commands);
struct PopupMenuItemState {
    UINT id = 0;
    std::u16string text;
    bool separator = false;
    bool popup = false;
    bool checked = false;
    bool grayed = false;
};
struct PopupMenuCall {
    HWND owner = nullptr;
    POINT at{};
    UINT flags = 0;
    std::vector<PopupMenuItemState> items;   // as they stood when the menu opened
    UINT result = 0;
};
const std::vector<PopupMenuCall>& PopupMenuCalls();

// The Done button SHInitDialog puts in a dialog: a child with this id at the top right.
inline constexpr int kDoneButtonId = 0xFFF0;

// Forgets scripted answers, recorded calls and the hook.
void ResetDialogSeams();

}  // namespace platform

namespace platform {

// ---- The shell ------------------------------------------------------------------------------
// Whether the simulated taskbar shows (SHFullScreen hides and shows it).
bool TaskbarVisible();
// The text SystemParametersInfoW(SPI_GETOEMINFO) gives (default "Tarvoma Linux").
void SetOemInfo(const std::u16string& text);
struct RunAtEventCall {
    std::u16string application;
    LONG event = 0;
};
const std::vector<RunAtEventCall>& RunAtEventCalls();
// The host folder read for the battery (default "/sys/class/power_supply").
void SetPowerSupplyFolder(const std::string& hostFolder);
// The program that opens the browser's URL (default "xdg-open"), and the argument vectors it
// was started with.
void SetDocumentOpener(const std::string& program);
const std::vector<std::vector<std::string>>& OpenerCalls();

void ResetShellSeams();

}  // namespace platform
