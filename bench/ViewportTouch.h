#pragma once
// The reference of the viewport query: a plain sum over the compressed bytes the query reads for
// the view last set, without decoding them: for every section, the record and name blocks of the
// records in its key window and, for line and area layers, their stored points. The byte ranges
// are found once (ViewBytes) and summed at each round (Sum), so that the reference costs the same
// whatever the engine caches.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

#include "WithReference.h"
#include "engine/FileRecords.h"
#include "engine/MapDatabase.h"
#include "engine/MapEngine.h"

namespace benchview {

using ByteRanges = std::vector<std::pair<uint64_t, uint64_t>>;  // file offsets, from and to

inline uint64_t SumBytes(const BYTE* base, uint64_t from, uint64_t to) {
    uint64_t sum = 0;
    for (uint64_t i = from; i < to; ++i) {
        sum += base[i];
    }
    return sum;
}

inline uint64_t Sum(const BYTE* base, const ByteRanges& ranges) {
    uint64_t sum = 0;
    for (const auto& [from, to] : ranges) {
        sum += SumBytes(base, from, to);
    }
    return sum;
}

// The sum over one section's record and name blocks b0..b1; `recordTable` and `nameTable` are the
// file offsets of its block-offset tables (nameTable 0 without names).
inline void AddBlocks(const BYTE* base, const SectionDescriptor& d, uint64_t recordTable, uint64_t nameTable,
                      int blockCount, int b0, int b1, ByteRanges& ranges) {
    auto entry = [&](uint64_t table, int i) { return uint64_t(LoadFileRecord<int32_t>(base + table + 4ull * i)); };
    ranges.emplace_back(d.offset + entry(recordTable, b0), d.offset + entry(recordTable, b1 + 1));
    if (nameTable != 0) {
        const uint64_t nameArea = d.offset + entry(recordTable, blockCount);
        ranges.emplace_back(nameArea + entry(nameTable, b0), nameArea + entry(nameTable, b1 + 1));
    }
}

inline ByteRanges ViewBytes(MapEngine& engine) {
    const ViewProjection& p = engine.Projection();
    // The query's key range: the west and east ends of the (turned) view rectangle.
    int32_t west = p.Left();
    int32_t east = p.Right();
    if (p.RotationRemainder() != 0) {
        west = INT32_MAX;
        east = INT32_MIN;
        for (int32_t x : {p.Left(), p.Right()}) {
            for (int32_t y : {p.Bottom(), p.Top()}) {
                const MapPoint turned = p.RotateWorld(x, y);
                west = std::min(west, turned.x);
                east = std::max(east, turned.x);
            }
        }
    }
    const BYTE* base = engine.File().Base();
    ByteRanges ranges;
    for (int t = 0; t < engine.SectionCount(SectionKind::kPoiTable); ++t) {
        PoiTable* table = engine.Poi(t);
        const SectionDescriptor& d = table->Descriptor();
        const IndexRange range = table->FindXWindow(west, east);
        if (table->Count() == 0 || range.first > range.last) {
            continue;
        }
        const uint64_t nameTable = d.offset + d.length - 4ull * table->OffsetEntries();
        const uint64_t recordTable = nameTable - 4ull * table->OffsetEntries();
        AddBlocks(base, d, recordTable, nameTable, table->BlockCount(), range.first / kRecordsPerBlock,
                  range.last / kRecordsPerBlock, ranges);
    }
    for (SectionKind kind : {SectionKind::kLineLayer, SectionKind::kAreaLayer}) {
        for (int l = 0; l < engine.SectionCount(kind); ++l) {
            FeatureLayer* layer = kind == SectionKind::kLineLayer ? engine.Line(l) : engine.Area(l);
            const SectionDescriptor& d = layer->Descriptor();
            const IndexRange range = layer->FindKeyWindow(west - d.xMargin, east);
            if (layer->Count() == 0 || range.first > range.last) {
                continue;
            }
            // The tables at the section's end, as the layer lays them out from the end backwards.
            const uint64_t count = uint64_t(layer->Count());
            const uint64_t tables = 4ull * layer->OffsetEntries();
            const uint64_t keys = d.offset + d.length - (d.hasAttributes ? 8 * count : 0) - 4 * count;
            const uint64_t nameTable = d.hasNames ? keys - tables : 0;
            const uint64_t recordTable = keys - tables - (d.hasNames ? tables : 0);
            const uint64_t nameIndex = d.hasNames ? (count >= 65535 ? 4 : 2) * uint64_t(d.nameIndexEntries) : 0;
            const uint64_t geometryTable = recordTable - (d.hasNames ? nameIndex + 2 * count : 0) - 4 * count;
            AddBlocks(base, d, recordTable, nameTable, layer->BlockCount(), range.first / kRecordsPerBlock,
                      range.last / kRecordsPerBlock, ranges);
            auto entry = [&](uint64_t table, int i) { return int64_t{LoadFileRecord<int32_t>(base + table + 4ull * i)}; };
            int64_t geometryStart = entry(recordTable, layer->BlockCount());
            if (d.hasNames) {
                geometryStart += entry(nameTable, layer->BlockCount()) + (count % kRecordsPerBlock == 0 ? 4 : 0);
            }
            // The stored points from the first record's to the next record's after the last.
            const int end = std::min<int>(range.last + 1, layer->Count() - 1);
            ranges.emplace_back(d.offset + geometryStart + entry(geometryTable, range.first),
                                d.offset + geometryStart + entry(geometryTable, end));
        }
    }
    return ranges;
}

// Queries of `view` (moved by `move` before each, when given), each against the sum over the
// bytes the first query reads.
template <class Move>
void QueryAgainstBytes(benchmark::State& state, MapDatabase& db, const ViewWindow& view, Move move) {
    ViewWindow first = view;
    db.QueryView(first);
    const ByteRanges bytes = ViewBytes(db.Engine());
    const BYTE* base = db.Engine().File().Base();
    uint64_t sum = 0;
    RunWithReference(
        state,
        [&] {
            ViewWindow w = view;
            move(w);
            benchmark::DoNotOptimize(db.QueryView(w));
        },
        [&] { sum += Sum(base, bytes); });
    benchmark::DoNotOptimize(sum);
}

inline void QueryAgainstBytes(benchmark::State& state, MapDatabase& db, const ViewWindow& view) {
    QueryAgainstBytes(state, db, view, [](ViewWindow&) {});
}

}  // namespace benchview
