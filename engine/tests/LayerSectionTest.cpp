/*
 * Builds map images from generated POIs and lines, opens them with the engine and compares what
 * the two section readers return with the input. The builder may store records in another order
 * than given, so the tests take its order vector, in which order[i] is the input behind record i.
 * Name searches return positions in a separate name index, which NameOrderRecord turns into record
 * numbers. The last two tests patch the built bytes: damage inside a block shows only when that
 * block is read, while impossible table sizes already fail the open.
 */
#include "engine/FeatureLayer.h"
#include "engine/PoiTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/MapEngine.h"
#include "engine/SearchResult.h"
#include "engine/tests/TestMaps.h"
#include "wstr.h"

namespace {

using mapwriter::Feature;
using mapwriter::Poi;

// Mixed case and Chinese words give the name folding something to do. The numbers look shuffled
// but are fixed, for example i = 1 gives "Noodle919".
std::u16string PoiName(size_t i) {
    static const char16_t* const kWords[] = {u"tea", u"Noodle", u"星巴克", u"MOS", u"bank", u"Park"};
    return kWords[i % 6] + Utf8ToUtf16(std::to_string(i * 7919 % 1000));
}

std::vector<Poi> MakePois(size_t count) {
    std::vector<Poi> pois;
    for (size_t i = 0; i < count; ++i) {
        Poi p;
        p.county = static_cast<uint16_t>(i % 3);
        p.town = static_cast<uint16_t>(i % 2);
        // x rises by 370 a record up to i = 135 and then wraps: 136 gives an offset of 320 after
        // 49950. Input and x order therefore differ, while y stays unique and tells the records
        // apart.
        p.x = 121000000 + static_cast<int32_t>((i * 37) % 5000) * 10;  // repeats: equal keys
        p.y = 25000000 + static_cast<int32_t>(i);
        p.type = static_cast<uint8_t>(i % 250);
        p.subCategory = static_cast<uint8_t>(i % 5);
        // One empty name, to show that a record without text still reads back.
        p.name = i == 5 ? u"" : PoiName(i);
        pois.push_back(p);
    }
    return pois;
}

std::vector<Feature> MakeFeatures(size_t count) {
    std::vector<Feature> features;
    for (size_t i = 0; i < count; ++i) {
        Feature f;
        const int32_t x = 121000000 + static_cast<int32_t>((i * 53) % 7000) * 10;
        const int32_t y = 25000000 + static_cast<int32_t>(i) * 3;
        const size_t points = 2 + i % 6;
        for (size_t k = 0; k < points; ++k) {
            // Odd features have at most 7 points 1000 apart, so offsets reach 6000 and fit 16
            // bits. Even ones go 100000 a step and exceed that at their second point.
            f.points.push_back({x + static_cast<int32_t>(k) * (i % 2 ? 1000 : 100000), y + static_cast<int32_t>(k % 3)});
        }
        f.relative = i % 2 == 1;  // the far-spread ones do not fit 16 bits and stay absolute
        f.county = static_cast<uint16_t>(i % 3);
        f.town = static_cast<uint16_t>(i % 2);
        f.featureClass = static_cast<uint8_t>(i % 32);
        f.oneWay = static_cast<uint8_t>(i % 3);
        f.flag1 = static_cast<uint8_t>(i);
        // Runs against flag1, so for most records a mix-up of the two flags changes the values.
        f.flag2 = static_cast<uint8_t>(255 - i % 256);
        // Every fourth feature has no name and every third no second name, so all four
        // combinations occur.
        f.name = i % 4 == 3 ? u"" : u"Road " + Utf8ToUtf16(std::to_string(i)) + u"段";
        f.secondName = i % 3 == 0 ? u"" : u"alt" + Utf8ToUtf16(std::to_string(i));
        // Each slot of each feature gets its own number, which shows a shifted or swapped slot.
        // The largest here, 1603 for i = 400, fits 16 bits.
        for (int k = 0; k < 4; ++k) {
            f.houseNumbers[k] = static_cast<int16_t>(i * 4 + k);
        }
        features.push_back(f);
    }
    return features;
}

class LayerSectionTest : public OpenedMapFixture {};

TEST_F(LayerSectionTest, PoiTablesReadBackAtBlockBoundaries) {
    // A block holds 200 records, so these counts lie just below, at and just above one full block,
    // and at and above two.
    for (size_t count : {1u, 199u, 200u, 201u, 400u, 401u}) {
        SCOPED_TRACE(count);
        const std::vector<Poi> pois = MakePois(count);
        std::vector<size_t> order;
        auto model = BaseMapModel();
        model.sections.push_back(PoiSection(u"Food", pois, &order));
        ASSERT_TRUE(OpenModel(model));
        PoiTable* table = m_engine.Poi(0);
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->Count(), static_cast<int32_t>(count));
        // The division rounds down: 199 records give 2 entries, 200 give 3 and 401 give 4.
        EXPECT_EQ(table->OffsetEntries(), static_cast<int>(count / 200 + 2));
        // Read in reverse so that every block is loaded again and again.
        for (size_t i = count; i-- > 0;) {
            const Poi& expected = pois[order[i]];
            PoiRecord record;
            ASSERT_EQ(table->ReadRecord(static_cast<int>(i), &record), 1);
            EXPECT_EQ(record.x, expected.x);
            EXPECT_EQ(record.y, expected.y);
            EXPECT_EQ(record.county, expected.county);
            EXPECT_EQ(record.type, expected.type);
            EXPECT_EQ(record.subCategory, expected.subCategory);
            WCHAR name[64];
            // The returned length includes the terminator, so an empty name gives 1 and is
            // distinct from the -1 for a bad index.
            EXPECT_EQ(table->ReadName(static_cast<int>(i), name), static_cast<int>(expected.name.size()) + 1);
            EXPECT_EQ(std::u16string(name), expected.name);
        }
        PoiRecord record;
        EXPECT_EQ(table->ReadRecord(static_cast<int>(count), &record), 0);
        WCHAR name[64];
        EXPECT_EQ(table->ReadName(-1, name), -1);
        // The name index lists the records in folded name order.
        std::u16string previous;
        for (int position = 0; position < table->NameIndexEntries(); ++position) {
            table->ReadName(table->NameOrderRecord(position), name);
            const std::u16string folded = mapwriter::FoldForIndex(name);
            EXPECT_LE(previous, folded);
            previous = folded;
        }
    }
}

