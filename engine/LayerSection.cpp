#include "engine/LayerSection.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/AdminAreaTable.h"
#include "engine/FileRecords.h"
#include "engine/LzBlockCodec.h"
#include "engine/MappedMapFile.h"

LayerSection::LayerSection(const MappedMapFile& file, const AdminAreaTable& areas, const SectionDescriptor& descriptor)
    : m_file(file), m_areas(areas), m_descriptor(descriptor), m_viewBase(file.Base()) {
    m_tailEnd = uint64_t{descriptor.offset} + descriptor.length;
    m_wideNameIndex = descriptor.recordCount >= 65535;
}

bool LayerSection::TakeTail(uint64_t bytes, uint64_t* tableOffset) {
    if (bytes > m_tailEnd - m_descriptor.offset) {
        return false;
    }
    m_tailEnd -= bytes;
    *tableOffset = m_tailEnd;
    return true;
}

int LayerSection::AllocateBuffers(int32_t nameBlockSlack, int32_t compressedSlack) {
    if (m_descriptor.maxNameBlockSize < 0 || m_descriptor.maxCompressedBlockSize < 0) {
        return 0;
    }
    // The block sizes are bounded by the section itself; a larger claim is damage.
    if (uint64_t(m_descriptor.maxCompressedBlockSize) > m_descriptor.length ||
        uint64_t(m_descriptor.maxNameBlockSize) > 0x7FFFFFFFu - 16) {
        return 0;
    }
    m_nameBlockCapacity = size_t(m_descriptor.maxNameBlockSize);
    m_compressedCapacity = size_t(m_descriptor.maxCompressedBlockSize);
    m_nameBlock.reset(new (std::nothrow) BYTE[m_nameBlockCapacity + nameBlockSlack]);
    m_compressed.reset(new (std::nothrow) BYTE[m_compressedCapacity + compressedSlack]);
    return m_nameBlock && m_compressed ? 1 : 0;
}

int32_t LayerSection::TableInt32(uint64_t tableOffset, int index) const {
    return LoadFileRecord<int32_t>(m_viewBase + tableOffset + 4ull * index);
}

uint16_t LayerSection::TableUInt16(uint64_t tableOffset, int index) const {
    return LoadFileRecord<uint16_t>(m_viewBase + tableOffset + 2ull * index);
}

int LayerSection::NameOrderRecord(int position) const {
    if (position < 0 || position >= m_nameIndexEntries) {
        return 0;
    }
    const int64_t record = m_wideNameIndex ? TableInt32(m_nameIndex, position) : TableUInt16(m_nameIndex, position);
    return record >= 0 && record < Count() ? static_cast<int>(record) : 0;
}

int LayerSection::DecodeBlock(int64_t relativeOffset, BYTE* destination, size_t capacity) const {
    const uint64_t sectionLength = m_descriptor.length;
    if (relativeOffset < 0 || uint64_t(relativeOffset) > sectionLength || sectionLength - relativeOffset < 4) {
        return -1;
    }
    const uint64_t at = uint64_t{m_descriptor.offset} + uint64_t(relativeOffset);
    const int32_t length = LoadFileRecord<int32_t>(m_viewBase + at);
    if (length < 0 || size_t(length) > m_compressedCapacity || uint64_t(length) > sectionLength - relativeOffset - 4) {
        return -1;
    }
    std::memcpy(m_compressed.get(), m_viewBase + at + 4, size_t(length));
    return LzBlockCodec::Decode(m_compressed.get(), destination, size_t(length), capacity);
}

bool LayerSection::LoadRecordBlock(int block, void* records, size_t recordSize) {
    if (block == m_cachedRecordBlock) {
        return true;
    }
    m_cachedRecordBlock = -1;
    const int inBlock = std::min(kRecordsPerBlock, Count() - block * kRecordsPerBlock);
    const int decoded = DecodeBlock(TableInt32(m_recordBlockOffsets, block), static_cast<BYTE*>(records),
                                    recordSize * kRecordsPerBlock);
    if (decoded < 0 || size_t(decoded) < recordSize * size_t(inBlock)) {
        return false;
    }
    m_cachedRecordBlock = block;
    return true;
}

bool LayerSection::LoadNameBlock(int block) {
    if (block == m_cachedNameBlock) {
        return true;
    }
    m_cachedNameBlock = -1;
    m_nameBlockLength = 0;
    const int decoded = DecodeBlock(m_nameAreaStart + int64_t{TableInt32(m_nameBlockOffsets, block)}, m_nameBlock.get(),
                                    m_nameBlockCapacity);
    if (decoded < 0) {
        return false;
    }
    m_cachedNameBlock = block;
    m_nameBlockLength = decoded;
    return true;
}

const WCHAR* LayerSection::CountyName(uint16_t county) const { return m_areas.RowName(county); }

const WCHAR* LayerSection::TownName(uint16_t county, uint16_t town) const { return m_areas.ColumnName(county, town); }

int LayerSection::CopyFromNameBlock(int64_t byteOffset, int maxChars, WCHAR* destination) const {
    int copied = 0;
    if (byteOffset >= 0 && byteOffset <= m_nameBlockLength && maxChars > 0) {
        const int64_t available = (m_nameBlockLength - byteOffset) / 2;
        copied = static_cast<int>(std::min<int64_t>(available, maxChars));
        std::memcpy(destination, m_nameBlock.get() + byteOffset, size_t(copied) * 2);
    }
    destination[copied] = 0;
    return copied;
}

namespace {

void UpperInPlace(WCHAR* text) {
    for (; *text != 0; ++text) {
        *text = UpperFold(*text);
    }
}

bool Contains(const WCHAR* haystack, const WCHAR* needle) {
    if (*needle == 0) {
        return true;
    }
    for (; *haystack != 0; ++haystack) {
        const WCHAR* h = haystack;
        const WCHAR* n = needle;
        while (*n != 0 && *h == *n) {
            ++h;
            ++n;
        }
        if (*n == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

int LayerSection::FindNamePrefix(const WCHAR* text) {
    if (text == nullptr || text[0] == 0) {
        return 0;
    }
    int length = 0;
    while (length < 127 && text[length] != 0) {
        ++length;
    }
    int lo = 0;
    int hi = m_nameIndexEntries - 1;
    WCHAR name[128];
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        uint16_t county = 0, town = 0;
        if (!SearchName(NameOrderRecord(mid), name, &county, &town)) {
            name[0] = 0;
        }
        int order = 0;
        for (int k = 0; k < length && order == 0; ++k) {
            order = int(UpperFold(text[k])) - int(UpperFold(name[k]));
            if (name[k] == 0) {
                break;
            }
        }
        if (order > 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return lo;
}

int LayerSection::FindKeywords(WCHAR (*keywords)[128], int count, int start) {
    if (count <= 0 || start < 0 || start >= m_nameIndexEntries) {
        return -1;
    }
    for (int k = 0; k < count; ++k) {
        keywords[k][127] = 0;
        UpperInPlace(keywords[k]);
    }
    WCHAR name[128];
    for (int position = start; position < m_nameIndexEntries; ++position) {
        uint16_t county = 0, town = 0;
        if (!SearchName(NameOrderRecord(position), name, &county, &town)) {
            continue;
        }
        UpperInPlace(name);
        const WCHAR* countyName = CountyName(county);
        const WCHAR* townName = TownName(county, town);
        bool all = true;
        for (int k = 0; k < count && all; ++k) {
            all = Contains(name, keywords[k]) || Contains(countyName, keywords[k]) || Contains(townName, keywords[k]);
        }
        if (all) {
            return position;
        }
    }
    return -1;
}
