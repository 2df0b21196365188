#include "places/MyPoiStore.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "engine/Geodesy.h"
#include "FileReplace.h"
#include "places/OwnedFile.h"
#include "winfile.h"
#include "wstr.h"

namespace {

constexpr DWORD kRecordBytes = sizeof(MyPoiEntry);
// Records are read from the file this many at a time.
constexpr DWORD kReadChunkRecords = 256;

// The number of whole records of the opened file, or -1 when the store does not take it: larger
// than the store holds, or, for what an interrupted save left, not ending on a whole record.
int64_t UsableRecords(const OwnedFile& file, bool temporary) {
    DWORD sizeHigh = 0;
    const DWORD size = GetFileSize(file.Get(), &sizeHigh);
    if (size == INVALID_FILE_SIZE || sizeHigh != 0 || size / kRecordBytes > DWORD(MyPoiStore::kMaxPlaces) ||
        (temporary && size % kRecordBytes != 0)) {
        return -1;
    }
    return size / kRecordBytes;
}

// Calls take(index, record) for each of the first `count` records, reading a chunk at a time.
template <typename Take>
bool ReadRecords(const OwnedFile& file, DWORD count, Take take) {
    std::vector<MyPoiEntry> chunk(std::min(count, kReadChunkRecords));
    for (DWORD first = 0; first < count; first += kReadChunkRecords) {
        const DWORD n = std::min(kReadChunkRecords, count - first);
        if (!file.ReadAt(first * kRecordBytes, chunk.data(), n * kRecordBytes)) {
            return false;
        }
        for (DWORD i = 0; i < n; ++i) {
            take(first + i, chunk[i]);
        }
    }
    return true;
}

// The file's records for a change: false when it cannot be read or is not one the store takes;
// a missing file has none.
bool ReadAllRecords(const WCHAR* path, std::vector<MyPoiEntry>& records) {
    records.clear();
    bool temporary = false;
    OwnedFile file(OpenSavedFile(path, &temporary));
    if (!file.IsOpen()) {
        return GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES;
    }
    const int64_t count = UsableRecords(file, temporary);
    if (count < 0) {
        return false;
    }
    records.resize(static_cast<size_t>(count));
    return ReadRecords(file, static_cast<DWORD>(count),
                       [&](DWORD i, const MyPoiEntry& record) { records[i] = record; });
}

// The records replace the file in one step; none delete it.
bool WriteAllRecords(const WCHAR* path, const std::vector<MyPoiEntry>& records) {
    if (records.empty()) {
        return DeleteSavedFile(path) != 0;
    }
    return ReplaceFileContents(path, reinterpret_cast<const BYTE*>(records.data()),
                               records.size() * kRecordBytes) != 0;
}

void ClearHomeFlags(std::vector<MyPoiEntry>& records) {
    for (MyPoiEntry& record : records) {
        record.home = 0;
    }
}

}  // namespace

MyPoiStore::MyPoiStore() = default;
MyPoiStore::~MyPoiStore() = default;

void MyPoiStore::SetDefaultPath() { InstallFilePath(m_path, kPathChars, u"NVRV7POI.dat"); }

void MyPoiStore::SetPath(const WCHAR* path) {
    std::memset(m_path, 0, sizeof(m_path));
    WStrCopy(m_path, kPathChars, path);
}

const MyPoiSlot* MyPoiStore::At(int index) const {
    return index >= 0 && index < m_count ? &m_slots[static_cast<size_t>(index)] : nullptr;
}

void MyPoiStore::Clear() {
    m_slots.reset();
    m_count = 0;
}

int MyPoiStore::Load() {
    Clear();
    bool temporary = false;
    OwnedFile file(OpenSavedFile(m_path, &temporary));
    if (!file.IsOpen()) {
        return 0;
    }
    const int64_t count = UsableRecords(file, temporary);
    if (count <= 0) {
        return 0;
    }
    std::unique_ptr<MyPoiSlot[]> slots(new (std::nothrow) MyPoiSlot[size_t(count)]);
    if (!slots) {
        return 0;
    }
    auto take = [&](DWORD i, const MyPoiEntry& record) {
        slots[i].entry = record;
        slots[i].index = static_cast<int32_t>(i);
    };
    if (!ReadRecords(file, static_cast<DWORD>(count), take)) {
        return 0;
    }
    m_slots = std::move(slots);
    m_count = static_cast<int>(count);
    return m_count;
}

int MyPoiStore::Append(const MyPoiEntry* entry) {
    std::vector<MyPoiEntry> records;
    if (entry == nullptr || !ReadAllRecords(m_path, records) || records.size() >= size_t(kMaxPlaces)) {
        return 0;
    }
    if (entry->home == 1) {
        ClearHomeFlags(records);
    }
    // After the whole records: a partial one at the end of the file is dropped.
    records.push_back(*entry);
    return WriteAllRecords(m_path, records) ? 1 : 0;
}

int MyPoiStore::Update(const MyPoiSlot& slot) {
    std::vector<MyPoiEntry> records;
    if (!ReadAllRecords(m_path, records) || slot.index < 0 || size_t(slot.index) >= records.size()) {
        return 0;
    }
    if (slot.entry.home == 1) {
        ClearHomeFlags(records);
    }
    records[size_t(slot.index)] = slot.entry;
    return WriteAllRecords(m_path, records) ? 1 : 0;
}

int MyPoiStore::Remove(const MyPoiSlot& slot) {
    std::vector<MyPoiEntry> records;
    if (!ReadAllRecords(m_path, records)) {
        return 0;
    }
    if (slot.index < 0 || size_t(slot.index) >= records.size()) {
        return 1;
    }
    records.erase(records.begin() + slot.index);
    return WriteAllRecords(m_path, records) ? 1 : 0;
}

int MyPoiStore::RemoveAll() {
    DeleteSavedFile(m_path);
    return 1;
}

const MyPoiSlot* MyPoiStore::FindHome() const {
    for (int i = 0; i < m_count; ++i) {
        if (m_slots[static_cast<size_t>(i)].entry.home == 1) {
            return &m_slots[static_cast<size_t>(i)];
        }
    }
    return nullptr;
}

int MyPoiStore::Contains(int32_t x, int32_t y) const {
    for (int i = 0; i < m_count; ++i) {
        const MyPoiEntry& e = m_slots[static_cast<size_t>(i)].entry;
        if (e.x == x && e.y == y) {
            return 1;
        }
    }
    return 0;
}

const MyPoiSlot* MyPoiStore::FindNear(int32_t x, int32_t y, int radiusMetres, BYTE category, int alertOnly) const {
    float radius = static_cast<float>(radiusMetres);
    for (int i = 0; i < m_count; ++i) {
        const MyPoiEntry& e = m_slots[static_cast<size_t>(i)].entry;
        if (alertOnly == 1 && e.approachAlert != 1) {
            continue;
        }
        if (category != kAnyCategory && category != e.category) {
            continue;
        }
        if (GreatCircleDistance(x, y, e.x, e.y) <= radius) {
            return &m_slots[static_cast<size_t>(i)];
        }
    }
    return nullptr;
}
