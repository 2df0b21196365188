/*
 * Checks that ParseAddress and its text helpers split Chinese addresses into county, town, road,
 * section, lane and alley. Each test first opens a map whose county table it supplies, because
 * names are matched against that table and the answers are row numbers in it. Hand-written cases
 * pin down single rules. The last test runs over postal tables and compares the parser with a
 * second splitter that cuts the same address from its end. Rows that splitter cannot read are
 * counted and printed but do not fail the test.
 */
#include "engine/AddressParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/MapEngine.h"
#include "engine/tests/TestMaps.h"
#include "wstr.h"

namespace {

// Copies into a string so that EXPECT_EQ compares the characters and not two pointers. The text
// must be zero-terminated.
std::u16string Str(const WCHAR* s) { return std::u16string(s); }

class AddressParserTest : public OpenedMapFixture {
protected:
    // Replaces the base model's whole county table, so a position in the list passed here is the
    // row number the tests expect back. It must run before Areas() is used.
    void OpenCounties(std::vector<mapwriter::County> counties) {
        mapwriter::MapModel model = BaseMapModel();
        model.counties = std::move(counties);
        ASSERT_TRUE(OpenModel(model));
    }
    const AdminAreaTable& Areas() { return m_engine.AdminAreas(); }
};

TEST_F(AddressParserTest, SplitsAddresses) {
    OpenCounties({
        {0, 0, u"臺北市", {{0, 0, u"中正區"}, {0, 0, u"大安區"}}},
        {0, 0, u"新竹縣", {{0, 0, u"竹北市"}, {0, 0, u"湖口鄉"}, {0, 0, u"新埔鎮"}}},
        {0, 0, u"臺中市", {{0, 0, u"西屯區"}}},
    });
    // The town is a row within its county, not within the whole table, and -1 stands for no match.
    // The four text fields are compared only where result is 1.
    struct Case {
        const char16_t* text;
        int result;
        int32_t county, town;
        const char16_t *road, *section, *lane, *alley;
    };
    // Roads and sections come back with Chinese numerals, lanes and alleys with digits: 4段 gives
    // 四段, while 五巷 gives 5巷. A house number such as 30號 appears in no part. A town without its
    // county still finds both rows, as 大安區 gives 0 and 1. The last case has a road of 33
    // characters and gives 0, with county and town still filled.
    const Case kCases[] = {
        {u"台北市大安區忠孝東路四段216巷", 1, 0, 1, u"忠孝東路", u"四段", u"216巷", u""},
        {u"臺北市大安區忠孝東路4段216巷3弄", 1, 0, 1, u"忠孝東路", u"四段", u"216巷", u"3弄"},
        {u"忠孝東路4段", 1, -1, -1, u"忠孝東路", u"四段", u"", u""},
        {u"臺北市中正區重慶南路1段30號", 1, 0, 0, u"重慶南路", u"一段", u"", u""},
        {u"新竹縣竹北市中正東路", 1, 1, 0, u"中正東路", u"", u"", u""},
        {u"新竹縣湖口鄉中山路三段五巷", 1, 1, 1, u"中山路", u"三段", u"5巷", u""},
        {u"新竹縣新埔鎮和平街12號", 1, 1, 2, u"和平街", u"", u"", u""},
        {u"大安區復興南路一段", 1, 0, 1, u"復興南路", u"一段", u"", u""},
        {u"臺北市光復北路11巷", 1, 0, -1, u"光復北路", u"", u"11巷", u""},
        {u"臺中市西屯區公道五路5段", 1, 2, 0, u"公道五路", u"五段", u"", u""},
        {u"臺北市大安區信義村", 0, 0, 1, u"", u"", u"", u""},
        {u"臺北市", 0, 0, -1, u"", u"", u"", u""},
        {u"臺北市大安區一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二路", 0, 0, 1, u"", u"", u"", u""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(Utf16ToUtf8(c.text));
        AddressParts parts;
        ASSERT_EQ(ParseAddress(Areas(), c.text, &parts), c.result);
        // Checked for result 0 as well: an address without a usable road must still report the
        // county and town it matched.
        EXPECT_EQ(parts.county, c.county);
        EXPECT_EQ(parts.town, c.town);
        if (c.result == 1) {
            EXPECT_EQ(Str(parts.road), c.road);
            EXPECT_EQ(Str(parts.section), c.section);
            EXPECT_EQ(Str(parts.lane), c.lane);
            EXPECT_EQ(Str(parts.alley), c.alley);
        }
    }
}

TEST_F(AddressParserTest, AdminPairsAndHelpers) {
    OpenCounties({{0, 0, u"臺北市", {{0, 0, u"大安區"}}}, {0, 0, u"新竹縣", {{0, 0, u"竹北市"}}}});
    int32_t county = 0, town = 0;
    // The return value is the number of characters matched, here three for 臺北市 and three for 大安區.
    EXPECT_EQ(MatchAdminPair(Areas(), u"臺北市大安區", u'市', u'區', &county, &town), 6);
    EXPECT_EQ(county, 0);
    EXPECT_EQ(town, 0);
    // A town name ending in the first terminator found in any county.
    EXPECT_EQ(MatchAdminPair(Areas(), u"竹北市中華路", u'市', u'x', &county, &town), 3);
    EXPECT_EQ(county, 1);
    EXPECT_EQ(town, 0);
    // A failed match returns 0 and overwrites both rows with -1, so the 1 and 0 left by the call
    // before do not survive.
    EXPECT_EQ(MatchAdminPair(Areas(), u"高雄市", u'市', u'區', &county, &town), 0);
    EXPECT_EQ(county, -1);
    EXPECT_EQ(town, -1);
    EXPECT_EQ(MatchAdminPair(Areas(), u"市場路", u'市', u'x', &county, &town), 0);  // terminator at 0

    EXPECT_EQ(FindCharFrom(u"abcabc", 1, u'a'), 3);
    EXPECT_EQ(FindCharFrom(u"abcabc", 4, u'a'), 4);  // none: the start itself

    // A writable array, since the text is converted in place. Digits are replaced one by one, so
    // 216 becomes 二一六 with no word for hundreds. The way back also turns ○ into 0, which is why ○三
    // ends as 03 and not as it began.
    WCHAR text[] = u"4段216巷○三";
    DigitsToChineseNumerals(text);
    EXPECT_EQ(Str(text), u"四段二一六巷○三");
    ChineseNumeralsToDigits(text);
    EXPECT_EQ(Str(text), u"4段216巷03");
    // 十 has no single digit, so it stays and only the 一 after it changes.
    WCHAR tens[] = u"十一段";
    ChineseNumeralsToDigits(tens);
    EXPECT_EQ(Str(tens), u"十1段");

    WCHAR cleaned[64];
    CleanAddressText(u"臺北市 大安區，忠孝東路。四段,216巷.　;", cleaned, 64);
    EXPECT_EQ(Str(cleaned), u"臺北市大安區忠孝東路四段216巷");
}

// Real addresses: county + district + road or lane from the postal table, plus a house number.
struct ExpectedParts {
    std::u16string county, town, road, section, lane, alley;
};

// 十 counts as a number character here, so a section such as 十一段 is cut off whole.
bool IsNumberChar(char16_t c) {
    return (c >= u'0' && c <= u'9') || std::u16string_view(u"○一二三四五六七八九十").find(c) != std::u16string_view::npos;
}

// Reads the parts from the end, the way the address is built: [road][section][lane][alley].
// False for a form without a road that ends in 路, 街 or 道.
bool SplitFromEnd(std::u16string rest, ExpectedParts* parts) {
    // Gives the last position below the limit that holds one of the characters, or npos. Callers
    // pass size() - 1 to leave out the ending they have just recognised.
    auto lastOf = [](const std::u16string& s, std::u16string_view chars, size_t before) {
        size_t best = std::u16string::npos;
        for (size_t i = 0; i < before && i < s.size(); ++i) {
            if (chars.find(s[i]) != std::u16string_view::npos) {
                best = i;
            }
        }
        return best;
    };
    // The order of the cuts matters, as each one looks only at the last character left. For
    // 忠孝東路四段216巷3弄 this step takes 3弄, and the rest then ends in 巷 for the next step.
    if (!rest.empty() && rest.back() == u'弄') {
        const size_t cut = lastOf(rest, u"巷段路街道", rest.size() - 1);
        if (cut == std::u16string::npos) {
            return false;
        }
        parts->alley = rest.substr(cut + 1);
        rest.resize(cut + 1);
    }
    if (!rest.empty() && rest.back() == u'巷') {
        const size_t cut = lastOf(rest, u"段路街道", rest.size() - 1);
        if (cut == std::u16string::npos) {
            return false;
        }
        parts->lane = rest.substr(cut + 1);
        rest.resize(cut + 1);
    }
    if (!rest.empty() && rest.back() == u'段') {
        size_t start = rest.size() - 1;
        // Walks back over the number only, so 公道五路5段 stops at 路 and the 五 stays in the road's
        // name.
        while (start > 0 && IsNumberChar(rest[start - 1])) {
            --start;
        }
        parts->section = rest.substr(start);
        rest.resize(start);
    }
    // What is left must be the road itself. On false, the alley, lane or section may already be
    // filled in.
    if (rest.empty() || std::u16string_view(u"路街道").find(rest.back()) == std::u16string_view::npos) {
        return false;
    }
    parts->road = rest;
    // Brings the expected parts to the parser's spelling: Chinese numerals for road and section,
    // digits for lane and alley below.
    for (std::u16string* p : {&parts->road, &parts->section}) {
        for (char16_t& c : *p) {
            if (c >= u'0' && c <= u'9') {
                c = u"○一二三四五六七八九"[c - u'0'];
            }
        }
    }
    for (std::u16string* p : {&parts->lane, &parts->alley}) {
        for (char16_t& c : *p) {
            // The position in this string is the digit's value, ○ being 0. 十 is not in it and
            // stays as it is.
            const size_t digit = std::u16string_view(u"○一二三四五六七八九").find(c);
            if (digit != std::u16string_view::npos) {
                c = static_cast<char16_t>(u'0' + digit);
            }
        }
    }
    return true;
}

std::vector<std::vector<std::u16string>> ReadTsv(const std::string& path) {
    std::vector<std::vector<std::u16string>> rows;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);  // column names
    while (std::getline(in, line)) {
        std::vector<std::u16string> fields;
        size_t start = 0;
        // The loop ends only after storing the field behind the last tab, so a line without tabs
        // gives one field and a trailing tab gives an empty last one.
        for (size_t tab = line.find('\t'); ; tab = line.find('\t', start)) {
            fields.push_back(Utf8ToUtf16(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start)));
            if (tab == std::string::npos) {
                break;
            }
            start = tab + 1;
        }
        rows.push_back(fields);
    }
    return rows;
}

