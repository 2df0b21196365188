/*
 * Checks the tick count, system time, local time, file times and Sleep against a clock the tests
 * control. Most tests switch the fake clock on, move it by a known amount or set it, and compare
 * the results; the fixture returns to the real clock after each one.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "PlatformHost.h"
#include "wintime.h"

namespace {

// Milliseconds and day of week stay 0. Nothing is validated, so the tests can build dates that do
// not exist.
SYSTEMTIME Time(WORD y, WORD mo, WORD d, WORD h, WORD mi, WORD s) {
    SYSTEMTIME t{};
    t.wYear = y;
    t.wMonth = mo;
    t.wDay = d;
    t.wHour = h;
    t.wMinute = mi;
    t.wSecond = s;
    return t;
}

class CoreClock : public ::testing::Test {
protected:
    // Runs even when an ASSERT ends the test early, so no later test inherits the fake clock.
    void TearDown() override { platform::UseFakeClock(false); }
};

TEST_F(CoreClock, FakeTickWrapsAndTimeAdvances) {
    SYSTEMTIME start = Time(2007, 6, 5, 23, 59, 59);
    // The tick starts 0x100 short of wrapping, so adding 0x400 leaves it at 0x300. The same 1024
    // ms carry 23:59:59 over midnight.
    platform::UseFakeClock(true, 0xFFFFFF00u, &start);
    platform::SetTimeZoneOffsetMinutes(8 * 60);  // Taiwan
    DWORD first = GetTickCount();
    platform::AdvanceClock(0x400);
    DWORD second = GetTickCount();
    EXPECT_LT(second, first);           // wrapped
    EXPECT_EQ(second - first, 0x400u);  // yet the unsigned difference is the elapsed time
    SYSTEMTIME utc, local;
    GetSystemTime(&utc);
    EXPECT_EQ(utc.wDay, 6);
    EXPECT_EQ(utc.wHour, 0);
    EXPECT_EQ(utc.wSecond, 0);
    EXPECT_EQ(utc.wDayOfWeek, 3);  // 2007-06-06 was a Wednesday
    GetLocalTime(&local);
    // Midnight UTC plus 480 minutes.
    EXPECT_EQ(local.wHour, 8);
}

TEST_F(CoreClock, SetSystemTimeMovesOnlyTheLayersClock) {
    platform::UseFakeClock(true);
    SYSTEMTIME gps = Time(2026, 12, 18, 12, 0, 0);
    ASSERT_TRUE(SetSystemTime(&gps));
    SYSTEMTIME now;
    GetSystemTime(&now);
    EXPECT_EQ(now.wYear, 2026);
    EXPECT_EQ(now.wHour, 12);
    ASSERT_EQ(platform::SetSystemTimeCalls().size(), 1u);
    // Dates that do not exist are refused, and the clock stays where it was.
    for (SYSTEMTIME bad : {Time(2026, 13, 1, 0, 0, 0), Time(2026, 4, 31, 0, 0, 0), Time(2026, 2, 29, 0, 0, 0),
                           Time(2100, 2, 29, 0, 0, 0), Time(2026, 2, 0, 0, 0, 0)}) {
        // The year 2100 divides by 100 but not by 400, so it has no 29 February; 2000 does, and is
        // accepted below.
        EXPECT_FALSE(SetSystemTime(&bad)) << bad.wYear << "-" << bad.wMonth << "-" << bad.wDay;
        FILETIME ft;
        EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft));
    }
    EXPECT_EQ(platform::SetSystemTimeCalls().size(), 1u);
    GetSystemTime(&now);
    EXPECT_EQ(now.wMonth, 12);
    SYSTEMTIME leapDay = Time(2000, 2, 29, 0, 0, 0);
    EXPECT_TRUE(SetSystemTime(&leapDay));
}

TEST_F(CoreClock, FileTimeRoundTrip) {
    SYSTEMTIME t = Time(2004, 2, 29, 13, 14, 15);
    t.wMilliseconds = 16;
    FILETIME ft;
    ASSERT_TRUE(SystemTimeToFileTime(&t, &ft));
    SYSTEMTIME back;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    EXPECT_EQ(back.wYear, 2004);
    EXPECT_EQ(back.wMonth, 2);
    EXPECT_EQ(back.wDay, 29);
    EXPECT_EQ(back.wMilliseconds, 16);
    // FILETIME counts from the start of 1601, so this date must give zero.
    SYSTEMTIME epoch = Time(1601, 1, 1, 0, 0, 0);
    ASSERT_TRUE(SystemTimeToFileTime(&epoch, &ft));
    EXPECT_EQ(ft.dwLowDateTime, 0u);
    EXPECT_EQ(ft.dwHighDateTime, 0u);
}

TEST_F(CoreClock, SleepOnTheFakeClockWaitsForTheAdvance) {
    platform::UseFakeClock(true);
    std::atomic<bool> started{false};
    std::atomic<DWORD> slept{0};
    std::thread sleeper([&] {
        // Read before started is set, so the main thread cannot advance the clock ahead of this
        // reading.
        DWORD from = GetTickCount();
        started = true;
        Sleep(1000);
        slept = GetTickCount() - from;
    });
    while (!started) std::this_thread::yield();
    // Advance in small steps until the sleeper wakes; it must have seen the full second pass.
    for (int step = 0; step < 100000 && slept.load() == 0; ++step) {
        platform::AdvanceClock(10);
        std::this_thread::yield();
    }
    sleeper.join();
    EXPECT_GE(slept.load(), 1000u);
}

}  // namespace
