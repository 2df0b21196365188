/*
 * Carries out the Windows serial calls on a Linux tty. Open reserves the path, puts the tty in raw
 * mode and creates two eventfds, one for closing and one for mask changes. The tty is
 * non-blocking, so reads and event waits sleep only in WaitInput, which polls the port together
 * with those signals; Write has a poll of its own. m_mutex guards the fields that change and is
 * not held during a wait, and the set of open paths has a separate mutex. HandleClosed ends
 * pending calls, but the descriptors stay open until the last reference to the object goes.
 */
#include "serial/SerialDevice.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <set>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "PlatformSerial.h"
#include "serial/LineSettings.h"

namespace platform {
namespace {

std::mutex g_openPathsMutex;
std::set<std::string> g_openPaths;  // a port opens once at a time, as on the device

// A steady clock, so setting the system time neither stretches nor cuts a time-out.
unsigned long long NowMs() {
    using namespace std::chrono;
    return static_cast<unsigned long long>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Adds one to an eventfd counter. The waits only poll these descriptors and do not read them, so a
// signal stays up and wakes every present and later waiter.
void Signal(int fd) {
    const uint64_t one = 1;
    ssize_t ignored = ::write(fd, &one, sizeof one);
    (void)ignored;
}

}  // namespace

// Owns one mask-change eventfd. It is shared between the device and the waits that started under
// that mask, so the descriptor closes only after the last of them has left; closed earlier, its
// number could be reused while a poll still watches it.
struct SerialDevice::WakeSignal {
    int fd;
    explicit WakeSignal(int f) : fd(f) {}
    ~WakeSignal() {
        if (fd >= 0) ::close(fd);
    }
};

std::shared_ptr<SerialDevice> SerialDevice::Open(const std::string& hostPath, DWORD access) {
    {
        std::lock_guard<std::mutex> lock(g_openPathsMutex);
        if (g_openPaths.count(hostPath)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        // The path is reserved before the tty is opened, so two threads cannot both pass the test.
        // Each failure below has to give it back through release.
        g_openPaths.insert(hostPath);
    }
    auto release = [&] {
        std::lock_guard<std::mutex> lock(g_openPathsMutex);
        g_openPaths.erase(hostPath);
    };
    // O_NONBLOCK keeps the waiting in poll, where a close can interrupt it. The tty is opened for
    // both directions whatever the access; Read and Write test the access themselves.
    int fd = ::open(hostPath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        release();
        SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // Only terminals: a mapping that names a plain file or a pipe is refused.
    if (!::isatty(fd) || !MakeRaw(fd)) {
        ::close(fd);
        release();
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    int closeSignal = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    int maskSignal = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (closeSignal < 0 || maskSignal < 0) {
        if (closeSignal >= 0) ::close(closeSignal);
        if (maskSignal >= 0) ::close(maskSignal);
        ::close(fd);
        release();
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
        return nullptr;
    }
    // Once built, the device owns fd and closeSignal and its destructor closes them. If the
    // allocation fails, nothing owns them yet and they are closed by hand.
    std::shared_ptr<SerialDevice> device(new (std::nothrow) SerialDevice(fd, closeSignal, hostPath, access));
    if (!device) {
        ::close(maskSignal);
        ::close(closeSignal);
        ::close(fd);
        release();
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Set before the device is handed out, so SetMask can signal the previous object without a
    // null test.
    device->m_maskChange = std::make_shared<WakeSignal>(maskSignal);
    return device;
}

// Fills the DCB with defaults for the fields that LineSettings does not carry. GetState lays the
// tty's real rate, framing and flow control over them.
SerialDevice::SerialDevice(int fd, int closeSignal, std::string hostPath, DWORD access)
    : m_fd(fd), m_closeSignal(closeSignal), m_hostPath(std::move(hostPath)), m_access(access) {
    m_dcb.DCBlength = sizeof(DCB);
    m_dcb.fBinary = 1;
    m_dcb.fDtrControl = DTR_CONTROL_ENABLE;
    m_dcb.fRtsControl = RTS_CONTROL_ENABLE;
    m_dcb.fTXContinueOnXoff = 1;
    m_dcb.XonLim = 2048;
    m_dcb.XoffLim = 512;
    m_dcb.XonChar = 0x11;
    m_dcb.XoffChar = 0x13;
}

SerialDevice::~SerialDevice() {
    ::close(m_fd);
    ::close(m_closeSignal);
    std::lock_guard<std::mutex> lock(g_openPathsMutex);
    // After HandleClosed the path may already belong to a newer device, and erasing it here would
    // drop that device's reservation.
    if (!m_closed) g_openPaths.erase(m_hostPath);
}

void SerialDevice::HandleClosed() {
    std::shared_ptr<WakeSignal> maskChange;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closed) return;
        // Set before the signal goes out, so a woken thread that checks again finds the port
        // closed.
        m_closed = true;
        maskChange = m_maskChange;
    }
    // Threads still inside a call hold the object (and the descriptor) until they return; the
    // port itself is free again for a new open at once.
    Signal(m_closeSignal);
    std::lock_guard<std::mutex> lock(g_openPathsMutex);
    g_openPaths.erase(m_hostPath);
}

// Also sets the last error, so callers just return FALSE. The answer can be out of date at once;
// calls that wait depend on the close signal as well.
bool SerialDevice::IsClosed() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_closed) SetLastError(ERROR_INVALID_HANDLE);
    return m_closed;
}

// A negative time waits without limit. Otherwise the deadline is fixed at the start, so
// interruptions do not extend it: a 500 ms wait interrupted after 200 ms goes on for 300.
int SerialDevice::WaitInput(long long milliseconds, const WakeSignal* maskChange) {
    const unsigned long long deadline = milliseconds < 0 ? 0 : NowMs() + static_cast<unsigned long long>(milliseconds);
    for (;;) {
        bool hungUp;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_closed) return -1;
            hungUp = m_hungUp;
        }
        // poll skips entries with a negative descriptor, so a missing mask signal or a hung-up
        // port drops out while the indexes stay the same.
        pollfd fds[3] = {{m_closeSignal, POLLIN, 0}, {m_fd, POLLIN, 0}, {maskChange ? maskChange->fd : -1, POLLIN, 0}};
        int timeout = -1;
        if (milliseconds >= 0) {
            unsigned long long now = NowMs();
            if (now >= deadline) return 0;
            timeout = static_cast<int>(deadline - now);
        }
        // After a hang-up the descriptor stays readable with nothing to read; the port then
        // behaves as a silent line instead of spinning.
        if (hungUp) fds[1].fd = -1;
        int ready = ::poll(fds, 3, timeout);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (ready == 0) return 0;
        // The order sets the priority: a close wins over a mask change, and both win over input.
        if (fds[0].revents) return -1;
        if (fds[2].revents) return -2;
        // A line that hung up reports POLLIN with its POLLHUP yet has nothing to read: taken as
        // input, an event wait would spin on it.
        const bool hangUp = (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
        // Bytes that arrived before a hang-up are still reported as input; m_hungUp is set only
        // once the queue is empty.
        if ((fds[1].revents & POLLIN) && (!hangUp || QueuedBytes() > 0)) return 1;
        if (hangUp) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_hungUp = true;
        }
    }
}

