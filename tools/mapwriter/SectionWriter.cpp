/*
 * Packs POIs, lines and areas into the bytes of a map section and fills in the section's
 * descriptor fields. Both encoders first fix a west-to-east record order, then write the records
 * and any names through WriteBlocks, which compresses 200 entries at a time and reports where the
 * blocks lie. Name offsets are collected while the name blocks are being built, so the tables that
 * hold them come after. Those tables describe records by stored position, not by input position,
 * and the order is returned so that a caller can match its own items to the stored ones.
 */
#include "tools/mapwriter/SectionWriter.h"

#include <algorithm>
#include <numeric>

#include "tools/mapwriter/ByteSink.h"
#include "tools/mapwriter/LzEncoder.h"

namespace mapwriter {

namespace {

// Record i lies in block i / 200 at place i % 200, so record 450 is entry 50 of block 2. Record
// blocks and name blocks split at the same points.
constexpr size_t kBlock = 200;

struct Blocks {
    std::vector<int32_t> offsets;  // count / 200 + 2 entries
    int32_t maxDecoded = 0;
    int32_t maxCompressed = 0;
};

// Writes the blocks (each: int32 compressed length, then the LZ bytes) to `out`; offsets are
// taken relative to `base`. `decoded(b)` gives the plain bytes of block b. With an empty final
// block, a count that is a multiple of 200 ends the area with a zero-length block.
template <class Decoded>
Blocks WriteBlocks(ByteSink& out, size_t base, size_t count, bool emptyFinalBlock, Decoded decoded) {
    Blocks blocks;
    const size_t blockCount = (count + kBlock - 1) / kBlock;
    for (size_t b = 0; b < blockCount; ++b) {
        blocks.offsets.push_back(static_cast<int32_t>(out.Size() - base));
        const std::vector<uint8_t> plain = decoded(b);
        const std::vector<uint8_t> packed = LzCompress(plain);
        out.I32(static_cast<int32_t>(packed.size()));
        out.Bytes(packed);
        blocks.maxDecoded = std::max(blocks.maxDecoded, static_cast<int32_t>(plain.size()));
        blocks.maxCompressed = std::max(blocks.maxCompressed, static_cast<int32_t>(packed.size()));
    }
    // The end of the last block, so that the extent of a block, with its four length bytes, is the
    // difference of two neighbouring offsets.
    blocks.offsets.push_back(static_cast<int32_t>(out.Size() - base));
    // An exact multiple of 200 needs one more entry to reach count / 200 + 2: for 400 entries
    // there are two block starts, the end, and this one. The last two offsets are equal without
    // the empty block and 4 apart with it.
    if (count % kBlock == 0) {
        if (emptyFinalBlock) {
            out.I32(0);
        }
        blocks.offsets.push_back(static_cast<int32_t>(out.Size() - base));
    }
    return blocks;
}

void WriteTable(ByteSink& out, const std::vector<int32_t>& values) {
    for (int32_t v : values) {
        out.I32(v);
    }
}

std::vector<uint8_t> TextBytes(const std::u16string& s) {
    std::vector<uint8_t> bytes;
    for (char16_t c : s) {
        bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    return bytes;
}

// Record indices in ascending folded name order (ties keep record order).
std::vector<uint32_t> NameOrder(const std::vector<std::u16string>& names, bool skipEmpty) {
    std::vector<uint32_t> order;
    for (uint32_t i = 0; i < names.size(); ++i) {
        if (!skipEmpty || !names[i].empty()) {
            order.push_back(i);
        }
    }
    // Folded once here and not in each comparison. Sized for the whole input so that it can be
    // indexed by record.
    std::vector<std::u16string> folded(names.size());
    for (uint32_t i : order) {
        folded[i] = FoldForIndex(names[i]);
    }
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return folded[a] < folded[b]; });
    return order;
}

void WriteNameIndex(ByteSink& out, const std::vector<uint32_t>& order, size_t count) {
    for (uint32_t record : order) {
        // The width follows the record count, not the number of index entries: 65534 records use 2
        // bytes an entry, 65535 use 4, even if most of them are unnamed and skipped.
        if (count < 65535) {
            out.U16(static_cast<uint16_t>(record));
        } else {
            out.U32(record);
        }
    }
}

template <class KeyOf>
std::vector<size_t> StableOrder(size_t count, KeyOf key) {
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return key(a) < key(b); });
    return order;
}

}  // namespace

std::u16string FoldForIndex(const std::u16string& name) {
    // Names that agree in their first 127 units tie and stay in record order.
    std::u16string folded = name.substr(0, 127);
    for (char16_t& c : folded) {
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - u'a' + u'A');
        }
    }
    return folded;
}

