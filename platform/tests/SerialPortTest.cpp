/*
 * Exercises the Win32 serial calls against pseudo-terminals: a PtyPort plays the device at the far
 * end, while the test opens the COM name with the same number through CreateFileW and sends,
 * receives or hangs up from the other side. Most tests use that direct mapping; the last one also
 * maps names through registry values and looks the ports up in the driver list. BlockedCall runs
 * one blocking call on a second thread, so that the test's own thread can release it by closing
 * the handle or changing the event mask. Its outcome is read once that thread has ended.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <time.h>

#include "PlatformSerial.h"
#include "PlatformTestPty.h"
#include "PlatformTestRoot.h"
#include "serial/SerialPort.h"
#include "winfile.h"
#include "wincomm.h"
#include "winreg.h"
#include "winsync.h"
#include "wstr.h"

namespace {

using PtyPort = platform::ScopedPtyPort;

// Share mode 0 asks for exclusive use and OPEN_EXISTING never creates anything. Failure comes back
// as INVALID_HANDLE_VALUE, not as null, so callers must compare with that.
HANDLE OpenPort(const char16_t* name, DWORD access = GENERIC_READ | GENERIC_WRITE) {
    return CreateFileW(name, access, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

// The fields are read interval, read multiplier, read constant, write multiplier and write
// constant, so `constant` limits reads and writes alike. Passing 0, 0 switches timeouts off and a
// read then waits for its bytes. A failed ASSERT in here leaves only this helper; the calling test
// goes on.
void SetTimeouts(HANDLE port, DWORD interval, DWORD constant) {
    COMMTIMEOUTS t{interval, 0, constant, 0, constant};
    ASSERT_TRUE(SetCommTimeouts(port, &t));
}

TEST(SerialPort, PortNames) {
    // A port name is COM in either case, a number from 1 to 255 and a closing colon, with nothing
    // before or after it.
    struct Case {
        const char16_t* name;
        bool port;
    } cases[] = {{u"COM1:", true},  {u"com255:", true}, {u"COM0:", false}, {u"COM256:", false},
                 {u"COM1", false},  {u"COM:", false},   {u"COM1:x", false}, {u"\\COM1:", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.name));
        EXPECT_EQ(platform::IsSerialPortName(c.name), c.port);
    }
}

TEST(SerialPort, BytesArriveInOrderInBothReadModes) {
    PtyPort pty(3);
    ASSERT_TRUE(pty.Ok());
    HANDLE port = OpenPort(u"COM3:");
    ASSERT_NE(port, INVALID_HANDLE_VALUE);

    // Event mode: wait for EV_RXCHAR, then read what the queue holds.
    ASSERT_TRUE(SetCommMask(port, EV_RXCHAR));
    // With multipliers of 0 the constant alone sets the total time of a call, 1000 ms whatever the
    // byte count.
    SetTimeouts(port, MAXDWORD, 1000);
    // The length must be given because the data holds a NUL: built from the literal alone, the
    // string would end after the five bytes up to LF.
    ASSERT_TRUE(pty.Send(std::string("$GP\r\n\0\xFF", 7)));
    DWORD mask = 0;
    ASSERT_TRUE(WaitCommEvent(port, &mask, nullptr));
    EXPECT_EQ(mask, EV_RXCHAR);
    std::string got;
    // The seven bytes may arrive in several portions, so one event does not promise the whole
    // text; the loop gathers until all are there.
    while (got.size() < 7) {
        COMSTAT status{};
        DWORD errors = 0;
        ASSERT_TRUE(ClearCommError(port, &errors, &status));
        char buffer[16];
        DWORD read = 0;
        // Asks for no more than is queued, capped at the buffer's 16 bytes, so the read has no
        // missing bytes to wait for.
        ASSERT_TRUE(ReadFile(port, buffer, status.cbInQue < 16 ? status.cbInQue : 16, &read, nullptr));
        got.append(buffer, read);
        // An empty read means the queue was drained, so the loop sleeps until the next event
        // instead of polling.
        if (read == 0) { ASSERT_TRUE(WaitCommEvent(port, &mask, nullptr)); }
    }
    EXPECT_EQ(got, std::string("$GP\r\n\0\xFF", 7));  // raw: CR LF untouched, no echo

    // Blocking mode: every one-byte read waits for its byte.
    SetTimeouts(port, 0, 0);
    ASSERT_TRUE(pty.Send("xyz"));
    got.clear();
    for (int i = 0; i < 3; ++i) {
        char byte = 0;
        DWORD read = 0;
        ASSERT_TRUE(ReadFile(port, &byte, 1, &read, nullptr));
        ASSERT_EQ(read, 1u);
        got += byte;
    }
    EXPECT_EQ(got, "xyz");

    DWORD written = 0;
    EXPECT_TRUE(WriteFile(port, "ok\r\n", 4, &written, nullptr));
    EXPECT_EQ(written, 4u);
    EXPECT_EQ(pty.Receive(4), "ok\r\n");
    EXPECT_TRUE(CloseHandle(port));
}

TEST(SerialPort, ExclusiveAndConfigurable) {
    PtyPort pty(4);
    ASSERT_TRUE(pty.Ok());
    // The lower-case name must reach the same port that COM4: names below, and read-only access is
    // what makes the later write fail.
    HANDLE port = OpenPort(u"com4:", GENERIC_READ);
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    EXPECT_EQ(OpenPort(u"COM4:"), INVALID_HANDLE_VALUE);  // a second open fails
    DWORD written = 0;
    EXPECT_FALSE(WriteFile(port, "x", 1, &written, nullptr));  // opened read-only

    // Linux termios has no B constant for 14400, 56000, 128000 or 256000, but has one for 4800.
    // Every rate must read back exactly, not as a nearby standard one.
    for (DWORD rate : {14400u, 56000u, 128000u, 256000u, 4800u}) {
        DCB dcb{};
        // Reading the state first keeps the port's own values in the DCB fields that are not set
        // here.
        ASSERT_TRUE(GetCommState(port, &dcb));
        dcb.BaudRate = rate;
        dcb.ByteSize = 8;
        dcb.Parity = NOPARITY;
        dcb.StopBits = ONESTOPBIT;
        ASSERT_TRUE(SetCommState(port, &dcb)) << rate;
        DCB back{};
        ASSERT_TRUE(GetCommState(port, &back));
        EXPECT_EQ(back.BaudRate, rate);
        EXPECT_EQ(back.ByteSize, 8);
    }
    EXPECT_TRUE(SetupComm(port, 512, 512));
    // The switch takes no port, so it has to be turned off again by hand.
    platform::SetSetupCommFails(true);
    EXPECT_FALSE(SetupComm(port, 512, 512));
    platform::SetSetupCommFails(false);
    EXPECT_TRUE(PurgeComm(port, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR));
    EscapeCommFunction(port, SETDTR);  // no modem lines on a pseudo-terminal: result ignored
    EXPECT_TRUE(CloseHandle(port));
    // Exclusive use ends with CloseHandle, so the same name opens again.
    HANDLE again = OpenPort(u"COM4:");
    EXPECT_NE(again, INVALID_HANDLE_VALUE);
    CloseHandle(again);
    EXPECT_EQ(OpenPort(u"COM9:"), INVALID_HANDLE_VALUE);  // not mapped
}

// Carries one blocking call to a second thread and its outcome back. The thread holds a bare
// pointer to this object, so the object must outlive it. The results are atomic because two
// threads touch them, and -1 and 0xFF are start values that differ from the outcomes the tests
// expect.
struct BlockedCall {
    HANDLE port;
    bool waitEvent;
    std::atomic<int> result{-1};
    std::atomic<DWORD> mask{0xFFu};
    std::atomic<long long> cpuMicroseconds{0};  // what the thread spent on the processor in the call
    static long long ThreadCpuMicroseconds() {
        timespec t{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        // Joins seconds and nanoseconds: 1 s and 2,500,000 ns give 1,000,000 + 2,500 = 1,002,500
        // microseconds.
        return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
    }
    static DWORD Run(LPVOID self) {
        auto* call = static_cast<BlockedCall*>(self);
        const long long start = ThreadCpuMicroseconds();
        // The destructor stores the processor time as Run returns, whichever branch was taken. The
        // thread handle is signalled only after that, so a waiter finds the value in place.
        struct Account {
            BlockedCall* call;
            long long start;
            ~Account() { call->cpuMicroseconds = ThreadCpuMicroseconds() - start; }
        } account{call, start};
        if (call->waitEvent) {
            DWORD mask = 0xFF;
            call->result = WaitCommEvent(call->port, &mask, nullptr);
            call->mask = mask;
        } else {
            char byte;
            DWORD read = 0;
            call->result = ReadFile(call->port, &byte, 1, &read, nullptr);
        }
        return 0;
    }
};

TEST(SerialPort, CloseAndMaskChangeReleaseBlockedCalls) {
    PtyPort pty(5);
    ASSERT_TRUE(pty.Ok());
    struct Case {
        const char* name;
        bool waitEvent;
        bool byMaskChange;  // else by closing the handle
        int result;
    } cases[] = {
        {"read released by close", false, false, FALSE},
        {"event wait released by close", true, false, FALSE},
        {"event wait released by mask 0", true, true, TRUE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HANDLE port = OpenPort(u"COM5:");
        ASSERT_NE(port, INVALID_HANDLE_VALUE);
        // Without timeouts the read can end only through the release under test.
        SetTimeouts(port, 0, 0);
        ASSERT_TRUE(SetCommMask(port, EV_RXCHAR));
        BlockedCall call{port, c.waitEvent};
        HANDLE thread = CreateThread(nullptr, 0, BlockedCall::Run, &call, 0, nullptr);
        // Neither call returns on its own: nothing is sent.
        EXPECT_EQ(WaitForSingleObject(thread, 50), WAIT_TIMEOUT);
        if (c.byMaskChange) {
            ASSERT_TRUE(SetCommMask(port, 0));
        } else {
            ASSERT_TRUE(CloseHandle(port));
        }
        // The 3 s limit turns a call that is never released into a failure instead of a hang.
        ASSERT_EQ(WaitForSingleObject(thread, 3000), WAIT_OBJECT_0);
        EXPECT_EQ(call.result.load(), c.result);
        // A mask change leaves the port open, so it is closed here; the checks below then meet a
        // closed handle in all three cases.
        if (c.byMaskChange) {
            EXPECT_EQ(call.mask.load(), 0u);
            CloseHandle(port);
        }
        DWORD mask = 0;
        EXPECT_FALSE(SetCommMask(port, EV_RXCHAR));  // later calls on the closed handle fail
        EXPECT_FALSE(WaitCommEvent(port, &mask, nullptr));
        CloseHandle(thread);
    }
}

// On Linux, polling a terminal whose other end is gone returns at once, so a wait that merely
// polled again would burn the processor. The call must stay blocked and asleep until the handle is
// closed.
TEST(SerialPort, HungUpLineWaitsQuietlyUntilClosed) {
    PtyPort pty(6);
    ASSERT_TRUE(pty.Ok());
    HANDLE port = OpenPort(u"COM6:");
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(SetCommMask(port, EV_RXCHAR));
    BlockedCall call{port, true};
    HANDLE thread = CreateThread(nullptr, 0, BlockedCall::Run, &call, 0, nullptr);
    pty.HangUp();  // the receiver is unplugged: no byte will come
    EXPECT_EQ(WaitForSingleObject(thread, 300), WAIT_TIMEOUT);
    ASSERT_TRUE(CloseHandle(port));
    ASSERT_EQ(WaitForSingleObject(thread, 3000), WAIT_OBJECT_0);
    EXPECT_EQ(call.result.load(), FALSE);
    EXPECT_LT(call.cpuMicroseconds.load(), 100000);  // it slept through the 300 ms, not spun
    CloseHandle(thread);
}

TEST(SerialPort, MappingFromTheRegistryAndDriverLists) {
    platform::ScopedDeviceRoot root;
    PtyPort pty(6);
    ASSERT_TRUE(pty.Ok());
    // A mapping in the layer's key opens like an environment one.
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, platform::kSerialPortsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, &disposition),
              ERROR_SUCCESS);
    std::u16string path = Utf8ToUtf16(pty.SlavePath());
    // The size counts bytes and includes the terminator: a path of 10 characters gives (10 + 1) *
    // 2 = 22.
    RegSetValueExW(key, u"COM8:", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                   static_cast<DWORD>((path.size() + 1) * 2));
    // A plain file is not a port, whatever the mapping says.
    std::string plain = root.HostPath("plain.txt");
    { FILE* f = std::fopen(plain.c_str(), "w"); std::fputs("x", f); std::fclose(f); }
    std::u16string plainPath = Utf8ToUtf16(plain);
    RegSetValueExW(key, u"COM9:", 0, REG_SZ, reinterpret_cast<const BYTE*>(plainPath.c_str()),
                   static_cast<DWORD>((plainPath.size() + 1) * 2));
    RegCloseKey(key);
    HANDLE port = OpenPort(u"COM8:");
    EXPECT_NE(port, INVALID_HANDLE_VALUE);
    CloseHandle(port);
    EXPECT_EQ(OpenPort(u"COM9:"), INVALID_HANDLE_VALUE);

    // COM6: from the PtyPort and COM8: from the registry make up the two.
    EXPECT_GE(platform::InitSerialPorts(), 2);
    // Every listed port is found under "Drivers\Active" by its name, the environment one too.
    auto listed = [](const char16_t* name) {
        HKEY active = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Drivers\\Active", 0, KEY_READ, &active) != ERROR_SUCCESS) return false;
        bool found = false;
        for (DWORD i = 0; !found; ++i) {
            WCHAR sub[64] = {};
            // Set anew on each pass, because RegEnumKeyExW overwrites it with the length of the
            // name it returned.
            DWORD length = 64;
            if (RegEnumKeyExW(active, i, sub, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            HKEY entry = nullptr;
            if (RegOpenKeyExW(active, sub, 0, KEY_READ, &entry) != ERROR_SUCCESS) continue;
            WCHAR value[64] = {};
            // Leaving out the last two bytes keeps value[63] at zero, so the comparison finds an
            // end even when the stored text has no terminator.
            DWORD size = sizeof(value) - 2;
            if (RegQueryValueExW(entry, u"Name", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) ==
                ERROR_SUCCESS) {
                found = WStrCmp(value, name) == 0;
            }
            RegCloseKey(entry);
        }
        RegCloseKey(active);
        return found;
    };
    EXPECT_TRUE(listed(u"COM6:"));
    EXPECT_TRUE(listed(u"COM8:"));
}

}  // namespace
