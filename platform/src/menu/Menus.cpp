// Menu objects: menus loaded from templates or built by calls, their items' check and enable
// states, and the look-ups by command and by position.

#include "menu/Menus.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "res/ResourceData.h"
#include "winres.h"

namespace platform::menu {

namespace {

// Keeps menus in one process-wide table and hands out numeric handles for them. Exported calls
// take the table's lock, then work through the Locked helpers, which assume it is held. ItemLocked
// is the shared look-up: it turns a command or a position into a pointer to the item and reports
// which menu owns it. That pointer leads into the owner's vector, so it is good only until that
// vector changes and only under the lock. Submenus are separate table entries that a parent item
// refers to by handle, so removing an item and destroying its submenu are separate steps.
struct Menu {
    std::vector<MenuItem> items;
};

struct MenuTable {
    // Guards the map, the handle counter and the items of every menu.
    std::recursive_mutex mutex;
    // Map nodes keep their address when other menus are added or erased, so a Menu pointer stays
    // good until its own entry is erased.
    std::map<HMENU, Menu> menus;
    // Handles are counter values, not addresses; a destroyed menu's value is not handed out again
    // by counting up.
    ULONG_PTR next = 0x60000;
};

MenuTable& Table() {
    // Allocated once and not deleted, so menu calls made while static objects are being destroyed
    // still find the table.
    static MenuTable* table = new MenuTable;
    return *table;
}

Menu* FindLocked(MenuTable& t, HMENU menu) {
    auto it = t.menus.find(menu);
    return it == t.menus.end() ? nullptr : &it->second;
}

// The first handle is 0x60000, the next 0x60004. The new menu is empty and no item refers to it
// yet.
HMENU NewMenuLocked(MenuTable& t) {
    HMENU handle = reinterpret_cast<HMENU>(t.next);
    t.next += 4;
    t.menus[handle] = Menu{};
    return handle;
}

void DestroyLocked(MenuTable& t, HMENU menu) {
    Menu* m = FindLocked(t, menu);
    if (m == nullptr) return;
    // The submenu handles are copied out first, because erasing the menu frees the items that hold
    // them.
    std::vector<HMENU> submenus;
    for (const MenuItem& item : m->items)
        if (item.submenu != nullptr) submenus.push_back(item.submenu);
    // Erasing before the recursion also ends a cycle: a menu met a second time is no longer found
    // and the call returns.
    t.menus.erase(menu);
    for (HMENU submenu : submenus) DestroyLocked(t, submenu);
}

// The item `item` names (a command, searched in submenus too, or a position) and its menu.
MenuItem* ItemLocked(MenuTable& t, HMENU menu, UINT item, UINT flags, HMENU* owner = nullptr, int depth = 0) {
    Menu* m = FindLocked(t, menu);
    // The depth limit stops the search if menus contain each other in a loop.
    if (m == nullptr || depth > 16) return nullptr;
    // A position counts in this menu alone; submenus are not entered.
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size()) return nullptr;
        if (owner) *owner = menu;
        return &m->items[item];
    }
    // Items of this menu win over those in submenus with the same command. Separators and popup
    // items are passed over, as their id is not a command.
    for (MenuItem& candidate : m->items) {
        if (!(candidate.flags & MF_POPUP) && !(candidate.flags & MF_SEPARATOR) && candidate.id == item) {
            if (owner) *owner = menu;
            return &candidate;
        }
    }
    // Only now are the submenus searched, depth first in item order. The owner is written by the
    // level that finds the item, so it stays untouched on failure.
    for (MenuItem& candidate : m->items) {
        if (candidate.submenu == nullptr) continue;
        if (MenuItem* found = ItemLocked(t, candidate.submenu, item, flags, owner, depth + 1)) return found;
    }
    return nullptr;
}

