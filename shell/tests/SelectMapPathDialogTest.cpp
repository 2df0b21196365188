// The map selection dialog over the install directory and a storage card: the maps in the
// finder's order, the header lines of the selected one, and files that are not maps.

#include "shell/SelectMapPathDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "settings/RegistryAccess.h"
#include "shell/MapFileFinder.h"
#include "shell/CommandIds.h"
#include "shell/tests/ShellScreensSupport.h"
#include "wstr.h"

namespace {

// Reads the header list box as it stands now, so call it after the selection has changed.
// LB_GETTEXT is given no buffer size, so a line must stay below 300 characters.
std::vector<std::string> Lines(HWND dialog) {
    HWND list = GetDlgItem(dialog, kMapSelectHeaderLines);
    std::vector<std::string> lines;
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        WCHAR line[300] = {};
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
        lines.push_back(Utf16ToUtf8(line));
    }
    return lines;
}

// Column 0 holds the bare file name without its directory. Names are cut at 63 characters, as
// cchTextMax counts the terminator.
std::string ItemText(HWND dialog, int item) {
    WCHAR text[64] = {};
    LVITEMW request{};
    request.iSubItem = 0;
    request.pszText = text;
    request.cchTextMax = 64;
    SendDlgItemMessageW(dialog, kMapSelectList, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&request));
    return Utf16ToUtf8(text);
}

// Changes the selection by message, with no tap. The tests read the header lines and the Take
// button straight afterwards, so the dialog has to update both before this call returns.
void Select(HWND dialog, int item) {
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendDlgItemMessageW(dialog, kMapSelectList, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&state));
}

bool TakeEnabled(HWND dialog) { return IsWindowEnabled(GetDlgItem(dialog, kMapSelectTake)) != FALSE; }

// The path is relative to the device root and uses forward slashes, unlike the device paths given
// to WriteMapFile.
void WriteNotAMap(const platform::ScopedDeviceRoot& root, const std::string& relative) {
    testsupport::WriteText(root.HostPath(relative), std::string(4096, 'x'));
}

class SelectMapPathDialogTest : public ::testing::Test {
protected:
    // Runs the dialog; `act` sees it after its initialisation and may end it.
    std::u16string Run(testsupport::ProgramScreens& program, const std::function<void(HWND)>& act) {
        // The hook has to be in place before Show, which returns only once the dialog has ended;
        // `act` therefore runs inside that call. It is cleared afterwards because it refers to
        // `act`, which belongs to this call.
        platform::SetModalStartHook([&](HWND dialog, platform::ModalKind) { act(dialog); });
        SelectMapPathDialog dialog;
        // Show returns 1 both when a map is taken and when Done closes the dialog. Only ChosenPath
        // tells the two apart: it is empty after Done.
        EXPECT_EQ(dialog.Show(program.Window()), 1);
        platform::SetModalStartHook({});
        return dialog.ChosenPath();
    }
};

