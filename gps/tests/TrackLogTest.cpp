/*
 * Runs TrackLog on log files and checks both what it reports and the exact bytes it leaves behind.
 * Helpers build numbered samples and write log files without going through TrackLog, so a test
 * knows what record n must hold. A table of cases shares one loop that prepares the file, opens
 * the log and checks it. Two further tests cover a log whose folder does not exist and a trim
 * interrupted by a kill, where a harness calls back to prepare, append and observe.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "GpsTestSupport.h"
#include "gps/TrackLog.h"
#include "platform/tests/KillDuringSaves.h"
#include "wstr.h"

namespace {

constexpr const char16_t* kDir = u"\\Program Files\\TarvomaQ37";

// Builds a sample that can be recognised by its number: At(1) lies at longitude 121000001 and
// latitude 25000001, with speed 1 and heading 359. Speed repeats every 100 numbers and heading
// every 360, so tests identify a record by its longitude.
GpsSample At(LONG n) {
    GpsSample s{};
    s.longitude = 121000000 + n;
    s.latitude = 25000000 + n;
    s.speed = static_cast<WORD>(n % 100);
    s.heading = static_cast<WORD>(360 - n % 360);
    s.status = 'A';
    return s;
}

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A log file of `count` records At(0..count-1) plus `tail` stray bytes, written directly.
void WriteLog(const std::string& path, DWORD count, size_t tail = 0, DWORD magic = TrackLog::kMagic) {
    // The whole buffer starts as 0x7f and the magic and records are copied over it, so just the
    // `tail` bytes keep that filler. Two records and a tail of 7 make 4 + 64 + 7 = 75 bytes.
    std::string data(4 + 32 * static_cast<size_t>(count) + tail, '\x7f');
    std::memcpy(data.data(), &magic, 4);
    for (DWORD n = 0; n < count; ++n) {
        GpsSample s = At(static_cast<LONG>(n));
        std::memcpy(data.data() + 4 + 32 * n, &s, 32);
    }
    std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
}

LONG RecordLongitude(TrackLog& log, DWORD n) {
    GpsSample s{};
    // A record that is absent reads as zeros, so this returns 0, which equals no longitude the
    // cases expect.
    log.Read(n, s);
    return s.longitude;
}

TEST(TrackLog, Cases) {
    struct Case {
        const char* name;
        std::function<void(gpstest::InstalledRoot&)> before;  // the file as found at open
        std::function<void(gpstest::InstalledRoot&, TrackLog&)> check;
    } cases[] = {
        {"a new log holds only the magic", nullptr,
         [](gpstest::InstalledRoot& root, TrackLog& log) {
             EXPECT_EQ(log.Count(), 0u);
             EXPECT_EQ(Bytes(root.TrackLogPath()), std::string("\xDB\xEA\x23\x02", 4));
             GpsSample s{};
             s.speed = 9;
             log.Read(5, s);
             EXPECT_EQ(s.speed, 0);  // nothing there reads as zeros
         }},
        {"the same position twice adds one record", nullptr,
         [](gpstest::InstalledRoot&, TrackLog& log) {
             log.Append(At(1));
             GpsSample again = At(1);
             // Only the speed differs, so the position alone decides that this is a repeat.
             again.speed = 50;
             log.Append(again);
             log.Append(At(2));
             EXPECT_EQ(log.Count(), 2u);
         }},
        {"an append after a damaged tail lands on the record boundary",
         [](gpstest::InstalledRoot& root) { WriteLog(root.TrackLogPath(), 2, 7); },
         [](gpstest::InstalledRoot& root, TrackLog& log) {
             EXPECT_EQ(log.Count(), 2u);
             log.Append(At(9));
             EXPECT_EQ(log.Count(), 3u);
             // The third record starts at byte 4 + 64 = 68, over the 7 stray bytes. Written after
             // them, it would make the file 107 bytes long.
             EXPECT_EQ(Bytes(root.TrackLogPath()).size(), 4u + 96u);
             EXPECT_EQ(RecordLongitude(log, 2), At(9).longitude);
         }},
        {"a full log drops its oldest 3600 records",
         [](gpstest::InstalledRoot& root) { WriteLog(root.TrackLogPath(), 28800); },
         [](gpstest::InstalledRoot& root, TrackLog& log) {
             log.Append(At(99999));
             // 28800 - 3600 leaves 25200 records, and the new one makes 25201. Old record 3600
             // thus becomes record 0.
             EXPECT_EQ(log.Count(), 25201u);
             EXPECT_EQ(Bytes(root.TrackLogPath()).substr(0, 4), std::string("\xDB\xEA\x23\x02", 4));
             EXPECT_EQ(RecordLongitude(log, 0), At(3600).longitude);
             EXPECT_EQ(RecordLongitude(log, 25199), At(28799).longitude);
             EXPECT_EQ(RecordLongitude(log, 25200), At(99999).longitude);
         }},
        {"an oversized log keeps its newest records",
         [](gpstest::InstalledRoot& root) { WriteLog(root.TrackLogPath(), 30000); },
         [](gpstest::InstalledRoot&, TrackLog& log) {
             log.Append(At(99999));
             EXPECT_EQ(log.Count(), 25201u);
             // The trim cuts down to 25200 records whatever the starting size, so 30000 records
             // lose 4800 here, not 3600.
             EXPECT_EQ(RecordLongitude(log, 0), At(30000 - 25200).longitude);
             EXPECT_EQ(RecordLongitude(log, 25199), At(29999).longitude);
         }},
        {"an import without the magic changes nothing",
         [](gpstest::InstalledRoot& root) {
             WriteLog(root.TrackLogPath(), 2);
             WriteLog(root.HostPath("bad.tr7"), 5, 0, 0x12345678u);
         },
         [](gpstest::InstalledRoot& root, TrackLog& log) {
             const std::string before = Bytes(root.TrackLogPath());
             log.Import(u"\\bad.tr7");
             EXPECT_EQ(Bytes(root.TrackLogPath()), before);
             EXPECT_EQ(log.Count(), 2u);
             log.Append(At(7));  // still open
             EXPECT_EQ(log.Count(), 3u);
         }},
        {"an import of the log itself keeps its records",
         [](gpstest::InstalledRoot& root) { WriteLog(root.TrackLogPath(), 3); },
         [](gpstest::InstalledRoot& root, TrackLog& log) {
             const std::string before = Bytes(root.TrackLogPath());
             // The same file under a differently cased name, which a plain string comparison with
             // the name given to Open would not find equal.
             log.Import(u"\\Program Files\\TarvomaQ37\\~gtrackmp.bin");
             EXPECT_EQ(Bytes(root.TrackLogPath()), before);
             EXPECT_EQ(log.Count(), 3u);
         }},
        {"an import and a copy move whole track files",
         [](gpstest::InstalledRoot& root) { WriteLog(root.HostPath("good.tr7"), 5); },
         [](gpstest::InstalledRoot& root, TrackLog& log) {
             log.Import(u"\\good.tr7");
             EXPECT_EQ(log.Count(), 5u);
             log.CopyTo(u"\\copy.tr7");
             EXPECT_EQ(Bytes(root.HostPath("copy.tr7")), Bytes(root.HostPath("good.tr7")));
             log.Clear();
             EXPECT_EQ(log.Count(), 0u);
             EXPECT_EQ(Bytes(root.TrackLogPath()).size(), 4u);
         }},
        {"the NVR export of two records", nullptr,
         [](gpstest::InstalledRoot& root, TrackLog& log) {
             log.ExportNvr(u"\\empty.nvr");
             EXPECT_FALSE(std::filesystem::exists(root.HostPath("empty.nvr")));
             log.Append(At(1));
             log.Append(At(2));
             log.ExportNvr(u"\\out.nvr");
             const std::string nvr = Bytes(root.HostPath("out.nvr"));
             // ASSERT returns from this lambda, so a short file never reaches the fixed offsets
             // read below, and the loop still goes on to the next case.
             ASSERT_EQ(nvr.size(), 36u + 72u);
             auto u32 = [&](size_t at) {
                 DWORD v;
                 std::memcpy(&v, nvr.data() + at, 4);
                 return v;
             };
             auto u16 = [&](size_t at) {
                 WORD v;
                 std::memcpy(&v, nvr.data() + at, 2);
                 return v;
             };
             EXPECT_EQ(u32(0), 0x00021003u);
             EXPECT_EQ(static_cast<LONG>(u32(4)), At(2).longitude);
             EXPECT_EQ(static_cast<LONG>(u32(8)), At(2).latitude);
             EXPECT_EQ(u32(12), 5u);
             EXPECT_EQ(u32(16), 0xAACCu);
             EXPECT_EQ(u32(20), 4u);
             EXPECT_EQ(u32(28), 0xBBCCu);
             EXPECT_EQ(u32(32), 72u);
             EXPECT_EQ(static_cast<BYTE>(nvr[36]), 0x40);
             EXPECT_EQ(static_cast<LONG>(u32(36 + 4)), At(1).longitude);
             EXPECT_EQ(u16(36 + 12), At(1).speed);
             EXPECT_EQ(static_cast<BYTE>(nvr[36 + 14]), 5);
             // At(1) has heading 359, so this field holds 1 and the one after it holds 359.
             EXPECT_EQ(u16(36 + 32), 360 - At(1).heading);
             EXPECT_EQ(u16(36 + 34), At(1).heading);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own root and log. The log is declared second and so is destroyed
        // first, while the root still exists.
        gpstest::InstalledRoot root;
        if (c.before) c.before(root);
        TrackLog log;
        log.Open(kDir, u"~GTRACKMP.BIN");
        c.check(root, log);
    }
}

TEST(TrackLog, WithoutAFileNothingHappens) {
    gpstest::InstalledRoot root;
    TrackLog log;
    log.Open(u"\\no such folder", u"~GTRACKMP.BIN");
    log.Append(At(1));
    log.Clear();
    EXPECT_EQ(log.Count(), 0u);
}

TEST(TrackLog, TrimSurvivesAKillAtAnyMoment) {
    // A log just over its limit, trimmed by the next append.
    gpstest::InstalledRoot root;
    root.MakeFolder("live");
    root.MakeFolder("reference");
    // Cuts the path before its last backslash, "\live\~GTRACKMP.BIN" to "\live". The path must
    // contain a backslash, or there is no end pointer to build the string from.
    auto folder = [](const WCHAR* path) { return std::u16string(path, WStrRChr(path, u'\\')); };
    platform::SavedFile file;
    file.prepare = [&](const WCHAR* path) {
        std::string relative = Utf16ToUtf8(path + 1);
        std::replace(relative.begin(), relative.end(), '\\', '/');
        // The division rounds down, so one more record takes the records past the threshold
        // whatever the two constants are.
        WriteLog(root.HostPath(relative), TrackLog::kTrimThresholdBytes / TrackLog::kRecordBytes + 1);
    };
    file.step = [&](const WCHAR* path, int step) {
        TrackLog log;
        log.Open(folder(path).c_str(), u"~GTRACKMP.BIN");
        // The step number gives each step its own position, since a repeated position would not be
        // added.
        log.Append(At(1000000 + step));
    };
    // The whole records the log counts, copied out by the log itself.
    file.observe = [&](const WCHAR* path) {
        TrackLog log;
        log.Open(folder(path).c_str(), u"~GTRACKMP.BIN");
        log.CopyTo(u"\\observed.BIN");
        std::vector<uint8_t> bytes = platform::FileBytes(u"\\observed.BIN");
        // Cuts off a partial record at the end, such as the last 7 of 75 bytes when two records
        // are whole. The min keeps resize from padding a shorter copy with zeros.
        bytes.resize(std::min(bytes.size(), size_t(TrackLog::kHeaderBytes + TrackLog::kRecordBytes * log.Count())));
        return bytes;
    };
    file.stepsPerRound = 1;
    // Both paths must end in ~GTRACKMP.BIN, because the step and observe callbacks take just the
    // folder from them and open that fixed name inside it.
    platform::ExpectWholeThroughKills(file, u"\\live\\~GTRACKMP.BIN", u"\\reference\\~GTRACKMP.BIN");
}

}  // namespace