DWORD SerialDevice::QueuedBytes() {
    int queued = 0;
    if (::ioctl(m_fd, FIONREAD, &queued) != 0 || queued < 0) return 0;
    return static_cast<DWORD>(queued);
}

// Each pass tries a non-blocking read and, when nothing is queued, works out how long the
// time-outs still allow and sleeps in WaitInput. Running out of time is a success with the bytes
// read so far, possibly none; a close is a failure that still reports the count.
BOOL SerialDevice::Read(void* buffer, DWORD toRead, DWORD* read) {
    if (read) *read = 0;
    if (IsClosed()) return FALSE;
    if (!(m_access & 0x80000000u)) {  // GENERIC_READ
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    COMMTIMEOUTS t;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A copy, so SetTimeouts during this read takes effect from the next one.
        t = m_timeouts;
    }
    const bool immediate = t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == 0 &&
                           t.ReadTotalTimeoutConstant == 0;
    // Any byte ends the read when the interval is MAXDWORD (the total still bounds the wait).
    const bool firstByteEnds = t.ReadIntervalTimeout == MAXDWORD;
    // Both MAXDWORD: what is queued at once, else the first byte within the constant.
    const bool firstWithinConstant = t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == MAXDWORD;
    // Worked out in 64 bits so that a large multiplier cannot wrap. With multiplier 10, constant
    // 100 and 20 bytes asked for, the limit is 300 ms; a result of 0 means no total limit.
    const unsigned long long total =
        firstWithinConstant ? t.ReadTotalTimeoutConstant
                            : static_cast<unsigned long long>(t.ReadTotalTimeoutMultiplier) * toRead +
                                  t.ReadTotalTimeoutConstant;
    const unsigned long long start = NowMs();
    auto* bytes = static_cast<unsigned char*>(buffer);
    DWORD got = 0;
    while (got < toRead) {
        ssize_t n = ::read(m_fd, bytes + got, toRead - got);
        if (n > 0) {
            got += static_cast<DWORD>(n);
            // One successful read may bring many bytes; what ends here is the waiting for more.
            if (firstByteEnds) break;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // End of file or a real error counts as a hang-up. The loop does not fail: WaitInput stops
        // watching the port, and the read ends by its time-outs or by a close.
        if (n == 0 || (n < 0 && errno != EAGAIN)) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_hungUp = true;
        }
        if (immediate) break;
        long long wait = -1;
        if (total != 0) {
            unsigned long long elapsed = NowMs() - start;
            if (elapsed >= total) break;
            wait = static_cast<long long>(total - elapsed);
        }
        // The interval counts only after the first byte and starts afresh whenever the queue runs
        // empty. The shorter limit wins: with 180 ms left of the total and an interval of 50, the
        // wait is 50.
        if (got > 0 && t.ReadIntervalTimeout != 0 && t.ReadIntervalTimeout != MAXDWORD) {
            if (wait < 0 || wait > t.ReadIntervalTimeout) wait = t.ReadIntervalTimeout;
        }
        int woke = WaitInput(wait, nullptr);
        if (woke < 0) {
            if (read) *read = got;
            SetLastError(ERROR_OPERATION_ABORTED);
            return FALSE;
        }
        if (woke == 0) break;
    }
    if (read) *read = got;
    return TRUE;
}

