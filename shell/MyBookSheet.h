#pragma once
// The MyBook list: the places of the MyBook, another MyBook chosen, and for the chosen place its
// detail sheet, the map centred on it, the place kept in My POI or made a route point. The
// detail sheet "MyBook" shows one place on two pages: its texts, and its picture.

#include "places/PlacesContext.h"
#include "shell/ControlWrappers.h"
#include "shell/WindowBase.h"
#include "windows.h"

class MyBookFile;
struct MyBookEntry;
struct MyBookDetail;

// Controls and commands of the list and of the text page.
inline constexpr int kMyBookPlaces = 1006;
inline constexpr int kMyBookOpenFile = 1102;
inline constexpr int kMyBookAddToMyPoi = 1107;
inline constexpr int kMyBookDetails = 1104;
inline constexpr int kMyBookShowOnMap = 1000;
inline constexpr int kMyBookPageAddToMyPoi = 1108;
inline constexpr int kMyBookText = 1010;
// The place menu's items.
inline constexpr UINT kMyBookMenuShow = 42009;
inline constexpr UINT kMyBookMenuAddToMyPoi = 42008;
inline constexpr UINT kMyBookMenuSetStart = 42016;
inline constexpr UINT kMyBookMenuSetDestination = 42007;

// What the list's Done and show-on-map give back.
inline constexpr INT_PTR kMyBookClosed = 2;
inline constexpr INT_PTR kMyBookShowPoint = 1;

// The context's mode byte (its selector) is 1 while the detail sheet is shown from the list:
// the text page's show-on-map then goes back through the list.
class MyBookListDialog : public WindowBase {
public:
    MyBookListDialog(MyBookFile& book, PlacesContext& context) : m_book(book), m_context(context) {}
    ~MyBookListDialog() override;

    // Modal over `owner`: kMyBookClosed, kMyBookShowPoint (the point posted to the owner), or -1
    // without the template.
    INT_PTR Show(HWND owner);
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    // The rows again from the MyBook, in file order, the first one selected.
    void Fill();
    // The selected row's place, or none.
    const MyBookEntry* SelectedEntry();
    // The open-file dialog for a MyBook: true with the chosen path.
    bool ChooseMyBookFile(WCHAR (&path)[256]);

private:
    void OnInit();
    void OnCommand(int id);
    LRESULT OnNotify(NMHDR* header);
    void OnPaint();
    void DrawButton(const DRAWITEMSTRUCT& item);
    void OpenOtherBook();
    void ShowDetails(const MyBookEntry& entry);
    void ShowContextMenu(POINT at);
    // A stylus down and up, so that a tap and hold still waiting ends first.
    void EndPendingTap();

    MyBookFile& m_book;
    PlacesContext& m_context;
    ListViewWrapper m_list;
    HBITMAP m_buttons = nullptr;
};

// The detail sheet of one place over `owner`; 0. The detail is the caller's, read before and
// freed after.
int ShowMyBookDetailSheet(HWND owner, const MyBookEntry& entry, MyBookDetail& detail, PlacesContext& context);