// Builds the menu and, by recursion, its submenus, and returns the handle of the outermost one.
// Depth starts at 0 and matches the limit in ItemLocked, so every level built here can also be
// searched.
HMENU BuildLocked(MenuTable& t, const std::vector<platform::res::MenuItemData>& items, int depth) {
    HMENU menu = NewMenuLocked(t);
    for (const auto& data : items) {
        MenuItem item;
        item.id = data.id;
        item.text = data.text;
        if (data.separator) item.flags |= MF_SEPARATOR;
        if (data.checked) item.flags |= MF_CHECKED;
        if (data.grayed) item.flags |= MF_GRAYED;
        if (data.menuBreak) item.flags |= MF_MENUBREAK;
        // At depth 16 a popup entry becomes a plain item without a submenu, which bounds the
        // recursion.
        if (data.popup && depth < 16) {
            item.flags |= MF_POPUP;
            item.submenu = BuildLocked(t, data.children, depth + 1);
        }
        // Added after the children are built, so the item already carries its submenu handle.
        FindLocked(t, menu)->items.push_back(std::move(item));
    }
    return menu;
}

MenuItem MakeItem(UINT flags, UINT_PTR newItem, LPCWSTR text) {
    MenuItem item;
    // Only bits that describe the item are stored; look-up bits such as MF_BYPOSITION are dropped.
    item.flags = flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_SEPARATOR | MF_POPUP | MF_MENUBREAK | MF_MENUBARBREAK);
    // newItem has two meanings: a submenu handle with MF_POPUP, otherwise a command. For a popup
    // the id stays 0.
    if (flags & MF_POPUP) {
        item.submenu = reinterpret_cast<HMENU>(newItem);
    } else {
        item.id = static_cast<UINT>(newItem);
    }
    // A small integer passed in place of a pointer must not be read as text; such items, like
    // separators, keep an empty text.
    if (!(flags & MF_SEPARATOR) && text != nullptr && !IS_INTRESOURCE(text)) item.text = text;
    return item;
}

BOOL Remove(HMENU menu, UINT position, UINT flags, bool destroySubmenu) {
    auto& t = Table();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    // A command may be found in a submenu, so the erase has to work on the owner, not on the menu
    // passed in.
    HMENU owner = nullptr;
    MenuItem* item = ItemLocked(t, menu, position, flags, &owner);
    if (item == nullptr) return FALSE;
    // Read before the erase, which leaves the item pointer invalid.
    HMENU submenu = item->submenu;
    Menu* m = FindLocked(t, owner);
    // The item's distance from the start of the vector is its index.
    m->items.erase(m->items.begin() + (item - m->items.data()));
    // Without destroySubmenu the submenu stays in the table and its handle can still be used.
    if (destroySubmenu && submenu != nullptr) DestroyLocked(t, submenu);
    return TRUE;
}

}  // namespace

bool MenuItems(HMENU menu, std::vector<MenuItem>& items) {
    auto& t = Table();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    Menu* m = FindLocked(t, menu);
    if (m == nullptr) return false;
    // Copies the items but not the submenus, which remain shared through their handles. The caller
    // can use the copy without the lock, and later changes to the menu do not show in it.
    items = m->items;
    return true;
}

}  // namespace platform::menu

using namespace platform::menu;

HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name) {
    platform::res::MenuTemplateData data;
    // The template is found and parsed before the menu lock is taken; a missing resource and a
    // failed parse give the same error.
    if (!platform::res::ParseMenuTemplate(platform::res::FindModuleResource(instance, name, RT_MENU), data)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    auto& t = Table();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    return BuildLocked(t, data.items, 0);
}

HMENU CreateMenu() {
    auto& t = Table();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    return NewMenuLocked(t);
}

// Bars and popups are the same object here; how a menu is shown depends on its user.
HMENU CreatePopupMenu() { return CreateMenu(); }

BOOL DestroyMenu(HMENU menu) {
    auto& t = Table();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    if (FindLocked(t, menu) == nullptr) return FALSE;
    DestroyLocked(t, menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    auto& t = Table();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    return FindLocked(t, menu) != nullptr ? TRUE : FALSE;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR newItem, LPCWSTR text) {
    // The largest UINT lies past any real item count, so InsertMenuW limits it to the end.
    return InsertMenuW(menu, static_cast<UINT>(-1), flags | MF_BYPOSITION, newItem, text);
}

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR newItem, LPCWSTR text) {
    auto& t = Table();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    Menu* m = FindLocked(t, menu);
    if (m == nullptr) return FALSE;
    // A popup item is accepted only if its submenu is a live menu at this moment.
    if ((flags & MF_POPUP) && FindLocked(t, reinterpret_cast<HMENU>(newItem)) == nullptr) return FALSE;
    MenuItem item = MakeItem(flags, newItem, text);
    if (flags & MF_BYPOSITION) {
        // Positions past the end append: position 7 in a menu of 3 items becomes 3.
        const size_t at = position >= m->items.size() ? m->items.size() : position;
        m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
        return TRUE;
    }
    // Before the item with that command; at the end when there is none.
    HMENU owner = nullptr;
    MenuItem* before = ItemLocked(t, menu, position, MF_BYCOMMAND, &owner);
    if (before == nullptr) {
        m->items.push_back(std::move(item));
        return TRUE;
    }
    // The item with that command may sit in a submenu; the new one then goes into that submenu,
    // just before it.
    Menu* target = FindLocked(t, owner);
    target->items.insert(target->items.begin() + (before - target->items.data()), std::move(item));
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return Remove(menu, position, flags, true); }

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return Remove(menu, position, flags, false); }

