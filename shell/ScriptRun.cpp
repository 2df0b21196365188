/*
 * Reads a test script into steps and plays them into the running program as stylus, key and
 * command input. ParseScript checks the whole text first, so a script with a bad line yields no
 * steps at all. RunScript then installs a hook for modal windows and lets PlaySteps inject the
 * steps in order, pumping messages so that the program can react. The hook and PlaySteps share a
 * RunState, which holds the current line for messages and a flag that a modal window ended the
 * run. Every path out of PlaySteps goes through Close.
 */
#include "shell/ScriptRun.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "PlatformDialogs.h"
#include "PlatformDisplay.h"
#include "winuser.h"

namespace {

constexpr long kMostCoordinate = 4095;
constexpr long kMostWait = 600000;          // ten minutes
constexpr DWORD kSettleMilliseconds = 100;  // after each input, so that what it started is drawn
constexpr DWORD kHoldMilliseconds = 600;    // past the tap-and-hold's 500 ms
constexpr int kDragMoves = 8;
constexpr DWORD kCloseMilliseconds = 10000;

struct KeyName {
    const char* name;
    BYTE code;
};
constexpr KeyName kKeys[] = {
    {"Left", VK_LEFT},   {"Right", VK_RIGHT},   {"Up", VK_UP},   {"Down", VK_DOWN},   {"Enter", VK_RETURN},
    {"Escape", VK_ESCAPE}, {"Space", VK_SPACE}, {"Back", VK_BACK}, {"Tab", VK_TAB},
    {"App1", 0xC1},      {"App2", 0xC2},        {"App3", 0xC3},  {"App4", 0xC4},
};

// Names are matched with their case, first against the table and then as F1 to F12; code is left
// alone when nothing matches.
bool KeyCode(const std::string& name, long& code) {
    for (const KeyName& key : kKeys) {
        if (name == key.name) {
            code = key.code;
            return true;
        }
    }
    if (name.size() >= 2 && name[0] == 'F') {
        char* end = nullptr;
        const long n = std::strtol(name.c_str() + 1, &end, 10);
        // F12 gives VK_F1 + 11; F01 is refused for its leading zero, F13 for its range and F1x for
        // what follows the digits.
        if (*end == 0 && name[1] != '0' && n >= 1 && n <= 12) {
            code = VK_F1 + n - 1;
            return true;
        }
    }
    return false;
}

// A whole word as a number from `least` to `most`; `hex` also takes 0x....
bool Number(const std::string& word, long least, long most, long& value, bool hex = false) {
    // strtol itself takes a sign, so signed words, even +5, are refused before it runs.
    if (word.empty() || word[0] == '-' || word[0] == '+') return false;
    // The base is 16 only after 0x with something to follow; otherwise it is 10, so 010 reads as
    // ten and not as octal eight.
    const bool isHex = hex && word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    value = std::strtol(word.c_str(), &end, isHex ? 16 : 10);
    return end != word.c_str() && *end == 0 && errno != ERANGE && value >= least && value <= most;
}

bool EndsWithPng(const std::string& file) {
    // A bare .png has no name before the extension and is refused; the case of the extension does
    // not matter.
    if (file.size() <= 4) return false;
    std::string tail = file.substr(file.size() - 4);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".png";
}

// One line's step, or the reason it is refused.
std::string ParseLine(const std::vector<std::string>& words, ScriptStep& step) {
    const std::string& verb = words[0];
    const size_t given = words.size() - 1;
    struct Verb {
        const char* name;
        ScriptStep::Kind kind;
        size_t arguments;
        const char* usage;
    };
    static constexpr Verb kVerbs[] = {
        {"tap", ScriptStep::Kind::Tap, 2, "tap X Y"},
        {"hold", ScriptStep::Kind::Hold, 2, "hold X Y"},
        {"drag", ScriptStep::Kind::Drag, 4, "drag X1 Y1 X2 Y2"},
        {"key", ScriptStep::Kind::Key, 1, "key NAME"},
        {"wait", ScriptStep::Kind::Wait, 1, "wait MS"},
        {"command", ScriptStep::Kind::Command, 1, "command ID"},
        {"shot", ScriptStep::Kind::Shot, 1, "shot FILE.png"},
        {"quit", ScriptStep::Kind::Quit, 0, "quit"},
    };
    const Verb* found = nullptr;
    for (const Verb& v : kVerbs) {
        if (verb == v.name) found = &v;
    }
    if (found == nullptr) return "unknown step \"" + verb + "\"";
    // With the exact count checked here, words[1] exists wherever it is read below, and a drag's
    // four numbers just fill step.values.
    if (given != found->arguments) return std::string("expected \"") + found->usage + "\"";
    step.kind = found->kind;
    switch (step.kind) {
        case ScriptStep::Kind::Tap:
        case ScriptStep::Kind::Hold:
        case ScriptStep::Kind::Drag:
            for (size_t i = 0; i < given; ++i) {
                if (!Number(words[i + 1], 0, kMostCoordinate, step.values[i])) {
                    return "\"" + words[i + 1] + "\" is not a screen coordinate (0 to 4095)";
                }
            }
            return {};
        case ScriptStep::Kind::Key:
            if (!KeyCode(words[1], step.values[0])) return "unknown key \"" + words[1] + "\"";
            return {};
        case ScriptStep::Kind::Wait:
            if (!Number(words[1], 0, kMostWait, step.values[0])) {
                return "\"" + words[1] + "\" is not a time in milliseconds (0 to 600000)";
            }
            return {};
        case ScriptStep::Kind::Command:
            if (!Number(words[1], 0, 0xFFFF, step.values[0], true)) {
                return "\"" + words[1] + "\" is not a command id (0 to 65535)";
            }
            return {};
        case ScriptStep::Kind::Shot:
            if (!EndsWithPng(words[1])) return "the shot's file \"" + words[1] + "\" does not end in .png";
            step.file = words[1];
            return {};
        case ScriptStep::Kind::Quit:
            return {};
    }
    return {};
}

// Lets time pass with the program's messages dispatched; false once its main window is gone.
bool Pass(DWORD milliseconds, HWND mainWindow) {
    platform::PumpMessagesFor(milliseconds);
    return IsWindow(mainWindow) != 0;
}

void Drag(const ScriptStep& step) {
    const long x1 = step.values[0], y1 = step.values[1], x2 = step.values[2], y2 = step.values[3];
    platform::InjectStylusDown(static_cast<int>(x1), static_cast<int>(y1));
    for (int i = 1; i <= kDragMoves; ++i) {
        platform::PumpMessagesFor(10);
        // The division comes last to keep the fractions: from 10 to 50 the moves go to 15, 20 and
        // so on, and the eighth lands on 50 exactly.
        platform::InjectStylusMove(static_cast<int>(x1 + (x2 - x1) * i / kDragMoves),
                                   static_cast<int>(y1 + (y2 - y1) * i / kDragMoves));
    }
    platform::InjectStylusUp(static_cast<int>(x2), static_cast<int>(y2));
}

// Where a run stands: the line being played, and whether a modal window ended it.
struct RunState {
    int line = 0;
    bool stuck = false;
};

int PlaySteps(const std::vector<ScriptStep>& steps, HWND mainWindow, std::FILE* messages, RunState& state);

// Closes the program as its close command does and waits for its end; the loop's exit code.
int Close(HWND mainWindow) {
    if (IsWindow(mainWindow)) PostMessageW(mainWindow, WM_CLOSE, 0, 0);
    // At most 500 rounds of 20 ms, so a window that refuses to close does not hold the run for
    // ever.
    for (DWORD passed = 0; passed < kCloseMilliseconds && IsWindow(mainWindow); passed += 20) {
        platform::PumpMessagesFor(20);
    }
    platform::PumpMessages();
    MSG quit{};
    // The exit code travels in WM_QUIT's wParam. Without such a message the result is 1 if the
    // window is still there and 0 if it has gone.
    if (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) return static_cast<int>(quit.wParam);
    return IsWindow(mainWindow) ? 1 : 0;
}

}  // namespace

