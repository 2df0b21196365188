// The window classes built into the layer. Each is an ordinary window class with its own
// procedure, found by name without regard to letter case (resource compilers upper-case class
// names), so CreateWindowExW and the dialog manager create any of them without registration.
// Further built-in classes (the common controls) are added as lines of the table.

#include <array>

#include "commctrl/CommonControls.h"
#include "controls/Controls.h"
#include "dlg/DialogManager.h"
#include "menu/Menus.h"
#include "shellapi/ShellBar.h"
#include "wm/WmState.h"
#include "wstr.h"

namespace platform::controls {

namespace {

struct BuiltInClass {
    const WCHAR* name;
    WNDPROC procedure;
    int extraBytes;
    int backgroundColor;   // COLOR_x, or -1 for none
};

constexpr BuiltInClass kBuiltInClasses[] = {
    {u"BUTTON", ButtonProc, kControlExtraBytes, -1},
    {u"STATIC", StaticProc, kControlExtraBytes, -1},
    {u"EDIT", EditProc, kControlExtraBytes, -1},
    {u"LISTBOX", ListBoxProc, kControlExtraBytes, -1},
    {u"COMBOBOX", ComboBoxProc, kControlExtraBytes, -1},
    {u"ComboLBox", ComboListProc, kControlExtraBytes, -1},
    {u"Dialog", platform::dlg::DialogClassProc, DLGWINDOWEXTRA, COLOR_WINDOW},
    {u"MenuPopup", platform::menu::MenuPopupProc, kControlExtraBytes, COLOR_MENU},
    {u"menu_worker", platform::shell::MenuBarProc, kControlExtraBytes, COLOR_BTNFACE},
    {u"ToolbarWindow32", platform::shell::ToolbarProc, kControlExtraBytes, COLOR_BTNFACE},
    {u"SysListView32", platform::commctrl::ListViewProc, kControlExtraBytes, -1},
    {u"SysTabControl32", platform::commctrl::TabControlProc, kControlExtraBytes, -1},
    {u"msctls_updown32", platform::commctrl::UpDownProc, kControlExtraBytes, -1},
};

struct ClassDescriptions {
    std::array<WNDCLASSW, std::size(kBuiltInClasses)> classes{};
    ClassDescriptions() {
        for (size_t i = 0; i < classes.size(); ++i) {
            WNDCLASSW& c = classes[i];
            c.style = CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS;
            c.lpfnWndProc = kBuiltInClasses[i].procedure;
            c.cbWndExtra = kBuiltInClasses[i].extraBytes;
            c.hbrBackground = kBuiltInClasses[i].backgroundColor >= 0
                                  ? reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(kBuiltInClasses[i].backgroundColor + 1))
                                  : nullptr;
            c.lpszClassName = kBuiltInClasses[i].name;
        }
    }
};

}  // namespace

}  // namespace platform::controls

namespace platform::wm {

const WNDCLASSW* FindBuiltInClass(const std::u16string& foldedName) {
    static const platform::controls::ClassDescriptions descriptions;
    for (const WNDCLASSW& c : descriptions.classes) {
        if (WStrICmp(c.lpszClassName, foldedName.c_str()) == 0) return &c;
    }
    return nullptr;
}

}  // namespace platform::wm
