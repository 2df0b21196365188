#pragma once
// One running program per device root across host processes. The first start holds a lock
// file of the root and listens on a local socket named after the root; a later start finds the
// lock held, tells the first one through the socket to wake up or to come to the front, and
// ends. Inside the program the message arrives as a posted window message, as a second start
// on the device would send it.

#include <atomic>
#include <string>
#include <thread>

#include "windows.h"

// Posted to the main window when a later start asks it to come to the front.
inline constexpr UINT WM_BRING_TO_FRONT = 0x8000 + 1262;

class InstanceLink {
public:
    enum class Claim { First, Told, Failed };

    InstanceLink() = default;
    ~InstanceLink();
    InstanceLink(const InstanceLink&) = delete;
    InstanceLink& operator=(const InstanceLink&) = delete;

    // Takes the root's lock (First: this start runs) or, when another process holds it, sends
    // it the command line ("AppRunAfterWakeup" asks it to wake, anything else to come to the
    // front) and returns Told.
    Claim ClaimOrTell(const std::string& deviceRoot, const std::u16string& commandLine);
    // Starts forwarding the messages of later starts to `mainWindow` (First only).
    void Listen(HWND mainWindow);
    void Stop();

    // Reads the word a later start sent on the accepted connection `peer` (waiting up to a
    // second for it) and returns the message it asks for: WM_RESUMED_AFTER_WAKEUP,
    // WM_BRING_TO_FRONT, or 0 for anything else, nothing or a silent peer.
    static UINT ReceiveWord(int peer);

private:
    std::string m_socketName;
    int m_lockFd = -1;
    int m_listenFd = -1;
    int m_stopPipe[2] = {-1, -1};
    std::thread m_thread;
};
