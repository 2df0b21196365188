#pragma once
// The editor of one My POI place (name, note, category, approach alert; its position shown),
// and the drop-down list of the user's categories that the editor and the My POI list share:
// the POI tables 40 to 49 the open map enables, by their names.

#include <functional>

#include "shell/ControlWrappers.h"
#include "shell/WindowBase.h"
#include "windows.h"

class MapDatabase;
struct MyPoiEntry;

inline constexpr int kPlaceEditTemplate = 193;

// Hands each user category the map offers to `take` in table order: the enabled POI tables 40
// to 49, only those the map has, and only those with a name.
void ForEachUserCategory(MapDatabase* map, const std::function<void(int table, const WCHAR* name)>& take);

class PoiCategoryCombo : public ComboBoxWrapper {
public:
    static constexpr int kFirstTable = 40;
    static constexpr int kLastTable = 49;

    // A drop-down list in table order of the map's user categories.
    void Init(HWND combo, MapDatabase* map);
    // The table of the selected name, -1 without a selection or for a name the map lacks.
    int GetSelectedCategory();
    // Selects the item of the table's name; nothing is selected for a table the list lacks.
    void SelectCategory(int category);

    MapDatabase* m_map = nullptr;
};

class PoiEditDialog : public WindowBase {
public:
    static constexpr int kTextChars = 62;   // the most a name or a note takes back

    // 1 when the user kept the changes (the place has been changed), 2 when cancelled.
    INT_PTR Show(HWND owner, MapDatabase* map, MyPoiEntry& place);
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnInitDialog();
    void Keep();

    PoiCategoryCombo m_category;
    MapDatabase* m_map = nullptr;
    MyPoiEntry* m_place = nullptr;
};
