// The test seams of modal windows: the start hook, scripted answers and recorded calls.

#include <deque>
#include <mutex>

#include "PlatformDialogs.h"
#include "dlg/DialogSeams.h"

namespace platform {

namespace {

// Holds the process-wide state by which tests steer and observe modal windows. Answers scripted in
// advance wait in queues and are taken from the front, one for each call; finished calls are
// appended to lists that tests read back. The start hook is told when a modal window starts.
// Changes to this state are made under its mutex, and ResetDialogSeams empties all of it between
// tests.
struct Seams {
    std::mutex mutex;
    std::function<void(HWND, ModalKind)> hook;
    std::deque<int> messageBoxAnswers;
    std::vector<MessageBoxCall> messageBoxCalls;
    std::deque<UINT> popupAnswers;
    std::vector<PopupMenuCall> popupCalls;
};

// Made on first use and not freed, so it can still be used while other static objects are
// destroyed at exit.
Seams& State() {
    static Seams* seams = new Seams;
    return *seams;
}

}  // namespace

void SetModalStartHook(std::function<void(HWND window, ModalKind kind)> hook) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.hook = std::move(hook);
}

void NotifyModalStart(HWND window, ModalKind kind) {
    // The hook is copied under the lock and called after its release. It may therefore call the
    // functions here itself; the mutex is not recursive, so calling it under the lock would
    // deadlock.
    std::function<void(HWND, ModalKind)> hook;
    {
        auto& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        hook = s.hook;
    }
    if (hook) hook(window, kind);
}

void ScriptMessageBoxAnswers(const std::vector<int>& answers) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Replaces answers left over from an earlier script rather than adding to them.
    s.messageBoxAnswers.assign(answers.begin(), answers.end());
}

// Refers to the live list: a later call or a reset changes it and can invalidate iterators into
// it.
const std::vector<MessageBoxCall>& MessageBoxCalls() { return State().messageBoxCalls; }

void ScriptPopupMenuAnswers(const std::vector<UINT>& commands) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.popupAnswers.assign(commands.begin(), commands.end());
}

const std::vector<PopupMenuCall>& PopupMenuCalls() { return State().popupCalls; }

void ResetDialogSeams() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.hook = nullptr;
    s.messageBoxAnswers.clear();
    s.messageBoxCalls.clear();
    s.popupAnswers.clear();
    s.popupCalls.clear();
}

namespace dlg {

bool TakeMessageBoxAnswer(int& answer) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // With no answer left, the output stays untouched and the caller shows a real box.
    if (s.messageBoxAnswers.empty()) return false;
    answer = s.messageBoxAnswers.front();
    s.messageBoxAnswers.pop_front();
    return true;
}

void RecordMessageBox(const MessageBoxCall& call) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.messageBoxCalls.push_back(call);
}

bool TakePopupAnswer(UINT& command) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.popupAnswers.empty()) return false;
    command = s.popupAnswers.front();
    s.popupAnswers.pop_front();
    return true;
}

void RecordPopupMenu(const PopupMenuCall& call) {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.popupCalls.push_back(call);
}

}  // namespace dlg

}  // namespace platform
