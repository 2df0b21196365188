#pragma once
// Dialog tests: the window manager fixture with the compiled test templates as the program's
// resources, clean dialog and shell seams, and a dialog procedure that records and can answer.

#include <fstream>
#include <iterator>

#include "PlatformDialogs.h"
#include "WmTestSupport.h"
#include "windows.h"

class DialogTest : public WmTest {
protected:
    using DialogHandler = std::function<bool(HWND, UINT, WPARAM, LPARAM, INT_PTR& result)>;

    static inline std::vector<Received> s_dialogLog;
    static inline DialogHandler s_dialogHandler;
    static inline std::vector<BYTE> s_resources;

    static INT_PTR RecordingDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        s_dialogLog.push_back(Received{window, message, wParam, lParam});
        INT_PTR result = 0;
        if (s_dialogHandler && s_dialogHandler(window, message, wParam, lParam, result)) return result;
        return message == WM_INITDIALOG ? TRUE : FALSE;
    }

    void SetUp() override {
        WmTest::SetUp();
        if (s_resources.empty()) {
            std::ifstream in(TARVOMA_DIALOG_TEST_RES, std::ios::binary);
            s_resources.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        ASSERT_FALSE(s_resources.empty());
        platform::SetProgramResources(s_resources.data(), s_resources.size());
        platform::ResetDialogSeams();
        platform::ResetShellSeams();
        s_dialogLog.clear();
        s_dialogHandler = nullptr;
    }

    void TearDown() override {
        s_dialogHandler = nullptr;
        platform::ResetDialogSeams();
        platform::ResetShellSeams();
        WmTest::TearDown();
    }

    // Commands (id, code) the dialog procedure received, in order.
    static std::vector<std::pair<int, int>> Commands() {
        std::vector<std::pair<int, int>> out;
        for (const Received& r : s_dialogLog)
            if (r.message == WM_COMMAND) out.emplace_back(LOWORD(r.wParam), HIWORD(r.wParam));
        return out;
    }

    static bool Received_(UINT message) {
        return std::any_of(s_dialogLog.begin(), s_dialogLog.end(), [message](const Received& r) { return r.message == message; });
    }

    // A tap at the centre of a control, and what it set off.
    static void TapControl(HWND control) {
        RECT r{};
        GetWindowRect(control, &r);
        platform::InjectTap((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        platform::PumpMessages();
    }

    // The template-made dialog with every control kind, modeless.
    static HWND ControlsDialog(HWND owner = nullptr) {
        return CreateDialogParamW(nullptr, MAKEINTRESOURCEW(500), owner, RecordingDialogProc, 0);
    }
};
