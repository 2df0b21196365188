/*
 * Runs ParseProgramOptions on made-up argument lists and checks its three outcomes: run, refused
 * and help. For a run the parsed fields are compared; for the other two the text written to the
 * message stream matters. That stream is the parser's last argument, so one test sends it to the
 * null device and MessagesFor catches it in a temporary file. The device command line, made of the
 * words that are not options, has its own test.
 */
#include "shell/ProgramOptions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

TEST(ProgramOptions, ReadsOrRefusesTheCommandLine) {
    // The oversized numbers are chosen to wrap to accepted values: 18446744073709551856 is 2^64 +
    // 240, 4294967536 is 2^32 + 240, and the two scales are 2^64 + 1 and 2^32 + 1. A parser that
    // lost the high bits would take them as 240 and 1.
    struct Case {
        std::vector<const char*> args;
        OptionsResult result;
        int width, height, scale;
    } cases[] = {
        {{}, OptionsResult::Run, 240, 320, 1},
        {{"--screen", "320x240", "--scale", "3"}, OptionsResult::Run, 320, 240, 3},
        {{"--screen", "240x240"}, OptionsResult::Run, 240, 240, 1},
        {{"--screen", "640x480"}, OptionsResult::Refused, 0, 0, 0},
        {{"--screen", "240"}, OptionsResult::Refused, 0, 0, 0},
        // Numbers too large for the host's long once wrapped round to an accepted screen or scale.
        {{"--screen", "18446744073709551856x320"}, OptionsResult::Refused, 0, 0, 0},
        {{"--screen", "4294967536x320"}, OptionsResult::Refused, 0, 0, 0},
        {{"--scale", "4294967297"}, OptionsResult::Refused, 0, 0, 0},
        {{"--scale", "18446744073709551617"}, OptionsResult::Refused, 0, 0, 0},
        {{"--scale", "0"}, OptionsResult::Refused, 0, 0, 0},
        {{"--scale"}, OptionsResult::Refused, 0, 0, 0},
        {{"--bogus"}, OptionsResult::Refused, 0, 0, 0},
        {{"--script"}, OptionsResult::Refused, 0, 0, 0},
        {{"-h"}, OptionsResult::Help, 0, 0, 0},
    };
    std::FILE* discard = std::fopen("/dev/null", "w");
    for (const auto& c : cases) {
        // Every row follows a valid --root, so the empty row still has a root to check and shows
        // the defaults for the rest.
        std::vector<const char*> argv{"tarvoma", "--root", "/tmp/device"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0] + std::string(" ") + (c.args.size() > 1 ? c.args[1] : ""));
        // Fresh options for each row keep one row's values from passing as the defaults of the
        // next.
        ProgramOptions options;
        ASSERT_EQ(ParseProgramOptions(static_cast<int>(argv.size()), argv.data(), options, discard), c.result);
        // The zeros in the refused and help rows only fill the columns and are not compared.
        if (c.result != OptionsResult::Run) continue;
        EXPECT_EQ(options.width, c.width);
        EXPECT_EQ(options.height, c.height);
        EXPECT_EQ(options.scale, c.scale);
        EXPECT_EQ(options.root, "/tmp/device");
    }
    std::fclose(discard);
}

TEST(ProgramOptions, WordsThatAreNotOptionsAreTheDeviceCommandLine) {
    // run.txt is taken as the value of --script and so stays out of the command line. The two
    // words left, one before and one after the options, are joined by a single space and converted
    // to UTF-16.
    const char* argv[] = {"tarvoma", "AppRunAfterWakeup", "--headless", "--script", "run.txt", "台北"};
    ProgramOptions options;
    ASSERT_EQ(ParseProgramOptions(6, argv, options), OptionsResult::Run);
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.script, "run.txt");
    EXPECT_EQ(options.commandLine, u"AppRunAfterWakeup 台北");
    EXPECT_FALSE(options.root.empty());  // $TARVOMA_ROOT or device/ beside the program
}

// What the parser writes for `args`.
std::string MessagesFor(std::vector<const char*> args, OptionsResult& result) {
    // The list is a copy, so the program name can be put in front without changing the caller's
    // row.
    args.insert(args.begin(), "tarvoma");
    // The temporary file is removed when closed. It must be rewound before reading, because the
    // parser leaves the position at the end of what it wrote.
    std::FILE* messages = std::tmpfile();
    ProgramOptions options;
    result = ParseProgramOptions(static_cast<int>(args.size()), args.data(), options, messages);
    std::rewind(messages);
    std::string text;
    // The character is held as an int so that EOF stays distinct from every byte value.
    for (int c = std::fgetc(messages); c != EOF; c = std::fgetc(messages)) text += static_cast<char>(c);
    std::fclose(messages);
    return text;
}

TEST(ProgramOptions, ARefusalSaysWhatWasWrongBeforeTheUsage) {
    struct Case {
        std::vector<const char*> args;
        const char* firstLine;
    } cases[] = {
        {{"--root"}, "tarvoma: --root needs a value"},
        {{"--headless", "--scale"}, "tarvoma: --scale needs a value"},
        {{"--screen"}, "tarvoma: --screen needs a value"},
        {{"--headless", "--script"}, "tarvoma: --script needs a value"},
        {{"--bogus"}, "tarvoma: unknown option --bogus"},
        {{"-x", "--root", "/tmp"}, "tarvoma: unknown option -x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstLine);
        // Starts as Run, a value no row expects, so a result that was never set would fail the
        // check.
        OptionsResult result = OptionsResult::Run;
        const std::string text = MessagesFor(c.args, result);
        EXPECT_EQ(result, OptionsResult::Refused);
        // Only the first line is compared, which proves the reason comes ahead of the usage text.
        EXPECT_EQ(text.substr(0, text.find('\n')), c.firstLine);
        EXPECT_NE(text.find("usage: tarvoma"), std::string::npos);
    }
}

TEST(ProgramOptions, TheHelpHasALineForEveryOption) {
    OptionsResult result = OptionsResult::Run;
    const std::string text = MessagesFor({"--help"}, result);
    EXPECT_EQ(result, OptionsResult::Help);
    // The line break and two spaces tie each option to the start of its own help line, so a
    // mention elsewhere, as in the usage line, does not count.
    for (const char* option : {"\n  --root DIR", "\n  --headless", "\n  --screen WxH", "\n  --scale N", "\n  --script FILE", "\n  --help"}) {
        EXPECT_NE(text.find(option), std::string::npos) << option;
    }
}

}  // namespace