TEST_F(SelectMapPathDialogTest, MapsInRootOrderWithTheSelectedHeaderAndBadFilesNotTakeable) {
    testsupport::ProgramScreens program(testsupport::kPortrait);
    ASSERT_TRUE(program.Ready());
    mapwriter::MapModel named = testsupport::SmallNamedMap();
    ASSERT_TRUE(mapwriter::WriteMapFile(named, u"\\Storage Card\\Named.Q37"));
    program.Root().MakeFolder("Storage Card/Maps");
    // The same model is written again with only the title changed, so the header lines checked
    // below show which file was read.
    named.header.title = u"第二張";
    ASSERT_TRUE(mapwriter::WriteMapFile(named, u"\\Storage Card\\Maps\\Second.Q37"));
    WriteNotAMap(program.Root(), "Storage Card/Broken.Q37");

    // An ASSERT that fails in here leaves only the lambda, not the test, and the dialog is then
    // not ended by the commands further down.
    const std::u16string chosen = Run(program, [](HWND dialog) {
        HWND list = GetDlgItem(dialog, kMapSelectList);
        ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 4);
        EXPECT_EQ(ItemText(dialog, 0), "Demo.Q37") << "the install directory comes first";
        // Item 0 is selected and shows its path and five header lines.
        EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 0);
        const std::vector<std::string> first = Lines(dialog);
        ASSERT_EQ(first.size(), 6u);
        EXPECT_EQ(first[0], "\\Program Files\\TarvomaQ37\\Demo.Q37");
        EXPECT_TRUE(TakeEnabled(dialog));

        // The order of the card's files among themselves is not checked, so they are looked up by
        // name. Item 0 is Demo.Q37, and an index still at -1 fails the checks that follow.
        int broken = -1, second = -1, namedItem = -1;
        for (int i = 1; i < 4; ++i) {
            const std::string name = ItemText(dialog, i);
            if (name == "Broken.Q37") broken = i;
            if (name == "Second.Q37") second = i;
            if (name == "Named.Q37") namedItem = i;
        }
        ASSERT_GT(broken, 0);
        ASSERT_GT(second, 0);
        ASSERT_GT(namedItem, 0);
        Select(dialog, broken);
        // A file that is not a map still gets its path line, but no header lines after it.
        EXPECT_EQ(Lines(dialog), std::vector<std::string>{"\\Storage Card\\Broken.Q37"});
        EXPECT_FALSE(TakeEnabled(dialog));
        SendMessageW(dialog, WM_COMMAND, kMapSelectTake, 0);   // a disabled button's command does nothing here either
        Select(dialog, second);
        // The path comes first, then the header fields. The empty fifth line shows that a blank
        // field keeps its row, which is why a readable map gives six lines.
        EXPECT_EQ(Lines(dialog), (std::vector<std::string>{"\\Storage Card\\Maps\\Second.Q37", "第二張", "道路", "Quellon",
                                                           "", "2026-12"}));
        EXPECT_TRUE(TakeEnabled(dialog));
        Select(dialog, namedItem);
        SendMessageW(dialog, WM_COMMAND, kMapSelectTake, 0);
    });
    EXPECT_EQ(chosen, u"\\Storage Card\\Named.Q37");
}

TEST_F(SelectMapPathDialogTest, DoneReturnsNoPathAndABadFirstFileStaysDisabled) {
    testsupport::ProgramScreens program(testsupport::kPortrait);
    ASSERT_TRUE(program.Ready());
    EXPECT_EQ(Run(program, [](HWND dialog) { SendMessageW(dialog, WM_COMMAND, IDOK, 0); }), u"")
        << "Done after the first map was selected";

    // A file that is not a map comes first: it is selected, shown and cannot be taken.
    WriteNotAMap(program.Root(), "Program Files/TarvomaQ37/A-not-a-map.Q37");
    // With Demo.Q37 moved to the card, the bad file is the only map name left in the install
    // directory. It is then item 0 whatever the order within a directory.
    std::filesystem::rename(program.Root().HostPath("Program Files/TarvomaQ37/Demo.Q37"),
                            program.Root().HostPath("Storage Card/Demo.Q37"));
    EXPECT_EQ(Run(program, [](HWND dialog) {
                  ASSERT_EQ(ItemText(dialog, 0), "A-not-a-map.Q37");
                  EXPECT_EQ(Lines(dialog).size(), 1u);
                  EXPECT_FALSE(TakeEnabled(dialog));
                  SendMessageW(dialog, WM_COMMAND, kMapSelectTake, 0);
                  EXPECT_TRUE(IsWindow(dialog)) << "nothing is taken";
                  // Take left the dialog open, so Done has to end it before Show can return to
                  // Run.
                  SendMessageW(dialog, WM_COMMAND, IDOK, 0);
              }),
              u"");
}

