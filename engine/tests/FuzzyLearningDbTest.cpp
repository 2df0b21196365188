// The learned-road table and its ".fldb" file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "engine/FuzzyLearningDb.h"
#include "engine/tests/TestMaps.h"
#include "winfile.h"
#include "wstr.h"
#include "platform/tests/KillDuringSaves.h"

namespace {

// Load gets the path and the identifier separately, so a test can store another map's identifier
// under this same name.
constexpr const WCHAR* kPath = u"\\Tarvoma\\MAP01.fldb";
constexpr const WCHAR* kId = u"MAP01";

// The table works through device paths, while these helpers look at the same file through the
// host's file system. What was really written is thus judged without the code under test.
class FuzzyLearningDbTest : public DeviceRootFixture {
protected:
    void SetUp() override {
        DeviceRootFixture::SetUp();
        CreateDirectoryW(u"\\Tarvoma", nullptr);
    }
    std::string HostPath() const { return m_root.Path() + "/Tarvoma/MAP01.fldb"; }
    bool FileExists() const { return std::filesystem::exists(HostPath()); }
    // A missing file gives an empty vector, not an error, so tests that rely on the bytes check
    // the size first.
    std::vector<uint8_t> FileBytes() const {
        std::ifstream in(HostPath(), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    // A file of the given identifier, count field and entries.
    void WriteTable(const char16_t* id, int32_t count, const std::vector<LearnedRoad>& entries,
                    const WCHAR* path = kPath) const {
        // The identifier field is 16 UTF-16 units, zero-filled. Copying at most 15 of them keeps
        // the last as terminator: "MAP01" takes bytes 0 to 9 and the rest stay zero.
        std::vector<uint8_t> bytes(32, 0);
        for (size_t i = 0; id[i] != 0 && i < 15; ++i) {
            bytes[2 * i] = uint8_t(id[i]);
            bytes[2 * i + 1] = uint8_t(id[i] >> 8);
        }
        // Little-endian whatever the host is; a negative count goes in as two's complement, so -4
        // becomes FC FF FF FF.
        auto put = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
        };
        // The count is written as given and not taken from the entries, which lets a test make the
        // two disagree.
        put(uint32_t(count));
        for (const LearnedRoad& e : entries) {
            put(e.linkId);
            put(uint32_t(e.count));
        }
        Write(path, bytes);
    }
    // Entry hands the link out as a signed number. The cast back to unsigned restores ids with the
    // top bit set, so -2 is 0xFFFFFFFE again.
    std::vector<LearnedRoad> Entries(const FuzzyLearningDb& db) const {
        std::vector<LearnedRoad> out;
        for (int i = 0; i < db.Count(); ++i) {
            int32_t link = 0, count = 0;
            EXPECT_EQ(db.Entry(i, &link, &count), 1);
            out.push_back(LearnedRoad{uint32_t(link), count});
        }
        return out;
    }
};

TEST_F(FuzzyLearningDbTest, LearningTheSameLinkStopsAtTenAndStopsWriting) {
    FuzzyLearningDb db;
    EXPECT_EQ(db.Learn(5), 0);  // not loaded
    ASSERT_EQ(db.Load(kPath, kId), 1);
    EXPECT_FALSE(FileExists());  // a missing file is an empty table
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(db.Learn(5), 1);
    }
    EXPECT_EQ(db.CountOf(5), 10);
    ASSERT_TRUE(FileExists());
    // Removing the file turns the question of whether a call saved into whether the file exists
    // again.
    std::filesystem::remove(HostPath());
    EXPECT_EQ(db.Learn(5), 1);  // at its top count: nothing written
    EXPECT_FALSE(FileExists());
    EXPECT_EQ(db.CountOf(5), 10);

