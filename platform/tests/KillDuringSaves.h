#pragma once
// Kills a child process at random moments while it changes a file, to show that what a later
// start finds is always a whole state of the file: the one before the interrupted change or the
// one after it.
//
// The file is prepared once on a reference copy. Each round the parent puts those bytes in the
// live file, forks, and the child runs steps 0, 1, 2, ... (each a change that saves) and counts
// the steps it finished in memory shared with the parent. The parent kills it with SIGKILL after
// a random delay within the time of those steps, then reads the file back through its loader and
// compares it with the states that the same steps, run without a kill on the reference copy,
// pass through: after `finished` steps or after `finished` + 1.

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tests/BuildKind.h"
#include "winfile.h"

namespace platform {

struct KillFigures {
    int kills = 0;
    int damaged = 0;  // neither the state before nor the one after the interrupted step
    std::string Text() const { return std::to_string(damaged) + " damaged of " + std::to_string(kills) + " kills"; }
};

// One kind of file, named by its device path.
struct SavedFile {
    std::function<void(const WCHAR* path)> prepare;            // makes the file before step 0
    std::function<void(const WCHAR* path, int step)> step;     // one change that saves
    std::function<std::vector<uint8_t>(const WCHAR* path)> observe;  // what its loader finds
    int stepsPerRound = 2;
};

inline std::vector<uint8_t> FileBytes(const WCHAR* path) {
    std::vector<uint8_t> bytes;
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        bytes.resize(GetFileSize(file, nullptr));
        DWORD read = 0;
        ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr);
        bytes.resize(read);
        CloseHandle(file);
    }
    return bytes;
}

inline void PutFileBytes(const WCHAR* path, const std::vector<uint8_t>& bytes) {
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

inline KillFigures KillDuringSaves(const SavedFile& file, const WCHAR* livePath, const WCHAR* referencePath,
                                   int kills, uint32_t seed) {
    using Clock = std::chrono::steady_clock;
    file.prepare(referencePath);
    const std::vector<uint8_t> prepared = FileBytes(referencePath);
    std::vector<std::vector<uint8_t>> states{file.observe(referencePath)};  // states[n]: after n steps
    // The time of the steps sets the range of the kill moments: a little longer, so that some
    // kills find the round finished.
    Clock::duration stepsTime{};
    auto stateAfter = [&](int steps) -> const std::vector<uint8_t>& {
        while (static_cast<int>(states.size()) <= steps) {
            const Clock::time_point started = Clock::now();
            file.step(referencePath, static_cast<int>(states.size()) - 1);
            stepsTime += Clock::now() - started;
            states.push_back(file.observe(referencePath));
        }
        return states[static_cast<size_t>(steps)];
    };
    stateAfter(file.stepsPerRound);
    const int64_t window =
        std::max<int64_t>(std::chrono::duration_cast<std::chrono::microseconds>(stepsTime).count() * 5 / 4, 50);

    struct Shared {
        std::atomic<int> ready;
        std::atomic<int> finished;
    };
    void* memory = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    KillFigures figures;
    if (memory == MAP_FAILED) {
        return figures;
    }
    Shared* shared = new (memory) Shared{};
    std::mt19937 random(seed);
    std::uniform_int_distribution<int64_t> delay(0, window);
    for (int round = 0; round < kills; ++round) {
        PutFileBytes(livePath, prepared);
        shared->ready = 0;
        shared->finished = 0;
        const pid_t child = ::fork();
        if (child == 0) {
            shared->ready = 1;
            for (int step = 0; step < file.stepsPerRound; ++step) {
                file.step(livePath, step);
                shared->finished = step + 1;
            }
            for (;;) {
                ::pause();
            }
        }
        if (child < 0) {
            break;
        }
        while (shared->ready == 0) {
            std::this_thread::yield();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ++figures.kills;
        const int finished = shared->finished;
        const std::vector<uint8_t> found = file.observe(livePath);
        if (found != stateAfter(finished) && found != stateAfter(finished + 1)) {
            ++figures.damaged;
        }
    }
    ::munmap(memory, sizeof(Shared));
    return figures;
}

// The kills of a test: 200 in the optimised build, fewer in the slower ones; every one must find
// a whole state.
inline void ExpectWholeThroughKills(const SavedFile& file, const WCHAR* livePath, const WCHAR* referencePath) {
    const int kills = kOptimisedBuild ? 200 : 40;
    const uint32_t seed = std::random_device{}();
    SCOPED_TRACE("kill moments from seed " + std::to_string(seed));
    const KillFigures figures = KillDuringSaves(file, livePath, referencePath, kills, seed);
    ::testing::Test::RecordProperty("figures", figures.Text());
    EXPECT_EQ(figures.damaged, 0) << figures.Text();
    EXPECT_EQ(figures.kills, kills);
}

}  // namespace platform
