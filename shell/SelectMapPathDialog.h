#pragma once
// The map selection dialog: every map file of the device and its storage cards in a list, the
// header lines of the selected one below it, and a button that takes it. The dialog only gives
// back the chosen path; the main window opens it.

#include <memory>

#include "settings/RegistryKey.h"
#include "shell/ControlWrappers.h"
#include "shell/WindowBase.h"
#include "windows.h"

class MapDatabase;
class MapFileFinder;
struct MapFileEntry;

inline constexpr int kMapSelectDialog = 212;
inline constexpr int kMapSelectList = 1006;
inline constexpr int kMapSelectHeaderLines = 1009;
inline constexpr int kMapSelectTake = 1073;
// The program's own picture of a map file in the list (one 32 x 32 image).
inline constexpr int kBitmapMapFileIcon = 131;

class SelectMapPathDialog : public WindowBase {
public:
    static constexpr size_t kPathChars = 128;

    SelectMapPathDialog();
    ~SelectMapPathDialog() override;

    // Runs the dialog; afterwards ChosenPath() is the map to open, empty for none.
    INT_PTR Show(HWND owner);
    const WCHAR* ChosenPath() const { return m_chosenPath; }

    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnInitDialog();
    void FillList();
    // The header of `entry` (none: nullptr) in the line list; enables the take button only for
    // a map whose header is one and whose path fits.
    void ShowHeader(const MapFileEntry* entry);
    void OnNotify(const NMHDR* header);
    void TakeSelected();

    HWND m_dialog = nullptr;
    WCHAR m_chosenPath[kPathChars] = {};
    RegistryKey m_registry;
    std::unique_ptr<MapFileFinder> m_finder;
    std::unique_ptr<MapDatabase> m_probe;   // reads the headers; opens no map
    ListViewWrapper m_list;
};

// "<directory>\<file name>" of the entry into `path` when it fits with its terminator; else 0
// and `path` empty.
int JoinMapPath(const MapFileEntry& entry, WCHAR* path, size_t capacity);