    // Lower on 1 and Raise on 10 change and write nothing; bad indices are ignored.
    db.Learn(9);
    // Learn(9) has just saved, so the file must go once more. Index 0 now holds link 5 at 10 and
    // index 1 holds link 9 at 1; 2 and -1 lie outside.
    std::filesystem::remove(HostPath());
    db.Raise(0);
    db.Lower(1);
    db.Raise(2);
    db.Lower(-1);
    EXPECT_EQ(db.Forget(2), 0);
    EXPECT_EQ(db.Forget(-1), 0);
    EXPECT_FALSE(FileExists());
    EXPECT_EQ(db.CountOf(5), 10);
    EXPECT_EQ(db.CountOf(9), 1);
    // The counterpart to the calls above: 10 to 9 is a real change, so this one does write.
    db.Lower(0);
    EXPECT_EQ(db.CountOf(5), 9);
    EXPECT_TRUE(FileExists());
}

TEST_F(FuzzyLearningDbTest, SaveAndLoadRoundTripAndEntriesStaySorted) {
    FuzzyLearningDb db;
    ASSERT_EQ(db.Load(kPath, kId), 1);
    // The fixed seed repeats the same sequence on every run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::vector<uint32_t> ids;
    for (int i = 0; i < 100; ++i) {
        ids.push_back(random() % 300);
    }
    for (uint32_t id : ids) {
        db.Learn(int32_t(id));
        // The index is drawn below the current count, which must be above zero for the remainder
        // to be defined.
        if (random() % 5 == 0 && db.Count() > 0) {
            db.Forget(int(random() % uint32_t(db.Count())));
        }
    }
    // As signed numbers the first two are negative and would sort to the front. They come after
    // the last Forget, so all four must still be there.
    for (uint32_t id : {0xFFFFFFFEu, 0x80000000u, 3u, 1u}) {  // unsigned order
        db.Learn(int32_t(id));
    }
    const std::vector<LearnedRoad> before = Entries(db);
    ASSERT_GT(before.size(), 10u);
    // Comparing with <= makes is_sorted fail on equal neighbours too, so this also proves that no
    // link is stored twice.
    EXPECT_TRUE(std::is_sorted(before.begin(), before.end(),
                               [](const LearnedRoad& a, const LearnedRoad& b) { return a.linkId <= b.linkId; }));
    EXPECT_EQ(before.back().linkId, 0xFFFFFFFEu);

    FuzzyLearningDb again;
    ASSERT_EQ(again.Load(kPath, kId), 1);
    const std::vector<LearnedRoad> after = Entries(again);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].linkId, before[i].linkId);
        EXPECT_EQ(after[i].count, before[i].count);
    }
    // The file is the identifier, the count and the entries, nothing more.
    EXPECT_EQ(FileBytes().size(), 36 + 8 * before.size());

    again.Clear();
    EXPECT_EQ(again.Count(), 0);
    int32_t link = 0, count = 0;
    EXPECT_EQ(again.Entry(0, &link, &count), 0);
    again.Unload();
    EXPECT_FALSE(again.IsLoaded());
}

// The table is written beside the old file first: a save that cannot be completed leaves the
// previous table whole, and the next one that can replaces it.
TEST_F(FuzzyLearningDbTest, FailedSaveKeepsThePreviousTable) {
    FuzzyLearningDb db;
    ASSERT_EQ(db.Load(kPath, kId), 1);
    ASSERT_EQ(db.Learn(5), 1);
    ASSERT_EQ(db.Learn(7), 1);
    const std::vector<uint8_t> saved = FileBytes();
    // 32 bytes of identifier, 4 of count and two entries of 8 make 52.
    ASSERT_EQ(saved.size(), 36u + 16u);
    const std::string blocker = HostPath() + ".new";
    // A directory holding the temporary file's name keeps that file from being created, so every
    // save fails before the real file is touched.
    std::filesystem::create_directory(blocker);
    EXPECT_EQ(db.Learn(9), 1);  // kept in memory even though the file cannot follow
    EXPECT_EQ(db.Forget(0), 1);
    EXPECT_EQ(FileBytes(), saved);
    std::filesystem::remove(blocker);
    // In memory the table is now 7 and 9, each at 1. This raises link 7 to 2 and saves the whole
    // table, so the two changes that could not be saved reach the file as well.
    db.Raise(0);
    FuzzyLearningDb again;
    ASSERT_EQ(again.Load(kPath, kId), 1);
    EXPECT_EQ(again.Count(), 2);
    EXPECT_EQ(again.CountOf(7), 2);
    EXPECT_EQ(again.CountOf(9), 1);
    EXPECT_FALSE(std::filesystem::exists(blocker));
}

