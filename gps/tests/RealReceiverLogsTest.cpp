// Every recorded receiver log of the shared data, fed through the decoder and the GPS manager,
// against what an independent GPS daemon decoded from the same log (its ".chk" file).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "GpsTestSupport.h"
#include "PlatformHost.h"
#include "gps/GpsManager.h"
#include "gps/NmeaDecoder.h"
#include "wintime.h"

namespace {

namespace fs = std::filesystem;

// Empty fields between separators are kept, so a field's index stays its place in the sentence:
// "a,,b" gives three parts. A separator at the very end adds no empty part, so "a,b," gives two.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, separator)) parts.push_back(part);
    return parts;
}

// A number or string member of a flat JSON report.
std::optional<double> JsonNumber(const std::string& json, const char* key) {
    // The quotes and the colon belong to the search text, so the key "lat" cannot match inside a
    // longer member name. The member must be written without a space after its colon.
    std::string tag = std::string("\"") + key + "\":";
    size_t at = json.find(tag);
    if (at == std::string::npos) return std::nullopt;
    // The conversion stops by itself at the comma or brace after the number, so the end of the
    // value need not be found.
    return std::strtod(json.c_str() + at + tag.size(), nullptr);
}

std::string JsonString(const std::string& json, const char* key) {
    std::string tag = std::string("\"") + key + "\":\"";
    size_t at = json.find(tag);
    if (at == std::string::npos) return {};
    size_t end = json.find('"', at + tag.size());
    return json.substr(at + tag.size(), end - at - tag.size());
}

// Milliseconds of the day of "hhmmss.sss" (RMC) or of "...Thh:mm:ss.sssZ" (daemon report).
long RmcMilliseconds(const std::string& t) {
    // Too short a time gives -1 and an unusable report time gives -2, so two missing times never
    // count as the same instant.
    if (t.size() < 6) return -1;
    // "120001.50" gives 12 * 3600000 + 0 * 60000 + 1500 = 43201500. Rounding, not truncating,
    // keeps a binary fraction just below a whole millisecond from losing one.
    return std::atol(t.substr(0, 2).c_str()) * 3600000 + std::atol(t.substr(2, 2).c_str()) * 60000 +
           std::lround(std::strtod(t.c_str() + 4, nullptr) * 1000);
}

// Offsets count from the 'T', so the date before it is ignored. In "2010-02-01T12:00:01.500Z" the
// 'T' is at 10, the hours at 11, the minutes at 14 and the seconds at 17. The result is 43201500,
// the same as for the RMC time "120001.50".
long ReportMilliseconds(const std::string& t) {
    size_t at = t.find('T');
    if (at == std::string::npos || t.size() < at + 9) return -2;
    return std::atol(t.substr(at + 1, 2).c_str()) * 3600000 + std::atol(t.substr(at + 4, 2).c_str()) * 60000 +
           std::lround(std::strtod(t.c_str() + at + 7, nullptr) * 1000);
}

// One RMC sentence with what the daemon made of it. A status of 0 means that the sentence has no
// status field or an empty one. The optional values stay empty when no report of that time carries
// them.
struct Expected {
    std::string sentence;
    char status;
    std::vector<std::string> fields;
    std::optional<double> lat, lon, speed, track;  // the daemon's report of the same instant
};

// An RMC sentence of any satellite talker ("$GPRMC", "$GNRMC", ...).
bool IsRmc(const std::string& line) {
    static const char* const kTalkers[] = {"GP", "GN", "GL", "GA", "GB", "BD"};
    // Seven characters are just "$GPRMC,". Testing the length first keeps the comparisons at fixed
    // places inside the line.
    if (line.size() < 7 || line[0] != '$' || line.compare(3, 4, "RMC,") != 0) return false;
    return std::any_of(std::begin(kTalkers), std::end(kTalkers), [&](const char* t) { return line.compare(1, 2, t) == 0; });
}

