// GetOpenFileNameW and GetSaveFileNameW: a full-screen browser of the device's folders. The
// list shows the folder above, the subfolders and the files that match the chosen filter pair;
// a tap on a folder opens it, a tap on a file puts its name in the name field, and OK takes the
// name (with the default extension added when it has none). Names never leave the device root:
// a name is a file name in the folder shown or a device path, without "." or ".." parts.
// Tests script the answers instead (PlatformFileDialogs.h).

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "PlatformDialogs.h"
#include "PlatformFileDialogs.h"
#include "commctrl.h"
#include "commdlg.h"
#include "winfile.h"
#include "wm/ModalLoop.h"
#include "wstr.h"

namespace platform {

namespace {

// Runs the open and save dialogs through one function, Run, told apart by a flag. Run parses the
// filter, picks the start folder and then either takes a scripted answer or lets Browse show the
// window. Both ways send the name through Resolve, Acceptable and Deliver, so scripted tests meet
// the same rules as a user. The result comes back as an Outcome, and Run stores its error and a
// record of the call in this mutex-guarded state. The window's own state is a Browser on the stack
// of Browse, which BrowserProc reaches through DWL_USER.
struct Seams {
    std::mutex mutex;
    std::deque<FileDialogAnswer> answers;
    std::vector<FileDialogCall> calls;
    // Replaced by each run of a dialog; 0 after a success or a cancel.
    DWORD lastError = 0;
};

Seams& TheSeams() {
    static Seams* seams = new Seams;
    return *seams;
}

using Text = std::u16string;

struct FilterPair {
    Text name;
    std::vector<Text> patterns;
};

// Reads zero-terminated strings in twos, a name and its patterns, until an empty name. The strings
// "Text" and "*.txt; *.log" give one pair named Text with the patterns *.txt and *.log; spaces
// before a pattern are dropped.
std::vector<FilterPair> ParseFilter(LPCWSTR filter) {
    std::vector<FilterPair> pairs;
    if (!filter) return pairs;
    const WCHAR* p = filter;
    while (*p) {
        FilterPair pair;
        pair.name = p;
        p += pair.name.size() + 1;
        const Text patterns = p;
        p += patterns.size() + 1;
        size_t start = 0;
        while (start <= patterns.size()) {
            // Without a further ';' find returns npos, which min turns into the length. The last
            // pattern is then taken whole, and start moves past the end, which stops the loop.
            const size_t end = std::min(patterns.find(u';', start), patterns.size());
            Text one = patterns.substr(start, end - start);
            while (!one.empty() && one.front() == u' ') one.erase(one.begin());
            if (!one.empty()) pair.patterns.push_back(one);
            start = end + 1;
        }
        pairs.push_back(pair);
        if (patterns.empty() && !*p) break;
    }
    return pairs;
}

// '*' and '?' wildcards, letters compared without regard to case.
bool Matches(const WCHAR* name, const WCHAR* pattern) {
    if (!*pattern) return !*name;
    if (*pattern == u'*') {
        // Tries the rest of the pattern against each tail of the name, the empty one included. For
        // "*.txt" and "a.txt", the tail "a.txt" fails against ".txt" and the next tail, ".txt",
        // matches.
        for (const WCHAR* rest = name;; ++rest) {
            if (Matches(rest, pattern + 1)) return true;
            if (!*rest) return false;
        }
    }
    if (!*name) return false;
    if (*pattern != u'?' && WCharFold(*pattern) != WCharFold(*name)) return false;
    return Matches(name + 1, pattern + 1);
}

// No pair, or a pair without patterns, lets every name through.
bool MatchesAny(const Text& name, const FilterPair* pair) {
    if (!pair || pair->patterns.empty()) return true;
    // "*.*" is taken to mean all files. Matches alone would demand a dot and so hide a name like
    // README.
    for (const Text& pattern : pair->patterns)
        if (pattern == u"*.*" || Matches(name.c_str(), pattern.c_str())) return true;
    return false;
}

bool IsFolder(const Text& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // The error value has all bits set, the directory bit among them, so it must be ruled out
    // first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Not the opposite of IsFolder: for a path that does not exist both are false.
bool IsFile(const Text& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The root already ends in a backslash: "\" and "a" give "\a", while "\Docs" and "a" give
// "\Docs\a".
Text Join(const Text& folder, const Text& name) { return folder == u"\\" ? u"\\" + name : folder + u"\\" + name; }

// "\Docs\a.txt" gives "\Docs". A path directly under the root, the root itself and a text without
// a backslash all give "\".
Text ParentOf(const Text& path) {
    const size_t slash = path.rfind(u'\\');
    if (slash == Text::npos || slash == 0) return u"\\";
    return path.substr(0, slash);
}

// A device path made of plain names: no empty, "." or ".." parts. Empty when there is none.
Text Clean(const Text& path) {
    if (path.empty() || path.front() != u'\\') return {};
    Text out;
    size_t start = 1;
    // Cuts the path at its backslashes and builds it anew, dropping empty parts: "\Docs\\a\"
    // becomes "\Docs\a". Dot parts are refused and not resolved, so the result cannot climb out of
    // the folder it names.
    while (start <= path.size()) {
        const size_t end = std::min(path.find(u'\\', start), path.size());
        const Text part = path.substr(start, end - start);
        if (part == u"." || part == u"..") return {};
        if (!part.empty()) out += u"\\" + part;
        start = end + 1;
    }
    return out.empty() ? Text(u"\\") : out;
}

// The extension a name typed without one gets: that of the filter pair in use when its first
// pattern names one ("*.NVR"), else the default extension; none without a default extension.
Text ExtensionFor(const std::vector<FilterPair>& filters, int filter, LPCWSTR defaultExtension) {
    if (!defaultExtension || !*defaultExtension) return {};
    if (filter >= 0 && filter < static_cast<int>(filters.size()) && !filters[static_cast<size_t>(filter)].patterns.empty()) {
        const Text& first = filters[static_cast<size_t>(filter)].patterns.front();
        // Only a plain extension counts. "*.NVR" gives "NVR", but "*.*" and "*.t?t" have a
        // wildcard after the dot and leave the default extension in force.
        if (first.size() > 2 && first.compare(0, 2, u"*.") == 0 &&
            first.find_first_of(u"*?", 2) == Text::npos)
            return first.substr(2);
    }
    return defaultExtension;
}

// The path a typed or scripted name stands for in `folder`, the extension added.
Text Resolve(const Text& folder, Text name, const Text& extension) {
    while (!name.empty() && name.back() == u' ') name.pop_back();
    // An empty result stands for a refused name; Acceptable turns it into FNERR_INVALIDFILENAME.
    // Slashes and colons are refused because the backslash is the one separator known here and
    // there are no drives.
    if (name.empty() || name.find(u'/') != Text::npos || name.find(u':') != Text::npos) return {};
    // A leading backslash makes the name a path from the device root; any other name, such as
    // "sub\a", starts in the folder shown.
    Text path = Clean(name.front() == u'\\' ? name : Join(folder, name));
    if (path.empty() || path == u"\\") return {};
    // The dot is looked for in the last part only, so a dot in a folder name does not count: with
    // the extension "txt", "\v1.0\notes" becomes "\v1.0\notes.txt".
    const Text leaf = path.substr(path.rfind(u'\\') + 1);
    if (leaf.find(u'.') == Text::npos && !extension.empty()) path += u"." + extension;
    return path;
}

// Tries the caller's initial folder, then the folder of the initial file name, then "\My
// Documents", and takes the first that exists. The root is the last resort and is not checked.
Text StartFolder(const OPENFILENAMEW& dialog) {
    if (dialog.lpstrInitialDir && *dialog.lpstrInitialDir) {
        const Text folder = Clean(dialog.lpstrInitialDir);
        if (!folder.empty() && IsFolder(folder)) return folder;
    }
    if (dialog.lpstrFile && dialog.nMaxFile > 0) {
        const Text initial(dialog.lpstrFile, WStrNLen(dialog.lpstrFile, dialog.nMaxFile));
        // Only a full path says which folder to start in; a bare file name is left for the name
        // field.
        if (!initial.empty() && initial.front() == u'\\') {
            const Text folder = Clean(ParentOf(initial));
            if (!folder.empty() && IsFolder(folder)) return folder;
        }
    }
    if (IsFolder(u"\\My Documents")) return u"\\My Documents";
    return u"\\";
}

// What the call ends with: TRUE and the path in the caller's buffer, or FALSE and an error.
struct Outcome {
    BOOL result = FALSE;
    DWORD error = 0;
    // Deliver sets this even when the caller's buffer is too small, so it counts only together
    // with result.
    Text path;
};

// The checks a chosen path passes before it is returned; false (and the error) when it fails.
bool Acceptable(HWND owner, const OPENFILENAMEW& dialog, bool save, const Text& path, DWORD& error) {
    if (path.empty()) {
        error = FNERR_INVALIDFILENAME;
        return false;
    }
    // The folder must be there for opening and saving alike: the browser only offers folders
    // that exist, and a name typed with a missing folder is no file the caller can write.
    if (!IsFolder(ParentOf(path))) {
        error = FNERR_INVALIDFILENAME;
        return false;
    }
    // An existing folder cannot be the chosen file, whether opening or saving.
    if (IsFolder(path)) {
        error = FNERR_INVALIDFILENAME;
        return false;
    }
    // Without OFN_FILEMUSTEXIST, opening accepts a name that does not exist yet.
    if (!save && (dialog.Flags & OFN_FILEMUSTEXIST) && !IsFile(path)) {
        error = FNERR_INVALIDFILENAME;
        return false;
    }
    if (save && (dialog.Flags & OFN_OVERWRITEPROMPT) && IsFile(path)) {
        const Text question = path.substr(path.rfind(u'\\') + 1) + u" already exists.\nDo you want to replace it?";
        // Answering no leaves the error as it was. The browser then stays open, and a scripted run
        // ends like a cancel. The question is an ordinary MessageBoxW call, so in tests it uses up
        // a scripted message box answer.
        if (MessageBoxW(owner, question.c_str(), dialog.lpstrTitle, MB_YESNO | MB_ICONWARNING) != IDYES) return false;
    }
    return true;
}

Outcome Deliver(OPENFILENAMEW& dialog, const Text& path) {
    Outcome outcome;
    outcome.path = path;
    // The 1 is for the terminating zero: "\Docs\a.txt" has 11 characters and needs a buffer of 12.
    if (!dialog.lpstrFile || path.size() + 1 > dialog.nMaxFile) {
        // The size needed, in characters, in the buffer's first character.
        if (dialog.lpstrFile && dialog.nMaxFile >= 1) dialog.lpstrFile[0] = static_cast<WCHAR>(std::min<size_t>(path.size() + 1, 0xFFFF));
        outcome.error = FNERR_BUFFERTOOSMALL;
        return outcome;
    }
    WStrCopy(dialog.lpstrFile, dialog.nMaxFile, path.c_str());
    const size_t slash = path.rfind(u'\\');
    // Both offsets count characters from the start of the path. In "\Docs\a.txt" the last
    // backslash is at 5 and the dot at 7, which gives 6 for the name and 8 for the extension. A
    // dot before the last backslash belongs to a folder, and the extension offset is then 0.
    dialog.nFileOffset = static_cast<WORD>(slash + 1);
    const size_t dot = path.rfind(u'.');
    dialog.nFileExtension = static_cast<WORD>(dot != Text::npos && dot > slash ? dot + 1 : 0);
    if (dialog.lpstrFileTitle && dialog.nMaxFileTitle > 0)
        WStrCopy(dialog.lpstrFileTitle, dialog.nMaxFileTitle, path.c_str() + slash + 1);
    outcome.result = TRUE;
    return outcome;
}

// ---- The browser -----------------------------------------------------------------------------

enum EntryKind : LPARAM { kParent = 0, kFolder = 1, kFile = 2 };

// The name is the plain one; the brackets around folders exist only in the text of the list.
struct Entry {
    Text name;
    EntryKind kind;
};

// One run of the dialog. It must outlive the window, because the window keeps a bare pointer to
// it.
struct Browser {
    OPENFILENAMEW* dialog = nullptr;
    bool save = false;
    std::vector<FilterPair> filters;
    // Counts from 0, while nFilterIndex in the caller's structure counts from 1.
    int filter = 0;
    Text folder;
    // In the order of the list rows. Each row carries its index into this vector as lParam, so the
    // two must be refilled together, as Fill does.
    std::vector<Entry> entries;
    HWND window = nullptr;
    Outcome outcome;
    platform::wm::ModalState modal;
};

// Null until WM_INITDIALOG has stored the pointer and again after Browse has cleared it;
// BrowserProc ignores messages in both states.
Browser* BrowserOf(HWND window) { return reinterpret_cast<Browser*>(GetWindowLongW(window, DWL_USER)); }

// Reads the folder into entries and then rebuilds the list from them. It has to run after each
// change of folder or filter.
void Fill(Browser& b) {
    b.entries.clear();
    // The root has nothing above it, so it gets no such row.
    if (b.folder != u"\\") b.entries.push_back({u"..", kParent});
    std::vector<Entry> folders;
    std::vector<Entry> files;
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW(Join(b.folder, u"*").c_str(), &found);
    // A folder that cannot be read shows no files, but keeps the row that leads back up.
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const Text name = found.cFileName;
            if (name == u"." || name == u"..") continue;
            // The filter applies to files alone; hiding folders by it would block the way to
            // matching files further down.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) folders.push_back({name, kFolder});
            else if (MatchesAny(name, b.filters.empty() ? nullptr : &b.filters[static_cast<size_t>(b.filter)]))
                files.push_back({name, kFile});
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    auto byName = [](const Entry& x, const Entry& y) { return WStrICmp(x.name.c_str(), y.name.c_str()) < 0; };
    // Sorted apart and then appended, so that folders come before files whatever their names.
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    b.entries.insert(b.entries.end(), folders.begin(), folders.end());
    b.entries.insert(b.entries.end(), files.begin(), files.end());

    HWND list = GetDlgItem(b.window, kFileListId);
    // Drawing is off while the rows are replaced, so the list does not repaint for each one.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    for (size_t i = 0; i < b.entries.size(); ++i) {
        const Text shown = b.entries[i].kind == kFile ? b.entries[i].name : u"[" + b.entries[i].name + u"]";
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = static_cast<int>(i);
        // The text is a local of this loop, which is enough because SendMessageW returns only
        // after the insertion is done.
        item.pszText = const_cast<LPWSTR>(shown.c_str());
        item.lParam = static_cast<LPARAM>(i);
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    SetDlgItemTextW(b.window, kFileFolderId, b.folder.c_str());
}

// The entry may be an element of b.entries, which Fill clears. The new folder is therefore worked
// out first, and the entry is not touched after Fill.
void Open(Browser& b, const Entry& entry) {
    if (entry.kind == kParent) b.folder = ParentOf(b.folder);
    else if (entry.kind == kFolder) b.folder = Join(b.folder, entry.name);
    else return;
    Fill(b);
}

// Handles OK. The name is resolved as a scripted one would be, and then it opens a folder, is
// refused, or ends the dialog.
void TakeName(Browser& b) {
    WCHAR typed[MAX_PATH] = {};
    GetDlgItemTextW(b.window, kFileNameId, typed, MAX_PATH);
    const Text path = Resolve(b.folder, typed, ExtensionFor(b.filters, b.filter, b.dialog->lpstrDefExt));
    // A name that stands for an existing folder moves the browser there instead of ending it, and
    // the field is emptied for the next name.
    if (!path.empty() && IsFolder(path)) {
        b.folder = path;
        SetDlgItemTextW(b.window, kFileNameId, u"");
        Fill(b);
        return;
    }
    DWORD error = 0;
    // A name that cannot be taken leaves the browser open for another.
    if (!Acceptable(b.window, *b.dialog, b.save, path, error)) return;
    b.outcome = Deliver(*b.dialog, path);
    if (!b.outcome.result) {
        platform::wm::EndModal(b.modal, FALSE);   // the caller's buffer is too small: it is told so
        return;
    }
    // Written back only on success and counted from 1, so that the caller can pass the same filter
    // next time.
    b.dialog->nFilterIndex = static_cast<DWORD>(b.filter + 1);
    platform::wm::EndModal(b.modal, TRUE);
}

INT_PTR BrowserProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongW(window, DWL_USER, lParam);
        // Leaves the focus alone; Browse sets it once the controls exist.
        return FALSE;
    }
    Browser* b = BrowserOf(window);
    if (!b) return FALSE;
    switch (message) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: TakeName(*b); return TRUE;
        case IDCANCEL:
            // A fresh outcome, FALSE with error 0, is how a cancel differs from a failure.
            b->outcome = Outcome{};
            platform::wm::EndModal(b->modal, FALSE);
            return TRUE;
        case kFileTypeId:
            if (HIWORD(wParam) == CBN_SELCHANGE) {
                const LRESULT chosen = SendDlgItemMessageW(window, kFileTypeId, CB_GETCURSEL, 0, 0);
                // CB_GETCURSEL gives a negative value when nothing is selected; the filter in use
                // then stays.
                if (chosen >= 0 && chosen < static_cast<LRESULT>(b->filters.size())) b->filter = static_cast<int>(chosen);
                Fill(*b);
            }
            return TRUE;
        default: return FALSE;
        }
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom != static_cast<UINT_PTR>(kFileListId)) return FALSE;
        if (header->code == LVN_ITEMCHANGED) {
            const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
            // Reacts only to the change from unselected to selected. Other state changes, such as
            // losing the selection, must not overwrite a name the user has typed.
            const bool nowSelected = (change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED);
            if (nowSelected && change->lParam >= 0 && change->lParam < static_cast<LPARAM>(b->entries.size())) {
                const Entry& entry = b->entries[static_cast<size_t>(change->lParam)];
                if (entry.kind == kFile) SetDlgItemTextW(window, kFileNameId, entry.name.c_str());
            }
        } else if (header->code == NM_CLICK || header->code == LVN_ITEMACTIVATE) {
            const auto* tap = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
            // A tap beside the rows has no entry behind it, and an index outside the vector must
            // not be used.
            if (tap->lParam < 0 || tap->lParam >= static_cast<LPARAM>(b->entries.size())) return TRUE;
            const Entry entry = b->entries[static_cast<size_t>(tap->lParam)];
            if (entry.kind != kFile) {
                // The list is refilled after the notification has returned to it.
                PostMessageW(window, WM_APP, static_cast<WPARAM>(tap->lParam), 0);
            } else if (header->code == LVN_ITEMACTIVATE) {
                // Activating a file acts like pressing OK. What is taken is the text of the name
                // field, which the selection filled in before. It is posted, so the dialog does
                // not end while the list is still sending its notification.
                PostMessageW(window, WM_COMMAND, IDOK, 0);
            }
        }
        return TRUE;
    }
    case WM_APP:
        // Checked again on arrival: an earlier message may have refilled the list since this one
        // was posted, and the index may now be too large.
        if (wParam < b->entries.size()) Open(*b, b->entries[wParam]);
        return TRUE;
    // When Browse destroys the window itself it clears DWL_USER first, so that case does not come
    // here.
    case WM_DESTROY:
        // Destroyed from outside (its owner went): as a cancel.
        if (!b->modal.ended) {
            b->outcome = Outcome{};
            platform::wm::EndModal(b->modal, FALSE);
        }
        return TRUE;
    default: return FALSE;
    }
}