// The link ids are all even, so 1 is a new link that would belong between existing entries, while
// 2 is already known and needs no room.
TEST_F(FuzzyLearningDbTest, FullTableLearnsNoNewLinkAndLeavesTheFile) {
    std::vector<LearnedRoad> full;
    for (uint32_t i = 0; i < FuzzyLearningDb::kCapacity; ++i) {
        full.push_back(LearnedRoad{2 * i, 1});
    }
    WriteTable(kId, FuzzyLearningDb::kCapacity, full);
    FuzzyLearningDb db;
    ASSERT_EQ(db.Load(kPath, kId), 1);
    ASSERT_EQ(db.Count(), FuzzyLearningDb::kCapacity);
    const std::vector<uint8_t> before = FileBytes();
    EXPECT_EQ(db.Learn(1), 0);
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(db.Learn(2), 1);  // a known link still rises
    EXPECT_EQ(db.CountOf(2), 2);
}

// Load returns 1 for each of these. Reading stops at the first bad entry and keeps those before
// it: with counts 1, 11, 2 only the first stays, and the valid third is not picked up.
TEST_F(FuzzyLearningDbTest, ForeignTruncatedAndDamagedFiles) {
    struct Case {
        const char* name;
        const char16_t* id;
        int32_t countField;
        std::vector<LearnedRoad> entries;
        int expectedCount;
    };
    // All 1100 entries are really in the file, so it is the table's capacity that cuts them to
    // 1024 and not the end of the data.
    std::vector<LearnedRoad> many;
    for (uint32_t i = 0; i < 1100; ++i) {
        many.push_back(LearnedRoad{i + 1, 3});
    }
    const Case cases[] = {
        {"another map's file", u"MAP02", 2, {{1, 1}, {2, 2}}, 0},
        {"count beyond the entries", kId, 5, {{1, 1}, {2, 2}}, 2},
        {"count beyond the table", kId, 1100, many, 1024},
        {"negative count", kId, -4, {{1, 1}}, 0},
        {"out of order", kId, 3, {{1, 1}, {7, 2}, {4, 2}}, 2},
        {"count outside 1..10", kId, 3, {{1, 1}, {2, 11}, {4, 2}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTable(c.id, c.countField, c.entries);
        FuzzyLearningDb db;
        ASSERT_EQ(db.Load(kPath, kId), 1);
        EXPECT_TRUE(db.IsLoaded());
        EXPECT_EQ(db.Count(), c.expectedCount);
    }
    // A file shorter than its header is empty too.
    Write(kPath, std::vector<uint8_t>(20, 0));
    FuzzyLearningDb db;
    ASSERT_EQ(db.Load(kPath, kId), 1);
    EXPECT_EQ(db.Count(), 0);
}

TEST_F(FuzzyLearningDbTest, AWholeTableLeftOnlyInTheTemporaryFileLoads) {
    const std::vector<LearnedRoad> entries = {{4, 2}, {9, 5}};
    const WCHAR* temporary = u"\\Tarvoma\\MAP01.fldb.new";
    WriteTable(kId, 2, entries, temporary);
    FuzzyLearningDb db;
    ASSERT_EQ(db.Load(kPath, kId), 1);
    EXPECT_EQ(db.Count(), 2);
    EXPECT_EQ(db.CountOf(9), 5);
    // A cut one is not taken for the table; nor is it read while the file itself stands.
    WriteTable(kId, 3, entries, temporary);
    // Three entries are announced and two are present. The main file would still give its two
    // entries in that state, but the temporary one is refused as a whole. The reload also drops
    // what the table held before.
    ASSERT_EQ(db.Load(kPath, kId), 1);
    EXPECT_EQ(db.Count(), 0);
    WriteTable(kId, 2, entries, temporary);
    WriteTable(kId, 1, {{7, 1}});
    // Both files are whole now, and only link 7 of the main file may appear, with neither 4 nor 9
    // mixed in.
    ASSERT_EQ(db.Load(kPath, kId), 1);
    EXPECT_EQ(db.CountOf(7), 1);
    EXPECT_EQ(db.Count(), 1);
}

// The identifier becomes part of a file name, so separators, a colon or two dots could lead out of
// the directory and are refused.
TEST(FuzzyLearningDbPathTest, OnlyABareIdentifierNamesTheFile) {
    struct Case {
        const char16_t* id;
        const char* path;  // empty when refused
    };
    const Case cases[] = {
        {u"TAIWAN2006", "\\Tarvoma\\TAIWAN2006.fldb"},
        {u"", ""},
        {u"..", ""},
        {u"a..b", ""},
        {u"sub\\map", ""},
        {u"sub/map", ""},
        {u"C:map", ""},
        {u"ABCDEFGHIJKLMNOP", ""},  // 16 characters leave no room for the terminator
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.id));
        WCHAR path[FuzzyLearningDb::kPathChars];
        EXPECT_EQ(FuzzyLearningDb::BuildPath(u"\\Tarvoma", c.id, path), c.path[0] != 0 ? 1 : 0);
        // The buffer starts uninitialised, so this also requires a refusal to leave a terminated
        // empty string in it.
        EXPECT_EQ(Utf16ToUtf8(path), c.path);
    }
}