std::vector<Expected> ReadExpected(const std::string& chkPath) {
    std::ifstream in(chkPath);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    std::vector<Expected> expected;
    for (const auto& line : lines) {
        if (!IsRmc(line)) continue;
        Expected e;
        e.sentence = line;
        // Cutting at '*' keeps the checksum out of the last field. Field 0 is then the "$GPRMC"
        // part, field 1 the time, field 2 the status and field 9 the date.
        e.fields = Split(line.substr(0, line.find('*')), ',');
        e.status = e.fields.size() > 2 && !e.fields[2].empty() ? e.fields[2][0] : 0;
        long ms = RmcMilliseconds(e.fields.size() > 1 ? e.fields[1] : "");
        // All reports are searched, not just those after the sentence, and the match is on time of
        // day alone. If several match, a later one replaces the values it has and leaves the
        // others. Latitude and longitude are taken from the same report.
        for (const auto& report : lines) {
            if (report.rfind("{\"class\":\"TPV\"", 0) != 0) continue;
            if (ReportMilliseconds(JsonString(report, "time")) != ms) continue;
            if (auto lat = JsonNumber(report, "lat")) {
                e.lat = lat;
                e.lon = JsonNumber(report, "lon");
            }
            if (auto speed = JsonNumber(report, "speed")) e.speed = speed;
            if (auto track = JsonNumber(report, "track")) e.track = track;
        }
        expected.push_back(e);
    }
    return expected;
}

class RealReceiverLogs : public ::testing::Test {
protected:
    // With the clock under the test's control, time moves only when the test advances it. The
    // publication check below relies on that.
    void SetUp() override { platform::UseFakeClock(true, 1); }
    void TearDown() override { platform::UseFakeClock(false); }
};