TEST_F(LayerSectionTest, NameIndexWidensAt65535Records) {
    // The two counts lie on either side of the point where the index entries become wider, so both
    // widths are read.
    for (size_t count : {65534u, 65535u}) {
        SCOPED_TRACE(count);
        std::vector<Poi> pois(count);
        for (size_t i = 0; i < count; ++i) {
            // Rising x keeps the records in input order, so no order vector is needed here.
            pois[i].x = static_cast<int32_t>(i);
            // Names in the reverse of record order, so the index is not the identity.
            pois[i].name = u"N" + Utf8ToUtf16(std::to_string(2000000 - i));
        }
        auto model = BaseMapModel();
        model.sections.push_back(PoiSection(u"Big", pois));
        ASSERT_TRUE(OpenModel(model));
        PoiTable* table = m_engine.Poi(0);
        ASSERT_EQ(table->Count(), static_cast<int32_t>(count));
        for (int position : {0, 1, 300, static_cast<int>(count) - 1}) {
            EXPECT_EQ(table->NameOrderRecord(position), static_cast<int>(count) - 1 - position);
        }
        // Zero is also a valid record number, so a caller must compare the position with
        // NameIndexEntries itself and cannot detect the end from this result.
        EXPECT_EQ(table->NameOrderRecord(static_cast<int>(count)), 0);
        WCHAR name[64];
        table->ReadName(static_cast<int>(count) - 1, name);
        EXPECT_EQ(std::u16string(name), u"N" + Utf8ToUtf16(std::to_string(2000000 - (count - 1))));
        // Every name starts with N and the search ignores case, so the first position already
        // matches.
        EXPECT_EQ(table->FindNamePrefix(u"n"), 0);
    }
}