HMENU GetSubMenu(HMENU menu, int position) {
    auto& t = Table();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    if (position < 0) return nullptr;
    MenuItem* item = ItemLocked(t, menu, static_cast<UINT>(position), MF_BYPOSITION);
    return item != nullptr ? item->submenu : nullptr;
}

int GetMenuItemCount(HMENU menu) {
    auto& t = Table();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    Menu* m = FindLocked(t, menu);
    return m != nullptr ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    auto& t = Table();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    MenuItem* item = position >= 0 ? ItemLocked(t, menu, static_cast<UINT>(position), MF_BYPOSITION) : nullptr;
    // An item that opens a submenu has no command, so it answers the same as a missing one.
    if (item == nullptr || item->submenu != nullptr) return static_cast<UINT>(-1);
    return item->id;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
    auto& t = Table();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    // The check argument carries both the way to look up the item and its new state.
    MenuItem* found = ItemLocked(t, menu, item, check);
    if (found == nullptr) return static_cast<DWORD>(-1);
    // The caller gets the old state: 0 for unchecked, MF_CHECKED for checked, or -1 when there is
    // no such item.
    const DWORD previous = found->flags & MF_CHECKED;
    found->flags = (found->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return previous;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
    auto& t = Table();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    MenuItem* found = ItemLocked(t, menu, item, enable);
    if (found == nullptr) return -1;
    const UINT previous = found->flags & (MF_GRAYED | MF_DISABLED);
    // Both bits are replaced together, so passing neither enables the item.
    found->flags = (found->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(previous);
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
    auto& t = Table();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    HMENU owner = nullptr;
    // The item to be checked decides which menu is changed; the range is then applied to that menu
    // alone.
    if (ItemLocked(t, menu, check, flags, &owner) == nullptr) return FALSE;
    Menu* m = FindLocked(t, owner);
    for (size_t i = 0; i < m->items.size(); ++i) {
        MenuItem& item = m->items[i];
        const UINT key = (flags & MF_BYPOSITION) ? static_cast<UINT>(i) : item.id;
        // Separators and popup items keep their state even inside the range.
        if ((item.flags & (MF_SEPARATOR | MF_POPUP)) || key < first || key > last) continue;
        // With first 10, last 12 and check 11, item 11 gets the mark while 10 and 12 lose it. If
        // check lies outside the range, the range is only cleared.
        item.flags = key == check ? (item.flags | MF_CHECKED) : (item.flags & ~MF_CHECKED);
    }
    return TRUE;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    auto& t = Table();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    MenuItem* found = ItemLocked(t, menu, item, flags);
    // Zero is a valid answer, a plain enabled and unchecked item, so callers must compare with -1
    // for a missing one.
    return found != nullptr ? found->flags : static_cast<UINT>(-1);
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR text, int capacity, UINT flags) {
    auto& t = Table();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    MenuItem* found = ItemLocked(t, menu, item, flags);
    if (found == nullptr) return 0;
    // Without a usable buffer the answer is the full length, not counting the terminator.
    if (text == nullptr || capacity <= 0) return static_cast<int>(found->text.size());
    // One place is kept for the terminator: a text of 8 units with capacity 5 gives 4 units and
    // returns 4.
    const size_t count = std::min(found->text.size(), static_cast<size_t>(capacity - 1));
    found->text.copy(text, count);
    text[count] = 0;
    return static_cast<int>(count);
}
