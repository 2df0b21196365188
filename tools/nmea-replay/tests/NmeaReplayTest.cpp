// Runs the tool on a small recording and reads its terminal through the GPS receiver.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "gps/GpsReceiver.h"
#include "gps/tests/NmeaSentence.h"
#include "winfile.h"
#include "winsync.h"

extern char** environ;

namespace {

std::string Rmc(int second) {
    char body[128];
    std::snprintf(body, sizeof body, "GPRMC,1200%02d.00,A,2502.0000,N,12130.0000,E,10.0,90.0,010210,,", second);
    return NmeaSentence(body, "");
}

// Counts fixes and signals the third. The event is manual-reset, so it stays set and a wait begun
// after the third fix still returns.
struct Fixes {
    std::atomic<int> count{0};
    HANDLE third = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ~Fixes() { CloseHandle(third); }
    static void On(const GpsFix*, void* user) {
        auto* f = static_cast<Fixes*>(user);
        // Equality sets the event once, though the looping tool keeps sentences coming.
        if (++f->count == 3) SetEvent(f->third);
    }
};

// Ends the looping tool whatever way the test leaves.
struct Child {
    pid_t pid = 0;
    ~Child() {
        // A pid of 0 would make kill signal the test's own process group.
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
};

TEST(NmeaReplay, PlaysIntoAPseudoTerminal) {
    // The pid keeps test processes running at once off each other's file.
    const std::string name = "nmea-replay-test-" + std::to_string(::getpid()) + ".nmea";
    const std::string recording = (std::filesystem::temp_directory_path() / name).string();
    {
        std::ofstream out(recording);
        out << "# a comment line is skipped\n";
        for (int s = 1; s <= 3; ++s) out << Rmc(s) << "\r\n";
    }
    int output[2];
    ASSERT_EQ(::pipe(output), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    // Times one second apart become pauses of 1000 / 20 = 50 ms. Looping repeats the three
    // sentences, so those played before the receiver opens come round again.
    const char* argv[] = {NMEA_REPLAY_PROGRAM, "--factor", "20", "--loop", recording.c_str(), nullptr};
    Child child;
    ASSERT_EQ(posix_spawn(&child.pid, NMEA_REPLAY_PROGRAM, &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    // The parent's write end is already closed, so a tool that exits without printing a path makes
    // read return 0 and ends the loop.
    std::string slave;
    char c = 0;
    while (::read(output[0], &c, 1) == 1 && c != '\n') slave += c;
    ::close(output[0]);
    ASSERT_EQ(slave.rfind("/dev/pts/", 0), 0u) << slave;

    ::setenv("TARVOMA_COM21", slave.c_str(), 1);
    GpsReceiver receiver;
    Fixes fixes;
    receiver.m_fixCallback = Fixes::On;
    receiver.m_fixUser = &fixes;
    receiver.m_portNumber = 21;
    ASSERT_EQ(receiver.Open(1), 1);
    EXPECT_EQ(WaitForSingleObject(fixes.third, 10000), WAIT_OBJECT_0);
    receiver.Close();
    ::unsetenv("TARVOMA_COM21");
    // The tool may still be running, but it read the whole recording before printing its path.
    std::filesystem::remove(recording);
}

}  // namespace
