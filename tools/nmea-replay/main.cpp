// nmea-replay: plays a recorded NMEA file into a pseudo-terminal at the pace of its RMC times
// (or faster by a factor) and prints the terminal's path, so the program reads a recorded drive
// as from a real receiver, e.g.  TARVOMA_COM3=$(nmea-replay drive.nmea &) ...

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ReplayPace.h"

namespace {

void Usage() {
    std::fprintf(stderr,
                 "usage: nmea-replay [--factor F] [--loop] FILE\n"
                 "  Plays FILE into a new pseudo-terminal and prints its path on the first line.\n"
                 "  --factor F  play F times faster than recorded (default 1)\n"
                 "  --loop      start again at the end\n");
}

// Writes a line to the master side. With no one reading, the terminal's buffer fills and the
// bytes are dropped, as a live receiver's are when the port is not open.
void Send(int master, const std::string& line) {
    size_t sent = 0;
    while (sent < line.size()) {
        ssize_t n = ::write(master, line.data() + sent, line.size() - sent);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    double factor = 1.0;
    bool loop = false;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--factor") == 0 && i + 1 < argc) {
            factor = std::strtod(argv[++i], nullptr);
            if (!(factor > 0)) {
                std::fprintf(stderr, "nmea-replay: the factor must be positive\n");
                return 2;
            }
        } else if (std::strcmp(argv[i], "--loop") == 0) {
            loop = true;
        } else if (argv[i][0] == '-') {
            Usage();
            return 2;
        } else {
            path = argv[i];
        }
    }
    if (!path) {
        Usage();
        return 2;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "nmea-replay: cannot read %s\n", path);
        return 1;
    }
    const std::vector<std::string> lines = ReplaySentences(in);
    if (lines.empty()) {
        std::fprintf(stderr, "nmea-replay: no sentences in %s\n", path);
        return 1;
    }

    int master = -1, slave = -1;
    char slaveName[256] = {};
    if (::openpty(&master, &slave, slaveName, nullptr, nullptr) != 0) {
        std::perror("nmea-replay: openpty");
        return 1;
    }
    // Raw, so the terminal neither echoes nor rewrites line ends; the slave stays open here so
    // the program may open and close it any number of times.
    termios raw{};
    if (::tcgetattr(slave, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(slave, TCSANOW, &raw);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    std::printf("%s\n", slaveName);
    std::fflush(stdout);

    auto next = std::chrono::steady_clock::now();
    do {
        long previousRmc = -1;
        for (const auto& line : lines) {
            long rmc = RmcTimeOfDay(line);
            if (rmc >= 0) {
                if (previousRmc >= 0) next += std::chrono::milliseconds(PauseBetween(previousRmc, rmc, factor));
                previousRmc = rmc;
                std::this_thread::sleep_until(next);
            }
            Send(master, line);
        }
        next += std::chrono::milliseconds(PauseBetween(0, 1000, factor));  // a second before it starts again
    } while (loop);
    ::close(slave);
    ::close(master);
    return 0;
}