TEST_F(LayerSectionTest, FeatureLayersReadBackAtBlockBoundaries) {
    // Without names the same calls must still work and give empty strings and zero house numbers.
    for (bool names : {true, false}) {
        for (size_t count : {1u, 199u, 200u, 201u, 400u, 401u}) {
            SCOPED_TRACE(testing::Message() << count << (names ? " with names" : " without names"));
            const std::vector<Feature> features = MakeFeatures(count);
            std::vector<size_t> order;
            auto model = BaseMapModel();
            model.sections.push_back(FeatureSection(mapwriter::kLineSection, u"Street", 5000, features, names, names, &order));
            ASSERT_TRUE(OpenModel(model));
            FeatureLayer* layer = m_engine.Line(0);
            ASSERT_NE(layer, nullptr);
            ASSERT_EQ(layer->Count(), static_cast<int32_t>(count));
            for (size_t i = count; i-- > 0;) {
                const Feature& f = features[order[i]];
                const int index = static_cast<int>(i);
                FeatureRecord record;
                ASSERT_EQ(layer->ReadRecord(index, &record), 1);
                // Ids run on from the section's first id, 5000 here. LocalIndex undoes this and
                // gives -1 outside the section.
                EXPECT_EQ(record.id, 5000 + index);
                EXPECT_EQ(layer->LocalIndex(record.id), index);
                EXPECT_EQ(record.pointCount, f.points.size());
                EXPECT_EQ(record.oneWay, f.oneWay);
                EXPECT_EQ(record.flag2, f.flag2);
                EXPECT_EQ(record.featureClass, f.featureClass);
                EXPECT_EQ(layer->Key(index), record.minX);
                for (size_t k = 0; k < f.points.size(); ++k) {
                    // Takes the id and not the index, unlike ReadRecord. The points must match
                    // exactly for both the relative and the absolute form of storage.
                    const MapPoint p = layer->PointOf(record.id, static_cast<int>(k));
                    EXPECT_EQ(p, (MapPoint{f.points[k].first, f.points[k].second})) << "point " << k;
                }
                WCHAR name[128];
                WCHAR second[128];
                const int copied = layer->ReadNames(index, name, second);
                // This length leaves the terminator out, unlike ReadName of the POI table.
                EXPECT_EQ(copied, names ? static_cast<int>(f.name.size()) : 0);
                EXPECT_EQ(std::u16string(name), names ? f.name : u"");
                // A second name is only returned beside a first one. Feature 7 has "alt7" but no
                // name, so both read as empty.
                EXPECT_EQ(std::u16string(second), names && !f.name.empty() ? f.secondName : u"");
                const HouseNumbers numbers = layer->ReadAttributes(index);
                EXPECT_EQ(numbers.sideBTo, names ? f.houseNumbers[3] : 0);
            }
            EXPECT_EQ(layer->LocalIndex(5000 + static_cast<int32_t>(count)), -1);
            EXPECT_EQ(layer->LocalIndex(4999), -1);
            // An id of another section gives the point (0, 0) and not an error, so the result
            // alone does not show the failure.
            EXPECT_EQ(layer->PointOf(4999, 0), (MapPoint{0, 0}));
            FeatureRecord record;
            EXPECT_EQ(layer->ReadRecord(static_cast<int>(count), &record), 0);
        }
    }
}