ParsedScript ParseScript(const std::string& text) {
    ParsedScript parsed;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // getline splits at the line feed only, so text with Windows line ends keeps a carriage
        // return.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream in(line);
        std::vector<std::string> words;
        // Words split at white space with no quoting, so a file name with a space counts as two
        // arguments and the line is refused.
        for (std::string word; in >> word;) words.push_back(word);
        if (words.empty() || words[0][0] == '#') continue;
        ScriptStep step;
        step.line = number;
        std::string error = ParseLine(words, step);
        if (!error.empty()) {
            parsed.steps.clear();
            parsed.errorLine = number;
            parsed.error = std::move(error);
            return parsed;
        }
        parsed.steps.push_back(std::move(step));
    }
    return parsed;
}

int RunScript(const std::vector<ScriptStep>& steps, HWND mainWindow, std::FILE* messages) {
    // A dialog, message box or menu waits in its own loop for an answer that no later step can
    // give from inside it: the run ends there rather than waiting for ever.
    RunState state;
    platform::SetModalStartHook([&](HWND, platform::ModalKind kind) {
        // A gesture wait does not end the run, and once the run is stuck, later modal windows add
        // no second message.
        if (kind == platform::ModalKind::GestureWait || state.stuck) return;
        state.stuck = true;
        std::fprintf(messages, "tarvoma: script line %d: a dialog, message box or menu opened; a script cannot answer it\n",
                     state.line);
        platform::RequestClose();
    });
    const int result = PlaySteps(steps, mainWindow, messages, state);
    // The hook refers to this call's state and messages, so it is removed before they go.
    platform::SetModalStartHook({});
    return state.stuck ? 1 : result;
}

