// Bitmaps and icons of the compiled resource format: DIBs without the file header.

#include "res/ResourceData.h"

#include "res/ByteReader.h"

namespace platform::res {

namespace {

constexpr DWORD kBiRgb = 0;
constexpr DWORD kBiBitfields = 3;
constexpr DWORD kInfoHeaderSize = 40;
// Limits that keep the size arithmetic far from overflow.
constexpr LONG kMaxDimension = 32768;

// Fields stand in stored order and are read one by one, so the struct's padding and the data's
// alignment do not matter.
struct InfoHeader {
    DWORD size = 0;
    LONG width = 0;
    LONG height = 0;
    WORD planes = 0;
    WORD bitCount = 0;
    DWORD compression = 0;
    DWORD imageSize = 0;
    LONG xPelsPerMeter = 0;
    LONG yPelsPerMeter = 0;
    DWORD colorsUsed = 0;
    DWORD colorsImportant = 0;
};

bool ReadInfoHeader(ByteReader& reader, InfoHeader& header) {
    return reader.ReadDword(header.size) && reader.ReadLong(header.width) && reader.ReadLong(header.height) &&
           reader.ReadWord(header.planes) && reader.ReadWord(header.bitCount) &&
           reader.ReadDword(header.compression) && reader.ReadDword(header.imageSize) &&
           reader.ReadLong(header.xPelsPerMeter) && reader.ReadLong(header.yPelsPerMeter) &&
           reader.ReadDword(header.colorsUsed) && reader.ReadDword(header.colorsImportant);
}

// Rounds a row's bits up to whole 32-bit units. A width of 5 at 24 bits is 120 bits, so (120 + 31)
// / 32 = 4 units, or 16 bytes.
size_t RowStride(LONG width, WORD bitCount) {
    return ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
}

// Fills `dib` from a header whose row count is `rows` (icons store twice the image height).
bool ParseDibWithRows(std::span<const BYTE> data, DibView& dib, LONG heightOverride, bool useOverride) {
    // Reset first, so each refusal below leaves an empty view rather than the caller's old one.
    dib = DibView{};
    ByteReader reader(data);
    InfoHeader header;
    if (!ReadInfoHeader(reader, header)) return false;
    // Headers longer than 40 bytes are accepted and their extra fields skipped, since the table is
    // looked for at `header.size`. The upper bound also keeps `data.size() - tableStart` from
    // wrapping. A PNG icon fails here: its signature read as a size far exceeds the data.
    if (header.size < kInfoHeaderSize || header.size > data.size()) return false;
    if (header.planes != 1) return false;
    switch (header.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
    }
    if (header.compression != kBiRgb && header.compression != kBiBitfields) return false;
    if (header.compression == kBiBitfields && header.bitCount != 16 && header.bitCount != 32) return false;
    LONG height = useOverride ? heightOverride : header.height;
    LONG rows = height < 0 ? -height : height;
    if (header.width <= 0 || header.width > kMaxDimension || rows == 0 || rows > kMaxDimension) return false;

    size_t colors = 0;
    if (header.bitCount <= 8) {
        // Zero means a full table, 16 entries at 4 bits. A shorter table is accepted; a longer one
        // than the pixels can index is refused.
        colors = header.colorsUsed != 0 ? header.colorsUsed : (size_t{1} << header.bitCount);
        if (colors > (size_t{1} << header.bitCount)) return false;
    } else {
        colors = header.colorsUsed;
        if (colors > 256) return false;
    }
    // With the 40-byte header the three DWORD colour masks follow it and push the palette back by
    // 12 bytes; longer headers carry the masks inside themselves.
    size_t masks = header.compression == kBiBitfields && header.size == kInfoHeaderSize ? 12 : 0;
    size_t tableStart = header.size;
    size_t tableSize = masks + colors * 4;
    // Compared by subtraction so that the sum cannot overflow; passing this check also keeps the
    // subtraction for the pixel rows from wrapping. A 16x16 image at 4 bits has its table at
    // 40..104 and 16 rows of 8 bytes, so it needs 232 bytes.
    if (tableSize > data.size() - tableStart) return false;
    size_t stride = RowStride(header.width, header.bitCount);
    size_t bitsStart = tableStart + tableSize;
    size_t bitsSize = stride * static_cast<size_t>(rows);
    if (bitsSize > data.size() - bitsStart) return false;

    dib.width = header.width;
    dib.height = height;
    dib.bitCount = header.bitCount;
    dib.compression = header.compression;
    // `info` ends exactly where `bits` begins; ParseIconImage adds the two sizes to find the mask.
    dib.info = data.subspan(0, bitsStart);
    dib.colorTable = data.subspan(tableStart + masks, colors * 4);
    dib.bits = data.subspan(bitsStart, bitsSize);
    dib.stride = stride;
    return true;
}

}  // namespace

COLORREF DibView::PaletteColor(size_t index) const {
    // A table may be shorter than the bit depth allows, so a pixel value can lie past its end;
    // that gives black.
    if (index >= colorTable.size() / 4) return 0;
    const BYTE* entry = colorTable.data() + index * 4;
    return RGB(entry[2], entry[1], entry[0]);
}

bool ParseDib(std::span<const BYTE> data, DibView& dib) {
    return ParseDibWithRows(data, dib, 0, false);
}

bool ParseGroupIcon(std::span<const BYTE> data, std::vector<GroupIconEntry>& entries) {
    entries.clear();
    ByteReader reader(data);
    WORD reserved = 0;
    WORD type = 0;
    WORD count = 0;
    if (!reader.ReadWord(reserved) || !reader.ReadWord(type) || !reader.ReadWord(count)) return false;
    // Type 1 is an icon group; cursor groups, type 2, are refused. A count of zero succeeds with
    // an empty list.
    if (reserved != 0 || type != 1) return false;
    // Fourteen bytes per image: the directory entry of an icon file with the image's resource
    // id in place of its file offset.
    for (WORD i = 0; i < count; ++i) {
        GroupIconEntry entry;
        BYTE reservedByte = 0;
        if (!reader.ReadByte(entry.width) || !reader.ReadByte(entry.height) || !reader.ReadByte(entry.colorCount) ||
            !reader.ReadByte(reservedByte) || !reader.ReadWord(entry.planes) || !reader.ReadWord(entry.bitCount) ||
            !reader.ReadDword(entry.bytesInResource) || !reader.ReadWord(entry.iconId)) {
            // Truncated data fails the whole call, though the entries read so far stay in the
            // vector.
            return false;
        }
        entries.push_back(entry);
    }
    return true;
}

bool ParseIconImage(std::span<const BYTE> data, DibView& color, std::span<const BYTE>& mask, size_t& maskStride) {
    mask = {};
    maskStride = 0;
    ByteReader reader(data);
    InfoHeader header;
    if (!ReadInfoHeader(reader, header)) return false;
    // The header's height covers the colour rows and the mask rows; icons are bottom-up.
    if (header.height <= 0 || header.height % 2 != 0) return false;
    // A 32x32 icon stores height 64. The halved value is passed as an override, because
    // ParseDibWithRows reads the header again and would otherwise take the mask rows for colour
    // rows.
    LONG rows = header.height / 2;
    if (!ParseDibWithRows(data, color, rows, true)) return false;
    // The mask has no header of its own and follows the colour rows directly. For 32x32 at 8 bits
    // it starts at 40 + 1024 + 1024 = 2088 and takes 32 rows of 4 bytes.
    size_t maskStart = color.info.size() + color.bits.size();
    maskStride = RowStride(color.width, 1);
    size_t maskSize = maskStride * static_cast<size_t>(rows);
    if (maskSize > data.size() - maskStart) {
        // The colour part had already parsed, so it is emptied again: the caller gets both images
        // or neither.
        color = DibView{};
        maskStride = 0;
        return false;
    }
    mask = data.subspan(maskStart, maskSize);
    return true;
}

}  // namespace platform::res