TEST_F(RealReceiverLogs, PublishedFixesMatchTheDaemon) {
    const fs::path folder = fs::path(TARVOMA_SHARED_DATA) / "nmea";
    if (!fs::is_directory(folder)) GTEST_SKIP() << "no receiver logs at " << folder;
    std::vector<fs::path> logs;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".log" && fs::exists(entry.path().string() + ".chk")) logs.push_back(entry.path());
    }
    // Directory iteration has no fixed order; sorting makes each run take the logs in the same
    // order.
    std::sort(logs.begin(), logs.end());
    ASSERT_FALSE(logs.empty());
    int validCompared = 0;
    int fixesCompared = 0;
    int logsCompared = 0;
    int sentencesAfterJunk = 0;
    for (const auto& log : logs) {
        SCOPED_TRACE(log.filename().string());
        std::ifstream in(log, std::ios::binary);
        // The binary mode above keeps the carriage returns, so the decoder gets the bytes as
        // recorded. The extra parentheses stop this line from being read as a function
        // declaration.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The daemon finds a sentence after junk on its line; the receiver takes only lines that
        // begin with '$' and drops the others whole.
        std::vector<Expected> expected;
        // The vector returned here lives until the loop ends, so its elements may be moved out.
        for (Expected& e : ReadExpected(log.string() + ".chk")) {
            const size_t at = bytes.find(e.sentence);
            // A match at 0 is tested first because there is no byte before it to look at.
            if (at == 0 || (at != std::string::npos && (bytes[at - 1] == '\n' || bytes[at - 1] == '\r'))) {
                expected.push_back(std::move(e));
            } else {
                ++sentencesAfterJunk;
            }
        }
        gpstest::InstalledRoot root;
        GpsManager manager(nullptr);
        manager.SetSpeedThreshold(0);
        // The receiver is never opened here: bytes are fed to it directly, and its fixes reach the
        // manager through this callback, with the manager as its user pointer.
        manager.Receiver().m_fixCallback = GpsManager::OnFixCallback;
        manager.Receiver().m_fixUser = &manager;

        std::vector<GpsSample> published;
        for (char c : bytes) {
            manager.Receiver().FeedByte(static_cast<BYTE>(c));
            if (c != '\n') continue;
            ASSERT_EQ(manager.LockRead(), 1);
            // The slot is copied under the read lock, so the comparison and the clock step below
            // run without holding it.
            const GpsSampleSlot slot = manager.Slot();
            manager.Unlock();
            // A slot stamped with the current tick was published by the line just fed. If a line
            // publishes at tick 5 and the next one, at tick 6, does not, the slot still says 5 and
            // is not collected twice.
            if (slot.tick == GetTickCount()) published.push_back(slot.sample);
            platform::AdvanceClock(1);  // every publication gets a tick of its own
        }

        // These pointers point into `expected`, which must not grow or be reordered from here on.
        std::vector<const Expected*> valid;
        for (const auto& e : expected) {
            if (e.status == 'A') valid.push_back(&e);
        }
        std::vector<GpsSample> validPublished;
        for (const auto& s : published) {
            if (s.status == 'A') {
                validPublished.push_back(s);
            } else {
                EXPECT_EQ(s.speed, 0);  // an invalid fix never moves
            }
        }
        // Every log has RMC sentences, from GPS receivers and multi-constellation ones alike.
        ASSERT_FALSE(expected.empty());
        // Fixes are paired by position, so the counts must agree first: one missing fix would
        // shift every pair after it.
        ASSERT_EQ(validPublished.size(), valid.size());
        ++logsCompared;
        fixesCompared += int(valid.size());
        for (size_t i = 0; i < valid.size(); ++i) {
            const Expected& e = *valid[i];
            const GpsSample& s = validPublished[i];
            SCOPED_TRACE(e.sentence);
            // The date and time from the sentence itself.
            const std::string& time = e.fields[1];
            const std::string& date = e.fields[9];
            EXPECT_EQ(s.utcTime.wHour, std::atoi(time.substr(0, 2).c_str()));
            EXPECT_EQ(s.utcTime.wMinute, std::atoi(time.substr(2, 2).c_str()));
            EXPECT_EQ(s.utcTime.wSecond, std::atoi(time.substr(4, 2).c_str()));
            EXPECT_EQ(s.utcTime.wDay, std::atoi(date.substr(0, 2).c_str()));
            EXPECT_EQ(s.utcTime.wMonth, std::atoi(date.substr(2, 2).c_str()));
            // The date is ddmmyy with a two-digit year: "010210" is 1 February 2010.
            EXPECT_EQ(s.utcTime.wYear, 2000 + std::atoi(date.substr(4, 2).c_str()));
            if (e.lat) {
                // Millionths of a degree with the fraction cut off, within one.
                EXPECT_NEAR(s.latitude, std::trunc(*e.lat * 1e6), 1.0);
                EXPECT_NEAR(s.longitude, std::trunc(*e.lon * 1e6), 1.0);
                ++validCompared;
            }
            if (e.lat && e.speed) {
                // The report's speed is divided by 0.514444 to get knots, then scaled by 1.86 and
                // cut to a whole number: 5.14444 gives 10 knots, 18.6 and so 18.
                const double knots = *e.speed / 0.514444;
                EXPECT_NEAR(s.speed, std::trunc(knots * 1.86), 1.0);
            }
            if (e.lat && e.track) {
                // The published heading runs against the daemon's track: a track of 90.7 gives 360
                // - 90 = 270, and a track of 0 gives 360, not 0.
                EXPECT_NEAR(s.heading, 360 - std::trunc(*e.track), 1.0);
            }
        }
    }
    EXPECT_EQ(logsCompared, int(logs.size()));
    // Without a minimum the test could pass on logs for which the daemon reported no positions at
    // all.
    EXPECT_GT(validCompared, 100);
    std::printf("compared %d receiver logs: %d valid fixes, %d of them with the daemon's position; %d RMC sentences "
                "left out that follow junk on their line\n",
                logsCompared, fixesCompared, validCompared, sentencesAfterJunk);
}

