/*
 * Exercises the place store against a real file in a temporary device root. The store reaches the
 * file by its device path, while the fixture looks at the same file by its host path to check size
 * and existence. Most checks follow a reload, so they see what was written and not what was left
 * in memory. Records are 272 bytes with no header, which is why file sizes here are multiples of
 * 272 unless a test damages the file.
 */
#include "places/MyPoiStore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "PlatformHost.h"
#include "engine/Geodesy.h"
#include "PlatformTestRoot.h"
#include "wstr.h"

namespace {

// Coordinates are millionths of a degree, x the longitude and y the latitude. Home and alert are
// off unless a test asks for them.
MyPoiEntry Place(int32_t x, int32_t y, const WCHAR* name, BYTE category = 43, BYTE home = 0, BYTE alert = 0) {
    MyPoiEntry e{};
    e.x = x;
    e.y = y;
    WStrCopy(e.name, 64, name);
    e.category = category;
    e.home = home;
    e.approachAlert = alert;
    return e;
}

class MyPoiStoreTest : public ::testing::Test {
protected:
    void SetUp() override { store.SetPath(u"\\NVRV7POI.dat"); }
    uintmax_t FileSize() const {
        // The error_code form does not throw, so a missing file reads as size 0; FileExists tells
        // it from an empty one.
        std::error_code ec;
        auto size = std::filesystem::file_size(root.HostPath("NVRV7POI.dat"), ec);
        return ec ? 0 : size;
    }
    bool FileExists() const { return std::filesystem::exists(root.HostPath("NVRV7POI.dat")); }
    // Clearing first makes sure that the places checked afterwards come from the file.
    void Reload() {
        store.Clear();
        store.Load();
    }

