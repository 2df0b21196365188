/*
 * Checks the way from receiver bytes to GpsFix records at three levels: the number and angle
 * parsers, NmeaDecoder::Decode on whole sentences, and GpsReceiver putting sentences together from
 * single bytes. Decode writes into a record the caller keeps, so a field the sentence leaves empty
 * can hold its earlier value. The decoder itself remembers open GSV groups, the used list under
 * way and the sentences since the last RMC. Results therefore depend on the order of sentences,
 * and the table cases for Decode and the receiver each start with a fresh object. Everything runs
 * from memory on the test thread.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "gps/GpsReceiver.h"
#include "gps/NmeaDecoder.h"
#include "gps/tests/NmeaSentence.h"

namespace {


// Time is hhmmss.ss, date ddmmyy and latitude ddmm.mmmmm, so the defaults mean 15:25:05 on 9
// December 2009 at 55 deg 47.82113 min. An empty string leaves its field empty between the commas.
// The checksum is made after the values are in place, so the sentence stays valid whatever is
// passed.
std::string Rmc(const std::string& time = "152505.00", const std::string& date = "091209",
                const std::string& latitude = "5547.82113") {
    return NmeaSentence("GPRMC," + time + ",A," + latitude + ",N,02334.14130,E,0.253,221.48," + date + ",,,A");
}

// Makes the decoder's sentence counter readable for the test that drives it to its limit.
struct Probe : NmeaDecoder {
    using NmeaDecoder::m_sinceRmc;
};

TEST(NmeaDecoder, ParseDecimal) {
    struct Case {
        const char* text;
        // A second point is skipped and the digits after it go on as decimals, so 1.2.3 reads as
        // 1.23. A foreign character voids the whole number: 12a gives 0, not 12.
        double value;
    } cases[] = {{"-12.5", -12.5}, {"1.2.3", 1.23}, {"12a", 0.0}, {"", 0.0}, {"+7", 7.0}, {"0.253", 0.253}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_NEAR(ParseDecimal(c.text), c.value, 1e-12);
    }
}

// The two digits before the point are the minutes, those ahead of them the degrees, and the
// fraction times 60 the seconds: 02334.5 splits into 23, 34 and 0.5 x 60 = 30. With two digits or
// fewer before the point the degrees are 0.
TEST(NmeaDecoder, SplitAngleStaysInsideItsText) {
    struct Case {
        const char* text;
        double degrees, minutes, seconds;
    } cases[] = {
        {"5547.82113", 55, 47, 0.82113 * 60},
        {"02334.5", 23, 34, 30},
        {"7.5", 0, 7, 30},  // one digit before the point: minutes only, nothing read before it
        {".5", 0, 0, 30},
        {"47", 0, 47, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting at -1 shows that all three outputs are written, also where the result is 0.
        double d = -1, m = -1, s = -1;
        SplitNmeaAngle(c.text, d, m, s);
        EXPECT_NEAR(d, c.degrees, 1e-9);
        EXPECT_NEAR(m, c.minutes, 1e-9);
        EXPECT_NEAR(s, c.seconds, 1e-9);
    }
}

TEST(NmeaDecoder, AcceptsSatelliteTalkersWithTwoMatchingHexDigits) {
    const std::string body = "GPRMC,152505.00,A,5547.82113,N,02334.14130,E,0.253,,091209,,,A";
    const std::string good = NmeaSentence(body);
    // Ends with a star, two hex digits, CR and LF, so the digits sit at size - 4 and size - 3. The
    // edits below count from the end on that basis.
    std::string lower = good;
    lower[lower.size() - 4] = static_cast<char>(std::tolower(lower[lower.size() - 4]));
    lower[lower.size() - 3] = static_cast<char>(std::tolower(lower[lower.size() - 3]));
    std::string wrong = good;
    // Puts in 0, or 1 where the digit is 0 already, so the changed digit differs whatever the
    // checksum is.
    wrong[wrong.size() - 3] = wrong[wrong.size() - 3] == '0' ? '1' : '0';
    const std::string noStar = "$" + body + "\r\n";
    const std::string oneDigit = good.substr(0, good.size() - 3) + "\r\n";
    const std::string threeDigits = good.substr(0, good.size() - 2) + "0\r\n";
    const std::string junkAfter = good.substr(0, good.size() - 2) + " x\r\n";
    // 56 characters is the longest field accepted; with one more the whole sentence is refused
    // although its checksum matches.
    std::string field56(56, '1'), field57(57, '1');
    struct Case {
        const char* name;
        std::string text;
        // Sentences built by NmeaSentence inside the table carry a matching checksum, so a 0 for
        // one of them comes from its talker, identifier or field length.
        int accepted;
    } cases[] = {
        {"upper-case checksum", good, 1},
        {"lower-case checksum", lower, 1},
        {"wrong checksum", wrong, 0},
        {"no star", noStar, 0},
        {"one digit", oneDigit, 0},
        {"three digits", threeDigits, 0},
        {"junk after the digits", junkAfter, 0},
        {"talker GN", NmeaSentence("GNRMC,152505.00,A,5547.82113,N,02334.14130,E,0.253,,091209,,,A"), 1},
        {"talker GL", NmeaSentence("GLGSA,A,3,65,66,,,,,,,,,,,2.0,1.0,1.7"), 1},
        {"talker GA", NmeaSentence("GAGSA,A,3,01,02,,,,,,,,,,,2.0,1.0,1.7"), 1},
        {"talker GB", NmeaSentence("GBGSA,A,3,01,02,,,,,,,,,,,2.0,1.0,1.7"), 1},
        {"talker BD", NmeaSentence("BDGSA,A,3,01,02,,,,,,,,,,,2.0,1.0,1.7"), 1},
        {"talker GX", NmeaSentence("GXRMC,152505.00,A,5547.82113,N,02334.14130,E,0.253,,091209,,,A"), 0},
        {"proprietary", NmeaSentence("PSRFEPE,074150.799,V,,,,,"), 0},
        {"identifier too long", NmeaSentence("GNRMCX,152505.00,A,5547.82113,N,02334.14130,E,0.253,,091209,,,A"), 0},
        {"field of 56", NmeaSentence("GPGSA,A,3," + field56), 1},
        {"field of 57", NmeaSentence("GPGSA,A,3," + field57), 0},
        {"unknown identifier", NmeaSentence("GPVTG,,T,,M,0.253,N,0.469,K,A"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NmeaDecoder decoder;
        GpsFix fix{};
        EXPECT_EQ(decoder.Decode(c.text.data(), c.text.size(), fix), c.accepted);
    }
}

TEST(NmeaDecoder, RmcFields) {
    NmeaDecoder decoder;
    GpsFix fix{};
    std::string first = Rmc("152505.00", "091299");
    ASSERT_EQ(decoder.Decode(first.data(), first.size(), fix), 1);
    EXPECT_EQ(fix.utcTime.wYear, 2099);  // two digits always mean 20xx
    EXPECT_EQ(fix.utcTime.wMonth, 12);
    EXPECT_EQ(fix.utcTime.wDay, 9);
    EXPECT_EQ(fix.utcTime.wHour, 15);
    EXPECT_EQ(fix.utcTime.wMinute, 25);
    EXPECT_EQ(fix.utcTime.wSecond, 5);
    EXPECT_EQ(fix.status, 'A');
    EXPECT_EQ(fix.latitudeHemisphere, 'N');
    EXPECT_EQ(fix.longitudeHemisphere, 'E');
    EXPECT_DOUBLE_EQ(fix.latitudeDegrees, 55);
    EXPECT_DOUBLE_EQ(fix.latitudeMinutes, 47);
    // The field 02334.14130 gives 23 degrees, 34 minutes and 0.14130 x 60 = 8.478 seconds.
    EXPECT_NEAR(fix.longitudeSeconds, 0.14130 * 60, 1e-9);
    EXPECT_NEAR(fix.speedKnots, 0.253, 1e-12);
    // The course is kept in whole degrees; 221.48 loses its fraction.
    EXPECT_EQ(fix.course, 221);

    // An empty latitude keeps the last one; year digits 00 are 2000.
    std::string second = Rmc("152506.00", "010100", "");
    // The same record goes in again, so the first sentence's position is there to be kept while
    // the date is overwritten.
    ASSERT_EQ(decoder.Decode(second.data(), second.size(), fix), 1);
    EXPECT_EQ(fix.utcTime.wYear, 2000);
    EXPECT_DOUBLE_EQ(fix.latitudeDegrees, 55);
    EXPECT_DOUBLE_EQ(fix.latitudeMinutes, 47);
}

TEST(NmeaDecoder, ShortLastGsvMessageAddsNoPhantomSatellite) {
    NmeaDecoder decoder;
    decoder.SetDecodeGsvGga(true);
    GpsFix fix{};
    std::string first = NmeaSentence("GPGSV,2,1,07,26,34,052,33,19,,,36,32,45,237,42,06,,,34");
    std::string last = NmeaSentence("GPGSV,2,2,07,22,,,40,11,57,277,40,14,51,083,38");
    EXPECT_EQ(decoder.Decode(first.data(), first.size(), fix), 0);  // group under way
    EXPECT_EQ(decoder.Decode(last.data(), last.size(), fix), 1);
    // Four satellites from the first message and three from the last make up the 7 announced, so
    // entry 6 is the last one filled.
    EXPECT_EQ(fix.satellitesInView, 7);
    EXPECT_EQ(fix.satellites[0].prn, 26);
    EXPECT_EQ(fix.satellites[0].azimuth, 52);
    EXPECT_EQ(fix.satellites[6].prn, 14);
    EXPECT_EQ(fix.satellites[6].snr, 38);
    EXPECT_EQ(fix.satellites[7].prn, 0);  // not the checksum read as a PRN
}

// A GSV sentence gives the number of messages in its group and then its own, as in 3,1 for the
// first of three. From the first message until the last is in, Decode answers 0 to an RMC, so a
// record with half a sky is not reported as complete.
TEST(NmeaDecoder, GsvGroupHoldsBackRmcOnlyWhileDecodingGsv) {
    const std::string gsv1 = NmeaSentence("GPGSV,3,1,12,01,,,,02,,,,03,,,,04,,,");
    const std::string gsv2 = NmeaSentence("GPGSV,3,2,12,05,,,,06,,,,07,,,,08,,,");
    const std::string gsv3 = NmeaSentence("GPGSV,3,3,12,09,,,,10,,,,11,,,,12,,,");
    const std::string rmc = Rmc();
    struct Case {
        const char* name;
        bool decodeGsv;
        std::vector<std::string> before;
        int rmcResult;
    } cases[] = {
        {"inside a group", true, {gsv1}, 0},
        {"inside after message 2", true, {gsv1, gsv2}, 0},
        {"after the last message", true, {gsv1, gsv2, gsv3}, 1},
        {"interrupted group, GSV off", false, {gsv1}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NmeaDecoder decoder;
        // With the switch off a GSV opens no group, so one that never ends cannot hold back the
        // RMC.
        decoder.SetDecodeGsvGga(c.decodeGsv);
        GpsFix fix{};
        for (const auto& s : c.before) decoder.Decode(s.data(), s.size(), fix);
        EXPECT_EQ(decoder.Decode(rmc.data(), rmc.size(), fix), c.rmcResult);
        if (c.decodeGsv && c.before.size() == 3) {
            // Message 3 fills entries (3 - 1) x 4 = 8 to 11, so its fourth satellite, PRN 12,
            // lands in entry 11.
            EXPECT_EQ(fix.satellites[11].prn, 12);
        }
    }
}

// A multi-constellation receiver: the groups of each talker make up one sky, in the order
// they come; RMC waits until every group begun has ended, also when the groups interleave.
TEST(NmeaDecoder, GsvOfEveryConstellationMakesOneSky) {
    // After the message count and number comes the talker's count of satellites in view, then up
    // to four satellites as PRN, elevation, azimuth and SNR. Here GPS announces 6 satellites in
    // two messages, GLONASS 5 in two and BeiDou 2 in one.
    const std::string gp1 = NmeaSentence("GPGSV,2,1,06,01,10,100,30,02,20,200,31,03,30,300,32,04,40,040,33");
    const std::string gp2 = NmeaSentence("GPGSV,2,2,06,05,50,050,34,06,60,060,35");
    const std::string gl1 = NmeaSentence("GLGSV,2,1,05,65,11,110,40,66,21,210,41,67,31,310,42,68,41,041,43");
    const std::string gl2 = NmeaSentence("GLGSV,2,2,05,69,51,051,44");
    const std::string bd1 = NmeaSentence("BDGSV,1,1,02,201,12,120,45,202,22,220,46");
    const std::string rmc = NmeaSentence("GNRMC,152505.00,A,5547.82113,N,02334.14130,E,0.253,,091209,,,A");
    struct Case {
        const char* name;
        std::vector<std::string> sentences;
        // A GSV gives 1 only when it leaves no group open: gp2 returns 1 right after gp1, but 0
        // when gl1 has opened its group in between.
        std::vector<int> results;  // of each sentence, then of the RMC
        // The sum of the counts the groups announce, which may exceed the twelve entries: 6 + 5 +
        // 2 = 13 in the first case, where PRN 202 finds no entry.
        int inView;
        // A group takes its entries by the announced count when it begins. With gp2 missing,
        // entries 4 and 5 stay 0 and GLONASS still starts at entry 6.
        std::vector<int> prns;  // of the entries, in order
    } cases[] = {
        {"one group after another", {gp1, gp2, gl1, gl2, bd1}, {0, 1, 0, 1, 1, 1}, 13,
         {1, 2, 3, 4, 5, 6, 65, 66, 67, 68, 69, 201}},
        {"interleaved groups", {gp1, gl1, gp2, gl2}, {0, 0, 0, 1, 1}, 11, {1, 2, 3, 4, 5, 6, 65, 66, 67, 68, 69, 0}},
        {"one group still open", {gp1, gl1, gl2}, {0, 0, 0, 0}, 11, {1, 2, 3, 4, 0, 0, 65, 66, 67, 68, 69, 0}},
        {"the next moment begins a new sky", {gp1, gp2, gl1, gl2, gp1, gp2}, {0, 1, 0, 1, 0, 1, 1}, 6,
         {1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NmeaDecoder decoder;
        decoder.SetDecodeGsvGga(true);
        GpsFix fix{};
        std::vector<int> results;
        for (const auto& s : c.sentences) results.push_back(decoder.Decode(s.data(), s.size(), fix));
        results.push_back(decoder.Decode(rmc.data(), rmc.size(), fix));
        EXPECT_EQ(results, c.results);
        // A talker whose group starts again after all groups have ended begins a new sky: the last
        // case falls from 6 + 5 = 11 satellites to 6, and entries 6 to 11 are 0 again.
        EXPECT_EQ(fix.satellitesInView, c.inView);
        std::vector<int> prns;
        for (const auto& satellite : fix.satellites) prns.push_back(satellite.prn);
        EXPECT_EQ(prns, c.prns);
    }
    // The entries of the second group carry its own fields.
    NmeaDecoder decoder;
    decoder.SetDecodeGsvGga(true);
    GpsFix fix{};
    for (const auto& s : {gp1, gp2, gl1}) decoder.Decode(s.data(), s.size(), fix);
    // GPS announced 6 satellites, so entry 6 is the first of gl1: PRN 65, elevation 11, azimuth
    // 110, SNR 40.
    EXPECT_EQ(fix.satellites[6].elevation, 11);
    EXPECT_EQ(fix.satellites[6].azimuth, 110);
    EXPECT_EQ(fix.satellites[6].snr, 40);
}

// The used satellites of one fix from the GSA of every constellation, each satellite known by
// its PRN and constellation.
TEST(NmeaDecoder, GsaOfEveryConstellationMakeOneUsedList) {
    const std::string rmc = NmeaSentence("GNRMC,152505.00,A,5547.82113,N,02334.14130,E,0.253,,091209,,,A");
    // Behind the twelve PRN fields and three dilution values a GSA may carry a system id, here 1
    // for GPS, 2 for GLONASS and 3 for Galileo. It tells apart the sentences of the shared GN
    // talker, so PRN 18 of GPS and PRN 18 of Galileo are both kept.
    const std::string gpsWithId = NmeaSentence("GNGSA,A,3,18,21,26,,,,,,,,,,1.3,0.7,1.1,1");
    const std::string glonassWithId = NmeaSentence("GNGSA,A,3,76,87,,,,,,,,,,,1.3,0.7,1.1,2");
    const std::string galileoWithId = NmeaSentence("GNGSA,A,3,18,05,,,,,,,,,,,1.3,0.7,1.1,3");
    // With the GN talker and no id, the PRNs themselves decide: 15, 17 and 30 count as GPS, 73 and
    // 82 as GLONASS.
    const std::string gpsCombined = NmeaSentence("GNGSA,A,3,15,17,30,,,,,,,,,,1.8,0.9,1.5");
    const std::string glonassCombined = NmeaSentence("GNGSA,A,3,73,82,,,,,,,,,,,1.8,0.9,1.5");
    const std::string gps = NmeaSentence("GPGSA,A,3,,07,09,,,,,,,,,,2.0,1.0,1.7");
    // The extra last field is 3.3, which must not be taken for the Galileo id 3; the BD talker
    // decides the constellation.
    const std::string beidou = NmeaSentence("BDGSA,A,3,07,11,,,,,,,,,,,2.0,1.0,1.7,3.3");  // no system id
    const std::string gpsNext = NmeaSentence("GPGSA,A,3,04,,,,,,,,,,,,2.2,1.0,1.9");
    const std::string full = NmeaSentence("GPGSA,A,3,01,02,03,04,05,06,07,08,09,10,11,,1.0,0.6,0.8");
    const BYTE gp = kGnssGps, gl = kGnssGlonass, ga = kGnssGalileo, bd = kGnssBeidou;
    struct Case {
        const char* name;
        std::vector<std::string> sentences;
        // The GSA that starts a list keeps its empty slots, and a further constellation goes
        // behind the last slot in use: 0, 7, 9 from GPS is followed by 7 and 11 of BeiDou. After
        // the eleven PRNs of the full list one slot is left, so BeiDou 7 gets it and 11 is
        // dropped.
        std::vector<int> prns;     // the twelve slots
        std::vector<BYTE> systems;
    } cases[] = {
        {"system ids", {rmc, gpsWithId, glonassWithId, galileoWithId},
         {18, 21, 26, 76, 87, 18, 5, 0, 0, 0, 0, 0}, {gp, gp, gp, gl, gl, ga, ga, 0, 0, 0, 0, 0}},
        {"the combined talker without ids", {rmc, gpsCombined, glonassCombined},
         {15, 17, 30, 73, 82, 0, 0, 0, 0, 0, 0, 0}, {gp, gp, gp, gl, gl, 0, 0, 0, 0, 0, 0, 0}},
        {"talkers of their own", {gps, beidou}, {0, 7, 9, 7, 11, 0, 0, 0, 0, 0, 0, 0}, {0, gp, gp, bd, bd, 0, 0, 0, 0, 0, 0, 0}},
        {"the next fix after an RMC", {gps, beidou, rmc, gpsNext}, {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {}},
        {"a constellation heard again", {gps, beidou, gpsNext}, {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {}},
        // A GPS-only receiver: each GSA is the whole list, its empty slots where it has them.
        {"one GPS list", {rmc, gps}, {0, 7, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {}},
        {"the next GPS list", {gps, rmc, gpsNext}, {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {}},
        {"no more than twelve", {full, beidou}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 7}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, bd}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NmeaDecoder decoder;
        GpsFix fix{};
        for (const auto& s : c.sentences) EXPECT_EQ(decoder.Decode(s.data(), s.size(), fix), 1);
        // A new list begins with the first GSA after an RMC, or when a constellation already in
        // the list is heard again. Either way gpsNext leaves PRN 4 alone, with nothing of the
        // older GPS and BeiDou entries.
        EXPECT_EQ(std::vector<int>(std::begin(fix.usedPrns), std::end(fix.usedPrns)), c.prns);
        // A case without systems expects twelve zeros; the lists in those cases hold GPS
        // satellites only.
        const std::vector<BYTE> systems = c.systems.empty() ? std::vector<BYTE>(12, 0) : c.systems;
        EXPECT_EQ(std::vector<BYTE>(std::begin(fix.usedSystems), std::end(fix.usedSystems)), systems);
    }
    // In the sky the same PRN of two constellations stays two satellites, used or not by their own.
    NmeaDecoder decoder;
    decoder.SetDecodeGsvGga(true);
    GpsFix fix{};
    // The sky gets GPS 7 and 9 as entries 0 and 1, then BeiDou 7 and 8 as entries 2 and 3, while
    // the GSA names only GPS 7 and 9. BeiDou 7 thus shares its number with a used satellite, and
    // BeiDou 8 with none.
    for (const auto& s : {NmeaSentence("GPGSV,1,1,02,07,10,100,30,09,20,200,31"),
                          NmeaSentence("GBGSV,1,1,02,07,11,110,40,08,21,210,41"), gps, rmc}) {
        decoder.Decode(s.data(), s.size(), fix);
    }
    ASSERT_EQ(fix.satellitesInView, 4);
    EXPECT_EQ(fix.satellites[0].system, kGnssGps);
    EXPECT_EQ(fix.satellites[2].system, kGnssBeidou);
    EXPECT_TRUE(IsSatelliteUsed(fix, fix.satellites[0]));
    EXPECT_TRUE(IsSatelliteUsed(fix, fix.satellites[1]));
    EXPECT_FALSE(IsSatelliteUsed(fix, fix.satellites[2])) << "BeiDou 7 is not GPS 7";
    EXPECT_FALSE(IsSatelliteUsed(fix, fix.satellites[3]));
}

TEST(NmeaDecoder, SentenceCounterStopsInsteadOfWrapping) {
    Probe decoder;
    GpsFix fix{};
    const std::string rmc = Rmc();
    const std::string gsa = NmeaSentence("GPGSA,A,3,26,32,11,14,,,,,,,,,6.25,2.72,5.62");
    decoder.Decode(rmc.data(), rmc.size(), fix);
    // 300 sentences go past 255, the top of an eight-bit count. A wrapping counter would be 0 at
    // the 256th and end at 300 - 256 = 44.
    for (int i = 0; i < 300; ++i) decoder.Decode(gsa.data(), gsa.size(), fix);
    EXPECT_EQ(decoder.m_sinceRmc, 255);  // 256 would read as "an RMC just came"
    EXPECT_EQ(fix.fixMode, '3');
    EXPECT_EQ(fix.usedPrns[3], 14);
    // Each repeated GSA replaces the list; if it were appended, its PRNs would have filled this
    // slot too.
    EXPECT_EQ(fix.usedPrns[4], 0);
    EXPECT_NEAR(fix.pdop, 6.25, 1e-12);
}

TEST(NmeaDecoder, ReportsThePartsOfTheRecordEachSentenceSet) {
    // What a completely filled RMC reports; the cases with a missing latitude take that one bit
    // away.
    constexpr NmeaFieldMask kRmcAll = kNmeaTime | kNmeaDate | kNmeaStatus | kNmeaLatitude | kNmeaLatitudeHemisphere |
                                      kNmeaLongitude | kNmeaLongitudeHemisphere | kNmeaSpeed | kNmeaCourse;
    struct Case {
        const char* name;
        std::string sentence;
        // A latitude of 0000.0000 is treated like an empty one and leaves its bit off, while its
        // hemisphere, and a speed of 0.0 in another case, still set theirs. A GGA reports only
        // HDOP and altitude, not the time and position it also carries.
        NmeaFieldMask set;
    } cases[] = {
        {"full RMC", Rmc(), kRmcAll},
        {"RMC without latitude", Rmc("152505.00", "091209", ""), kRmcAll & ~kNmeaLatitude},
        {"RMC at latitude 0", Rmc("152505.00", "091209", "0000.0000"), kRmcAll & ~kNmeaLatitude},
        {"RMC without time, date, course", NmeaSentence("GPRMC,,V,,,,,0.0,,,,,N"), kNmeaStatus | kNmeaSpeed},
        {"GGA", NmeaSentence("GPGGA,152505.00,5547.82113,N,02334.14130,E,1,08,1.01,150.7,M,21.0,M,,"),
         kNmeaHdop | kNmeaAltitude},
        {"GGA without fix", NmeaSentence("GPGGA,,,,,,0,00,,,M,,M,,"), 0},
        {"GSA", NmeaSentence("GPGSA,A,3,26,32,11,14,,,,,,,,,6.25,2.72,5.62"), kNmeaFixMode | kNmeaUsedPrns | kNmeaPdop},
        {"GSA without satellites", NmeaSentence("GPGSA,A,1,,,,,,,,,,,,,,,"), kNmeaFixMode},
        {"first GSV", NmeaSentence("GPGSV,2,1,07,26,34,052,33,19,,,36,32,45,237,42,06,,,34"),
         kNmeaSatellitesInView | kNmeaSatellites},
        {"later GSV", NmeaSentence("GPGSV,2,2,07,22,,,40,11,57,277,40,14,51,083,38"), kNmeaSatellites},
        {"fourth GSV, not kept", NmeaSentence("GPGSV,4,4,16,22,,,40"), 0},
        {"GSV message 0", NmeaSentence("GPGSV,2,0,07,26,34,052,33"), 0},
        {"rejected", Rmc().substr(0, Rmc().size() - 3) + "\r\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NmeaDecoder decoder;
        decoder.SetDecodeGsvGga(true);
        GpsFix fix{};
        // The result is not checked, because a GSV inside a group answers 0 although it has set
        // fields, as the first GSV here does.
        decoder.Decode(c.sentence.data(), c.sentence.size(), fix);
        // Messages count from 1 and fill four entries each. A fourth would start at entry (4 - 1)
        // x 4 = 12, past the last of the twelve, so neither it nor a message 0 sets anything.
        EXPECT_EQ(decoder.FieldsSet(), c.set);
    }
}

// Its parsers point into its own tokenizer.
static_assert(!std::is_copy_constructible_v<NmeaDecoder> && !std::is_copy_assignable_v<NmeaDecoder>);
static_assert(!std::is_move_constructible_v<NmeaDecoder> && !std::is_move_assignable_v<NmeaDecoder>);

// The receiver's sentence assembly, fed from memory.
struct Recorder {
    int fixes = 0;
    // Counts only sentences the decoder took; a refused line does not reach the callback, as the
    // overlong case shows.
    int sentences = 0;
    std::string lastSentence;
    static void OnFix(const GpsFix*, void* user) { ++static_cast<Recorder*>(user)->fixes; }
    static void OnSentence(const char* text, DWORD length, void* user) {
        auto* r = static_cast<Recorder*>(user);
        ++r->sentences;
        // Built from pointer and length, so the text needs no terminating zero.
        r->lastSentence.assign(text, length);
    }
    // The receiver gets a bare pointer to this recorder, which therefore has to live for as long
    // as bytes are fed.
    void Attach(GpsReceiver& receiver) {
        receiver.m_fixCallback = OnFix;
        receiver.m_fixUser = this;
        receiver.m_sentenceCallback = OnSentence;
        receiver.m_sentenceUser = this;
    }
};

// Decoding and callbacks run inside FeedByte on the calling thread, so the counts are final when
// this returns and no wait is needed.
void Feed(GpsReceiver& receiver, const std::string& bytes) {
    for (char c : bytes) receiver.FeedByte(static_cast<BYTE>(c));
}

// CR already ends a sentence and the LF behind it adds nothing, while an LF alone ends one as
// well. A line has to start with the dollar sign: noise ahead of it spoils the sentence instead of
// being skipped.
TEST(GpsReceiverStream, SentencesFromTheByteStream) {
    const std::string rmc = Rmc();
    const std::string gsa = NmeaSentence("GPGSA,A,3,26,32,11,14,,,,,,,,,6.25,2.72,5.62");
    struct Case {
        const char* name;
        std::string stream;
        int sentences;
        // Lower than the sentence count where a GSA follows an RMC or another GSA, as it is then
        // decoded without publishing: RMC, GSA, GSA, RMC makes 4 sentences but 2 fixes. A GSA with
        // no RMC before it does publish, once.
        int fixes;
    } cases[] = {
        {"CR LF decoded once", rmc, 1, 1},
        {"LF only", Rmc().substr(0, rmc.size() - 2) + "\n", 1, 1},
        {"noise before the dollar", "xx" + rmc, 0, 0},
        {"first GSA publishes, later GSA does not", gsa + gsa, 2, 1},
        {"RMC after GSA publishes", rmc + gsa + gsa + rmc, 4, 2},
        // 600 bytes without an end: 513 are offered (and refused), the remaining 87 spoil the
        // sentence they run into, the one after is decoded.
        {"overlong line", "$GP" + std::string(597, 'x') + rmc + rmc, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GpsReceiver receiver;
        Recorder recorder;
        recorder.Attach(receiver);
        Feed(receiver, c.stream);
        EXPECT_EQ(recorder.sentences, c.sentences);
        EXPECT_EQ(recorder.fixes, c.fixes);
    }
}

TEST(GpsReceiverStream, Line513IsCutThere) {
    GpsReceiver receiver;
    Recorder recorder;
    recorder.Attach(receiver);
    // A valid GSA padded with empty fields to end exactly at byte 513, without CR or LF: the
    // cut comes right after its last checksum digit, which then closes no token.
    std::string body = "GPGSA,A,3";
    while (body.size() < 513 - 4) body += ",";
    // The body has 509 characters; the dollar sign, the star and two digits bring it to 513. The
    // empty second argument leaves out the line end.
    std::string sentence = NmeaSentence(body, "");
    ASSERT_EQ(sentence.size(), 513u);
    Feed(receiver, sentence);
    EXPECT_EQ(recorder.sentences, 0);
    Feed(receiver, Rmc());  // the buffer was emptied at the cut
    // Had the 513 bytes stayed in the buffer, this sentence would have run into them and been
    // refused as well.
    EXPECT_EQ(recorder.sentences, 1);
}

}  // namespace
