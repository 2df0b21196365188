/*
 * Runs GpsReceiver with its reader thread against a pseudo terminal mapped to a port number.
 * Sentences written to the terminal come back as fixes through a callback on that thread, which
 * notes them in a FixLog and signals an event once the wanted number is in. The test thread waits
 * for the event before it looks at the notes. Handle counts taken before and after show that Close
 * and failed opens release what they took.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "PlatformHost.h"
#include "PlatformSerial.h"
#include "PlatformTestPty.h"
#include "gps/GpsReceiver.h"
#include "gps/tests/NmeaSentence.h"
#include "winfile.h"
#include "winsync.h"

namespace {

std::string Rmc(int second) {
    char body[128];
    std::snprintf(body, sizeof body, "GPRMC,1525%02d.00,A,5547.82113,N,02334.14130,E,0.253,,091209,,,A", second);
    return NmeaSentence(body);
}

// Counts published fixes and remembers their seconds in arrival order.
struct FixLog {
    std::atomic<int> count{0};
    std::string seconds;  // written on the reader thread only before `reached` is set
    int wanted = 0;
    // Manual reset and clear at first, so a wait that starts after the last wanted fix still
    // succeeds.
    HANDLE reached = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ~FixLog() { CloseHandle(reached); }
    static void OnFix(const GpsFix* fix, void* user) {
        auto* log = static_cast<FixLog*>(user);
        log->seconds += static_cast<char>('0' + fix->utcTime.wSecond % 10);
        // The second is appended before the count rises, so the text is complete when the waiter
        // wakes; comparing for equality sets the event only once.
        if (++log->count == log->wanted) SetEvent(log->reached);
    }
};

// Has to run before Open, which starts the reader thread that uses the callback and its user
// pointer.
void Listen(GpsReceiver& receiver, FixLog& log, int portNumber, int wanted) {
    log.wanted = wanted;
    receiver.m_fixCallback = FixLog::OnFix;
    receiver.m_fixUser = &log;
    receiver.m_portNumber = static_cast<BYTE>(portNumber);
}

TEST(GpsReceiver, PseudoTerminalRoundTripOnBothPortKinds) {
    for (int polled : {0, 1}) {
        SCOPED_TRACE(polled ? "polled port" : "event port");
        platform::ScopedPtyPort pty(7);
        ASSERT_TRUE(pty.Ok());
        GpsReceiver receiver;
        FixLog log;
        Listen(receiver, log, 7, 5);
        receiver.m_baud = 12800;  // programmed as 128000
        if (polled) receiver.Polled().SetExitSignal(true);
        // Taken after the log has created its own event, so the later comparison covers only what
        // Open and Close did.
        const size_t handlesBefore = platform::OpenHandleCount();
        ASSERT_EQ(receiver.Open(polled), 1);
        EXPECT_TRUE(receiver.IsOpen());
        EXPECT_EQ(polled ? receiver.IsPolledPortOpen() : receiver.IsEventPortOpen(), true);
        // Sent in pieces that cut sentences anywhere: the order must survive.
        std::string stream;
        for (int s = 1; s <= 5; ++s) stream += Rmc(s);
        for (size_t at = 0; at < stream.size(); at += 7) ASSERT_TRUE(pty.Send(stream.substr(at, 7)));
        ASSERT_EQ(WaitForSingleObject(log.reached, 5000), WAIT_OBJECT_0);
        EXPECT_EQ(log.seconds, "12345");
        EXPECT_EQ(receiver.Published().utcTime.wSecond, 5);

        EXPECT_EQ(receiver.Close(), 1);
        EXPECT_FALSE(receiver.IsOpen());
        // Port, reader thread and events are all released: the reader has ended.
        EXPECT_EQ(platform::OpenHandleCount(), handlesBefore);
        // Nothing reaches the callback after Close, and the port can be opened again.
        ASSERT_TRUE(pty.Send(Rmc(6) + Rmc(7)));
        // Checked before the port is opened again, since a new reader could then deliver further
        // fixes.
        EXPECT_EQ(log.count.load(), 5);
        ASSERT_EQ(receiver.Open(polled), 1);
        EXPECT_EQ(receiver.Close(), 1);
    }
}

TEST(GpsReceiver, EventReaderWithoutQueuesStillReads) {
    platform::ScopedPtyPort pty(8);
    ASSERT_TRUE(pty.Ok());
    platform::SetSetupCommFails(true);
    GpsReceiver receiver;
    FixLog log;
    Listen(receiver, log, 8, 2);
    ASSERT_EQ(receiver.Open(0), 1);
    // The switch belongs to the platform layer, not to this receiver, so later opens would fail in
    // the same call if it stayed on.
    platform::SetSetupCommFails(false);
    ASSERT_TRUE(pty.Send(Rmc(1) + Rmc(2)));
    ASSERT_EQ(WaitForSingleObject(log.reached, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(log.seconds, "12");
    // The log is destroyed before the receiver declared ahead of it, so the reader has to end
    // here, while the log still exists.
    EXPECT_EQ(receiver.Close(), 1);
}

TEST(GpsReceiver, OpenFailsWithoutPortAndSecondEventOpenFails) {
    const size_t handles = platform::OpenHandleCount();
    {
        // The inner scope makes the receiver's destructor run before the handles are counted.
        GpsReceiver missing;
        missing.m_portNumber = 200;  // mapped to nothing
        EXPECT_EQ(missing.Open(0), 0);
        EXPECT_EQ(missing.Open(0), 0);
        EXPECT_EQ(missing.Open(1), 0);
        EXPECT_FALSE(missing.IsOpen());
    }
    EXPECT_EQ(platform::OpenHandleCount(), handles);  // failed opens leave nothing behind

    platform::ScopedPtyPort pty(9);
    ASSERT_TRUE(pty.Ok());
    GpsReceiver receiver;
    receiver.m_portNumber = 9;
    ASSERT_EQ(receiver.Open(0), 1);
    EXPECT_EQ(receiver.Open(0), 0);
    receiver.Close();
}

}  // namespace
