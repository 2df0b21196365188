#include "places/MyPoiStore.h"

#include <cstring>
#include <new>
#include <vector>

#include "engine/Geodesy.h"
#include "places/OwnedFile.h"
#include "winfile.h"
#include "wstr.h"

namespace {

constexpr DWORD kRecordBytes = sizeof(MyPoiEntry);

OwnedFile OpenForChange(const WCHAR* path) {
    return OwnedFile(CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
}

DWORD WholeRecords(const OwnedFile& file) {
    DWORD size = file.Size();
    return size == INVALID_FILE_SIZE ? 0 : size / kRecordBytes;
}

// Clears the home flag of every whole record of the file, in place.
void ClearHomeFlags(const OwnedFile& file) {
    DWORD count = WholeRecords(file);
    for (DWORD i = 0; i < count; ++i) {
        MyPoiEntry record;
        if (!file.ReadAt(i * kRecordBytes, &record, kRecordBytes)) {
            return;
        }
        if (record.home != 0) {
            record.home = 0;
            file.WriteAt(i * kRecordBytes, &record, kRecordBytes);
        }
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
    OwnedFile file(CreateFileW(m_path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                               nullptr));
    if (!file.IsOpen()) {
        return 0;
    }
    DWORD count = WholeRecords(file);
    if (count == 0) {
        return 0;
    }
    std::vector<BYTE> bytes;
    std::unique_ptr<MyPoiSlot[]> slots(new (std::nothrow) MyPoiSlot[count]);
    if (!slots) {
        return 0;
    }
    bytes.resize(static_cast<size_t>(count) * kRecordBytes);
    if (!file.ReadAt(0, bytes.data(), static_cast<DWORD>(bytes.size()))) {
        return 0;
    }
    for (DWORD i = 0; i < count; ++i) {
        std::memcpy(&slots[i].entry, bytes.data() + static_cast<size_t>(i) * kRecordBytes, kRecordBytes);
        slots[i].index = static_cast<int32_t>(i);
    }
    m_slots = std::move(slots);
    m_count = static_cast<int>(count);
    return m_count;
}

int MyPoiStore::Append(const MyPoiEntry* entry) {
    if (entry == nullptr) {
        return 0;
    }
    OwnedFile file = OpenForChange(m_path);
    if (!file.IsOpen()) {
        return 0;
    }
    if (entry->home == 1) {
        ClearHomeFlags(file);
    }
    // A partial record left at the end by an interrupted write is dropped, so the new record
    // starts on a record boundary and the count stays size / 272.
    DWORD end = WholeRecords(file) * kRecordBytes;
    if (!file.WriteAt(end, entry, kRecordBytes)) {
        return 0;
    }
    SetEndOfFile(file.Get());
    return 1;
}

int MyPoiStore::Update(const MyPoiSlot& slot) {
    OwnedFile file = OpenForChange(m_path);
    if (!file.IsOpen()) {
        return 0;
    }
    if (slot.index < 0 || static_cast<DWORD>(slot.index) >= WholeRecords(file)) {
        return 0;
    }
    if (slot.entry.home == 1) {
        ClearHomeFlags(file);
    }
    return file.WriteAt(static_cast<DWORD>(slot.index) * kRecordBytes, &slot.entry, kRecordBytes) ? 1 : 0;
}

int MyPoiStore::Remove(const MyPoiSlot& slot) {
    OwnedFile file = OpenForChange(m_path);
    if (!file.IsOpen()) {
        return 0;
    }
    DWORD size = file.Size();
    if (size == INVALID_FILE_SIZE || slot.index < 0 || static_cast<DWORD>(slot.index) >= size / kRecordBytes) {
        return 1;
    }
    if (size == kRecordBytes) {
        file.Close();
        DeleteFileW(m_path);
        return 1;
    }
    DWORD start = static_cast<DWORD>(slot.index) * kRecordBytes;
    DWORD tail = size - start - kRecordBytes;
    if (tail > 0) {
        std::vector<BYTE> rest(tail);
        if (!file.ReadAt(start + kRecordBytes, rest.data(), tail) || !file.WriteAt(start, rest.data(), tail)) {
            return 0;
        }
    }
    SetFilePointer(file.Get(), static_cast<LONG>(size - kRecordBytes), nullptr, FILE_BEGIN);
    SetEndOfFile(file.Get());
    return 1;
}

int MyPoiStore::RemoveAll() {
    DeleteFileW(m_path);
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