TEST_F(SelectMapPathDialogTest, TheChosenMapReplacesTheOpenOneOrEndsTheProgram) {
    testsupport::ProgramScreens program(testsupport::kPortrait);
    ASSERT_TRUE(program.Ready());
    // A copy of the generated map can be opened by the program just like the original, so choosing
    // it must succeed.
    std::filesystem::copy_file(program.Root().HostPath("Program Files/TarvomaQ37/Demo.Q37"),
                               program.Root().HostPath("Storage Card/Other.Q37"));
    // Without routing data the map shows its header but does not open for the program.
    ASSERT_TRUE(mapwriter::WriteMapFile(testsupport::SmallNamedMap(), u"\\Storage Card\\Plain.Q37"));
    // Builds a hook that selects the named file and takes it. The list holds three maps here:
    // Demo, Other and Plain. If no name matched, the selection would stay where it was and that
    // map would be taken, which the checks below would show. The name is kept as a pointer, so
    // pass a literal.
    const auto choose = [](const char* name) {
        return [name](HWND dialog, platform::ModalKind) {
            for (int i = 0; i < 3; ++i) {
                if (ItemText(dialog, i) == name) Select(dialog, i);
            }
            SendMessageW(dialog, WM_COMMAND, kMapSelectTake, 0);
        };
    };
    RegistryKey registry;
    platform::SetModalStartHook(choose("Other.Q37"));
    // The program opens its own dialog here, so the hook is set directly and not through Run. The
    // send returns after the dialog has closed and the choice has been handled, so the registry
    // can be read at once.
    SendMessageW(program.Window(), WM_COMMAND, kCmdMapSelection, 0);
    WCHAR stored[128] = {};
    // The size passed is in bytes, not characters.
    ReadRegString(registry, kInitKeyPath, u"MainMapFile", stored, sizeof stored);
    EXPECT_EQ(std::u16string(stored), u"\\Storage Card\\Other.Q37");
    EXPECT_TRUE(program.App().HasMap());

    platform::SetModalStartHook(choose("Plain.Q37"));
    // The answer has to be queued before the command, because the message box comes up while the
    // command is still being handled.
    platform::ScriptMessageBoxAnswers({IDOK});
    SendMessageW(program.Window(), WM_COMMAND, kCmdMapSelection, 0);
    platform::SetModalStartHook({});
    // The window is checked only after pending messages have had time to run, as the program's end
    // may still be under way when the command returns.
    platform::PumpMessagesFor(100);
    EXPECT_FALSE(IsWindow(program.Window())) << "the program ends";
}

// JoinMapPath puts one separator between directory and file name. It returns 1 when the result
// fits the given buffer and 0 when it does not.
TEST(SelectMapPathTest, JoinedPathsFitOrAreRefused) {
    MapFileEntry entry{};
    WStrCopy(entry.directory, 128, u"\\Storage Card");
    WStrCopy(entry.fileName, 32, u"Taipei.Q37");
    WCHAR path[SelectMapPathDialog::kPathChars] = {};
    EXPECT_EQ(JoinMapPath(entry, path, std::size(path)), 1);
    EXPECT_EQ(std::u16string(path), u"\\Storage Card\\Taipei.Q37");
    // A directory of 120 characters and a name of 10 need 131 with the separator and the end.
    for (int i = 0; i < 120; ++i) entry.directory[i] = u'd';
    // The loop has overwritten the old terminator at index 13, so a new one is needed; index 120
    // is still inside the 128 elements.
    entry.directory[120] = 0;
    EXPECT_EQ(JoinMapPath(entry, path, std::size(path)), 0);
    // The buffer still held the path from the first join, so this shows that a refusal empties it
    // and leaves no old or cut path behind.
    EXPECT_EQ(path[0], 0);
    WCHAR roomy[200] = {};
    EXPECT_EQ(JoinMapPath(entry, roomy, std::size(roomy)), 1);
    // The length leaves out the terminator: 120 + 1 + 10 = 131. The same entry that was refused
    // above fits here, so only the buffer size decides.
    EXPECT_EQ(WStrLen(roomy), 131u);
}

}  // namespace