std::vector<size_t> EncodePoiTable(SectionModel& section, const std::vector<Poi>& input) {
    const std::vector<size_t> order = StableOrder(input.size(), [&](size_t i) { return input[i].x; });
    const size_t count = order.size();
    ByteSink out;
    const Blocks records = WriteBlocks(out, 0, count, false, [&](size_t b) {
        ByteSink plain;
        for (size_t i = b * kBlock; i < std::min(count, (b + 1) * kBlock); ++i) {
            const Poi& p = input[order[i]];
            plain.U16(p.county);
            plain.U16(p.town);
            plain.I32(p.x);
            plain.I32(p.y);
            plain.U8(p.type);
            plain.U8(p.subCategory);
            plain.U16(0);
        }
        return plain.Bytes();
    });
    std::vector<uint16_t> nameOffsets(count);
    const size_t nameArea = out.Size();
    const Blocks names = WriteBlocks(out, nameArea, count, true, [&](size_t b) {
        std::vector<uint8_t> plain;
        for (size_t i = b * kBlock; i < std::min(count, (b + 1) * kBlock); ++i) {
            // Byte position inside the plain block, starting again at 0 in each block; a first
            // name of 5 characters puts the second at 10. It is set as a side effect of building
            // the block, so the offsets can be written out only after WriteBlocks has returned.
            nameOffsets[i] = static_cast<uint16_t>(plain.size());
            const std::vector<uint8_t> text = TextBytes(input[order[i]].name);
            plain.insert(plain.end(), text.begin(), text.end());
        }
        return plain;
    });
    for (uint16_t offset : nameOffsets) {
        out.U16(offset);
    }
    std::vector<std::u16string> storedNames;
    for (size_t i : order) {
        // The index is ordered by the part of the name that is read back, although the name block
        // holds the whole text.
        storedNames.push_back(input[i].name.substr(0, 63));
    }
    // Unnamed POIs stay in the index and sort first, which is why the entry count below equals the
    // record count.
    WriteNameIndex(out, NameOrder(storedNames, false), count);
    WriteTable(out, records.offsets);
    WriteTable(out, names.offsets);
    section.kind = kPoiSection;
    section.recordCount = static_cast<int32_t>(count);
    section.nameIndexEntries = static_cast<int32_t>(count);
    section.maxNameBlock = names.maxDecoded;
    section.maxCompressedBlock = std::max(records.maxCompressed, names.maxCompressed);
    section.hasNames = 1;
    section.body = std::move(out.Bytes());
    return order;
}

