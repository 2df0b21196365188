#pragma once
// The quick menus: full-screen pages of large picture buttons that the driver reaches with a
// finger. The quick menu has three pages of four buttons, a close button and a next-page button;
// its places button opens the sub-menu of five buttons. Each only returns a command code, which
// the application object carries out.

#include <array>

#include "display/GdiObjects.h"
#include "places/PlacesContext.h"
#include "settings/RegistryKey.h"
#include "shell/WindowBase.h"
#include "windows.h"

inline constexpr int kQuickMenuTemplate = 126;
inline constexpr int kQuickSubMenuTemplate = 254;
// Buttons: the slots of a page (the sub-menu's five places), close, next page, page number.
inline constexpr int kQuickSlotFirst = 1216;
inline constexpr int kQuickSubHome = 1220;
inline constexpr int kQuickClose = 1222;
inline constexpr int kQuickNextPage = 1223;
inline constexpr int kQuickPageNumber = 1224;

// Pictures of the resource library: strips of equal frames (0 normal, 1 pressed, 2 inactive or
// alternate, 3 alternate pressed).
inline constexpr int kQuickCloseBitmap = 141;
inline constexpr int kQuickNextBitmap = 142;
inline constexpr int kQuickHomeBitmap = 143;
inline constexpr int kQuickSubCloseBitmap = 144;
inline constexpr int kQuickButtonBitmapFirst = 160;   // + 4 x page + slot
inline constexpr int kQuickSubButtonBitmapFirst = 174;

inline constexpr int kQuickPageCount = 3;
inline constexpr int kQuickSlotsPerPage = 4;

// The codes of the quick menu's buttons by page and slot.
inline constexpr BYTE kQuickCodes[kQuickPageCount][kQuickSlotsPerPage] = {
    {3, 4, 5, 6},
    {7, 8, 22, 10},
    {19, 21, 20, 9},
};
inline constexpr BYTE kQuickCodeClose = 1;
inline constexpr BYTE kQuickCodeNextPage = 2;
inline constexpr BYTE kQuickCodeSubMenu = 4;
inline constexpr BYTE kQuickCodeMarkPosition = 6;

// The status character of the published GPS sample, read under the read lock; 'V' when there is
// no manager or the lock is not had in time.
char PublishedGpsStatus(GpsManager* gps);

// What both menus share: full screen on white, pictures loaded with the window and freed with
// it, owner-drawn buttons, and a code for each command.
class PictureMenuDialog : public WindowBase {
public:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    virtual void LoadPictures() = 0;
    virtual void FreePictures() = 0;
    virtual void Draw(const DRAWITEMSTRUCT& item) = 0;
    virtual void OnCommand(int control) = 0;
    virtual void OnShown() {}

    HWND m_dialog = nullptr;
};

class QuickMenuDialog : public PictureMenuDialog {
public:
    // Runs the quick menu from its first page; the code that ended it, 0 when closed.
    INT_PTR Show(HWND parent, const PlacesContext& context);

    // The code of a control of page `page`; 0 for controls that do nothing.
    static BYTE CodeOf(int page, int control);
    // The frame a slot button shows at position n = 4 x page + slot.
    int SlotFrame(int position, bool selected);
    BYTE Page() const { return m_page; }

private:
    void LoadPictures() override;
    void FreePictures() override;
    void Draw(const DRAWITEMSTRUCT& item) override;
    void OnCommand(int control) override { Act(CodeOf(m_page, control)); }
    void OnShown() override { ShowPage(); }
    void ShowPage();
    void Act(BYTE code);

    BYTE m_page = 0;
    RegistryKey m_registry;
    PlacesContext m_context{};
    OwnedBitmap m_next;
    OwnedBitmap m_close;
    std::array<OwnedBitmap, kQuickPageCount * kQuickSlotsPerPage> m_buttons;
};

class QuickSubMenuDialog : public PictureMenuDialog {
public:
    // Runs the sub-menu; the code that ended it, 0 when closed.
    INT_PTR Show(HWND parent, const PlacesContext& context);

private:
    void LoadPictures() override;
    void FreePictures() override;
    void Draw(const DRAWITEMSTRUCT& item) override;
    void OnCommand(int control) override;
    bool HasHome() const;

    PlacesContext m_context{};
    OwnedBitmap m_close;
    std::array<OwnedBitmap, 4> m_buttons;
    OwnedBitmap m_home;
};

// Blits frame `frame` of a strip whose frames are `frameWidth` wide to the item's top-left corner.
void DrawPictureFrame(const DRAWITEMSTRUCT& item, HBITMAP strip, int frameWidth, int frame);
// The width and height of a bitmap; 0 x 0 for none.
SIZE BitmapSize(HBITMAP bitmap);