// At each sky report of the daemon, the satellites it marks used are those of the decoder's
// used list, GPS and GLONASS told apart by their constellation: the GSAs of every constellation
// of a fix merged. Satellites the report does not list are left out; where it has more used
// satellites than the record's twelve slots, those of the record are among them.
TEST_F(RealReceiverLogs, UsedSatellitesMatchTheDaemon) {
    const fs::path folder = fs::path(TARVOMA_SHARED_DATA) / "nmea";
    if (!fs::is_directory(folder)) GTEST_SKIP() << "no receiver logs at " << folder;
    std::vector<fs::path> checks;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".chk") checks.push_back(entry.path());
    }
    std::sort(checks.begin(), checks.end());
    ASSERT_FALSE(checks.empty());
    int reportsCompared = 0;
    int withGlonass = 0;
    for (const auto& check : checks) {
        SCOPED_TRACE(check.filename().string());
        std::ifstream in(check);
        // Decoder and fix last for the whole file, since the used list is built up over several
        // sentences. The check file holds sentences and reports in turn, so at each report the fix
        // reflects just the sentences before it.
        NmeaDecoder decoder;
        GpsFix fix{};
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.rfind("$", 0) == 0) {
                // Reading the line removed its ending, so a full one is put back for the decoder.
                const std::string sentence = line + "\r\n";
                decoder.Decode(sentence.data(), sentence.size(), fix);
                continue;
            }
            if (line.rfind("{\"class\":\"SKY\"", 0) != 0) continue;
            // The report's satellites, as (constellation, PRN) in the record's numbering.
            std::vector<std::pair<int, int>> listed;
            std::vector<std::pair<int, int>> used;
            int usedCount = 0;
            const size_t array = line.find("\"satellites\":[");
            // The search starts behind the array's name, which skips the brace that opens the
            // report itself. Each satellite is cut out up to its closing brace, so the member
            // lookups below cannot reach into the next one.
            for (size_t at = line.find('{', array); array != std::string::npos && at != std::string::npos;
                 at = line.find('{', at + 1)) {
                const std::string satellite = line.substr(at, line.find('}', at) - at);
                const int prn = int(JsonNumber(satellite, "PRN").value_or(0));
                const int gnss = int(JsonNumber(satellite, "gnssid").value_or(0));
                const bool isUsed = satellite.find("\"used\":true") != std::string::npos;
                // Used satellites of every constellation count here, even those skipped below,
                // since they can fill the record's slots too. With 10 GPS and 4 others used, the
                // count is 14 and only the weaker check applies, though `used` holds 10.
                usedCount += isUsed ? 1 : 0;
                std::pair<int, int> key{-1, prn};
                // A key that keeps -1 has no counterpart in this comparison, such as a number
                // above 32 under constellation 0, and is left out of both lists.
                if (gnss == 0 && prn <= 32) key.first = kGnssGps;
                if (gnss == 6) key.first = kGnssGlonass;
                if (key.first < 0) continue;
                listed.push_back(key);
                if (isUsed) used.push_back(key);
            }
            std::vector<std::pair<int, int>> decoded;
            for (size_t i = 0; i < std::size(fix.usedPrns); ++i) {
                const std::pair<int, int> key{fix.usedSystems[i], fix.usedPrns[i]};
                // A PRN of 0 marks an empty slot.
                if (fix.usedPrns[i] != 0 && std::find(listed.begin(), listed.end(), key) != listed.end()) {
                    decoded.push_back(key);
                }
            }
            // Slot order and report order may differ, and std::includes needs sorted ranges.
            std::sort(used.begin(), used.end());
            std::sort(decoded.begin(), decoded.end());
            if (usedCount <= int(std::size(fix.usedPrns))) {
                EXPECT_EQ(decoded, used) << line;
            } else {
                EXPECT_TRUE(std::includes(used.begin(), used.end(), decoded.begin(), decoded.end())) << line;
            }
            ++reportsCompared;
            withGlonass += std::any_of(decoded.begin(), decoded.end(), [](const auto& k) { return k.first == kGnssGlonass; });
        }
    }
    // These minimums keep the test from passing when few reports, or hardly any with GLONASS, were
    // compared.
    EXPECT_GT(reportsCompared, 100);
    EXPECT_GT(withGlonass, 10);
    std::printf("compared %d sky reports, %d of them with GLONASS satellites used\n", reportsCompared, withGlonass);
}

}  // namespace