    // Declared before the store, so the root is set up first and outlives it.
    platform::ScopedDeviceRoot root;
    MyPoiStore store;
};

TEST_F(MyPoiStoreTest, AppendLoadRoundTripWithIndices) {
    EXPECT_EQ(store.Load(), 0);
    EXPECT_EQ(store.Append(nullptr), 0);
    MyPoiEntry a = Place(121000000, 25000000, u"家樂福");
    WStrCopy(a.note, 64, u"note");
    ASSERT_EQ(store.Append(&a), 1);
    MyPoiEntry b = Place(121000100, 25000000, u"B", 45);
    ASSERT_EQ(store.Append(&b), 1);
    // Two records of 272 bytes; the refused null append above left nothing behind.
    EXPECT_EQ(FileSize(), 544u);
    ASSERT_EQ(store.Load(), 2);
    EXPECT_EQ(std::memcmp(&store.At(0)->entry, &a, sizeof a), 0);
    EXPECT_EQ(store.At(1)->index, 1);
    // The match is exact: one unit of longitude further, on the next line, is already another
    // place.
    EXPECT_EQ(store.Contains(121000100, 25000000), 1);
    EXPECT_EQ(store.Contains(121000101, 25000000), 0);
    EXPECT_EQ(platform::OpenHandleCount(), 0u);
}

TEST_F(MyPoiStoreTest, PartialTrailingRecordIsIgnoredAndAppendLandsOnTheBoundary) {
    MyPoiEntry a = Place(1, 1, u"A");
    store.Append(&a);
    {
        std::ofstream out(root.HostPath("NVRV7POI.dat"), std::ios::binary | std::ios::app);
        out.write("\x01\x02\x03", 3);   // an interrupted write: 272 + 271 = 543 bytes after it
        std::string rest(268, '\x7f');
        out.write(rest.data(), static_cast<std::streamsize>(rest.size()));
    }
    ASSERT_EQ(FileSize(), 543u);
    EXPECT_EQ(store.Load(), 1);
    // The new record must overwrite the 271 stray bytes from offset 272, giving 2 * 272 = 544.
    // Written at the end, it would start at 543 and be misread on the next load.
    MyPoiEntry b = Place(2, 2, u"B");
    ASSERT_EQ(store.Append(&b), 1);
    EXPECT_EQ(FileSize(), 544u);
    Reload();
    ASSERT_EQ(store.Count(), 2);
    EXPECT_EQ(store.At(1)->entry.x, 2);
}

TEST_F(MyPoiStoreTest, HomeFlagStaysOnOnePlace) {
    MyPoiEntry a = Place(1, 1, u"A", 43, 1);
    MyPoiEntry b = Place(2, 2, u"B", 43, 1);
    MyPoiEntry c = Place(3, 3, u"C");
    store.Append(&a);
    store.Append(&c);
    // Appending a second home place must also clear the flag in A's record, which is already on
    // disk. The file order is now A, C, B.
    store.Append(&b);
    Reload();
    ASSERT_NE(store.FindHome(), nullptr);
    EXPECT_EQ(store.FindHome()->entry.x, 2);
    EXPECT_EQ(store.At(0)->entry.home, 0);

    // The slot carries its index, which tells Update which record to rewrite. Making C home takes
    // the flag from B, the third record.
    MyPoiSlot slot = *store.At(1);
    slot.entry.home = 1;
    EXPECT_EQ(store.Update(slot), 1);
    Reload();
    EXPECT_EQ(store.FindHome()->entry.x, 3);
    EXPECT_EQ(store.At(2)->entry.home, 0);
}

TEST_F(MyPoiStoreTest, UpdateOutsideTheFileChangesNothingAndSaysSo) {
    MyPoiEntry a = Place(1, 1, u"A");
    // With one record in the file, index 1 is the first one out of range; Update must refuse it
    // and not extend the file.
    MyPoiSlot beyond{Place(9, 9, u"X", 43, 1), 1};
    EXPECT_EQ(store.Update(beyond), 0);   // no records yet
    store.Append(&a);
    EXPECT_EQ(store.Update(beyond), 0);
    beyond.index = -1;
    EXPECT_EQ(store.Update(beyond), 0);
    EXPECT_EQ(FileSize(), 272u);
    Reload();
    EXPECT_EQ(store.At(0)->entry.x, 1);
}

TEST_F(MyPoiStoreTest, RemoveCases) {
    MyPoiEntry places[3] = {Place(1, 1, u"A"), Place(2, 2, u"B"), Place(3, 3, u"C")};
    for (auto& p : places) store.Append(&p);
    Reload();
    ASSERT_EQ(store.Remove(*store.At(0)), 1);   // the first: the rest moves down
    Reload();
    ASSERT_EQ(store.Count(), 2);
    EXPECT_EQ(store.At(0)->entry.x, 2);
    EXPECT_EQ(store.At(1)->entry.x, 3);
    ASSERT_EQ(store.Remove(*store.At(1)), 1);   // the last: the file is cut
    EXPECT_EQ(FileSize(), 272u);
    // Unlike Update, Remove reports 1 for an index past the end, as the place is not there
    // afterwards; the file keeps its size.
    MyPoiSlot outside{Place(0, 0, u""), 5};
    EXPECT_EQ(store.Remove(outside), 1);
    EXPECT_EQ(FileSize(), 272u);
    Reload();
    ASSERT_EQ(store.Remove(*store.At(0)), 1);   // the only one: the file goes
    EXPECT_FALSE(FileExists());
    EXPECT_EQ(platform::OpenHandleCount(), 0u);
}

TEST_F(MyPoiStoreTest, AWholeStoreLeftOnlyInTheTemporaryFileLoads) {
    MyPoiEntry a = Place(1, 1, u"A"), b = Place(2, 2, u"B");
    store.Append(&a);
    store.Append(&b);
    // With the main file gone, Load falls back to this name and leaves the file where it is: the
    // resize below still finds it.
    const std::string temporary = root.HostPath("NVRV7POI.dat.new");
    std::filesystem::rename(root.HostPath("NVRV7POI.dat"), temporary);
    EXPECT_EQ(store.Load(), 2);
    std::filesystem::resize_file(temporary, 543);  // cut inside the second record
    // The temporary file counts only when whole. In the main file a cut tail costs just the last
    // record; here 543 bytes give no places at all.
    EXPECT_EQ(store.Load(), 0);
    // Deleting every place takes the temporary file too, so none comes back.
    std::filesystem::resize_file(temporary, 544);
    store.RemoveAll();
    EXPECT_FALSE(std::filesystem::exists(temporary));
    EXPECT_EQ(store.Load(), 0);
}

TEST_F(MyPoiStoreTest, AFileLargerThanTheStoreHoldsIsRefusedAndLeftAlone) {
    // Sparse files: their size is all that is read before they are refused.
    const std::string path = root.HostPath("NVRV7POI.dat");
    const uintmax_t most = uintmax_t(MyPoiStore::kMaxPlaces) * sizeof(MyPoiEntry);
    // One record too many, then 2^31, which does not fit a signed 32-bit size, then a size over
    // 2^32, whose low 32 bits alone would look like 705032704.
    const uintmax_t sizes[] = {most + sizeof(MyPoiEntry), 2147483648u, 5000000000u};
    for (uintmax_t size : sizes) {
        SCOPED_TRACE(size);
        { std::ofstream create(path, std::ios::binary); }
        std::filesystem::resize_file(path, size);
        EXPECT_EQ(store.Load(), 0);
        EXPECT_EQ(store.Count(), 0);
        MyPoiEntry a = Place(1, 1, u"A", 43, 1);
        EXPECT_EQ(store.Append(&a), 0);
        EXPECT_EQ(store.Update(MyPoiSlot{a, 0}), 0);
        EXPECT_EQ(store.Remove(MyPoiSlot{a, 0}), 0);
        EXPECT_EQ(FileSize(), size);
    }
    // At the limit the places load, and the store takes no more.
    std::filesystem::resize_file(path, most);
    // Records of zeros count as places too, so the full file loads to exactly the limit.
    EXPECT_EQ(store.Load(), MyPoiStore::kMaxPlaces);
    MyPoiEntry a = Place(1, 1, u"A");
    EXPECT_EQ(store.Append(&a), 0);
    EXPECT_EQ(FileSize(), most);
    EXPECT_EQ(platform::OpenHandleCount(), 0u);
}

TEST_F(MyPoiStoreTest, FindNearTakesTheFirstMatchInFileOrder) {
    // About 1.1 km and 110 m north of the point.
    MyPoiEntry far = Place(121000000, 25010000, u"far", 45, 0, 1);
    MyPoiEntry nearPlace = Place(121000000, 25001000, u"near", 43);
    store.Append(&far);
    store.Append(&nearPlace);
    Reload();
    // The cast drops the fraction of a metre, which could leave the far place just outside; adding
    // 1 keeps it within.
    int farMetres = static_cast<int>(GreatCircleDistance(121000000, 25000000, 121000000, 25010000)) + 1;
    struct Case {
        const char* name;
        int radius;
        BYTE category;
        int alertOnly;
        const char* expected;   // nullptr: none
    };
    // The far place has category 45 and the alert, the near one category 43 and no alert. The
    // filters must hold together, so alert only with category 43 finds nothing.
    const Case cases[] = {
        {"first in file order, not the nearest", farMetres, MyPoiStore::kAnyCategory, 0, "far"},
        {"category filter", farMetres, 43, 0, "near"},
        {"alert only", farMetres, MyPoiStore::kAnyCategory, 1, "far"},
        {"radius too small", 50, MyPoiStore::kAnyCategory, 0, nullptr},
        {"only the near one within", 200, MyPoiStore::kAnyCategory, 0, "near"},
        {"alert only and category", farMetres, 43, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MyPoiSlot* found = store.FindNear(121000000, 25000000, c.radius, c.category, c.alertOnly);
        if (c.expected == nullptr) {
            EXPECT_EQ(found, nullptr);
        } else {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(Utf16ToUtf8(found->entry.name), c.expected);
        }
    }
    // Exactly at the radius (here 0 m) still matches.
    EXPECT_NE(store.FindNear(121000000, 25001000, 0, MyPoiStore::kAnyCategory, 0), nullptr);
}

}  // namespace
