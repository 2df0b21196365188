// The quick menu and its places sub-menu: the code of every page and slot, the page number, the
// frames that follow the GPS fix and the settings, and the home button.

#include "shell/QuickMenuDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "gps/GpsManager.h"
#include "places/MyPoiStore.h"
#include "settings/RegistryAccess.h"
#include "shell/ResourceLibrary.h"
#include "shell/tests/ShellScreensSupport.h"
#include "wstr.h"

namespace {

// CodeOf is called on the class without a dialog or window, so the mapping from page and control
// id to result code is tested by itself.
TEST(QuickMenuCodesTest, EveryPageAndSlot) {
    // Rows are zero-based pages and columns are slots: expected[1][2] = 22 is the third button of
    // the page shown as 2/3. The codes are not consecutive (22 sits between 8 and 10, and 9 comes
    // last), so they cannot be computed from page and slot.
    const int expected[kQuickPageCount][kQuickSlotsPerPage] = {{3, 4, 5, 6}, {7, 8, 22, 10}, {19, 21, 20, 9}};
    for (int page = 0; page < kQuickPageCount; ++page) {
        for (int slot = 0; slot < kQuickSlotsPerPage; ++slot) {
            SCOPED_TRACE(testing::Message() << "page " << page + 1 << " slot " << slot + 1);
            EXPECT_EQ(QuickMenuDialog::CodeOf(page, kQuickSlotFirst + slot), expected[page][slot]);
        }
        EXPECT_EQ(QuickMenuDialog::CodeOf(page, kQuickClose), kQuickCodeClose);
        EXPECT_EQ(QuickMenuDialog::CodeOf(page, IDOK), kQuickCodeClose);
        EXPECT_EQ(QuickMenuDialog::CodeOf(page, kQuickNextPage), kQuickCodeNextPage);
        // A control that is neither a slot nor the close or next button gives 0, as the sub-menu's
        // home button and the page number's text do here.
        EXPECT_EQ(QuickMenuDialog::CodeOf(page, kQuickSubHome), 0) << "not a slot of the quick menu";
        EXPECT_EQ(QuickMenuDialog::CodeOf(page, kQuickPageNumber), 0);
    }
}

// The sample is value-initialised and the position is fixed, so two samples differ only in their
// status letter.
GpsSample Sample(char status) {
    GpsSample sample{};
    sample.longitude = 121500000;
    sample.latitude = 25000000;
    sample.status = status;
    return sample;
}

// The buffer starts zeroed, so it is a terminated string even if no text is copied; "1/3" needs 4
// of the 16 places.
std::u16string PageText(HWND dialog) {
    WCHAR text[16] = {};
    GetDlgItemTextW(dialog, kQuickPageNumber, text, 16);
    return text;
}

// Each test gets a portrait program of its own; the dialogs are shown over its window and work on
// its places and GPS manager through m_context.
class QuickMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_program.emplace(testsupport::kPortrait);
        ASSERT_TRUE(m_program->Ready());
        // The context borrows these pointers from the program, so it must not be used once
        // m_program is reset.
        m_context.myPoi = &m_program->App().m_myPoi;
        m_context.gps = m_program->App().m_gps.get();
        ASSERT_NE(m_context.gps, nullptr);
    }
    void TearDown() override { m_program.reset(); }

    // Show returns only when the dialog ends, so the test's steps run from the modal start hook.
    // act has to finish with a command that closes the dialog; its code becomes the return value.
    INT_PTR RunQuick(const std::function<void(QuickMenuDialog&, HWND)>& act) {
        QuickMenuDialog dialog;
        platform::SetModalStartHook([&](HWND window, platform::ModalKind) { act(dialog, window); });
        const INT_PTR result = dialog.Show(m_program->Window(), m_context);
        // The hook refers to the local dialog and to act, so it has to be removed before they go
        // out of scope; a later modal window would otherwise call into dead objects.
        platform::SetModalStartHook({});
        return result;
    }
    INT_PTR RunSub(const std::function<void(HWND)>& act) {
        QuickSubMenuDialog dialog;
        platform::SetModalStartHook([&](HWND window, platform::ModalKind) { act(window); });
        const INT_PTR result = dialog.Show(m_program->Window(), m_context);
        platform::SetModalStartHook({});
        return result;
    }

    RegistryKey m_registry;
    PlacesContext m_context{};
    // Optional, so that SetUp can build the program with a screen shape and TearDown can destroy
    // it before the other members go.
    std::optional<testsupport::ProgramScreens> m_program;
};

