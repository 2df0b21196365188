// The clipboard: one text shared by the edit controls and the clipboard calls.

#include <mutex>
#include <string>

#include "winctl.h"
#include "wstr.h"

namespace {

// Keeps a single text for the whole process, with each call holding the mutex while it works.
// Emptying, setting and getting need a preceding OpenClipboard; asking for availability does not.
// `open` records no owner, so a second open fails until someone closes.
struct ClipboardState {
    std::mutex mutex;
    std::u16string text;
    bool hasText = false;
    bool open = false;
};

ClipboardState& Clipboard() {
    // Never deleted, so the clipboard still works while other static objects are destroyed at
    // exit.
    static ClipboardState* state = new ClipboardState;
    return *state;
}

}  // namespace

BOOL OpenClipboard(HWND) {
    auto& c = Clipboard();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (c.open) return FALSE;
    c.open = true;
    return TRUE;
}

BOOL CloseClipboard() {
    auto& c = Clipboard();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!c.open) return FALSE;
    c.open = false;
    return TRUE;
}

BOOL EmptyClipboard() {
    auto& c = Clipboard();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!c.open) return FALSE;
    c.text.clear();
    c.hasText = false;
    return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    auto& c = Clipboard();
    std::lock_guard<std::mutex> lock(c.mutex);
    return (format == CF_UNICODETEXT && c.hasText) ? TRUE : FALSE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    auto& c = Clipboard();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!c.open || format != CF_UNICODETEXT || data == nullptr) return nullptr;
    // Copies up to the first zero character, so the caller's buffer is not needed afterwards.
    c.text = static_cast<const WCHAR*>(data);
    c.hasText = true;
    return data;
}

HANDLE GetClipboardData(UINT format) {
    auto& c = Clipboard();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!c.open || format != CF_UNICODETEXT || !c.hasText) return nullptr;
    // Points into the stored text, so it holds only until the text is next set or emptied.
    return const_cast<WCHAR*>(c.text.c_str());
}
