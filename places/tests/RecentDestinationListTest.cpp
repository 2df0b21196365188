/*
 * Exercises a size-limited list of destinations, held oldest first, together with the binary file
 * behind it. The fixture points the list at one file under a scoped device root; the tests then
 * work on that file from the host side, reading raw bytes after a change or planting hand-built
 * images before Load. They never ask for a save, so Add and RemovePoint must have written the file
 * by the time they return. The expected layout is a 32-byte header followed by 76-byte records.
 */
#include "places/RecentDestinationList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PlatformTestRoot.h"
#include "wstr.h"

namespace {

class RecentDestinationListTest : public ::testing::Test {
protected:
    void SetUp() override { list.SetPath(u"\\rntaims"); }
    std::vector<char> FileBytes() const {
        std::ifstream in(root.HostPath("rntaims"), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void WriteFile(const std::vector<char>& bytes, const char* name = "rntaims") const {
        std::ofstream out(root.HostPath(name), std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // The 22 tag characters are copied without a terminator; the zero fill ends the string. Record
    // i gets x = i, so a loaded position can be checked against its index.
    static std::vector<char> TaggedFile(int records) {
        std::vector<char> bytes(32 + 76 * static_cast<size_t>(records), 0);
        std::memcpy(bytes.data(), "RECENTAIMS_031603.V100", 22);
        for (int i = 0; i < records; ++i) {
            RecentDestination r{};
            r.kind = 1;
            r.x = i;
            r.y = -i;
            std::memcpy(bytes.data() + 32 + 76 * i, &r, sizeof r);
        }
        return bytes;
    }

    platform::ScopedDeviceRoot root;
    RecentDestinationList list;
};

TEST_F(RecentDestinationListTest, SavesTagAndRecordsAndLoadsThemBack) {
    list.Add(2, u"台北車站", 121517000, 25047000);
    list.Add(3, nullptr, 120000000, 23000000);
    std::vector<char> bytes = FileBytes();
    ASSERT_EQ(bytes.size(), 32u + 2 * 76u);
    EXPECT_EQ(std::string(bytes.data()), "RECENTAIMS_031603.V100");
    EXPECT_EQ(bytes[0 + 32], 2);
    int32_t x = 0;
    // The first record begins at byte 32 and its x lies 68 bytes in, so this reads bytes 100 to
    // 103.
    std::memcpy(&x, bytes.data() + 32 + 68, 4);
    EXPECT_EQ(x, 121517000);

    RecentDestinationList other;
    ASSERT_EQ(other.Load(u"\\rntaims"), 1);
    ASSERT_EQ(other.Count(), 2);
    EXPECT_EQ(WStrCmp(other.At(0)->name, u"台北車站"), 0);
    EXPECT_EQ(other.At(1)->name[0], 0);
    EXPECT_EQ(other.At(1)->y, 23000000);
}

TEST_F(RecentDestinationListTest, SamePointMovesToNewestWithNewKindAndName) {
    list.Add(1, u"A", 1, 1);
    list.Add(1, u"B", 2, 2);
    list.Add(3, u"C", 1, 1);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(WStrCmp(list.At(0)->name, u"B"), 0);
    EXPECT_EQ(WStrCmp(list.At(1)->name, u"C"), 0);
    EXPECT_EQ(list.At(1)->kind, 3);
    EXPECT_EQ(list.IndexOf(1, 1), 1);
    // The x belongs to C and the y to B, so matching on one coordinate alone would wrongly find an
    // entry.
    EXPECT_EQ(list.IndexOf(1, 2), -1);
}

TEST_F(RecentDestinationListTest, FiftyFirstDropsOldestAndLongNameIsCut) {
    // The points run from (0, 0) to (50, 50); the 51st pushes out (0, 0), leaving x = 1 at index
    // 0.
    for (int i = 0; i < 51; ++i) list.Add(0, u"0123456789012345678901234567890123456789", i, i);
    ASSERT_EQ(list.Count(), 50);
    EXPECT_EQ(list.At(0)->x, 1);
    EXPECT_EQ(list.At(49)->x, 50);
    EXPECT_EQ(WStrLen(list.At(0)->name), 31u);
    list.RemovePoint(50, 50);
    EXPECT_EQ(list.Count(), 49);
    EXPECT_EQ(FileBytes().size(), 32u + 49 * 76u);
}

TEST_F(RecentDestinationListTest, LoadCases) {
    struct Case {
        const char* name;
        std::vector<char> bytes;
        int count;
    };
    std::vector<char> badTag = TaggedFile(3);
    badTag[21] = '1';
    std::vector<char> shortFile = TaggedFile(2);
    shortFile.resize(shortFile.size() - 10);   // one whole record, a partial second
    const Case cases[] = {
        {"sixty records load the first fifty", TaggedFile(60), 50},
        {"tag differing in its last character", badTag, 0},
        {"partial trailing record ignored", shortFile, 1},
        {"tag only", TaggedFile(0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(c.bytes);
        // Load reports 1 even for a rejected tag: the result says a file was found, not that
        // records came from it.
        EXPECT_EQ(list.Load(), 1);
        EXPECT_EQ(list.Count(), c.count);
        if (c.count > 0) {
            EXPECT_EQ(list.At(c.count - 1)->x, c.count - 1);
        }
    }
    std::remove(root.HostPath("rntaims").c_str());
    EXPECT_EQ(list.Load(), 0);
    EXPECT_EQ(list.Count(), 0);

    // Without the file, what an interrupted save left beside it is taken when it is whole.
    WriteFile(shortFile, "rntaims.new");
    EXPECT_EQ(list.Load(), 1);
    // The same bytes gave one record under the main name, but the side file counts only when
    // complete.
    EXPECT_EQ(list.Count(), 0);
    WriteFile(TaggedFile(3), "rntaims.new");
    EXPECT_EQ(list.Load(), 1);
    EXPECT_EQ(list.Count(), 3);
    list.Add(1, u"D", 9, 9);
    EXPECT_EQ(FileBytes().size(), 32u + 4 * 76u);
}

}  // namespace
