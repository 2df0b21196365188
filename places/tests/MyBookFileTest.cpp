/*
 * Runs the MyBook reader against index and detail files written byte by byte into a temporary
 * device root, many of them cut short or with false sizes. The index is loaded first, and its
 * entries then give the offsets at which ReadDetail looks in the paired detail file. The remaining
 * tests cover the search by position, the text built from an entry and its details, and the
 * copying of an entry into the My POI store. Open handles are counted after the damaged files, so
 * an error path that forgets to close one shows up.
 */
#include "places/MyBookFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "PlatformHost.h"
#include "places/MyPoiStore.h"
#include "places/tests/MyBookFixture.h"
#include "places/RecentDestinationList.h"
#include "PlatformTestRoot.h"
#include "wstr.h"

namespace {

using mybookfixture::DetailRecord;
using mybookfixture::Entry;
using mybookfixture::IndexFile;
using mybookfixture::SmallBitmap;

class MyBookFileTest : public ::testing::Test {
protected:
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before the test goes on to load it.
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(root.HostPath(name), std::ios::binary) << bytes;
    }
    platform::ScopedDeviceRoot root;
    MyBookFile book;
};

TEST_F(MyBookFileTest, IndexSizesAndKinds) {
    const std::string full = IndexFile({Entry(121000000, 25000000, u"甲"), Entry(121100000, 25100000, u"乙")});
    struct Case {
        const char* what;
        std::string bytes;
        int loaded;
        int count;
    };
    // The header takes 528 bytes and an entry 112. A started entry counts as one: 529 bytes give 1
    // entry, and 528 + 112 + 50 = 690 give 2. A bad or short header still loads as 1 with no
    // entries, because the file did open.
    const std::vector<Case> cases = {
        {"two entries", full, 1, 2},
        {"header only", full.substr(0, 528), 1, 0},
        {"one byte of an entry", full.substr(0, 529), 1, 1},
        {"second entry cut short", full.substr(0, 528 + 112 + 50), 1, 2},
        {"header cut short", full.substr(0, 300), 1, 0},
        {"wrong magic", std::string(4, '\x01') + full.substr(4), 1, 0},
        {"empty", "", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("b.ti1", c.bytes);
        book.SetPath(u"\\b.ti1");
        EXPECT_EQ(book.Load(), c.loaded);
        ASSERT_EQ(book.Count(), c.count);
        for (int i = 0; i < c.count; ++i) {
            // The last unit of a text must be zero even in an entry whose end was not in the file,
            // since callers read these fields as terminated strings.
            EXPECT_EQ(book.At(i)->name[31], 0);
            EXPECT_EQ(book.At(i)->shortField2[7], 0);
        }
    }
    Write("b.ti1", full.substr(0, 529));
    ASSERT_EQ(book.Load(), 1);
    EXPECT_EQ(book.At(0)->x & ~0xFF, 0);  // only the first byte came from the file
    EXPECT_EQ(book.At(0)->name[0], 0);
    // The header bytes stay available after loading, even when the entry behind them is
    // incomplete.
    ASSERT_NE(book.Header(), nullptr);
    EXPECT_EQ(book.Header()[523], 0x5A);
    EXPECT_EQ(platform::OpenHandleCount(), 0u);
}

TEST_F(MyBookFileTest, MissingIndexIsNeverCreated) {
    book.SetPath(u"\\none.ti1");
    // 0 is kept for a file that could not be opened, unlike the damaged files above, which give 1.
    // An empty path gives the same result.
    EXPECT_EQ(book.Load(), 0);
    EXPECT_EQ(book.Count(), 0);
    EXPECT_FALSE(std::filesystem::exists(root.HostPath("none.ti1")));
    book.SetPath(u"");
    EXPECT_EQ(book.Load(), 0);
}

TEST_F(MyBookFileTest, LoadReplacesAndClearFrees) {
    Write("a.ti1", IndexFile({Entry(1, 1, u"a"), Entry(2, 2, u"b"), Entry(3, 3, u"c")}));
    Write("b.ti1", IndexFile({Entry(4, 4, u"d")}));
    book.SetPath(u"\\a.ti1");
    ASSERT_EQ(book.Load(), 1);
    book.SetPath(u"\\b.ti1");
    ASSERT_EQ(book.Load(), 1);
    // One entry, not four: a second load replaces the three entries of the first file instead of
    // adding to them.
    ASSERT_EQ(book.Count(), 1);
    EXPECT_EQ(std::u16string(book.At(0)->name), u"d");
    book.Clear();
    EXPECT_EQ(book.Count(), 0);
    EXPECT_EQ(book.Header(), nullptr);
    EXPECT_EQ(book.At(0), nullptr);
}

TEST_F(MyBookFileTest, FindNearTakesTheFirstInFileOrder) {
    Write("n.ti1", IndexFile({Entry(121010000, 25000000, u"far"), Entry(121000400, 25000000, u"first"),
                              Entry(121000100, 25000000, u"nearest")}));
    book.SetPath(u"\\n.ti1");
    ASSERT_EQ(book.Load(), 1);
    // Coordinates are millionths of a degree. At this latitude "first" is about 35 m from the
    // point, "nearest" about 5 m and "far" about 1 km, so two entries lie inside 50 metres and the
    // earlier one in the file wins over the closer one.
    const MyBookEntry* found = book.FindNear(121000050, 25000000, 50);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::u16string(found->name), u"first");
    EXPECT_EQ(book.FindNear(122000000, 25000000, 50), nullptr);
}

