/*
 * Lets one process per device root run and has later ones pass it a single word before they leave.
 * A file lock decides who is first; an abstract socket only carries the word. The first process
 * calls ClaimOrTell, then Listen once its window exists, and a thread turns each word into a
 * window message until Stop.
 */
#include "shell/InstanceLink.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "shell/NaviApp.h"
#include "wstr.h"

namespace {

constexpr const char* kLockFileName = "/.tarvoma-instance.lock";
constexpr const char* kWakeWord = "wake";
constexpr const char* kFrontWord = "front";

// An abstract socket (no file), named after the root so that two roots run side by side.
sockaddr_un SocketAddress(const std::string& name, socklen_t& length) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t copied = std::min(name.size(), sizeof(address.sun_path) - 2);
    std::memcpy(address.sun_path + 1, name.data(), copied);
    // Abstract names are compared over the full given length, so it must count only the leading
    // zero byte and the name, not the unused rest of the array.
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + copied);
    return address;
}

}  // namespace

InstanceLink::~InstanceLink() {
    // The socket name is freed before the lock, so the next process to get the lock can bind it.
    Stop();
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
    }
}

InstanceLink::Claim InstanceLink::ClaimOrTell(const std::string& deviceRoot, const std::u16string& commandLine) {
    char resolved[PATH_MAX] = {};
    // Resolving links and relative parts gives every spelling of one root the same socket name.
    std::string root = ::realpath(deviceRoot.c_str(), resolved) != nullptr ? std::string(resolved) : deviceRoot;
    m_socketName = "tarvoma-" + std::to_string(std::hash<std::string>{}(root));
    m_lockFd = ::open((root + kLockFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_lockFd < 0) {
        return Claim::Failed;
    }
    // The kernel drops the lock when the process ends, even after a crash, so a leftover file does
    // no harm.
    if (::flock(m_lockFd, LOCK_EX | LOCK_NB) == 0) {
        socklen_t length = 0;
        sockaddr_un address = SocketAddress(m_socketName, length);
        m_listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_listenFd >= 0 &&
            (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(m_listenFd, 4) != 0)) {
            ::close(m_listenFd);
            // Without a socket this is still the first process; Listen then does nothing.
            m_listenFd = -1;
        }
        return Claim::First;
    }
    ::close(m_lockFd);
    m_lockFd = -1;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return Claim::Failed;
    }
    socklen_t length = 0;
    sockaddr_un address = SocketAddress(m_socketName, length);
    Claim result = Claim::Failed;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0) {
        const char* word = commandLine == u"AppRunAfterWakeup" ? kWakeWord : kFrontWord;
        if (::send(fd, word, std::strlen(word), MSG_NOSIGNAL) == static_cast<ssize_t>(std::strlen(word))) {
            result = Claim::Told;
        }
    }
    ::close(fd);
    return result;
}

void InstanceLink::Listen(HWND mainWindow) {
    // The pipe is created last, only when a thread will really start.
    if (m_listenFd < 0 || m_thread.joinable() || ::pipe2(m_stopPipe, O_CLOEXEC) != 0) {
        return;
    }
    const int listenFd = m_listenFd;
    const int stopFd = m_stopPipe[0];
    m_thread = std::thread([listenFd, stopFd, mainWindow] {
        for (;;) {
            pollfd waits[2] = {{listenFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
            if (::poll(waits, 2, -1) < 0) {
                continue;
            }
            if (waits[1].revents != 0) {
                return;
            }
            int peer = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (peer < 0) {
                continue;
            }
            const UINT message = ReceiveWord(peer);
            ::close(peer);
            if (message != 0) {
                // Posted, so the window's own thread handles it.
                PostMessageW(mainWindow, message, 0, 0);
            }
        }
    });
}

UINT InstanceLink::ReceiveWord(int peer) {
    // Only the two fixed words are understood; anything else from the socket is ignored.
    char word[8] = {};
    pollfd readable{peer, POLLIN, 0};
    // A silent peer holds the thread for at most a second. Reading 7 of 8 bytes keeps a
    // terminator, since the words arrive without one.
    const ssize_t got = ::poll(&readable, 1, 1000) > 0 ? ::recv(peer, word, sizeof(word) - 1, 0) : -1;
    if (got <= 0) {
        return 0;
    }
    if (std::strcmp(word, kWakeWord) == 0) {
        return WM_RESUMED_AFTER_WAKEUP;
    }
    if (std::strcmp(word, kFrontWord) == 0) {
        return WM_BRING_TO_FRONT;
    }
    return 0;
}

void InstanceLink::Stop() {
    if (m_thread.joinable()) {
        const char stop = 1;
        ssize_t ignored = ::write(m_stopPipe[1], &stop, 1);
        (void)ignored;
        // The thread uses copies of these descriptors, so it must end before they are closed.
        m_thread.join();
    }
    for (int& fd : m_stopPipe) {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
    }
}
