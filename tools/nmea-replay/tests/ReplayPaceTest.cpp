/*
 * Checks the three pace functions on literal inputs, with no terminal or clock, so the expected
 * values can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "ReplayPace.h"

#include <sstream>

TEST(ReplayPace, RmcTimes) {
    // The first time is 15 * 3600000 + 25 * 60000 + 5500 = 55505500; checksums play no part in the
    // result.
    struct Case {
        const char* line;
        long ms;
    } cases[] = {
        {"$GPRMC,152505.50,A,5547.82119,N,02334.14124,E,0.265,,091209,,,A*75", 55505500},
        {"$GNRMC,000001,A,,,,,,,010120,,,A*00", 1000},
        {"$GPRMC,,V,,,,,,,,,,N*53", -1},
        {"$GPGGA,152505.00,5547.82113,N,02334.14130,E,1,04,2.72,37.0,M,26.9,M,,*6B", -1},
        {"$GPRMC,9", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(RmcTimeOfDay(c.line), c.ms);
    }
}

TEST(ReplayPace, Pauses) {
    EXPECT_EQ(PauseBetween(1000, 2000, 1), 1000);
    EXPECT_EQ(PauseBetween(1000, 2000, 4), 250);
    EXPECT_EQ(PauseBetween(86399500, 500, 1), 1000);   // over midnight
    EXPECT_EQ(PauseBetween(5000, 5000, 1), 1000);      // repeated time
    // Over a minute counts as 1000 ms before the factor applies: 1000 / 2.
    EXPECT_EQ(PauseBetween(0, 3600000, 2), 500);       // a gap of an hour
    // A factor the tool accepts but far below 1 once overflowed the pause: at most a day.
    EXPECT_EQ(PauseBetween(0, 1000, 1e-300), 24L * 3600 * 1000);
    // 60000 is the longest gap kept as it is.
    EXPECT_EQ(PauseBetween(0, 60000, 0.001), 60000000);
    EXPECT_EQ(PauseBetween(0, 1000, 1e300), 0);
}

TEST(ReplayPace, SentencesOfARecording) {
    // The final $ has no line end, yet getline returns it and CR LF is added.
    std::istringstream in("# a comment\r\n$GPRMC,1\r\n\r\nGPGGA without its dollar\n$GPGGA,2\n$");
    const std::vector<std::string> expected{"$GPRMC,1\r\n", "$GPGGA,2\r\n", "$\r\n"};
    EXPECT_EQ(ReplaySentences(in), expected);
}