// Labels that nobody looks up later are given the id -1.
HWND Add(HWND parent, LPCWSTR className, LPCWSTR text, DWORD style, int id, int x, int y, int width, int height) {
    return CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

bool Build(Browser& b) {
    // An empty frameless dialog; the controls are placed in pixels for the screen.
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD) + 4, 0);
    DLGTEMPLATE fixed{};
    fixed.style = WS_POPUP | DS_ABSALIGN;
    fixed.cx = fixed.cy = 100;
    // The zero words after the fixed part mean no menu, the standard dialog class and an empty
    // title, and the zero item count means no controls.
    std::memcpy(words.data(), &fixed, sizeof(fixed));
    b.window = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(words.data()), b.dialog->hwndOwner,
                                          BrowserProc, reinterpret_cast<LPARAM>(&b));
    if (!b.window) return false;
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int top = GetSystemMetrics(SM_CYCAPTION);   // the taskbar stays in view
    const int height = GetSystemMetrics(SM_CYSCREEN) - top;
    MoveWindow(b.window, 0, top, width, height, FALSE);
    const Text title = b.dialog->lpstrTitle ? Text(b.dialog->lpstrTitle) : Text(b.save ? u"Save As" : u"Open");
    SetWindowTextW(b.window, title.c_str());
    const int row = 22;
    Add(b.window, u"STATIC", title.c_str(), SS_LEFT, -1, 4, 2, width - 8, 18);
    Add(b.window, u"STATIC", b.folder.c_str(), SS_LEFT | SS_NOPREFIX, kFileFolderId, 4, 20, width - 8, 18);
    // Leaves three rows below the list for name, type and buttons. With a height of 296 the list
    // ends at 222, and the rows start at 226, 248 and 270.
    const int listBottom = height - 3 * row - 8;
    HWND list = Add(b.window, WC_LISTVIEWW, u"",
                    WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS, kFileListId, 2,
                    40, width - 4, listBottom - 40);
    // There is nothing to browse without the list. Browse answers false by destroying the window
    // and reporting CDERR_INITIALIZATION.
    if (!list) return false;
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    // Leaves room for the vertical scroll bar, so that a long list does not need a horizontal one
    // as well.
    column.cx = width - 4 - 2 - GetSystemMetrics(SM_CXVSCROLL);
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    int y = listBottom + 4;
    Add(b.window, u"STATIC", u"Name:", SS_LEFT, -1, 4, y + 2, 40, row - 4);
    Text initial;
    if (b.dialog->lpstrFile && b.dialog->nMaxFile > 0) {
        initial.assign(b.dialog->lpstrFile, WStrNLen(b.dialog->lpstrFile, b.dialog->nMaxFile));
        // Shows just the file name: "\Docs\a.txt" becomes "a.txt". The folder part has already
        // been used by StartFolder.
        initial = initial.substr(initial.rfind(u'\\') == Text::npos ? 0 : initial.rfind(u'\\') + 1);
    }
    Add(b.window, u"EDIT", initial.c_str(), WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, kFileNameId, 46, y, width - 50, row - 2);
    y += row;
    Add(b.window, u"STATIC", u"Type:", SS_LEFT, -1, 4, y + 2, 40, row - 4);
    // The height of a combo box includes its dropped list, hence five rows although one is seen
    // when closed.
    HWND types = Add(b.window, u"COMBOBOX", u"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, kFileTypeId, 46, y,
                     width - 50, row * 5);
    for (const FilterPair& pair : b.filters) SendMessageW(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pair.name.c_str()));
    SendMessageW(types, CB_SETCURSEL, static_cast<WPARAM>(b.filter), 0);
    y += row;
    Add(b.window, u"BUTTON", u"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, width - 128, y, 60, row - 2);
    Add(b.window, u"BUTTON", u"Cancel", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, width - 64, y, 60, row - 2);
    // Comes last because it writes to the list and the folder label made above. CB_SETCURSEL sends
    // no CBN_SELCHANGE, so nothing else would fill the list at the start.
    Fill(b);
    return true;
}