TEST_F(LayerSectionTest, FillResultCarriesTheRecord) {
    std::vector<Feature> features = MakeFeatures(3);
    features[1].secondName = std::u16string(200, u'x');  // longer than a result's room
    std::vector<size_t> order;
    auto model = BaseMapModel();
    model.sections.push_back(FeatureSection(mapwriter::kLineSection, u"Street", 100, features, true, true, &order));
    ASSERT_TRUE(OpenModel(model));
    FeatureLayer* layer = m_engine.Line(0);
    for (int i = 0; i < 3; ++i) {
        const Feature& f = features[order[i]];
        SearchResult result;
        // Filling the result with a pattern first makes a checked field that FillResultById
        // forgets to set stand out, including those expected to be zero.
        std::memset(&result, 0x55, sizeof result);
        ASSERT_EQ(layer->FillResultById(100 + i, &result), 1);
        EXPECT_EQ(result.kind, 1);
        EXPECT_EQ(result.key, 100 + i);
        EXPECT_EQ(std::u16string(result.name), f.name);
        // The field holds 128 characters, so the 200 of feature 1 are cut to 127 and a terminator.
        EXPECT_EQ(std::u16string(result.secondName), f.secondName.substr(0, 127));
        // The centre is the middle of the x range; adding in 64 bits keeps the sum from
        // overflowing.
        EXPECT_EQ(result.x, (int64_t{result.minX} + result.maxX) / 2);
        EXPECT_EQ(result.pointCount, f.points.size());
        EXPECT_EQ(result.houseNumbers[2], f.houseNumbers[2]);
        EXPECT_EQ(result.flag1, f.flag1);
        EXPECT_EQ(result.displayIndex, 0);
    }
    SearchResult untouched{};
    untouched.key = 77;
    // Ids 100 to 102 exist. For the next one the call must fail and leave the caller's result as
    // it was.
    EXPECT_EQ(layer->FillResultById(103, &untouched), 0);
    EXPECT_EQ(untouched.key, 77);
}

TEST_F(LayerSectionTest, GeometryIsDecimatedAndRepeatsDropped) {
    std::vector<Feature> features;
    std::vector<std::pair<int32_t, int32_t>> ten;
    for (int k = 0; k < 10; ++k) {
        // The points are 1000 units apart, which is 10 pixels in the view below, so none of them
        // merge and only the step thins them out.
        ten.push_back({121000000 + k * 1000, 25000000});
    }
    features.push_back(Line(ten));
    features.push_back(Line({{121000010, 25000010}, {121000020, 25000020}, {121000030, 25000030}}));  // one pixel
    features.push_back(Line({{121000000, 25000000}}));
    features.push_back(Line({}));
    std::vector<size_t> order;
    auto model = BaseMapModel();
    model.sections.push_back(FeatureSection(mapwriter::kLineSection, u"Street", 0, features, false, false, &order));
    ASSERT_TRUE(OpenModel(model));
    ViewProjection projection;
    projection.Set(240, 320, 120, 160, 121000000, 25000000, 24000, 32000, 0);  // 100 units a pixel
    FeatureLayer* layer = m_engine.Line(0);
    // Turns an input position into the record number, the reverse of what order stores.
    auto indexOf = [&](size_t input) {
        return static_cast<int>(std::find(order.begin(), order.end(), input) - order.begin());
    };
    struct Case {
        size_t feature;
        int step;
        std::vector<int> keptPoints;  // indices of the input points, or a single pixel
    };
    // Every step-th point is kept and the last one always, so the line still reaches its end: step
    // 4 gives 0, 4, 8 and then 9. Points falling on the same pixel as the one before are dropped,
    // and a feature without points gives none.
    const Case cases[] = {
        {0, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}, {0, 3, {0, 3, 6, 9}}, {0, 4, {0, 4, 8, 9}},
        {1, 1, {0}}, {2, 4, {0}}, {3, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "feature " << c.feature << " step " << c.step);
        MapPoint points[16];
        MapPoint scratch[16];
        FeatureDisplayEntry entry{};
        const int kept = layer->ReadGeometry(&entry, indexOf(c.feature), c.step, projection, scratch, 16, points, nullptr, 0);
        ASSERT_EQ(kept, static_cast<int>(c.keptPoints.size()));
        // The entry's count is that of the points kept and not of those stored, so it matches the
        // output array.
        EXPECT_EQ(entry.record.pointCount, kept);
        for (int k = 0; k < kept; ++k) {
            const auto& p = features[c.feature].points[size_t(c.keptPoints[size_t(k)])];
            EXPECT_EQ(points[k], projection.WorldToScreen(p.first, p.second));
        }
    }
    // A scratch too small for the feature skips it instead of writing past it.
    MapPoint points[16];
    MapPoint scratch[4];
    FeatureDisplayEntry entry{};
    EXPECT_EQ(layer->ReadGeometry(&entry, indexOf(0), 1, projection, scratch, 4, points, nullptr, 0), 0);
}