namespace {

int PlaySteps(const std::vector<ScriptStep>& steps, HWND mainWindow, std::FILE* messages, RunState& state) {
    for (const ScriptStep& step : steps) {
        state.line = step.line;
        // Checked before each step, since the result of Pass is mostly ignored below; for a stuck
        // run the hook has already printed the reason.
        if (!IsWindow(mainWindow)) {
            if (!state.stuck) std::fprintf(messages, "tarvoma: script line %d: the program has ended\n", step.line);
            // The window is gone, but Close still takes a waiting WM_QUIT off the queue; its code
            // is dropped, as an early end is a failure.
            Close(mainWindow);
            return 1;
        }
        const int x = static_cast<int>(step.values[0]);
        const int y = static_cast<int>(step.values[1]);
        switch (step.kind) {
            case ScriptStep::Kind::Tap:
                platform::InjectTap(x, y);
                Pass(kSettleMilliseconds, mainWindow);
                break;
            case ScriptStep::Kind::Hold:
                platform::InjectStylusDown(x, y);
                if (Pass(kHoldMilliseconds, mainWindow)) platform::InjectStylusUp(x, y);
                Pass(kSettleMilliseconds, mainWindow);
                break;
            case ScriptStep::Kind::Drag:
                Drag(step);
                Pass(kSettleMilliseconds, mainWindow);
                break;
            case ScriptStep::Kind::Key:
                platform::InjectKeyPress(static_cast<BYTE>(step.values[0]));
                Pass(kSettleMilliseconds, mainWindow);
                break;
            case ScriptStep::Kind::Wait:
                Pass(static_cast<DWORD>(step.values[0]), mainWindow);
                break;
            case ScriptStep::Kind::Command:
                // Posted, so the command is handled while the Pass below pumps messages.
                PostMessageW(mainWindow, WM_COMMAND, static_cast<WPARAM>(step.values[0]), 0);
                Pass(kSettleMilliseconds, mainWindow);
                break;
            case ScriptStep::Kind::Shot:
                // Messages still waiting, paints among them, are handled first, so that the
                // picture shows the result of the steps before.
                platform::PumpMessages();
                if (!platform::SaveScreenshot(step.file)) {
                    std::fprintf(messages, "tarvoma: script line %d: cannot write %s\n", step.line, step.file.c_str());
                    Close(mainWindow);
                    return 1;
                }
                break;
            case ScriptStep::Kind::Quit:
                return Close(mainWindow);
        }
    }
    // Reached when the script has no quit step, and at once when there are no steps.
    return Close(mainWindow);
}

}  // namespace