// Three presses of next go through pages 1, 2 and back to 0; a fourth leads to page 1, where the
// third slot ends the dialog with 22.
TEST_F(QuickMenuTest, PagesWrapAndEachSlotEndsWithItsCode) {
    EXPECT_EQ(RunQuick([](QuickMenuDialog& dialog, HWND window) {
                  EXPECT_EQ(PageText(window), u"1/3");
                  for (const char16_t* text : {u"2/3", u"3/3", u"1/3"}) {
                      SendMessageW(window, WM_COMMAND, kQuickNextPage, 0);
                      EXPECT_EQ(PageText(window), text);
                  }
                  // Page() counts from 0 while the shown text counts from 1.
                  EXPECT_EQ(dialog.Page(), 0);
                  SendMessageW(window, WM_COMMAND, kQuickNextPage, 0);
                  SendMessageW(window, WM_COMMAND, kQuickSlotFirst + 2, 0);
              }),
              22);
    EXPECT_EQ(RunQuick([](QuickMenuDialog&, HWND window) { SendMessageW(window, WM_COMMAND, IDOK, 0); }), 0);
    EXPECT_EQ(RunQuick([](QuickMenuDialog& dialog, HWND window) {
                  EXPECT_EQ(dialog.Page(), 0) << "every showing starts on the first page";
                  SendMessageW(window, WM_COMMAND, kQuickSlotFirst + 1, 0);
              }),
              kQuickCodeSubMenu);
}

// Status 'V' means no fix and 'A' a valid one. The same slot is pressed under both: first it is
// ignored and the close command gives the 0, then it ends the dialog with its own code.
TEST_F(QuickMenuTest, MarkingThePositionNeedsAValidFixReadUnderTheLock) {
    GpsManager& gps = *m_context.gps;
    gps.Publish(Sample('V'));
    EXPECT_EQ(RunQuick([](QuickMenuDialog& dialog, HWND window) {
                  EXPECT_EQ(dialog.SlotFrame(3, false), 2) << "inactive without a fix";
                  SendMessageW(window, WM_COMMAND, kQuickSlotFirst + 3, 0);
                  EXPECT_TRUE(IsWindow(window)) << "the dialog stays open";
                  SendMessageW(window, WM_COMMAND, kQuickClose, 0);
              }),
              0);
    gps.Publish(Sample('A'));
    EXPECT_EQ(PublishedGpsStatus(&gps), 'A');
    // While the writer holds the lock the read gives up: no fix.
    ASSERT_TRUE(gps.LockWrite());
    EXPECT_EQ(PublishedGpsStatus(&gps), 'V');
    // The lock must be released before the next dialog runs, because a held lock reads as 'V' and
    // would leave the slot inactive.
    gps.Unlock();
    // A missing manager reads as no fix too, so callers need no separate null check.
    EXPECT_EQ(PublishedGpsStatus(nullptr), 'V');
    EXPECT_EQ(RunQuick([](QuickMenuDialog& dialog, HWND window) {
                  EXPECT_EQ(dialog.SlotFrame(3, false), 0);
                  EXPECT_EQ(dialog.SlotFrame(3, true), 1);
                  SendMessageW(window, WM_COMMAND, kQuickSlotFirst + 3, 0);
              }),
              kQuickCodeMarkPosition);
}