TEST_F(LayerSectionTest, NameSearchesFoldCaseAndSeeCountyNames) {
    std::vector<Poi> pois = MakePois(30);
    auto model = BaseMapModel();
    model.sections.push_back(PoiSection(u"Food", pois));
    std::vector<Feature> features = MakeFeatures(30);
    model.sections.push_back(FeatureSection(mapwriter::kLineSection, u"Street", 0, features));
    ASSERT_TRUE(OpenModel(model));
    PoiTable* table = m_engine.Poi(0);
    WCHAR name[64];
    const int bank = table->FindNamePrefix(u"BANK");
    // A prefix that sorts after every name could give the end position, so the range is checked
    // before the position is used.
    ASSERT_LT(bank, table->NameIndexEntries());
    table->ReadName(table->NameOrderRecord(bank), name);
    EXPECT_EQ(std::u16string(name).substr(0, 4), u"bank");
    EXPECT_EQ(table->FindNamePrefix(u"bank"), bank);
    // The entry before must sort below the prefix, which proves that the search returned the first
    // match and not just any.
    if (bank > 0) {
        table->ReadName(table->NameOrderRecord(bank - 1), name);
        EXPECT_LT(mapwriter::FoldForIndex(name).substr(0, 4), u"BANK");
    }
    EXPECT_EQ(table->FindNamePrefix(u""), 0);

    WCHAR keywords[2][128] = {};
    WStrCopy(keywords[0], 128, u"noodle");
    // No POI name contains this text, so it can only match through the county. Both keywords must
    // hold for the same record, as for input 1, "Noodle919" in county 1.
    WStrCopy(keywords[1], 128, u"新北");  // county 1's name
    const int found = table->FindKeywords(keywords, 2, 0);
    ASSERT_GE(found, 0);
    PoiRecord record;
    table->ReadRecord(table->NameOrderRecord(found), &record);
    EXPECT_EQ(record.county, 1);
    table->ReadName(table->NameOrderRecord(found), name);
    EXPECT_NE(mapwriter::FoldForIndex(name).find(u"NOODLE"), std::u16string::npos);
    // No keywords at all match nothing, and neither does a search that starts at the end of the
    // index; both give -1.
    EXPECT_EQ(table->FindKeywords(keywords, 0, 0), -1);
    EXPECT_EQ(table->FindKeywords(keywords, 1, table->NameIndexEntries()), -1);

    FeatureLayer* layer = m_engine.Line(0);
    WStrCopy(keywords[0], 128, u"road 2");
    const int road = layer->FindKeywords(keywords, 1, 0);
    ASSERT_GE(road, 0);
    WCHAR lineName[128];
    // A null second buffer is allowed when only the first name is wanted.
    layer->ReadNames(layer->NameOrderRecord(road), lineName, nullptr);
    EXPECT_EQ(std::u16string(lineName).substr(0, 6), u"Road 2");
    EXPECT_LT(layer->NameIndexEntries(), layer->Count());  // unnamed records are not indexed
}

