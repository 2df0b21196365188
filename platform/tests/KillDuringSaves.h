#pragma once
// Kills a child process at random moments while it changes a file, to show that what a later
// start finds is always a whole state of the file: the one before the interrupted change or the
// one after it.
//
// Each round the parent prepares the file, forks, and the child runs steps 0, 1, 2, ... (each a
// change that saves) and counts the steps it finished in memory shared with the parent. The
// parent kills it with SIGKILL after a random delay within the time of those steps, then reads the file
// back through its loader and compares it with the states that the same steps, run without a
// kill on a reference copy, pass through: after `finished` steps or after `finished` + 1.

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

#include "wintypes.h"

namespace platform {

struct KillFigures {
    int kills = 0;
    int damaged = 0;  // neither the state before nor the one after the interrupted step
    std::string Text() const { return std::to_string(damaged) + " damaged of " + std::to_string(kills) + " kills"; }
};

// One kind of file, named by its device path.
struct SavedFile {
    std::function<void(const WCHAR* path)> prepare;            // the file before step 0
    std::function<void(const WCHAR* path, int step)> step;     // one change that saves
    std::function<std::vector<uint8_t>(const WCHAR* path)> observe;  // what its loader finds
    int stepsPerRound = 3;
};

inline KillFigures KillDuringSaves(const SavedFile& file, const WCHAR* livePath, const WCHAR* referencePath,
                                   int kills, uint32_t seed) {
    using Clock = std::chrono::steady_clock;
    std::vector<std::vector<uint8_t>> states;  // states[n]: after n steps, without kills
    auto stateAfter = [&](int steps) -> const std::vector<uint8_t>& {
        if (states.empty()) {
            file.prepare(referencePath);
            states.push_back(file.observe(referencePath));
        }
        while (static_cast<int>(states.size()) <= steps) {
            file.step(referencePath, static_cast<int>(states.size()) - 1);
            states.push_back(file.observe(referencePath));
        }
        return states[static_cast<size_t>(steps)];
    };
    // The time of the steps, measured in this process, sets the range of the kill moments: a
    // little longer, so that some kills find the round finished.
    stateAfter(0);
    const Clock::time_point started = Clock::now();
    stateAfter(file.stepsPerRound);
    const auto stepsTime = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started);
    const int64_t window = std::max<int64_t>(stepsTime.count() * 5 / 4, 50);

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
        file.prepare(livePath);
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

}  // namespace platform