BOOL SerialDevice::Write(const void* buffer, DWORD toWrite, DWORD* written) {
    if (written) *written = 0;
    if (IsClosed()) return FALSE;
    if (!(m_access & 0x40000000u)) {  // GENERIC_WRITE
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    DWORD sent = 0;
    // The driver may take only part of the data, so the rest is offered again until all of it is
    // accepted.
    while (sent < toWrite) {
        ssize_t n = ::write(m_fd, bytes + sent, toWrite - sent);
        if (n > 0) {
            sent += static_cast<DWORD>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd fds[2] = {{m_closeSignal, POLLIN, 0}, {m_fd, POLLOUT, 0}};
            // The 1000 ms bounds a single poll, not the write: a full queue is tried again until
            // it has room, the port closes or the line hangs up.
            if (::poll(fds, 2, 1000) > 0 && fds[0].revents) break;
            if (fds[1].revents & (POLLHUP | POLLERR)) break;
            continue;
        }
        break;
    }
    if (written) *written = sent;
    if (sent < toWrite) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    return TRUE;
}

BOOL SerialDevice::Setup(DWORD, DWORD) {
    if (IsClosed()) return FALSE;
    // The host driver sizes its own queues; only the test seam makes this fail.
    if (SetupCommFails()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

BOOL SerialDevice::Purge(DWORD flags) {
    if (IsClosed()) return FALSE;
    // TCIFLUSH is itself 0, so -1 marks that neither clear flag was given; the call then succeeds
    // without touching the tty.
    int queue = -1;
    const bool rx = flags & PURGE_RXCLEAR, tx = flags & PURGE_TXCLEAR;
    if (rx && tx) queue = TCIOFLUSH;
    else if (rx) queue = TCIFLUSH;
    else if (tx) queue = TCOFLUSH;
    // Reads and writes are synchronous, so the abort flags have nothing pending to stop.
    if (queue >= 0 && ::ioctl(m_fd, TCFLSH, queue) != 0) {
        SetLastError(ERROR_INVALID_FUNCTION);
        return FALSE;
    }
    return TRUE;
}

BOOL SerialDevice::GetState(DCB& dcb) {
    if (IsClosed()) return FALSE;
    LineSettings line;
    if (!ReadLineSettings(m_fd, line)) {
        SetLastError(ERROR_INVALID_FUNCTION);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    dcb = m_dcb;
    dcb.DCBlength = sizeof(DCB);
    dcb.BaudRate = line.baudRate;
    dcb.ByteSize = line.byteSize;
    dcb.Parity = line.parity;
    dcb.StopBits = line.stopBits;
    dcb.fParity = line.checkParity ? 1 : 0;
    dcb.fOutxCtsFlow = line.ctsFlow ? 1 : 0;
    dcb.fOutX = line.xonXoffOut ? 1 : 0;
    dcb.fInX = line.xonXoffIn ? 1 : 0;
    return TRUE;
}

BOOL SerialDevice::SetState(const DCB& dcb) {
    if (IsClosed()) return FALSE;
    // Checked here because WriteLineSettings would turn an unknown size into 8 bits and an unknown
    // parity into none.
    if (dcb.BaudRate == 0 || dcb.ByteSize < 5 || dcb.ByteSize > 8 || dcb.Parity > SPACEPARITY ||
        dcb.StopBits > TWOSTOPBITS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    LineSettings line;
    line.baudRate = dcb.BaudRate;
    line.byteSize = dcb.ByteSize;
    line.parity = dcb.Parity;
    line.stopBits = dcb.StopBits;
    line.checkParity = dcb.fParity != 0;
    line.ctsFlow = dcb.fOutxCtsFlow != 0;
    line.xonXoffOut = dcb.fOutX != 0;
    line.xonXoffIn = dcb.fInX != 0;
    if (!WriteLineSettings(m_fd, line)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Stored only after the tty took the settings, so a refused call leaves the old record. Fields
    // that are not applied to the tty are kept too and come back from GetState.
    m_dcb = dcb;
    return TRUE;
}

BOOL SerialDevice::GetTimeouts(COMMTIMEOUTS& timeouts) {
    if (IsClosed()) return FALSE;
    std::lock_guard<std::mutex> lock(m_mutex);
    timeouts = m_timeouts;
    return TRUE;
}

BOOL SerialDevice::SetTimeouts(const COMMTIMEOUTS& timeouts) {
    if (IsClosed()) return FALSE;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_timeouts = timeouts;
    return TRUE;
}

BOOL SerialDevice::GetMask(DWORD& mask) {
    if (IsClosed()) return FALSE;
    std::lock_guard<std::mutex> lock(m_mutex);
    mask = m_mask;
    return TRUE;
}

BOOL SerialDevice::SetMask(DWORD mask) {
    // A signalled eventfd stays readable, so each mask needs a new one. It is created before
    // anything changes: on failure the old mask and its waiters remain.
    int fresh = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fresh < 0) {
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
        return FALSE;
    }
    auto next = std::make_shared<WakeSignal>(fresh);
    std::shared_ptr<WakeSignal> previous;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closed) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // Mask and signal change under one lock, so WaitEvent cannot pair the new mask with the
        // old signal and miss the change.
        m_mask = mask;
        previous = std::move(m_maskChange);
        m_maskChange = std::move(next);
    }
    // Releases a WaitEvent that started under the old mask; it reports the mask 0.
    Signal(previous->fd);
    return TRUE;
}

BOOL SerialDevice::WaitEvent(DWORD& mask) {
    std::shared_ptr<WakeSignal> maskChange;
    DWORD wanted;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closed) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        maskChange = m_maskChange;
        wanted = m_mask;
    }
    // A mask of 0 at the start is an error, unlike a change during the wait, which returns TRUE
    // with 0.
    if (wanted == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (;;) {
        // A byte already queued counts as an arrival: the waiter has not seen it yet.
        if ((wanted & EV_RXCHAR) && QueuedBytes() > 0) {
            mask = EV_RXCHAR;
            return TRUE;
        }
        // Input leads back to the queue test above. If another thread has read the bytes by then,
        // the wait simply starts again.
        int woke = WaitInput(-1, maskChange.get());
        if (woke == -1) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (woke == -2) {
            mask = 0;
            return TRUE;
        }
        if (!(wanted & EV_RXCHAR)) {
            // No event of the mask is ever produced; wait for a change or the close only.
            int again = 0;
            do {
                again = WaitInput(-1, maskChange.get());
            } while (again == 1);
            if (again == -2) {
                mask = 0;
                return TRUE;
            }
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
    }
}

// Line errors are not collected, so the error word is always 0. The output count keeps its 0 when
// the driver cannot tell it.
BOOL SerialDevice::ClearError(DWORD* errors, COMSTAT* status) {
    if (IsClosed()) return FALSE;
    if (errors) *errors = 0;
    if (status) {
        *status = COMSTAT{};
        status->cbInQue = QueuedBytes();
        int outQueued = 0;
        if (::ioctl(m_fd, TIOCOUTQ, &outQueued) == 0 && outQueued > 0) status->cbOutQue = static_cast<DWORD>(outQueued);
    }
    return TRUE;
}

BOOL SerialDevice::Escape(DWORD function) {
    if (IsClosed()) return FALSE;
    int bits = 0;
    int result = -1;
    switch (function) {
        // TIOCMBIS and TIOCMBIC set or clear only the lines named in bits, so DTR and RTS do not
        // disturb each other.
        case SETDTR: bits = TIOCM_DTR; result = ::ioctl(m_fd, TIOCMBIS, &bits); break;
        case CLRDTR: bits = TIOCM_DTR; result = ::ioctl(m_fd, TIOCMBIC, &bits); break;
        case SETRTS: bits = TIOCM_RTS; result = ::ioctl(m_fd, TIOCMBIS, &bits); break;
        case CLRRTS: bits = TIOCM_RTS; result = ::ioctl(m_fd, TIOCMBIC, &bits); break;
        case SETBREAK: result = ::ioctl(m_fd, TIOCSBRK); break;
        case CLRBREAK: result = ::ioctl(m_fd, TIOCCBRK); break;
        // Suspends this side's output as if an XOFF had come in; no character is sent to the far
        // side.
        case SETXOFF: result = ::ioctl(m_fd, TCXONC, TCOOFF); break;
        case SETXON: result = ::ioctl(m_fd, TCXONC, TCOON); break;
        default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
    }
    // Pseudo-terminals have no modem lines; the call then fails, which callers ignore.
    if (result != 0) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    return TRUE;
}

}  // namespace platform