// Damage inside a section is found when the block is read: the record or name reads as missing.
TEST_F(LayerSectionTest, DamagedBlocksReadAsMissing) {
    auto model = BaseMapModel();
    // 250 records fill one block of 200 and start a second. Record 1 lies in the block that gets
    // damaged and record 210 in the one that must stay readable.
    model.sections.push_back(PoiSection(u"Food", MakePois(250)));
    ASSERT_TRUE(OpenModel(model));
    const size_t section = m_layout.sectionOffsets[0];
    const size_t end = SectionEnd(0);
    const size_t offsetEntries = 250 / 200 + 2;
    // Counted back from the section's end: 3 block offsets of 8 bytes and two tables of 250
    // two-byte entries, so the name offsets start 1024 bytes before it.
    const size_t nameOffsets = end - 8 * offsetEntries - 2 * 250 - 2 * 250;
    // Taken from the opened section, so that one more is the smallest length that no longer fits
    // the buffer.
    const int32_t maxCompressed = m_engine.Descriptor(SectionKind::kPoiTable, 0)->maxCompressedBlockSize;
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        bool recordReadable;
        bool nameEmpty;  // of record 1
    };
    const Case cases[] = {
        {"block longer than the buffer", [&](auto& img) { PatchInt32(img, section, maxCompressed + 1); }, false, false},
        {"block longer than the section", [&](auto& img) { PatchInt32(img, section, 0x7FFFFFF0); }, false, false},
        {"negative block length", [&](auto& img) { PatchInt32(img, section, -4); }, false, false},
        {"reference before the start",
         [&](auto& img) {
             // These two bytes follow the block's 4-byte length, so the length stays valid and the
             // fault only appears while the block is being unpacked.
             img[section + 4] = 0xFF;
             img[section + 5] = 0xFF;
         },
         false, false},
        {"block offset outside the section",
         [&](auto& img) { PatchInt32(img, end - 8 * offsetEntries, 0x40000000); }, false, false},
        {"name ends before it starts",
         [&](auto& img) {
             img[nameOffsets + 4] = 0xFF;  // record 2's name offset far beyond record 1's
             img[nameOffsets + 5] = 0x7F;
             // Record 1 now starts at 0xFFFF and record 2 at 0x7FFF, so the name would end before
             // it begins. It must read as empty, with length 1, while the record itself remains
             // readable.
             img[nameOffsets + 2] = 0xFF;
             img[nameOffsets + 3] = 0xFF;
         },
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh image for each case, so the damage of one does not carry over into the next.
        auto image = mapwriter::BuildMapImage(model, &m_layout);
        c.damage(image);
        m_image = image;
        // The open must succeed in all these cases, since the blocks are not looked at until they
        // are read.
        ASSERT_TRUE(OpenImage());
        PoiTable* table = m_engine.Poi(0);
        PoiRecord record;
        EXPECT_EQ(table->ReadRecord(1, &record), c.recordReadable ? 1 : 0);
        // Losing one block must not cost the others: this read follows the failed one on the same
        // table.
        EXPECT_EQ(table->ReadRecord(210, &record), 1);  // the next block is whole
        WCHAR name[64];
        const int length = table->ReadName(1, name);
        if (c.nameEmpty) {
            EXPECT_EQ(length, 1);
            EXPECT_EQ(name[0], 0);
        }
        PoiDisplayEntry entry;
        if (!c.recordReadable) {
            EXPECT_EQ(table->ReadDisplayEntry(&entry, 1, nullptr, name, 1), -1);
        }
    }
}

TEST_F(LayerSectionTest, SectionsTooSmallForTheirTablesFailTheOpen) {
    auto model = BaseMapModel();
    model.sections.push_back(PoiSection(u"Food", MakePois(10)));
    model.sections.push_back(FeatureSection(mapwriter::kLineSection, u"Street", 0, MakeFeatures(10), true, true));
    struct Case {
        const char* name;
        size_t entry;
        size_t field;
        int32_t value;
    };
    // Each row overwrites one 32-bit field of a section's directory entry. The negative values
    // have their own rows because a signed comparison with an upper limit alone would let them
    // through.
    const Case cases[] = {
        {"POI count beyond the section", 0, 292, 100000},
        {"line count beyond the section", 1, 292, 100000},
        {"name index entries beyond the section", 1, 272, 0x3FFFFFFF},
        {"negative name index entries", 1, 272, -1},
        {"section length below its tables", 1, 300, 16},
        {"compressed block larger than the section", 0, 308, 0x7FFFFFFF},
        {"negative name block size", 1, 304, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_image = mapwriter::BuildMapImage(model, &m_layout);
        PatchInt32(m_image, DirectoryField(c.entry, c.field), c.value);
        EXPECT_FALSE(OpenImage());
        // Close must be allowed after a failed open, and whatever the open had taken by then must
        // be released.
        m_engine.Close();
        ExpectNothingHeld();
    }
}

}  // namespace