Outcome Browse(OPENFILENAMEW& dialog, bool save, const std::vector<FilterPair>& filters, int filter, const Text& folder) {
    Browser b;
    b.dialog = &dialog;
    b.save = save;
    b.filters = filters;
    b.filter = filter;
    b.folder = folder;
    if (!Build(b)) {
        // Build can fail after the window exists, so the window has to be removed here.
        if (b.window && IsWindow(b.window)) DestroyWindow(b.window);
        Outcome failed;
        failed.error = CDERR_INITIALIZATION;
        return failed;
    }
    ShowWindow(b.window, SW_SHOW);
    SetFocus(GetDlgItem(b.window, kFileNameId));
    // Called when the window is complete, visible and has its focus, but before the loop, so
    // messages the hook posts are handled by the loop.
    platform::NotifyModalStart(b.window, platform::ModalKind::Dialog);
    platform::wm::ModalOptions options;
    // A child window given as owner is replaced by the first window above it that is not a child,
    // since that is the one the modal loop has to deal with.
    HWND owner = dialog.hwndOwner;
    while (owner && (GetWindowLongW(owner, GWL_STYLE) & WS_CHILD)) owner = GetParent(owner);
    options.owner = owner;
    HWND window = b.window;
    // Gives the dialog its Tab, Enter and Escape keys. The handle is tested each time because a
    // message handled earlier may have destroyed the window.
    options.preTranslate = [window](MSG& message) { return IsWindow(window) && IsDialogMessageW(window, &message); };
    platform::wm::RunModalLoop(b.modal, options, FALSE);
    if (IsWindow(b.window)) {
        // With the pointer cleared, BrowserProc ignores the messages of the destruction, and the
        // outcome stays as the loop left it.
        SetWindowLongW(b.window, DWL_USER, 0);
        DestroyWindow(b.window);
    }
    return b.outcome;
}