TEST_F(AddressParserTest, RealAddresses) {
    const std::string dir = std::string(TARVOMA_SHARED_DATA) + "/addresses/";
    if (!std::ifstream(dir + "tw_postal5.tsv") || !std::ifstream(dir + "tw_postal3.tsv")) {
        GTEST_SKIP() << "no postal tables";
    }
    // The county and town table from the district list: every county name has three characters.
    std::vector<mapwriter::County> counties;
    // Maps a full district name to its county row and town row, the pair ParseAddress must return.
    std::map<std::u16string, std::pair<int, int>> districts;
    std::map<std::u16string, int> countyRows;
    std::vector<std::u16string> districtNames;
    for (const auto& row : ReadTsv(dir + "tw_postal3.tsv")) {
        districtNames.push_back(row.at(1));
    }
    const auto addresses = ReadTsv(dir + "tw_postal5.tsv");
    // The district table lists one district of 新竹市 and of 嘉義市; their other districts
    // (北區, 西區) come from the addresses.
    for (const auto& row : addresses) {
        const std::u16string& display = row.at(1);
        const bool listed = std::any_of(districtNames.begin(), districtNames.end(), [&](const std::u16string& d) {
            return display.compare(0, d.size(), d) == 0;
        });
        // The search starts behind the three-character county name, and the limit of 6 keeps the
        // town to three characters at most. 新竹市北區 has 區 at 4, so its first five characters are
        // added, once, because later rows then count as listed.
        const size_t district = display.find(u'區', 3);
        if (!listed && district != std::u16string::npos && district < 6) {
            districtNames.push_back(display.substr(0, district + 1));
        }
    }
    for (const std::u16string& name : districtNames) {
        // A name this short has no town behind the county.
        if (name.size() <= 3) {
            continue;
        }
        const std::u16string county = name.substr(0, 3);
        // The size before the push is the row the new county will get, so map and vector must grow
        // together.
        if (countyRows.emplace(county, int(counties.size())).second) {
            counties.push_back({0, 0, county, {}});
        }
        auto& towns = counties[size_t(countyRows[county])].towns;
        towns.push_back({0, 0, name.substr(3)});
        districts[name] = {countyRows[county], int(towns.size()) - 1};
    }
    OpenCounties(counties);

    int total = 0, parsed = 0, covered = 0, agreed = 0;
    std::map<std::string, std::vector<std::string>> uncovered;
    for (const auto& row : addresses) {
        // Lists of roads ("A路/B路") name their first road.
        const std::u16string display = row.at(1).substr(0, row.at(1).find(u'/'));
        std::u16string district;
        for (const auto& [name, codes] : districts) {
            // The longest matching name wins, so a district whose name begins another's does not
            // take its addresses.
            if (display.compare(0, name.size(), name) == 0 && name.size() > district.size()) {
                district = name;
            }
        }
        ++total;
        if (district.empty()) {
            uncovered["district missing from the district table"].push_back(Utf16ToUtf8(display));
            continue;
        }
        std::u16string address = display + u"8號";
        // Every other address is written with 台 for 臺, as people write them.
        if (total % 2 == 0 && address[0] == u'臺') {
            // Only the parser's input changes. The district and the expected parts come from the
            // unchanged text, so 台 must lead to the same rows as 臺.
            address[0] = u'台';
        }
        AddressParts parts;
        const int result = ParseAddress(Areas(), reinterpret_cast<const WCHAR*>(address.c_str()), &parts);
        parsed += result;
        ExpectedParts expected;
        // Without a second opinion there is nothing to compare, so the row is only filed under a
        // reason that tells whether the parser accepted it.
        if (!SplitFromEnd(display.substr(district.size()), &expected)) {
            const char* reason = result ? "parsed, with text after the road that is no section, lane or alley"
                                        : "no road ending in 路, 街 or 道 (village or place name)";
            uncovered[reason].push_back(Utf16ToUtf8(display));
            continue;
        }
        ++covered;
        const auto codes = districts[district];
        const bool same = result == 1 && parts.county == codes.first && parts.town == codes.second &&
                          Str(parts.road) == expected.road && Str(parts.section) == expected.section &&
                          Str(parts.lane) == expected.lane && Str(parts.alley) == expected.alley;
        agreed += same;
        // EXPECT and not ASSERT, so one run lists every address that differs.
        EXPECT_TRUE(same) << Utf16ToUtf8(address) << " -> " << parts.county << "/" << parts.town << " "
                          << Utf16ToUtf8(parts.road) << "|" << Utf16ToUtf8(parts.section) << "|"
                          << Utf16ToUtf8(parts.lane) << "|" << Utf16ToUtf8(parts.alley);
    }
    std::printf("real addresses: %d, parsed %d (%.1f%%); road forms %d, split right %d (%.1f%%)\n", total, parsed,
                100.0 * parsed / total, covered, agreed, 100.0 * agreed / (covered ? covered : 1));
    for (const auto& [reason, examples] : uncovered) {
        std::printf("  not covered (%zu): %s; e.g.", examples.size(), reason.c_str());
        // The step is a quarter of the count rounded up, which prints at most four examples spread
        // over the list: 10 entries give step 3 and items 0, 3, 6 and 9.
        for (size_t i = 0; i < examples.size(); i += (examples.size() + 3) / 4) {
            std::printf(" %s", examples[i].c_str());
        }
        std::printf("\n");
    }
    RecordProperty("parsed_share", std::to_string(100.0 * parsed / total));
}

}  // namespace
