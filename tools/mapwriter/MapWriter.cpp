/*
 * Turns a MapModel into one contiguous file image and writes images to a device path.
 * BuildMapImage works out each offset from known block sizes before it writes the directory, then
 * emits the blocks in the same order. The size arithmetic and the writing helpers must therefore
 * change together, or the directory would point to the wrong bytes. Section bodies arrive already
 * encoded and are copied as they are.
 */
#include "tools/mapwriter/MapWriter.h"

#include <algorithm>

#include "tools/mapwriter/ByteSink.h"
#include "winfile.h"

namespace mapwriter {

namespace {

// The fields and zero gaps add up to exactly kHeaderBytes (2048), and the directory offsets rely
// on that. A field that grows must take its bytes from a gap.
void WriteHeader(const MapModel& model, ByteSink& out) {
    const HeaderModel& h = model.header;
    const size_t start = out.Size();
    // A fixed 12-byte field: the default tag has 11 characters and gets one zero, and a longer tag
    // is cut.
    for (size_t i = 0; i < 12; ++i) {
        out.U8(i < h.tag.size() ? static_cast<uint8_t>(h.tag[i]) : 0);
    }
    out.Zeros(148);
    out.TextField(h.styleProfile, 32);
    out.I32(static_cast<int32_t>(model.sections.size()));
    out.I32(h.roadClassCount);
    int32_t maxPoints = h.maxPointCount;
    // A negative count asks for the largest over the sections, which is 0 when there are none.
    if (maxPoints < 0) {
        maxPoints = 0;
        for (const SectionModel& s : model.sections) {
            maxPoints = std::max(maxPoints, s.maxPointCount);
        }
    }
    out.I32(maxPoints);
    out.I32(h.mapKind);
    out.I32(h.boundX1);
    out.I32(h.boundY1);
    out.I32(h.boundX2);
    out.I32(h.boundY2);
    out.I32(h.gpsSupport);
    out.I32(h.routingSupport);
    out.Zeros(8);
    out.TextField(h.mapId, 16);
    out.TextField(h.title, 32);
    out.TextField(h.contents, 64);
    out.TextField(h.vendor, 32);
    out.TextField(h.furtherLine, 64);
    out.TextField(h.date, 16);
    out.I32(h.originX);
    out.I32(h.originY);
    out.TextField(h.originName, 128);
    for (size_t i = 0; i < 256; ++i) {
        out.I32(i < h.cityDataCounties.size() ? h.cityDataCounties[i] : -1);
    }
    out.Zeros(40);
    // Scrambling comes last, over the whole header, so the zero gaps are stored as 0xA7 as well.
    for (size_t i = start; i < start + kHeaderBytes; ++i) {
        out.Bytes()[i] ^= kHeaderXorByte;
    }
}

// Writes kDirectoryEntryBytes: 4 for the kind, 256 for the name, 4 zeros and 14 fields of 4 bytes
// make 320.
void WriteDirectoryEntry(const SectionModel& s, uint32_t offset, ByteSink& out) {
    out.I32(s.kind);
    out.TextField(s.name, 128);
    out.Zeros(4);
    out.I32(static_cast<int32_t>(s.subCategories.size()));
    out.I32(s.firstId);
    out.I32(s.nameIndexEntries);
    out.I32(s.enabled);
    out.I32(s.mapMatching);
    out.I32(s.xMargin);
    out.I32(s.yMargin);
    out.I32(s.recordCount);
    out.U32(offset);
    out.U32(static_cast<uint32_t>(s.body.size()));
    out.I32(s.maxNameBlock);
    out.I32(s.maxCompressedBlock);
    out.I32(s.hasNames);
    out.I32(s.hasAttributes);
}

// Towns carry no county number: they are stored county by county, and the counts at the front tell
// where each group ends.
void WriteAdminBlock(const std::vector<County>& counties, ByteSink& out) {
    out.I32(static_cast<int32_t>(counties.size()));
    for (const County& c : counties) {
        out.I32(static_cast<int32_t>(c.towns.size()));
    }
    for (const County& c : counties) {
        out.I32(c.x);
        out.I32(c.y);
        out.TextField(c.name, 128);
    }
    for (const County& c : counties) {
        for (const Town& t : c.towns) {
            out.I32(t.x);
            out.I32(t.y);
            out.TextField(t.name, 128);
        }
    }
}

}  // namespace

std::vector<uint8_t> BuildMapImage(const MapModel& model, MapLayout* layout) {
    ByteSink out;
    WriteHeader(model, out);
    // The directory needs the section offsets, which follow the blocks of known size.
    size_t sectionStart = kHeaderBytes + kDirectoryEntryBytes * model.sections.size();
    // A sub-category name takes 128 UTF-16 units, or 256 bytes. Only POI sections count here,
    // matching the loop that writes the names.
    for (const SectionModel& s : model.sections) {
        sectionStart += 256 * (s.kind == kPoiSection ? s.subCategories.size() : 0);
    }
    const size_t adminOffset = sectionStart;
    // A county or town record is two coordinates and a 256-byte name, 264 bytes. One county with
    // two towns takes 4 + 4 + 264 + 528 = 800 bytes.
    sectionStart += 4 + 4 * model.counties.size() + 264 * model.counties.size();
    for (const County& c : model.counties) {
        sectionStart += 264 * c.towns.size();
    }
    std::vector<size_t> offsets;
    size_t next = sectionStart;
    for (const SectionModel& s : model.sections) {
        offsets.push_back(next);
        next += s.body.size();
    }
    for (size_t i = 0; i < model.sections.size(); ++i) {
        // Offsets count from the start of the image and are stored in 32 bits.
        WriteDirectoryEntry(model.sections[i], static_cast<uint32_t>(offsets[i]), out);
    }
    for (const SectionModel& s : model.sections) {
        if (s.kind == kPoiSection) {
            for (const std::u16string& name : s.subCategories) {
                out.TextField(name, 128);
            }
        }
    }
    WriteAdminBlock(model.counties, out);
    for (const SectionModel& s : model.sections) {
        out.Bytes(s.body);
    }
    // No directory entry points to this data; it begins where the last section body ends.
    out.Bytes(model.afterSections);
    if (layout != nullptr) {
        layout->adminBlockOffset = adminOffset;
        layout->sectionOffsets = offsets;
    }
    // Bytes() returns a reference to the member, so without the move the whole image would be
    // copied.
    return std::move(out.Bytes());
}

// CREATE_ALWAYS replaces an existing file, and an empty vector gives an empty file and true.
bool WriteFileBytes(const WCHAR* devicePath, const std::vector<uint8_t>& bytes) {
    HANDLE file = CreateFileW(devicePath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool ok = true;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        // WriteFile takes a 32-bit count, so large images go out in pieces of at most 1 GiB. A
        // short write counts as failure.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        ok = WriteFile(file, bytes.data() + done, chunk, &written, nullptr) && written == chunk;
        done += written;
    }
    CloseHandle(file);
    return ok;
}

bool WriteMapFile(const MapModel& model, const WCHAR* devicePath) {
    return WriteFileBytes(devicePath, BuildMapImage(model));
}

}  // namespace mapwriter
