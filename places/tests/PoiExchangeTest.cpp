/*
 * Checks that places survive export and import in two formats: Waypoint+ text in a code page, and
 * the binary POI file with a 64-byte header. A test usually fills one store, exports it and
 * imports the file into another store, or writes crafted bytes to the host folder and imports
 * those. Exports return 1 or 0, imports the number of places added. An import adds to what the
 * store already holds and skips places it has, so a store must be emptied before the same places
 * can be counted again.
 */
#include "places/PoiExchange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "PlatformFileDialogs.h"
#include "PlatformTestRoot.h"
#include "wstr.h"

namespace {

// Category 43 is also what the text import and the older POI versions give a place, so imported
// and original places agree in it.
MyPoiEntry Place(int32_t x, int32_t y, const std::u16string& name, const std::u16string& note = u"") {
    MyPoiEntry e{};
    e.x = x;
    e.y = y;
    WStrCopy(e.name, 64, name.c_str());
    WStrCopy(e.note, 64, note.c_str());
    e.category = 43;
    return e;
}

// The leading characters of a text whose Big5 form fits in `limit` bytes: what one sub-field of
// a Waypoint+ line carries.
std::u16string Big5Prefix(const std::u16string& text, size_t limit) {
    // The call with no output buffer returns only the length a character needs. The walk stops at
    // the first one that does not fit: with a limit of 29, fifteen two-byte characters give 14, as
    // the next would reach 30.
    std::u16string kept;
    size_t bytes = 0;
    for (char16_t c : text) {
        const size_t n = static_cast<size_t>(WideCharToMultiByte(950, 0, &c, 1, nullptr, 0, nullptr, nullptr));
        if (bytes + n > limit) break;
        bytes += n;
        kept += c;
    }
    return kept;
}

// A damaged or unusual file: the places it gives and the first one's name (none: not checked).
struct ImportCase {
    const char* what;
    // A std::string, so that the zero bytes of UTF-16 text and binary records are kept.
    std::string bytes;
    int added;
    // Not owned: a literal, or the text of a string that must live until the cases have run.
    const char16_t* name;
};

class PoiExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        store.SetPath(u"\\NVRV7POI.dat");
        // A file of its own, so that places exported from the first store are not already present
        // when they are imported here.
        other.SetPath(u"\\other.dat");
    }
    void Fill(MyPoiStore& s, const std::vector<MyPoiEntry>& places) {
        // The assertion leaves only this helper, not the test that called it.
        for (const MyPoiEntry& p : places) ASSERT_EQ(s.Append(&p), 1);
        s.Clear();
        s.Load();
    }
    void WriteHost(const std::string& name, const std::string& bytes) {
        // Binary mode keeps line endings as given. The temporary stream closes at the end of the
        // statement, so the bytes are on disk before an import opens the file.
        std::ofstream(root.HostPath(name), std::ios::binary) << bytes;
    }
    // A file that cannot be opened gives an empty string.
    std::string ReadHost(const std::string& name) {
        std::ifstream in(root.HostPath(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Each case imported into an empty store; every place taken has terminated texts.
    template <typename Import>
    void RunImportCases(const std::vector<ImportCase>& cases, const std::string& file, Import import) {
        for (const ImportCase& c : cases) {
            SCOPED_TRACE(c.what);
            MyPoiStore s;
            s.SetPath(u"\\case.dat");
            // The cases share one store file. Several of them hold the same good place, which
            // would be skipped as already present if the previous case's file were left, and the
            // count would be 0.
            s.RemoveAll();
            s.Clear();
            WriteHost(file, c.bytes);
            EXPECT_EQ(import(s), c.added);
            // Stops the run when the count is wrong, since At(0) below relies on it.
            ASSERT_EQ(s.Count(), c.added);
            if (!c.added) continue;
            const MyPoiEntry& e = s.At(0)->entry;
            // Texts have 64 units, so the last must be the terminator; without it the string built
            // below would read past the field.
            EXPECT_EQ(e.name[63], 0);
            EXPECT_EQ(e.note[63], 0);
            if (c.name) {
                EXPECT_EQ(std::u16string(e.name), c.name);
            }
        }
    }

    platform::ScopedDeviceRoot root;
    MyPoiStore store;
    MyPoiStore other;
};

TEST_F(PoiExchangeTest, RoundTripsKeepEveryPlaceAndCoordinate) {
    const std::u16string long63(63, u'長');
    // The extremes of both axes, values one unit off zero, and fractions such as 121999999 that
    // must come back from decimal text without losing a unit. The long names test the cut: 63
    // two-byte characters keep 14, 63 letters keep 29.
    const std::vector<MyPoiEntry> places = {
        Place(180000000, 90000000, u"北端", u"edge"),
        Place(-180000000, -90000000, u"south, west", u"a|b"),
        Place(1, -1, u"tiny|bar", u"comma, note"),
        Place(121565000, 25033000, u"A"),
        Place(121565001, 25033001, u"台北101"),
        Place(121999999, 25999999, long63, long63),
        Place(119999997, 21999993, std::u16string(63, u'x')),
    };
    Fill(store, places);
    ASSERT_EQ(ExportWaypointText(store, nullptr, 950, u"\\out.txt"), 1);
    ASSERT_EQ(ExportPoiFile(store, u"\\out.poi"), 1);

    ASSERT_EQ(ImportPoiFile(other, u"\\out.poi"), int(places.size()));
    // The binary file carries the record whole, so long texts, commas and bars come back
    // unchanged.
    for (size_t i = 0; i < places.size(); ++i) {
        EXPECT_EQ(std::memcmp(&other.At(int(i))->entry, &places[i], sizeof(MyPoiEntry)), 0) << i;
    }
    // Without this the text import below would find every position taken and add nothing.
    ASSERT_EQ(other.RemoveAll(), 1);
    other.Clear();

    ASSERT_EQ(ImportWaypointText(other, nullptr, 950, u"\\out.txt"), int(places.size()));
    for (size_t i = 0; i < places.size(); ++i) {
        const MyPoiEntry& got = other.At(int(i))->entry;
        EXPECT_EQ(got.x, places[i].x) << i;
        EXPECT_EQ(got.y, places[i].y) << i;
        // In the text form commas and bars separate fields, so the expected texts have them
        // full-width. That comes before the cut, because a full-width sign takes two bytes: a|b
        // counts as 4, not 3.
        std::u16string name(places[i].name), note(places[i].note);
        for (auto* s : {&name, &note}) {
            for (char16_t& c : *s) c = c == u',' ? u'，' : c == u'|' ? u'｜' : c;
            *s = Big5Prefix(*s, 29);
        }
        EXPECT_EQ(std::u16string(got.name), name) << i;
        EXPECT_EQ(std::u16string(got.note), note) << i;
        EXPECT_EQ(got.category, 43);
    }
    // Nothing is added twice.
    EXPECT_EQ(ImportWaypointText(other, nullptr, 950, u"\\out.txt"), 0);
    // The store now holds names altered by the text form, while this file has the full ones. Still
    // nothing is added, so a place is not recognised by its name.
    EXPECT_EQ(ImportPoiFile(other, u"\\out.poi"), 0);
    EXPECT_EQ(platform::OpenHandleCount(), 0u);
}

TEST_F(PoiExchangeTest, WaypointLinesAsWritten) {
    Fill(store, {Place(121565000, 25033000, u"A")});
    ASSERT_EQ(ExportWaypointText(store, nullptr, 950, u"\\a.txt"), 1);
    const std::string text = ReadHost("a.txt");
    // Latitude comes before longitude, the reverse of x and y, with nine decimals. An empty note
    // still leaves its bar after the name.
    const std::string head = "Datum,WGS84,WGS84,0,0,0,0,0\r\nWP,D,A|, 25.033000000, 121.565000000,12/31/1989,00:00:00,";
    ASSERT_EQ(text.substr(0, head.size()), head);
    // The date and time at the end vary, so only their shape is checked. The match must cover the
    // whole remainder, which also shows that nothing follows the single line.
    EXPECT_TRUE(std::regex_match(text.substr(head.size()), std::regex(R"( \d\d/\d\d/\d\d \d\d:\d\d\r\n)")));
}

TEST_F(PoiExchangeTest, DamagedWaypointFilesTakeOnlyWholePlaces) {
    const std::string datum = "Datum,WGS84,WGS84,0,0,0,0,0\r\n";
    std::string zhong14;
    for (int i = 0; i < 14; ++i) zhong14 += "\xA4\xA4";
    // AB and 14 of these characters make 30 bytes. The cut at 29 keeps AB and 13 characters, 28
    // bytes, and not half of the last one.
    const std::u16string abZhong13 = u"AB" + std::u16string(13, u'中');
    const std::string good = "WP,D,Good|, 25.1, 121.5,12/31/1989,00:00:00, 01/01/20 00:00\r\n";
    // In most cases a bad line stands before the good one, so a count of 1 shows that the line was
    // skipped and reading went on. A bad datum line instead refuses the whole file, good line
    // included. A latitude of 95 is a number, but beyond 90.
    const std::vector<ImportCase> cases = {
        {"no datum line", "Datum,WGS84\r\n" + good, 0, nullptr},
        {"empty file", "", 0, nullptr},
        {"latitude 0", datum + "WP,D,Zero|, 0, 121.5,x\r\n" + good, 1, u"Good"},
        {"longitude not a number", datum + "WP,D,Bad|, 25.1, 12a.5,x\r\n" + good, 1, u"Good"},
        {"out of range", datum + "WP,D,Far|, 25.1, 99999999999.5,x\r\nWP,D,Far|, 95, 121,x\r\n" + good, 1, u"Good"},
        {"not a place line", datum + "RT,D,Route|, 25.2, 121.2,x\r\n" + good, 1, u"Good"},
        {"too few fields", datum + "WP,D,Short\r\nWP,D\r\n" + good, 1, u"Good"},
        {"line over 1023 bytes", datum + "WP,D," + std::string(1100, 'N') + "|, 25.2, 121.2,x\r\n" + good, 1, u"Good"},
        {"datum over 1023 bytes", "Datum,,,,,,,," + std::string(1100, ' ') + "\r\n" + good, 0, nullptr},
        {"last line without ending", datum + "WP,D,Last|, 25.3, 121.3", 1, u"Last"},
        {"LF endings", "Datum,WGS84,WGS84,0,0,0,0,0\nWP,D,Lf|, 25.4, 121.4,x\n", 1, u"Lf"},
        {"name cut at 29 bytes", datum + "WP,D,ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789|, 25.5, 121.5,x\r\n", 1,
         u"ABCDEFGHIJKLMNOPQRSTUVWXYZ012"},
        // 中 is A4 A4 in Big5: a double-byte character is never cut in two.
        {"name cut at a character", datum + "WP,D,AB" + zhong14 + "|, 25.6, 121.6,x\r\n", 1, abZhong13.c_str()},
    };
    RunImportCases(cases, "case.txt", [](MyPoiStore& s) { return ImportWaypointText(s, nullptr, 950, u"\\case.txt"); });
    EXPECT_EQ(platform::OpenHandleCount(), 0u);
}

TEST_F(PoiExchangeTest, DoubleByteNamesSplitAndCutOnCharacters) {
    // 許 (B3 5C) and a trail byte 0x7C, which must not split the name from its note.
    std::u16string withBar;
    // Searches the code page for a character whose second byte equals the bar; the loop ends at
    // the first one found. Requiring length 2 leaves out characters that have no double-byte form.
    for (char16_t c = 0x4E00; c < 0x9FA5 && withBar.empty(); ++c) {
        char bytes[4] = {};
        if (WideCharToMultiByte(950, 0, &c, 1, bytes, 4, nullptr, nullptr) == 2 && bytes[1] == '|') withBar = c;
    }
    ASSERT_FALSE(withBar.empty());
    // Six bytes with a bar value at the second and the last. A search byte by byte would end the
    // name inside its first character.
    const std::u16string name = withBar + u"中" + withBar;
    const std::u16string fifteen(15, u'中');   // 30 bytes: only 14 characters fit in 29
    // The second place lies one unit east, so it is not taken for the first one again.
    Fill(store, {Place(121500000, 25000000, name, u"n"), Place(121500001, 25000000, fifteen, fifteen)});
    ASSERT_EQ(ExportWaypointText(store, nullptr, 950, u"\\b5.txt"), 1);
    ASSERT_EQ(ImportWaypointText(other, nullptr, 950, u"\\b5.txt"), 2);
    EXPECT_EQ(std::u16string(other.At(0)->entry.name), name);
    EXPECT_EQ(std::u16string(other.At(0)->entry.note), u"n");
    EXPECT_EQ(std::u16string(other.At(1)->entry.name), std::u16string(14, u'中'));
    EXPECT_EQ(std::u16string(other.At(1)->entry.note), std::u16string(14, u'中'));
}

// The size is in bytes, not characters. Short text is padded with zeros; long text is cut and then
// has no terminator: 40 characters in 64 bytes leave 32.
std::string Utf16Bytes(const std::u16string& text, size_t bytes) {
    std::string out(bytes, '\0');
    std::memcpy(out.data(), text.data(), std::min(bytes, text.size() * 2));
    return out;
}

std::string Int32Bytes(int32_t v) {
    return std::string(reinterpret_cast<const char*>(&v), 4);
}

TEST_F(PoiExchangeTest, OlderAndDamagedPoiFiles) {
    const std::string v5Header = Utf16Bytes(u"noviraV5,ex_mypoi,060503", 64);
    const std::string v3Header = Utf16Bytes(u"NOVIRAV3,EX_MYPOI,090926", 64);
    // A version 5 record is 4 + 4 + 2 + 518 = 528 bytes, with the coordinates before the name.
    auto v5Record = [](int32_t x, int32_t y, const std::u16string& name) {
        std::string r = Int32Bytes(x) + Int32Bytes(y) + std::string(2, '\0');
        r += Utf16Bytes(name, 518);
        return r;
    };
    // A version 3 record is 356 bytes and starts with the name: 64 for it, 8 for the coordinates
    // and 284 more.
    auto v3Record = [](int32_t x, int32_t y, const std::u16string& name) {
        return Utf16Bytes(name, 64) + Int32Bytes(x) + Int32Bytes(y) + std::string(356 - 72, '\0');
    };
    MyPoiEntry whole = Place(121000000, 25000000, u"V7");
    whole.name[63] = u'x';  // a record whose texts are not terminated
    // Fills both bytes of every unit, so the note has no terminator anywhere.
    std::memset(whole.note, 'y', sizeof whole.note);
    const std::string v7 = Utf16Bytes(u"NOVIRAV7,EX_MYPOI,052004", 64) +
                           std::string(reinterpret_cast<const char*>(&whole), sizeof whole);
    // The 100 bytes after a whole version 7 record are less than 272 and are dropped without
    // losing that record. The unknown header is followed by 528 bytes, enough for a version 5
    // record, and still gives nothing.
    const std::vector<ImportCase> cases = {
        {"version 5 in lower case", v5Header + v5Record(121100000, 25100000, u"五號"), 1, u"五號"},
        {"version 5 name cut to 63", v5Header + v5Record(121100000, 25100000, std::u16string(200, u'n')), 1, nullptr},
        {"version 3", v3Header + v3Record(121200000, 25200000, std::u16string(40, u'三')), 1, nullptr},
        {"version 7 unterminated texts", v7, 1, nullptr},
        {"record cut short", v7 + std::string(100, '\1'), 1, nullptr},
        {"header only", v3Header, 0, nullptr},
        {"header cut short", v3Header.substr(0, 40), 0, nullptr},
        {"unknown header", Utf16Bytes(u"NOVIRAV6,EX_MYPOI", 64) + std::string(528, '\1'), 0, nullptr},
    };
    RunImportCases(cases, "case.poi", [](MyPoiStore& s) { return ImportPoiFile(s, u"\\case.poi"); });
    EXPECT_EQ(platform::OpenHandleCount(), 0u);
}

TEST_F(PoiExchangeTest, OlderVersionsTakeDefaultsAndV3NameBound) {
    // The name fills its 64 bytes with no terminator and runs straight into the longitude, so the
    // reader has to stop at 32 characters. The tail is filled with 7s, which must not turn up in
    // the fields checked below.
    const std::string bytes = Utf16Bytes(u"NOVIRAV3,EX_MYPOI,090926", 64) + Utf16Bytes(std::u16string(40, u'三'), 64) +
                              Int32Bytes(121200000) + Int32Bytes(25200000) + std::string(356 - 72, '\7');
    WriteHost("v3.poi", bytes);
    ASSERT_EQ(ImportPoiFile(store, u"\\v3.poi"), 1);
    const MyPoiEntry& e = store.At(0)->entry;
    EXPECT_EQ(std::u16string(e.name), std::u16string(32, u'三'));
    EXPECT_EQ(e.x, 121200000);
    EXPECT_EQ(e.category, 43);
    // Places from this older version get the approach alert switched on and are not home.
    EXPECT_EQ(e.approachAlert, 1);
    EXPECT_EQ(e.home, 0);
    EXPECT_EQ(e.note[0], 0);
}

TEST_F(PoiExchangeTest, FailedExportLeavesTheOldFile) {
    Fill(store, {Place(121000000, 25000000, u"A")});
    WriteHost("keep.txt", "old contents");
    // The export writes to this name first and replaces the target afterwards. A folder in its
    // place makes that first step fail, before the old file is touched.
    root.MakeFolder("keep.txt.new");  // the file beside it cannot be made
    EXPECT_EQ(ExportWaypointText(store, nullptr, 950, u"\\keep.txt"), 0);
    EXPECT_EQ(ReadHost("keep.txt"), "old contents");
    WriteHost("keep.poi", "old poi");
    root.MakeFolder("keep.poi.new");
    EXPECT_EQ(ExportPoiFile(store, u"\\keep.poi"), 0);
    EXPECT_EQ(ReadHost("keep.poi"), "old poi");
}

TEST_F(PoiExchangeTest, DialogsChooseTheFormatByExtension) {
    platform::ResetFileDialogSeams();
    ExportMyPoi(nullptr, store, nullptr, 950);  // an empty store asks nothing
    EXPECT_TRUE(platform::FileDialogCalls().empty());

    Fill(store, {Place(121000000, 25000000, u"A")});
    // The answers are used up in order, one per export: both known extensions in mixed case, an
    // unknown one that must write nothing, and a cancelled dialog.
    platform::ScriptFileDialogAnswers({{true, u"\\one.Poi"}, {true, u"\\two.TXT"}, {true, u"\\three.dat"}, {false, u""}});
    for (int i = 0; i < 4; ++i) ExportMyPoi(nullptr, store, nullptr, 950);
    EXPECT_TRUE(std::filesystem::exists(root.HostPath("one.Poi")));
    // The header and one record: 336 bytes.
    EXPECT_EQ(ReadHost("one.Poi").size(), 64u + 272u);
    EXPECT_EQ(ReadHost("two.TXT").substr(0, 5), "Datum");
    EXPECT_FALSE(std::filesystem::exists(root.HostPath("three.dat")));
    const auto& call = platform::FileDialogCalls().at(0);
    EXPECT_TRUE(call.save);
    EXPECT_EQ(call.title, u"Save File");
    EXPECT_EQ(call.filter, (std::vector<std::u16string>{u"Waypoint+ files (*.txt)", u"*.txt", u"POI V7 files(*.poi)", u"*.poi"}));
    EXPECT_EQ(call.defaultExtension, u"TXT");
    EXPECT_EQ(call.capacity, 256u);

    // Drops the recorded save dialogs, so that the first call looked at below is an open dialog.
    platform::ResetFileDialogSeams();
    platform::ScriptFileDialogAnswers({{true, u"\\one.Poi"}, {true, u"\\two.TXT"}, {false, u""}});
    // The binary file adds the place, the text file then offers the same position, and the last
    // dialog is cancelled. The result 0 does not tell the last two apart.
    EXPECT_EQ(ImportMyPoi(nullptr, other, nullptr, 950), 1);
    EXPECT_EQ(ImportMyPoi(nullptr, other, nullptr, 950), 0);  // the same place again
    EXPECT_EQ(ImportMyPoi(nullptr, other, nullptr, 950), 0);
    EXPECT_EQ(other.Count(), 1);
    const auto& open = platform::FileDialogCalls().at(0);
    EXPECT_FALSE(open.save);
    EXPECT_EQ(open.title, u"Open File");
    // The label names no version here, unlike the one for saving: imports also read versions 3 and
    // 5.
    EXPECT_EQ(open.filter, (std::vector<std::u16string>{u"Waypoint+ files (*.txt)", u"*.txt", u"POI files(*.poi)", u"*.poi"}));
}

// The named places of a real OpenStreetMap extract, written as Waypoint+ text by hand.
TEST_F(PoiExchangeTest, ImportsTheNamedPlacesOfARealMap) {
    const std::filesystem::path osm = std::filesystem::path(TARVOMA_SHARED_DATA) / "osm/taipei-zhongshan.osm";
    if (!std::filesystem::exists(osm)) GTEST_SKIP() << "no " << osm;
    std::ifstream in(osm);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string xml = whole.str();
    struct Poi {
        std::u16string name;
        double lat, lon;
    };
    std::vector<Poi> pois;
    // Takes only nodes with child elements: the character before the closing bracket must not be a
    // slash. The body match is lazy, so it ends at the node's own closing tag and does not run
    // into the next node.
    const std::regex node(R"re(<node [^>]*lat="([-0-9.]+)" lon="([-0-9.]+)"[^>]*[^/]>([\s\S]*?)</node>)re");
    const std::regex name(R"re(<tag k="name" v="([^"]*)"/>)re");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), node); it != std::sregex_iterator(); ++it) {
        std::smatch n;
        // Kept in a named string because the match results point into it.
        const std::string body = (*it)[3];
        if (std::regex_search(body, n, name)) {
            pois.push_back({Utf8ToUtf16(n[1].str()), std::stod((*it)[1]), std::stod((*it)[2])});
        }
    }
    // Guards against patterns that find nothing, which would let the loops below pass without
    // checking a place.
    ASSERT_GE(pois.size(), 40u);
    std::string text = "Datum,WGS84,WGS84,0,0,0,0,0\r\n";
    for (const Poi& p : pois) {
        // Big5 needs at most two bytes per UTF-16 unit; the string is then shortened to the length
        // actually written.
        std::string big5(p.name.size() * 2 + 1, '\0');
        big5.resize(static_cast<size_t>(WideCharToMultiByte(950, 0, p.name.data(), int(p.name.size()), big5.data(),
                                                            int(big5.size()), nullptr, nullptr)));
        char numbers[80];
        std::snprintf(numbers, sizeof numbers, ", %.7f, %.7f,12/31/1989,00:00:00, 12/19/26 09:00", p.lat, p.lon);
        text += "WP,D," + big5 + "|" + numbers + "\r\n";
    }
    WriteHost("taipei.txt", text);
    // An equal count also means that no two places of the extract fell on the same position.
    ASSERT_EQ(ImportWaypointText(store, nullptr, 950, u"\\taipei.txt"), int(pois.size()));
    for (size_t i = 0; i < pois.size(); ++i) {
        const MyPoiEntry& e = store.At(int(i))->entry;
        std::u16string expected = pois[i].name;
        for (char16_t& c : expected) {
            char bytes[4];
            BOOL lost = FALSE;
            // Characters that the code page lacks are replaced in the written text, so the
            // expected name gets a question mark there before it is cut to 29 bytes.
            WideCharToMultiByte(950, 0, &c, 1, bytes, 4, nullptr, &lost);
            if (lost) c = u'?';
        }
        EXPECT_EQ(std::u16string(e.name), Big5Prefix(expected, 29)) << i;
        // The text has seven decimals and the store keeps six, so a difference of up to one stored
        // unit is allowed.
        EXPECT_NEAR(e.y * 1e-6, pois[i].lat, 1e-6) << i;
        EXPECT_NEAR(e.x * 1e-6, pois[i].lon, 1e-6) << i;
    }
}

}  // namespace