// Frames come in pairs, the selected one following the unselected one: 0 and 1 are the usual pair,
// 2 and 3 the alternate.
TEST_F(QuickMenuTest, StyleAndSoundButtonsShowTheirAlternateFrames) {
    struct Case {
        DWORD mapViewStyle, playSound;
        int styleFrame, soundFrame;   // not selected
    };
    // The two settings work in opposite directions: a nonzero style, even 7, takes the alternate
    // frame, while for sound it is 0 that does. So {7, 0} gives 2 for both.
    const Case cases[] = {{0, 1, 0, 0}, {1, 1, 2, 0}, {0, 0, 0, 2}, {7, 0, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mapViewStyle << " " << c.playSound);
        // Both values are written before the dialog opens and in each case, so none is carried
        // over from the case before.
        WriteRegDword(m_registry, kInitKeyPath, u"MapViewStyle", c.mapViewStyle);
        WriteRegDword(m_registry, kInitKeyPath, u"PlaySound", c.playSound);
        RunQuick([&](QuickMenuDialog& dialog, HWND window) {
            // Slot indexes run on across the pages: with four slots a page, 5 and 7 are the second
            // and fourth slots of the second page, asked for while the first is showing.
            EXPECT_EQ(dialog.SlotFrame(5, false), c.styleFrame);
            EXPECT_EQ(dialog.SlotFrame(5, true), c.styleFrame + 1);
            EXPECT_EQ(dialog.SlotFrame(7, false), c.soundFrame);
            // A slot without an alternate keeps frame 1 when selected, whatever the two settings
            // hold.
            EXPECT_EQ(dialog.SlotFrame(0, true), 1);
            SendMessageW(window, WM_COMMAND, IDOK, 0);
        });
    }
}

// The part without a home place has to come first, since the entry appended later stays in the
// store until the test ends.
TEST_F(QuickMenuTest, SubMenuCodesAndTheHomeButton) {
    const struct {
        int control;
        INT_PTR code;
    } buttons[] = {{1216, 15}, {1217, 14}, {1218, 17}, {1219, 16}, {kQuickClose, 0}, {IDOK, 0}};
    for (const auto& button : buttons) {
        SCOPED_TRACE(button.control);
        EXPECT_EQ(RunSub([&](HWND window) { SendMessageW(window, WM_COMMAND, static_cast<WPARAM>(button.control), 0); }),
                  button.code);
    }
    // No home place: the home button shows its inactive grey frame and does nothing.
    ASSERT_EQ(m_context.myPoi->FindHome(), nullptr);
    EXPECT_EQ(RunSub([](HWND window) {
                  // Paints the window now, so that the pixel read below shows the finished button.
                  UpdateWindow(window);
                  RECT home{};
                  GetWindowRect(GetDlgItem(window, kQuickSubHome), &home);
                  const COLORREF face = platform::ScreenPixel(home.left + 8, home.top + 40);
                  // Equal red, green and blue make a grey; a coloured picture at this point would
                  // fail the check.
                  EXPECT_TRUE(GetRValue(face) == GetGValue(face) && GetGValue(face) == GetBValue(face))
                      << "the library's inactive home picture, not the program's bitmap of the same number";
                  SendMessageW(window, WM_COMMAND, kQuickSubHome, 0);
                  EXPECT_TRUE(IsWindow(window));
                  SendMessageW(window, WM_COMMAND, IDOK, 0);
              }),
              0);
    MyPoiEntry home{};
    home.x = 121500000;
    home.y = 25000000;
    WStrCopy(home.name, std::size(home.name), u"家");
    home.home = 1;
    ASSERT_EQ(m_context.myPoi->Append(&home), 1);
    m_context.myPoi->Load();
    ASSERT_NE(m_context.myPoi->FindHome(), nullptr);
    // The button that was ignored above now ends the sub-menu with its own code.
    EXPECT_EQ(RunSub([](HWND window) { SendMessageW(window, WM_COMMAND, kQuickSubHome, 0); }), 13);
}

}  // namespace