TEST_F(MyBookFileTest, DetailPathPairsWithTheIndex) {
    WCHAR path[64];
    MyBookDetailPath(u"\\x.ti1", path, 64);
    EXPECT_EQ(std::u16string(path), u"\\x.ti2");
    // Only the digit changes, so the letter case of the extension is kept.
    MyBookDetailPath(u"\\x.TI1", path, 64);
    EXPECT_EQ(std::u16string(path), u"\\x.TI2");
}

TEST_F(MyBookFileTest, DetailsReadAndDamagedSizesRefused) {
    const std::string bitmap = SmallBitmap();
    const std::string good = DetailRecord(u"第一", u"說明", bitmap, bitmap);
    const std::string noPictures = DetailRecord(u"", u"only", "", "");
    struct Case {
        const char* what;
        std::string detail;
        uint32_t offset;
        int read;
        bool icon, picture;
        const char16_t* description;
    };
    // A record is 1152 bytes of texts (32 + 32 + 512 units of two bytes), the icon's size word,
    // the icon from 1156 on, then the picture's size word and the picture. The two damaged copies
    // overwrite one size word each.
    std::string hugeIcon = good;
    // Chosen to wrap in 32 bits: 1156 + 0xFFFFFFF0 comes to 1140, so a bounds check that simply
    // adds offset and size would accept it.
    const uint32_t huge = 0xFFFFFFF0u;
    std::memcpy(hugeIcon.data() + 1152, &huge, 4);
    std::string hugePicture = good;
    std::memcpy(hugePicture.data() + 1156 + bitmap.size(), &huge, 4);
    // The parts are read in order, and those read before a failure stay in the detail: with a bad
    // picture the result is 0 but the texts and icon are there. The offset 0xFFFFFF00 plus 1152
    // wraps to 896, which lies inside the file, and must be refused all the same. Pictures of size
    // zero are no failure.
    const std::vector<Case> cases = {
        {"whole record at an offset", std::string(10, '\0') + good, 10, 1, true, true, u"說明"},
        {"no pictures", noPictures, 0, 1, false, false, u"only"},
        {"offset past the end", good, 1u << 30, 0, false, false, u""},
        {"offset so the texts wrap", good, 0xFFFFFF00u, 0, false, false, u""},
        {"texts cut short", good.substr(0, 1000), 0, 0, false, false, u""},
        {"icon size past the end", hugeIcon, 0, 0, false, false, u"說明"},
        {"picture size past the end", hugePicture, 0, 0, true, false, u"說明"},
        {"picture cut short", good.substr(0, good.size() - 5), 0, 0, true, false, u"說明"},
        {"no size words", good.substr(0, 1152), 0, 0, false, false, u"說明"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("d.ti1", IndexFile({Entry(1, 1, u"e", c.offset)}));
        Write("d.ti2", c.detail);
        book.SetPath(u"\\d.ti1");
        ASSERT_EQ(book.Load(), 1);
        MyBookDetail detail;
        EXPECT_EQ(book.ReadDetail(*book.At(0), detail), c.read);
        EXPECT_EQ(detail.mapIcon.bitmap != nullptr, c.icon);
        EXPECT_EQ(detail.picture.bitmap != nullptr, c.picture);
        // Measured with a limit of 512, so the check does not depend on the description having a
        // terminator.
        EXPECT_EQ(std::u16string(detail.texts.description, WStrNLen(detail.texts.description, 512)), c.description);
        if (c.icon) {
            EXPECT_EQ(detail.mapIcon.size, bitmap.size());
        }
        // Needed after a result of 0 as well, because the icon may already have been loaded.
        // Freeing also clears the texts and pointers.
        MyBookFile::FreeDetail(detail);
        EXPECT_EQ(detail.picture.bytes, nullptr);
        EXPECT_EQ(detail.texts.description[0], 0);
    }
    // The index loaded by the last case is still in memory. Removing only the detail file shows
    // that it is opened at the time of ReadDetail, not during Load.
    std::filesystem::remove(root.HostPath("d.ti2"));
    MyBookDetail detail;
    EXPECT_EQ(book.ReadDetail(*book.At(0), detail), 0);
    EXPECT_EQ(platform::OpenHandleCount(), 0u);
}

TEST(MyBookTextTest, LinesOfTheFieldsThatAreThereHeldToTheBuffer) {
    const WCHAR* const labels[5] = {u"A:", u"B:", u"C:", u"D:", u"說明:"};
    WCHAR out[kMyBookTextChars];
    MyBookEntry entry{};
    MyBookTexts texts{};
    WStrCopy(texts.description, 512, u"desc");
    // With nothing but a description, the other four labels must vanish along with their empty
    // fields. The description's label stands on a line of its own.
    BuildMyBookText(entry, texts, labels, out, kMyBookTextChars);
    EXPECT_EQ(std::u16string(out), u"說明:\r\ndesc");

    WStrCopy(entry.shortField2, 8, u"二");
    WStrCopy(texts.firstText, 32, u"一");
    BuildMyBookText(entry, texts, labels, out, kMyBookTextChars);
    EXPECT_EQ(std::u16string(out), u"B:二\r\nC:一\r\n說明:\r\ndesc");

    // Fields filled to their last unit without terminators: each is taken to its size, and
    // the whole stays inside the buffer.
    std::memset(&entry, 0x41, sizeof entry);
    // Together with the entry filled above, no field has a terminator left, so a copy that looks
    // for one would run on into the next field.
    for (auto* field : {texts.firstText, texts.secondText}) std::fill(field, field + 32, u'x');
    std::fill(std::begin(texts.description), std::end(texts.description), u'y');
    const std::u16string longLabel(300, u'L');
    const WCHAR* const longLabels[5] = {longLabel.c_str(), longLabel.c_str(), u"C", u"D", u"E"};
    // A nonzero mark in the last unit: the length test below holds only if the builder replaces it
    // with the terminator after filling the buffer completely.
    out[kMyBookTextChars - 1] = 1;
    BuildMyBookText(entry, texts, longLabels, out, kMyBookTextChars);
    EXPECT_EQ(WStrLen(out), kMyBookTextChars - 1);
    const std::u16string text(out);
    // The first line is 300 units of label, 8 of field and a line break, 310 in all. The second is
    // as long, so the third starts at 620: one unit of label, 32 of text and 2 for the break make
    // 35.
    EXPECT_EQ(text.substr(300, 10), std::u16string(8, u'\x4141') + u"\r\n");
    EXPECT_EQ(text.substr(620, 35), u"C" + std::u16string(32, u'x') + u"\r\n");
}

TEST_F(MyBookFileTest, PlaceBecomesMyPoiAndRecent) {
    MyPoiStore store;
    store.SetPath(u"\\NVRV7POI.dat");
    RecentDestinationList recent;
    MyBookEntry entry{};
    entry.x = 121500000;
    entry.y = 25050000;
    // The name fills all 32 units. The place's field has room for 64, so the copy has to stop at
    // the size of the source and add its own terminator.
    std::fill(std::begin(entry.name), std::end(entry.name), u'名');   // not terminated
    ASSERT_EQ(AddMyBookPlaceToMyPoi(entry, store, &recent), 1);
    ASSERT_EQ(store.Count(), 1);
    const MyPoiEntry& place = store.At(0)->entry;
    EXPECT_EQ(std::u16string(place.name), std::u16string(32, u'名'));
    // A place taken from a book gets the same category, 43, as one read from Waypoint+ text, and
    // is neither the home nor set to give an approach alert.
    EXPECT_EQ(place.category, 43);
    EXPECT_EQ(place.home, 0);
    EXPECT_EQ(place.approachAlert, 0);
    EXPECT_EQ(place.x, entry.x);
}

}  // namespace