std::vector<size_t> EncodeFeatureLayer(SectionModel& section, const std::vector<Feature>& input, bool withNames,
                                       bool withAttributes) {
    struct Box {
        int32_t minX, minY, maxX, maxY;
    };
    std::vector<Box> boxes(input.size());
    for (size_t i = 0; i < input.size(); ++i) {
        Box box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (const auto& [x, y] : input[i].points) {
            box = Box{std::min(box.minX, x), std::min(box.minY, y), std::max(box.maxX, x), std::max(box.maxY, y)};
        }
        // Without points the inverted start values would become the sort key and the stored
        // bounds.
        if (input[i].points.empty()) {
            box = Box{0, 0, 0, 0};
        }
        boxes[i] = box;
    }
    const std::vector<size_t> order = StableOrder(input.size(), [&](size_t i) { return boxes[i].minX; });
    const size_t count = order.size();
    // Relative form only where every offset from the box centre fits 16 bits.
    std::vector<bool> relative(count);
    int32_t maxPoints = 0;
    for (size_t i = 0; i < count; ++i) {
        const Feature& f = input[order[i]];
        const Box& box = boxes[order[i]];
        // Summed in 64 bits because two large coordinates can overflow 32. The geometry loop below
        // repeats this formula, and the two must agree, or the offsets checked here are not the
        // ones written.
        const int64_t cx = (int64_t{box.minX} + box.maxX) / 2;
        const int64_t cy = (int64_t{box.minY} + box.maxY) / 2;
        bool fits = f.relative;
        for (const auto& [x, y] : f.points) {
            // One point out of reach puts the whole feature in absolute form: a box from 0 to
            // 70000 has its centre at 35000, so its edges are 35000 away, beyond 32767.
            fits = fits && x - cx >= INT16_MIN && x - cx <= INT16_MAX && y - cy >= INT16_MIN && y - cy <= INT16_MAX;
        }
        relative[i] = fits;
        maxPoints = std::max(maxPoints, static_cast<int32_t>(f.points.size()));
    }
    ByteSink out;
    const Blocks records = WriteBlocks(out, 0, count, false, [&](size_t b) {
        ByteSink plain;
        for (size_t i = b * kBlock; i < std::min(count, (b + 1) * kBlock); ++i) {
            const Feature& f = input[order[i]];
            const Box& box = boxes[order[i]];
            // Ids follow the stored order, so firstId has to be set before the call.
            plain.I32(section.firstId + static_cast<int32_t>(i));
            plain.I32(box.minX);
            plain.I32(box.minY);
            plain.I32(box.maxX);
            plain.I32(box.maxY);
            plain.U16(f.county);
            plain.U16(f.town);
            plain.U8(f.featureClass);
            // Both lengths count UTF-16 units. The name block joins the two texts without a
            // separator, so these numbers are what divides them.
            plain.U8(static_cast<uint8_t>(withNames ? f.secondName.size() : 0));
            plain.U16(static_cast<uint16_t>(withNames ? f.name.size() : 0));
            plain.U16(static_cast<uint16_t>(f.points.size()));
            plain.U8(relative[i] ? 0 : 1);
            plain.U8(f.oneWay);
            plain.U8(f.flag1);
            plain.U8(f.flag2);
            plain.U16(0);
        }
        return plain.Bytes();
    });
    std::vector<uint16_t> nameOffsets(count);
    // Stays empty for a layer without names: the maxima remain 0 and the geometry begins right
    // behind the record blocks.
    Blocks names;
    size_t geometryStart = out.Size();
    if (withNames) {
        const size_t nameArea = out.Size();
        names = WriteBlocks(out, nameArea, count, true, [&](size_t b) {
            std::vector<uint8_t> plain;
            for (size_t i = b * kBlock; i < std::min(count, (b + 1) * kBlock); ++i) {
                nameOffsets[i] = static_cast<uint16_t>(plain.size());
                const Feature& f = input[order[i]];
                const std::vector<uint8_t> text = TextBytes(f.name + f.secondName);
                plain.insert(plain.end(), text.begin(), text.end());
            }
            return plain;
        });
        geometryStart = out.Size();
    }
    std::vector<int32_t> geometryOffsets(count);
    for (size_t i = 0; i < count; ++i) {
        const Feature& f = input[order[i]];
        const Box& box = boxes[order[i]];
        // Geometry is not compressed. A point takes 4 bytes in relative form and 8 in absolute
        // form.
        geometryOffsets[i] = static_cast<int32_t>(out.Size() - geometryStart);
        const int64_t cx = (int64_t{box.minX} + box.maxX) / 2;
        const int64_t cy = (int64_t{box.minY} + box.maxY) / 2;
        for (const auto& [x, y] : f.points) {
            if (relative[i]) {
                out.I16(static_cast<int16_t>(x - cx));
                out.I16(static_cast<int16_t>(y - cy));
            } else {
                out.I32(x);
                out.I32(y);
            }
        }
    }
    WriteTable(out, geometryOffsets);
    int32_t nameIndexEntries = 0;
    if (withNames) {
        for (uint16_t offset : nameOffsets) {
            out.U16(offset);
        }
        std::vector<std::u16string> storedNames;
        for (size_t i : order) {
            storedNames.push_back(input[i].name);
        }
        // Features without a main name are left out, so the index can be shorter than the record
        // count. Second names do not enter it.
        const std::vector<uint32_t> nameOrder = NameOrder(storedNames, true);
        WriteNameIndex(out, nameOrder, count);
        nameIndexEntries = static_cast<int32_t>(nameOrder.size());
    }
    WriteTable(out, records.offsets);
    if (withNames) {
        WriteTable(out, names.offsets);
    }
    // The x keys repeat the sort key of the records and so ascend, which allows a binary search
    // without unpacking a block.
    for (size_t i : order) {
        out.I32(boxes[i].minX);
    }
    if (withAttributes) {
        for (size_t i : order) {
            for (int16_t v : input[i].houseNumbers) {
                out.I16(v);
            }
        }
    }
    // Unlike the POI encoder, this one leaves section.kind to the caller, because lines and areas
    // share it.
    section.recordCount = static_cast<int32_t>(count);
    section.nameIndexEntries = nameIndexEntries;
    section.maxNameBlock = names.maxDecoded;
    section.maxCompressedBlock = std::max(records.maxCompressed, names.maxCompressed);
    section.hasNames = withNames ? 1 : 0;
    section.hasAttributes = withAttributes ? 1 : 0;
    section.maxPointCount = maxPoints;
    section.body = std::move(out.Bytes());
    return order;
}

}  // namespace mapwriter