TEST_F(FuzzyLearningDbTest, LearnedRoadsSurviveAKillAtAnyMomentOfASave) {
    CreateDirectoryW(u"\\live", nullptr);
    CreateDirectoryW(u"\\reference", nullptr);
    platform::SavedFile file;
    // Starts with 100 links, 0, 3, 6 up to 297, each at count 1.
    file.prepare = [](const WCHAR* path) {
        FuzzyLearningDb table;
        table.Load(path, kId);
        for (int32_t link = 0; link < 300; link += 3) {
            table.Learn(link);
        }
    };
    // Roads learned (new ones and known ones counted up) and forgotten, each saved at once.
    file.step = [](const WCHAR* path, int step) {
        // Each step loads the table afresh, so its result depends only on the file and the step
        // number.
        FuzzyLearningDb table;
        table.Load(path, kId);
        // Step 4 learns the new link 1004, step 7 counts up link 21, and step 5 forgets an entry.
        // Six steps add two new links and forget two, so the table never runs empty and the
        // remainder stays defined.
        if (step % 3 == 2) {
            table.Forget(step % table.Count());
        } else {
            table.Learn(step % 2 == 0 ? 1000 + step : 3 * step % 300);
        }
    };
    file.observe = [](const WCHAR* path) {
        FuzzyLearningDb table;
        table.Load(path, kId);
        std::vector<uint8_t> found;
        for (int i = 0; i < table.Count(); ++i) {
            int32_t link = 0, count = 0;
            table.Entry(i, &link, &count);
            // Two bytes are enough for the link, as 1000 + step fits in 16 bits while step is
            // below 64536.
            found.insert(found.end(), {uint8_t(link), uint8_t(link >> 8), uint8_t(count)});
        }
        return found;
    };
    platform::ExpectWholeThroughKills(file, u"\\live\\MAP01.fldb", u"\\reference\\MAP01.fldb");
}

}  // namespace
