/*
 * Reads a style profile from disk into fixed-size tables and gives bounds-checked access to them.
 * A load runs front to back without seeking: the tag is compared, then the title and the tables
 * are read in turn from the current file position. Each table has its level count and default
 * level brought into range as soon as it is read. Lookups with an index outside an array give null
 * or 0.
 */
#include "display/StyleProfile.h"

#include <cstring>

#include "winfile.h"

const RoadClassStyle* LevelStyle::Road(int roadClass) const {
    if (roadClass < 0 || roadClass >= kStyleRoadClassCount) return nullptr;
    return &roads[static_cast<size_t>(roadClass)];
}

const AreaClassStyle* LevelStyle::Area(int areaClass) const {
    if (areaClass < 0 || areaClass >= kStyleAreaClassCount) return nullptr;
    return &areas[static_cast<size_t>(areaClass)];
}

const FontStyle* LevelStyle::RoadFont(int roadClass) const {
    if (roadClass < 0 || roadClass >= kStyleRoadClassCount) return nullptr;
    return &roadFonts[static_cast<size_t>(roadClass)];
}

// The 0 for an index out of range makes both StyleIsVisible and StyleHasLabel false.
BYTE LevelStyle::PoiStyle(int poiType) const {
    if (poiType < 0 || poiType >= kStylePoiTypeCount) return 0;
    return poiStyles[static_cast<size_t>(poiType)];
}

int StyleTable::LevelCount() const {
    return levelCount > kStyleLevelCapacity ? kStyleLevelCapacity : levelCount;
}

const LevelStyle* StyleTable::Level(int level) const {
    // The test is against the capacity, not levelCount: in a table with 10 levels, level 20 still
    // gives a record and level 32 gives null.
    if (level < 0 || level >= kStyleLevelCapacity) return nullptr;
    return &levels[static_cast<size_t>(level)];
}

COLORREF StyleTable::AreaColour(int areaClass) const {
    if (areaClass < 0 || areaClass >= kStyleAreaClassCount) return 0;
    return areaColours[static_cast<size_t>(areaClass)];
}

namespace {

// Closes the file on every path out of a read.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const WCHAR* path)
        : m_handle(path == nullptr ? INVALID_HANDLE_VALUE
                                   : CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                                 FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~ReadOnlyFile() {
        if (IsOpen()) CloseHandle(m_handle);
    }
    // A copy would close the same handle a second time.
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // CreateFileW reports failure as INVALID_HANDLE_VALUE, not as null, so a null test alone would
    // miss it.
    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
    // Reads up to `bytes` at the current position; the number read (0 on failure).
    DWORD Read(void* buffer, DWORD bytes) {
        DWORD read = 0;
        if (ReadFile(m_handle, buffer, bytes, &read, nullptr) == FALSE) return 0;
        return read;
    }

private:
    HANDLE m_handle;
};

// Opens the file and checks its tag; on success the file position is at the title.
bool OpenProfile(ReadOnlyFile& file) {
    if (!file.IsOpen()) return false;
    char tag[20] = {};
    if (file.Read(tag, kStyleProfileTagBytes) < kStyleProfileTagBytes) return false;
    return std::memcmp(tag, kStyleProfileTag, kStyleProfileTagBytes) == 0;
}

// A damaged table must not send any reader past the 32 levels: the count is held to the
// capacity and the default level inside the count.
void HoldTableInRange(StyleTable& table) {
    // The count is corrected first because the default level is measured against it: count 40 with
    // default 35 becomes 32 and 31.
    if (table.levelCount > kStyleLevelCapacity) table.levelCount = kStyleLevelCapacity;
    if (table.defaultLevel >= table.levelCount) {
        table.defaultLevel = table.levelCount == 0 ? 0 : static_cast<BYTE>(table.levelCount - 1);
    }
}

}  // namespace

StyleProfile::StyleProfile() {
    std::memset(m_tables.data(), 0, sizeof(m_tables));
    m_title.fill(0);
    // This must follow the memset, which would wipe these defaults.
    for (StyleTable& table : m_tables) {
        for (LevelStyle& level : table.levels) {
            level.background = 0xFFFFFF;
            level.areaFont.points = 8;
            level.poiFont.points = 1;
        }
    }
}

StyleProfile::~StyleProfile() = default;

int StyleProfile::Load(const WCHAR* path) {
    ReadOnlyFile file(path);
    if (!OpenProfile(file)) return 0;
    // Fills 32 of the 33 characters, so the last keeps its zero from the constructor and Title()
    // stays terminated.
    file.Read(m_title.data(), kStyleProfileTitleBytes);
    for (StyleTable& table : m_tables) {
        // The bytes land directly in the record, so its size and field offsets must match the
        // file; a changed size would also shift every later table.
        file.Read(&table, sizeof(StyleTable));
        HoldTableInRange(table);
    }
    return 1;
}

StyleTable* StyleProfile::GetTable(int index) {
    if (index < 0 || index >= kStyleTableCount) return nullptr;
    return &m_tables[static_cast<size_t>(index)];
}

const StyleTable* StyleProfile::GetTable(int index) const {
    if (index < 0 || index >= kStyleTableCount) return nullptr;
    return &m_tables[static_cast<size_t>(index)];
}

int ReadStyleProfileTitle(const WCHAR* path, WCHAR* buffer, int maxChars) {
    ReadOnlyFile file(path);
    if (!OpenProfile(file)) return 0;
    WCHAR title[kStyleTitleChars] = {};
    file.Read(title, kStyleProfileTitleBytes);
    // Without a buffer the call still tells whether the file opens and carries the tag.
    if (buffer == nullptr) return 1;
    bool ended = false;
    for (int i = 0; i < maxChars; ++i) {
        // The index test comes first so that title is not read past its end. With maxChars 40,
        // positions 32 to 39 get zeros.
        const WCHAR c = (i < kStyleTitleChars && !ended) ? title[i] : WCHAR{0};
        if (c == 0) ended = true;
        buffer[i] = c;
    }
    return 1;
}
