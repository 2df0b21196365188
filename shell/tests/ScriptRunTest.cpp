/*
 * These tests feed whole script texts to ParseScript and check the ParsedScript it returns; no
 * step is run. One test covers a script that is accepted, comparing kind, line and values step by
 * step. The other puts one bad line at a time into a good script and expects the line number, part
 * of the reason and no steps.
 */
#include "shell/ScriptRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Kind = ScriptStep::Kind;

TEST(ScriptRun, ReadsEveryStepWithItsLine) {
    const ParsedScript good = ParseScript(
        "# the start menu, then the map\n"
        "\n"
        "wait 300\r\n"
        "  tap 40 80   \n"
        "hold 0 4095\n"
        "drag 100 150\t140 190\n"
        "key App1\n"
        "key F12\n"
        "command 0x8003\n"
        "command 32771\n"
        "shot out/map.PNG\n"
        "quit");
    ASSERT_EQ(good.errorLine, 0) << good.error;
    struct Expected {
        Kind kind;
        int line;
        long values[4];
    };
    // Values left out here are zero, so a step must also leave its unused values at zero. 0x8003
    // and 32771 are the same number in two spellings.
    const Expected expected[] = {
        {Kind::Wait, 3, {300}},        {Kind::Tap, 4, {40, 80}},   {Kind::Hold, 5, {0, 4095}},
        {Kind::Drag, 6, {100, 150, 140, 190}}, {Kind::Key, 7, {0xC1}}, {Kind::Key, 8, {0x7B}},
        {Kind::Command, 9, {0x8003}},  {Kind::Command, 10, {32771}}, {Kind::Shot, 11, {}},
        {Kind::Quit, 12, {}},
    };
    ASSERT_EQ(good.steps.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(good.steps[i].kind, expected[i].kind);
        EXPECT_EQ(good.steps[i].line, expected[i].line);
        for (int v = 0; v < 4; ++v) EXPECT_EQ(good.steps[i].values[v], expected[i].values[v]);
    }
    EXPECT_EQ(good.steps[8].file, "out/map.PNG");
}

TEST(ScriptRun, RefusesABadLineWithItsNumberAndReason) {
    struct Case {
        const char* line;
        const char* reason;   // a part of the reason
    };
    const Case cases[] = {
        {"tapp 1 2", "unknown step \"tapp\""},
        {"Tap 1 2", "unknown step"},
        {"tap 1", "expected \"tap X Y\""},
        {"tap 1 2 3", "expected \"tap X Y\""},
        {"drag 1 2 3", "expected \"drag X1 Y1 X2 Y2\""},
        {"tap -1 2", "not a screen coordinate"},
        {"tap +1 2", "not a screen coordinate"},
        {"tap 4096 2", "not a screen coordinate"},
        {"tap 1 2x", "not a screen coordinate"},
        {"hold 1 99999999999999999999", "not a screen coordinate"},
        {"key F13", "unknown key \"F13\""},
        {"key F01", "unknown key"},
        {"key left", "unknown key"},
        {"wait", "expected \"wait MS\""},
        {"wait 600001", "not a time"},
        {"wait 0x10", "not a time"},
        {"command 65536", "not a command id"},
        {"command 0x", "not a command id"},
        {"shot map.bmp", "does not end in .png"},
        {"shot .png", "does not end in .png"},
        {"quit now", "expected \"quit\""},
        {"shot map view.png", "expected \"shot FILE.png\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ParsedScript parsed = ParseScript(std::string("# first\ntap 1 2\n\n") + c.line + "\nquit\n");
        EXPECT_EQ(parsed.errorLine, 4);
        EXPECT_NE(parsed.error.find(c.reason), std::string::npos) << parsed.error;
        EXPECT_TRUE(parsed.steps.empty()) << "nothing of a refused script runs";
    }
}

}  // namespace
