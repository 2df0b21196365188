/*
 * Drives GpsManager with hand-made fixes and checks the samples it publishes, the valid ones it
 * logs and the order in which replay walks that log. The fixture supplies a device root, a
 * registry setting and a fake clock. The clock matters because a sample counts as new only when
 * its tick equals the current one. The last test opens ports on a pseudo terminal to see which
 * port kind a registry value selects.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "GpsTestSupport.h"
#include "PlatformHost.h"
#include "PlatformTestPty.h"
#include "gps/GpsManager.h"
#include "wintime.h"

namespace {

// Callers vary latMinutes so that each valid fix is a new position, on which the record counts
// below rely. The day of the week is set to 3 so that its reset to 0 in the sample shows.
GpsFix Fix(char status, double knots, WORD course, double latMinutes = 47) {
    GpsFix fix{};
    fix.status = status;
    fix.speedKnots = knots;
    fix.course = course;
    fix.latitudeDegrees = 25;
    fix.latitudeMinutes = latMinutes;
    fix.latitudeSeconds = 30;
    fix.latitudeHemisphere = 'N';
    fix.longitudeDegrees = 121;
    fix.longitudeMinutes = 30;
    fix.longitudeSeconds = 0;
    fix.longitudeHemisphere = 'W';
    fix.usedPrns[0] = 3;
    fix.usedPrns[1] = 7;
    fix.usedPrns[2] = 9;
    fix.usedPrns[3] = 11;
    fix.utcTime.wYear = 2009;
    fix.utcTime.wDayOfWeek = 3;
    return fix;
}

class GpsManagerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::UseFakeClock(true, 1000);
        gpstest::SetGpsDword(u"Sensitivity", 3);
    }
    void TearDown() override { platform::UseFakeClock(false); }
    // The sample published by this fix, or none (tick unchanged).
    bool Publishes(GpsManager& manager, const GpsFix& fix, GpsSample& sample) {
        // Without this step a hidden fix would pass for a published one: the tick left by the
        // sample before it would still equal GetTickCount().
        platform::AdvanceClock(1);
        manager.OnFix(fix);
        EXPECT_EQ(manager.LockRead(), 1);
        // Copied while the read lock is held, so sample and tick still belong together after
        // Unlock.
        GpsSampleSlot slot = manager.Slot();
        manager.Unlock();
        sample = slot.sample;
        return slot.tick == GetTickCount();
    }
    // Built before SetUp and destroyed after TearDown, so the install path is in the registry
    // before a test body constructs a manager.
    gpstest::InstalledRoot m_root;
};

TEST_F(GpsManagerFixture, SamplesFromFixes) {
    GpsManager manager(nullptr);
    GpsSample sample{};
    // Moving east at 10 knots: 18 km/h by the 1.86 factor, heading 360 - 90.
    ASSERT_TRUE(Publishes(manager, Fix('A', 10, 90), sample));
    EXPECT_EQ(sample.speed, 18);
    EXPECT_EQ(sample.heading, 270);
    EXPECT_EQ(sample.status, 'A');
    EXPECT_EQ(sample.signalBars, 2);  // four satellites used
    EXPECT_EQ(sample.latitude, 25791666);  // 25 deg 47 min 30 s, fraction cut off
    EXPECT_EQ(sample.longitude, -121500000);  // west is negative
    EXPECT_EQ(sample.utcTime.wYear, 2009);
    EXPECT_EQ(sample.utcTime.wDayOfWeek, 0);
    // 1.5 knots is 2 km/h, below the threshold of 3: standing, heading held.
    ASSERT_TRUE(Publishes(manager, Fix('A', 1.5, 10, 48), sample));
    EXPECT_EQ(sample.speed, 0);
    EXPECT_EQ(sample.heading, 270);
    // Course 0 gives heading 360.
    ASSERT_TRUE(Publishes(manager, Fix('A', 20, 0, 49), sample));
    EXPECT_EQ(sample.heading, 360);
    EXPECT_EQ(manager.Track().Count(), 3u);
    EXPECT_EQ(manager.ReplayCount(), 3u);

    // Three invalid fixes in a row are hidden; the fourth is published, standing.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Publishes(manager, Fix('V', 20, 45), sample)) << i;
    ASSERT_TRUE(Publishes(manager, Fix('V', 20, 45), sample));
    EXPECT_EQ(sample.status, 'V');
    EXPECT_EQ(sample.speed, 0);
    // Course 45 would give 315; the invalid fix keeps the last heading instead, and its four PRNs
    // count for no signal bars.
    EXPECT_EQ(sample.heading, 360);
    EXPECT_EQ(sample.signalBars, 0);
    EXPECT_EQ(manager.Track().Count(), 3u);  // invalid samples are not logged
}

TEST_F(GpsManagerFixture, ReplayWrapsAndRestarts) {
    GpsManager manager(nullptr);
    for (int i = 0; i < 3; ++i) {
        GpsSample sample{};
        Publishes(manager, Fix('A', 10, 90, 40 + i), sample);
    }
    GpsSample record{};
    manager.Track().Read(0, record);
    const LONG first = record.latitude;
    // Runs one replay step and identifies the published record by its latitude, so the records
    // need distinct latitudes; -1 means none matched.
    auto replayed = [&] {
        platform::AdvanceClock(1);
        manager.ReplayStep();
        manager.LockRead();
        LONG latitude = manager.Slot().latitude;
        manager.Unlock();
        for (DWORD n = 0; n < 3; ++n) {
            manager.Track().Read(n, record);
            if (record.latitude == latitude) return static_cast<int>(n);
        }
        return -1;
    };
    manager.ResetReplay();
    manager.EnableReplay(true);
    std::vector<int> order;
    for (int i = 0; i < 4; ++i) order.push_back(replayed());
    // A step advances before it publishes: the first one after the reset shows record 1, and
    // record 0 comes only after the wrap.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 0, 1}));
    // A log replaced by a shorter one: replay restarts, and stays inside the new count.
    manager.Track().Clear();
    GpsSample one{};
    // The latitude of the old record 0 is nonzero, so a match at index 0 cannot come from the
    // zeros that Read gives for a missing record.
    one.latitude = first;
    one.longitude = 5;
    manager.Track().Append(one);
    manager.RestartReplay();
    EXPECT_EQ(manager.ReplayCount(), 1u);
    EXPECT_EQ(replayed(), 0);
    EXPECT_EQ(replayed(), 0);
}

TEST_F(GpsManagerFixture, SeekMethodChoosesThePortKind) {
    platform::ScopedPtyPort pty(11);
    ASSERT_TRUE(pty.Ok());
    struct Case {
        DWORD method;
        bool polled;
    } cases[] = {{0, false}, {1, true}, {3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        // Written before the manager is built; each case has its own manager, closed before the
        // next one opens port 11.
        gpstest::SetGpsDword(u"GPS_SeekMethod", c.method);
        GpsManager manager(nullptr);
        ASSERT_EQ(manager.Open(11, 4800), 1);
        EXPECT_EQ(manager.Open(11, 4800), 0);  // already open
        EXPECT_EQ(manager.Receiver().IsPolledPortOpen(), c.polled);
        EXPECT_EQ(manager.Receiver().IsEventPortOpen(), !c.polled);
        manager.Close();
        EXPECT_FALSE(manager.IsOpen());
    }
    GpsManager manager(nullptr);
    // The registry still holds method 3 from the last case, so this is a failing open of the
    // polled kind.
    EXPECT_EQ(manager.Open(12, 4800), 0);  // no such port
}

}  // namespace
