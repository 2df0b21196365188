#pragma once
// A scripted run of the headless program, for tests and demonstrations: one step a line,
// read whole before anything runs, then played into the running program as stylus, keys and
// commands, with time let pass on the layer's clock and the screen written as PNG.
//
//   tap X Y              the stylus down and up at a screen point
//   hold X Y             the stylus held down at a point for 600 ms, then up (tap and hold)
//   drag X1 Y1 X2 Y2     the stylus down at the first point, moved to the second, up there
//   key NAME             a key pressed and released (Left, Right, Up, Down, Enter, Escape, Space,
//                        Back, Tab, F1 to F12, App1 to App4)
//   wait MS              MS milliseconds pass
//   command ID           WM_COMMAND with ID (decimal, or hexadecimal after 0x) to the main window
//   shot FILE.png        the screen written to FILE.png (a host path)
//   quit                 the program closed as its close command does; later lines are not run
//
// Blank lines and lines starting with '#' are skipped. A script without `quit` closes the
// program at its end.

#include <cstdio>
#include <string>
#include <vector>

#include "wintypes.h"

struct ScriptStep {
    enum class Kind { Tap, Hold, Drag, Key, Wait, Command, Shot, Quit };
    Kind kind = Kind::Quit;
    int line = 0;                 // 1-based line of the script
    long values[4] = {0, 0, 0, 0};  // points (x, y, x2, y2), the key's code, milliseconds, command id
    std::string file;             // shot
};

struct ParsedScript {
    std::vector<ScriptStep> steps;
    int errorLine = 0;   // 0: read whole
    std::string error;   // the reason for the line's refusal
};

// Reads a script's text; stops at the first bad line.
ParsedScript ParseScript(const std::string& text);

// Plays the steps into the program whose main window is `mainWindow` (started headless, its
// start-up messages pumped by the caller or not). Returns the program's exit code, or 1 after
// telling `messages` about a step that failed (a shot that could not be written, the program
// gone before the script's end, a dialog, message box or menu opened, which no step can answer:
// the program is then closed).
int RunScript(const std::vector<ScriptStep>& steps, HWND mainWindow, std::FILE* messages = stderr);