BOOL Run(LPOPENFILENAMEW dialog, bool save) {
    Seams& seams = TheSeams();
    if (!dialog) {
        std::lock_guard<std::mutex> lock(seams.mutex);
        seams.lastError = CDERR_INITIALIZATION;
        return FALSE;
    }
    const std::vector<FilterPair> filters = ParseFilter(dialog->lpstrFilter);
    // An index of 0 means the first pair, and so does one past the end: 3 with two pairs gives 2,
    // which is out of range and becomes 0.
    int filter = dialog->nFilterIndex > 0 ? static_cast<int>(dialog->nFilterIndex) - 1 : 0;
    if (filter >= static_cast<int>(filters.size())) filter = 0;
    const Text folder = StartFolder(*dialog);

    FileDialogCall call;
    call.save = save;
    call.owner = dialog->hwndOwner;
    call.title = dialog->lpstrTitle ? dialog->lpstrTitle : u"";
    for (const FilterPair& pair : filters) {
        call.filter.push_back(pair.name);
        // Joined again from the parsed patterns, so tests see "*.txt;*.log" even when the caller
        // had a space after the ';'.
        Text joined;
        for (const Text& pattern : pair.patterns) joined += (joined.empty() ? u"" : u";") + pattern;
        call.filter.push_back(joined);
    }
    call.defaultExtension = dialog->lpstrDefExt ? dialog->lpstrDefExt : u"";
    call.flags = dialog->Flags;
    call.capacity = dialog->nMaxFile;

    bool scripted = false;
    FileDialogAnswer answer;
    {
        // Held just long enough to take the answer. Browse runs without the lock, so the seams can
        // be used while the dialog is open.
        std::lock_guard<std::mutex> lock(seams.mutex);
        if (!seams.answers.empty()) {
            scripted = true;
            answer = seams.answers.front();
            seams.answers.pop_front();
        }
    }
    // An answer that is not confirmed changes nothing here, and the call ends as a cancel: FALSE
    // with error 0.
    Outcome outcome;
    if (!scripted) {
        outcome = Browse(*dialog, save, filters, filter, folder);
    } else if (answer.confirmed) {
        const Text path = Resolve(folder, answer.name, ExtensionFor(filters, filter, dialog->lpstrDefExt));
        if (Acceptable(dialog->hwndOwner, *dialog, save, path, outcome.error)) {
            // Replaces the whole outcome, including its error, so a buffer that is too small is
            // reported as in the browser.
            outcome = Deliver(*dialog, path);
            if (outcome.result) dialog->nFilterIndex = static_cast<DWORD>(filter + 1);
        }
    }
    call.result = outcome.result;
    call.path = outcome.result ? outcome.path : Text();
    std::lock_guard<std::mutex> lock(seams.mutex);
    seams.lastError = outcome.error;
    seams.calls.push_back(call);
    return outcome.result;
}

}  // namespace

void ScriptFileDialogAnswers(const std::vector<FileDialogAnswer>& answers) {
    Seams& seams = TheSeams();
    std::lock_guard<std::mutex> lock(seams.mutex);
    // Takes the place of any answers still waiting.
    seams.answers.assign(answers.begin(), answers.end());
}

// The live list, not a copy; later dialogs and a reset change it.
const std::vector<FileDialogCall>& FileDialogCalls() { return TheSeams().calls; }

void ResetFileDialogSeams() {
    Seams& seams = TheSeams();
    std::lock_guard<std::mutex> lock(seams.mutex);
    seams.answers.clear();
    seams.calls.clear();
    seams.lastError = 0;
}

}  // namespace platform

BOOL GetOpenFileNameW(LPOPENFILENAMEW dialog) { return platform::Run(dialog, false); }

BOOL GetSaveFileNameW(LPOPENFILENAMEW dialog) { return platform::Run(dialog, true); }

// Reports on the latest dialog of the whole process, not of the calling thread. Reading the value
// does not clear it.
DWORD CommDlgExtendedError() {
    auto& seams = platform::TheSeams();
    std::lock_guard<std::mutex> lock(seams.mutex);
    return seams.lastError;
}
