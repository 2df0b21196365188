/*
 * Checks which baud rates are accepted and runs both kinds of serial port against a pseudo
 * terminal. The test sends bytes from the far end, the port's reader hands them to a collector
 * through a callback, and the test waits for the collector's event before comparing.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "PlatformHost.h"
#include "PlatformTestPty.h"
#include "gps/EventSerialPort.h"
#include "gps/PolledSerialPort.h"
#include "gps/SerialPortConfig.h"
#include "winfile.h"
#include "winsync.h"

namespace {

TEST(SerialPorts, ValidateBaudRate) {
    struct Case {
        // 12800 and 25600 stand for ten times their value, while 128000 and 256000 written out
        // fall back to 4800, as do 0 and the unlisted 31250.
        DWORD configured, used;
    } cases[] = {{110, 110},   {4800, 4800},     {14400, 14400},   {56000, 56000}, {115200, 115200},
                 {12800, 128000}, {25600, 256000}, {128000, 4800}, {256000, 4800}, {0, 4800},
                 {31250, 4800}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.configured);
        EXPECT_EQ(ValidateBaudRate(c.configured), c.used);
    }
}

// Collects the bytes a reader delivers; signals once `wanted` have come.
struct Bytes {
    // Guards `got`, which the reader's callback extends while the test may be reading it.
    std::mutex mutex;
    std::string got;
    size_t wanted = 0;
    HANDLE reached = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ~Bytes() { CloseHandle(reached); }
    static void On(const BYTE* bytes, DWORD count, void* user) {
        auto* b = static_cast<Bytes*>(user);
        std::lock_guard<std::mutex> lock(b->mutex);
        EXPECT_EQ(count, 1u);  // always one byte at a time
        b->got.append(reinterpret_cast<const char*>(bytes), count);
        // Equality signals just once, so `wanted` must be set before the reader starts.
        if (b->got.size() == b->wanted) SetEvent(b->reached);
    }
    std::string Got() {
        std::lock_guard<std::mutex> lock(mutex);
        return got;
    }
};

TEST(SerialPorts, PolledReaderPassesZeroBytes) {
    platform::ScopedPtyPort pty(14);
    ASSERT_TRUE(pty.Ok());
    PolledSerialPort port;
    Bytes bytes;
    bytes.wanted = 3;
    port.SetCallback(Bytes::On, &bytes);
    port.SetExitSignal(true);
    // Counted after the collector has made its event and before the port opens, so an equal count
    // at the end shows that closing returned every handle.
    const size_t handles = platform::OpenHandleCount();
    ASSERT_EQ(port.Open(14, 4800), 1);
    EXPECT_EQ(port.Open(14, 4800), 0);  // already open: the first open keeps its port and reader
    // The explicit length keeps the zero bytes, which would otherwise end the string.
    ASSERT_TRUE(pty.Send(std::string("\0A\0", 3)));
    ASSERT_EQ(WaitForSingleObject(bytes.reached, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(bytes.Got(), std::string("\0A\0", 3));
    EXPECT_EQ(port.Close(), 1);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(platform::OpenHandleCount(), handles);
}

TEST(SerialPorts, EventPortOpenTwiceKeepsItsReader) {
    platform::ScopedPtyPort pty(15);
    ASSERT_TRUE(pty.Ok());
    EventSerialPort port;
    Bytes bytes;
    bytes.wanted = 4;
    ASSERT_EQ(port.Open(15, 4800), 1);
    EXPECT_EQ(port.StartReader(nullptr, nullptr), 0);  // a callback is required
    ASSERT_EQ(port.StartReader(Bytes::On, &bytes), 1);
    // Unlike the polled port, which answers 0, this one reports success for a second open.
    EXPECT_EQ(port.Open(15, 9600), 1);  // already open: nothing changes
    EXPECT_TRUE(port.IsOpen());
    ASSERT_TRUE(pty.Send("$GP\n"));
    ASSERT_EQ(WaitForSingleObject(bytes.reached, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(bytes.Got(), "$GP\n");
    port.Close();
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.StartReader(Bytes::On, &bytes), 0);  // closed
}

}  // namespace
