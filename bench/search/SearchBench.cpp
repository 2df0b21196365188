// Name-prefix and keyword search on a map of 500,000 named features (250,000 POIs and 250,000
// streets), each against a plain linear scan of the same names held in memory, turn about.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "NameScan.h"
#include "PlatformTestRoot.h"
#include "WithReference.h"
#include "engine/MapDatabase.h"
#include "tools/mapwriter/MapWriter.h"
#include "tools/mapwriter/SectionWriter.h"
#include "wstr.h"

namespace {

constexpr int kPois = 250000;
constexpr int kStreets = 250000;
// Positions fall in a square from these corners: x runs from 121300000 to 121899999, as the
// remainder stays below `kSpan`.
constexpr int32_t kWest = 121300000;
constexpr int32_t kSouth = 24800000;
constexpr int32_t kSpan = 600000;
constexpr ScreenSetup kScreen{240, 320, 120, 160};
constexpr int kQueries = 64;

// Each character here is a single UTF-16 unit, so picking by index gives a whole one; a character
// that needs two units would be split. Three of them (平, 化, 德) stand twice and are drawn twice as
// often.
const std::u16string kSyllables = u"中山正和平民生復興忠孝仁愛信義光明自由大同永安福德新華文化建國成功南京長春松江重慶敦化延平承德林森";
const char16_t* const kPoiSuffixes[] = {u"站", u"店", u"公園", u"大樓", u"市場", u"學校", u"Mart", u"Cafe"};
const char16_t* const kStreetSuffixes[] = {u"路", u"街", u"一段", u"二段", u"巷"};

// The database is declared after the root, so it is destroyed first.
struct BenchMap {
    platform::ScopedDeviceRoot root;
    MapDatabase db;
    std::vector<std::u16string> foldedNames;  // every name, letters upper-cased, for the linear scan
    std::vector<std::u16string> prefixes;     // texts the requests use, each finds something
    // The first and last unit of one name, so at least that name holds both keywords.
    std::vector<std::pair<std::u16string, std::u16string>> keywordPairs;
};

BenchMap& Map() {
    // The lambda runs once, on the first call. The benchmarks call this before they start timing,
    // so building the map is not measured.
    static std::unique_ptr<BenchMap> map = [] {
        auto m = std::make_unique<BenchMap>();
        // One generator with a fixed seed feeds names, positions and queries in turn. An added or
        // removed draw changes everything drawn after it.
        std::mt19937 random(500000);
        auto name = [&](const char16_t* const* suffixes, size_t suffixCount) {
            std::u16string n;
            // Two to four characters plus a suffix of one to four units give names of 3 to 8
            // units, so the three-unit prefixes taken below are always full length.
            const int syllables = 2 + int(random() % 3);
            for (int k = 0; k < syllables; ++k) {
                n += kSyllables[random() % kSyllables.size()];
            }
            return n + suffixes[random() % suffixCount];
        };
        std::vector<mapwriter::Poi> pois(kPois);
        for (auto& p : pois) {
            p.x = kWest + int32_t(random() % kSpan);
            p.y = kSouth + int32_t(random() % kSpan);
            p.type = uint8_t(random() % 30);
            p.name = name(kPoiSuffixes, std::size(kPoiSuffixes));
            m->foldedNames.push_back(benchnames::Fold(p.name));
        }
        std::vector<mapwriter::Feature> streets(kStreets);
        for (auto& f : streets) {
            const int32_t x = kWest + int32_t(random() % kSpan);
            const int32_t y = kSouth + int32_t(random() % kSpan);
            f.points = {{x, y}, {x + 300, y + 200}};
            f.relative = true;
            f.featureClass = 3;
            f.name = name(kStreetSuffixes, std::size(kStreetSuffixes));
            m->foldedNames.push_back(benchnames::Fold(f.name));
        }
        // Queries are cut from the folded names, so the linear scans can compare them unit by
        // unit. A name ending in "Mart" is stored with "MART" and gives "T" as its second keyword.
        // The same query may come up more than once.
        for (int q = 0; q < kQueries; ++q) {
            const std::u16string& n = m->foldedNames[random() % m->foldedNames.size()];
            m->prefixes.push_back(n.substr(0, 3));
            m->keywordPairs.emplace_back(n.substr(0, 1), n.substr(n.size() - 1));
        }

        mapwriter::MapModel model;
        model.header.title = u"Search bench";
        model.header.roadClassCount = 5;
        model.counties = {{kWest, kSouth, u"臺北市", {{kWest, kSouth, u"中正區"}}}};
        mapwriter::SectionModel shops;
        shops.kind = mapwriter::kPoiSection;
        shops.name = u"Shops";
        mapwriter::EncodePoiTable(shops, pois);
        model.sections.push_back(std::move(shops));
        // Four line layers are written, and only the last holds the streets; the others are empty.
        // First ids lie 1,000,000 apart, which leaves room for the 250,000 streets from 3,000,000
        // on.
        for (int layer = 0; layer < 4; ++layer) {
            mapwriter::SectionModel s;
            s.kind = mapwriter::kLineSection;
            s.name = u"Streets";
            s.firstId = 1000000 * layer;
            s.xMargin = 400;
            mapwriter::EncodeFeatureLayer(s, layer == 3 ? streets : std::vector<mapwriter::Feature>{}, true, false);
            model.sections.push_back(std::move(s));
        }
        // Without the map there is nothing to measure, so the whole run ends here.
        if (!mapwriter::WriteMapFile(model, u"\\search.Q37") || m->db.Open(u"\\search.Q37", kScreen, 0) != 1) {
            std::abort();
        }
        return m;
    }();
    return *map;
}

// Area results are capped at zero, since the scans know only POI and street names and the result
// counters add up only points and lines.
SearchRequest BaseRequest(int32_t type) {
    SearchRequest r = MakeSearchRequest(type);
    r.maxAreaResults = 0;
    return r;
}

size_t LinearPrefixScan(const BenchMap& m, const std::u16string& prefix) {
    size_t found = 0;
    for (const std::u16string& n : m.foldedNames) {
        // A name shorter than the prefix compares unequal, so it needs no length check of its own.
        found += n.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    }
    return found;
}

void BM_NamePrefixSearch(benchmark::State& state) {
    BenchMap& m = Map();
    // Both lambdas read this index, and only the reference one moves it on, after its scan. The
    // search must therefore run first in each turn for the two to handle the same text.
    int q = 0;
    int64_t results = 0;
    size_t sum = 0;
    RunWithReference(
        state,
        [&] {
            SearchRequest r = BaseRequest(kSearchNamePrefix);
            WStrCopy(r.texts[0], kSearchTextLength, m.prefixes[size_t(q)].c_str());
            benchmark::DoNotOptimize(m.db.Search(r));
            results += m.db.GetSearchResults()->poiCount + m.db.GetSearchResults()->lineCount;
        },
        [&] {
            sum += LinearPrefixScan(m, m.prefixes[size_t(q)]);
            q = (q + 1) % kQueries;
        });
    // Using the total keeps the compiler from dropping the scan as dead code.
    benchmark::DoNotOptimize(sum);
    state.counters["results"] = double(results) / double(state.iterations());
}
// With manual time the figure reported is the one handed to the library for each iteration, so the
// reference scan need not count towards it.
BENCHMARK(BM_NamePrefixSearch)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_KeywordSearch(benchmark::State& state) {
    BenchMap& m = Map();
    int q = 0;
    int64_t results = 0;
    size_t sum = 0;
    RunWithReference(
        state,
        [&] {
            SearchRequest r = BaseRequest(kSearchKeywords);
            WStrCopy(r.texts[0], kSearchTextLength, m.keywordPairs[size_t(q)].first.c_str());
            WStrCopy(r.texts[1], kSearchTextLength, m.keywordPairs[size_t(q)].second.c_str());
            // Two text slots were filled above; keep this count in step with them.
            r.keywordCount = 2;
            benchmark::DoNotOptimize(m.db.Search(r));
            results += m.db.GetSearchResults()->poiCount + m.db.GetSearchResults()->lineCount;
        },
        [&] {
            // Takes the same two keywords as the search, then moves the shared index on for the
            // next turn.
            sum += benchnames::LinearKeywordScan(m.foldedNames, m.keywordPairs[size_t(q)].first,
                                                 m.keywordPairs[size_t(q)].second);
            q = (q + 1) % kQueries;
        });
    benchmark::DoNotOptimize(sum);
    // Mean number of points and lines found per search.
    state.counters["results"] = double(results) / double(state.iterations());
}
BENCHMARK(BM_KeywordSearch)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
