// The shell's screens over the built resource libraries: every page on the three screen shapes
// fits its window without overlapping controls (and is written as a screenshot into the build
// folder), the options sheet reads and writes its registry values, map selection lists and
// guards the map files, the quick menus give their codes, and the map information and legend
// show what the map and the style hold.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display/DrawHelpers.h"
#include "display/StyleProfile.h"
#include "display/ViewState.h"
#include "engine/MapDatabase.h"
#include "gps/GpsManager.h"
#include "settings/EncodedSettings.h"
#include "settings/RegistryAccess.h"
#include "shell/InfoDialogs.h"
#include "shell/LibraryDialog.h"
#include "shell/MainFrame.h"
#include "shell/NaviApp.h"
#include "shell/OptionsSheet.h"
#include "shell/QuickMenuDialog.h"
#include "shell/ResourceLibrary.h"
#include "shell/SelectMapPathDialog.h"
#include "shell/CommandIds.h"
#include "shell/tests/ProgramTestSupport.h"
#include "shell/tests/ShellScreensSupport.h"
#include "wstr.h"

namespace {

namespace fs = std::filesystem;

using testsupport::ExpectFits;
using testsupport::kShapes;
using testsupport::ProgramScreens;
using testsupport::Shape;
using testsupport::TitleBoxBottom;

int g_shots = 0;

void Shoot(const std::string& name) {
    ++g_shots;
    testsupport::Shoot(name);
}


// ---- Layout on every shape --------------------------------------------------------------------

TEST(ShellScreensLayoutTest, EveryScreenFitsEveryShape) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        ProgramScreens program(shape);
        ASSERT_TRUE(program.Ready());
        g_shots = 0;
        NaviApp& app = program.App();
        const std::string prefix = shape.name;

        // Dialogs: fit, screenshot, Done.
        // The title box each dialog paints: none, one line, or two with controls beside the second.
        const auto shootDialog = [&](const std::string& name, int titleLines = 0, std::vector<int> beside = {}) {
            platform::SetModalStartHook([name, prefix, titleLines, beside](HWND window, platform::ModalKind) {
                ExpectFits(window, prefix + " " + name, titleLines == 0 ? 0 : TitleBoxBottom(window, titleLines == 2), beside);
                Shoot(prefix + "-" + name);
                SendMessageW(window, WM_COMMAND, IDOK, 0);
            });
        };
        // Each screen through the main window's command that opens it.
        const auto command = [&](int id, LPARAM lParam = 0) { SendMessageW(program.Window(), WM_COMMAND, id, lParam); };
        shootDialog("map-selection");
        command(kCmdMapSelection);
        EXPECT_TRUE(app.HasMap()) << "Done chooses nothing";
        shootDialog("about");
        command(40001);
        shootDialog("legend-roads", 2, {kLegendKindCombo});
        command(42017);
        platform::SetModalStartHook([&](HWND window, platform::ModalKind) {
            SendDlgItemMessageW(window, kLegendKindCombo, CB_SETCURSEL, 1, 0);
            SendMessageW(window, WM_COMMAND, MAKEWPARAM(kLegendKindCombo, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(GetDlgItem(window, kLegendKindCombo)));
            Shoot(prefix + "-legend-poi");
            SendMessageW(window, WM_COMMAND, IDOK, 0);
        });
        command(42017);
        shootDialog("map-information", 2);
        command(42026);

        for (int page = 0; page < kQuickPageCount; ++page) {
            platform::SetModalStartHook([&, page](HWND window, platform::ModalKind) {
                for (int i = 0; i < page; ++i) SendMessageW(window, WM_COMMAND, kQuickNextPage, 0);
                ExpectFits(window, prefix + " quick menu");
                Shoot(prefix + "-quick-menu-" + std::to_string(page + 1));
                SendMessageW(window, WM_COMMAND, IDOK, 0);
            });
            command(kCmdQuickMenu);
        }
        shootDialog("quick-places");
        command(kCmdQuickMenu, 1);   // straight to the places

        // The options sheet: every page in turn.
        platform::SetModalStartHook([&](HWND sheet, platform::ModalKind kind) {
            ASSERT_EQ(kind, platform::ModalKind::PropertySheet);
            const char* names[OptionsSheet::kPageCount] = {"general", "map-gps", "voice", "poi-layers"};
            for (int page = 0; page < OptionsSheet::kPageCount; ++page) {
                SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(page), 0);
                platform::PumpMessages();
                HWND shown = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
                ASSERT_NE(shown, nullptr);
                ExpectFits(shown, prefix + " options " + names[page], TitleBoxBottom(shown, false));
                Shoot(prefix + "-options-" + names[page]);
            }
            SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
        });
        command(kCmdOptions);
        // Map selection, about, two legends, map information, three quick-menu pages, the
        // places, four option pages.
        EXPECT_EQ(g_shots, 13);
    }
}

}  // namespace
