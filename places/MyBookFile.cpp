/*
 * Reads a file of places and, on request, the texts and pictures of one place from a companion
 * file. Load checks the magic number and keeps the header and entries in memory; At and FindNear
 * return pointers into that array, which the next Load or Clear makes invalid. ReadDetail opens
 * the companion file on each call and follows the entry's offset, and the bitmaps it creates are
 * released through FreeDetail. The last two functions turn an entry into display text or into a My
 * POI place.
 */
#include "places/MyBookFile.h"

#include <algorithm>
#include <cstring>

#include "aygshell.h"
#include "engine/Geodesy.h"
#include "places/MyPoiStore.h"
#include "places/OwnedFile.h"
#include "places/RecentDestinationList.h"
#include "wingdi.h"
#include "winfile.h"
#include "wstr.h"

namespace {

constexpr DWORD kTextBytes = sizeof(MyBookTexts);

// A failed call and a file of 4 GB or more both give 0, which the callers' length checks then
// reject as too short.
DWORD FileSizeOf(const OwnedFile& file) {
    DWORD sizeHigh = 0;
    const DWORD size = GetFileSize(file.Get(), &sizeHigh);
    return size == INVALID_FILE_SIZE || sizeHigh != 0 ? 0 : size;
}

// Text read from the file may fill its field with no terminator. The last unit is given up for
// one, so a full 32-unit name keeps 31.
void Terminate(MyBookEntry& entry) {
    entry.name[31] = 0;
    entry.shortField1[7] = 0;
    entry.shortField2[7] = 0;
}

HBITMAP MakeBitmap(const BYTE* bytes, DWORD size) {
    {
        // The file is opened without sharing, so the inner block must close it before
        // SHLoadDIBitmap can open it by name. Each picture overwrites the one before.
        OwnedFile file(CreateFileW(MyBookFile::kPictureFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        if (!file.WriteAt(0, bytes, size)) return nullptr;
    }
    return SHLoadDIBitmap(MyBookFile::kPictureFile);
}

// A picture of `size` bytes at `offset`, which the caller has checked lies inside the file.
bool ReadPicture(const OwnedFile& file, DWORD offset, DWORD size, MyBookPicture& picture) {
    picture.bytes = std::make_unique<BYTE[]>(size);
    if (!file.ReadAt(offset, picture.bytes.get(), size)) {
        picture.bytes.reset();
        return false;
    }
    picture.size = size;
    // A picture that cannot be turned into a bitmap still counts as read: its bytes stay and the
    // bitmap is null.
    picture.bitmap = MakeBitmap(picture.bytes.get(), size);
    return true;
}

// Reads a picture's size at `offset` and the picture after it; false when either does not lie
// whole inside the file. `offset` moves past the picture.
bool ReadSizedPicture(const OwnedFile& file, DWORD fileSize, DWORD& offset, MyBookPicture& picture) {
    DWORD size = 0;
    // The size is tested first so that fileSize - 4 cannot wrap. In a 10-byte file offset 6 passes
    // and 7 fails.
    if (fileSize < 4 || offset > fileSize - 4 || !file.ReadAt(offset, &size, 4)) return false;
    offset += 4;
    // Compares with the bytes that remain, because offset + size could wrap for a huge size.
    if (size > fileSize - offset) return false;
    if (size != 0 && !ReadPicture(file, offset, size, picture)) return false;
    offset += size;
    return true;
}

void FreePicture(MyBookPicture& picture) {
    if (picture.bitmap) DeleteObject(picture.bitmap);
    picture = MyBookPicture{};
}

}  // namespace

// Only the last character changes, so a path ending in "book1" becomes one ending in "book2". An
// empty path stays empty.
void MyBookDetailPath(const WCHAR* indexPath, WCHAR* path, size_t capacity) {
    const size_t length = WStrCopy(path, capacity, indexPath);
    if (length > 0) path[length - 1] = u'2';
}

void MyBookFile::SetPath(const WCHAR* path) {
    WStrCopy(m_path, kPathChars, path ? path : u"");
}

// Returns 0 only when there is no path or the file cannot be opened. A wrong magic number, a short
// header or a file without entries gives 1 with an empty list.
int MyBookFile::Load() {
    Clear();
    if (m_path[0] == 0) return 0;
    OwnedFile file(CreateFileW(m_path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file.IsOpen()) return 0;
    uint32_t magic = 0;
    if (!file.ReadAt(0, &magic, 4) || magic != kMagic) return 1;
    m_header = std::make_unique<BYTE[]>(kHeaderBytes);
    if (!file.ReadAt(4, m_header.get(), kHeaderBytes)) {
        m_header.reset();
        return 1;
    }
    const DWORD size = FileSizeOf(file);
    if (size <= kEntriesOffset) return 1;
    // Rounds up, so a last entry that is cut short still counts. The check above leaves at least
    // one byte, so the subtraction cannot wrap.
    DWORD count = (size - kEntriesOffset - 1) / sizeof(MyBookEntry) + 1;
    if (count > kMaxEntries) count = kMaxEntries;
    // Reads no more than the file holds; the rest of a cut last entry keeps the zeros from assign.
    const DWORD bytes = std::min<DWORD>(count * sizeof(MyBookEntry), size - kEntriesOffset);
    m_entries.assign(count, MyBookEntry{});
    if (!file.ReadAt(kEntriesOffset, m_entries.data(), bytes)) {
        m_entries.clear();
        return 1;
    }
    for (MyBookEntry& entry : m_entries) Terminate(entry);
    return 1;
}

void MyBookFile::Clear() {
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_header.reset();
}

const MyBookEntry* MyBookFile::At(int index) const {
    return index >= 0 && index < Count() ? &m_entries[static_cast<size_t>(index)] : nullptr;
}

// Pass a detail that is empty or has been through FreeDetail, since an old bitmap handle is
// overwritten, not deleted. A result of 0 can still leave texts and a map icon filled in, when
// only the second picture is cut short, so it needs FreeDetail too.
int MyBookFile::ReadDetail(const MyBookEntry& entry, MyBookDetail& detail) const {
    WCHAR path[kPathChars];
    MyBookDetailPath(m_path, path, kPathChars);
    OwnedFile file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file.IsOpen()) return 0;
    const DWORD size = FileSizeOf(file);
    DWORD offset = entry.detailOffset;
    if (size < kTextBytes || offset > size - kTextBytes || !file.ReadAt(offset, &detail.texts, kTextBytes)) {
        detail.texts = MyBookTexts{};
        return 0;
    }
    offset += kTextBytes;
    if (!ReadSizedPicture(file, size, offset, detail.mapIcon)) return 0;
    return ReadSizedPicture(file, size, offset, detail.picture) ? 1 : 0;
}

void MyBookFile::FreeDetail(MyBookDetail& detail) {
    detail.texts = MyBookTexts{};
    FreePicture(detail.picture);
    FreePicture(detail.mapIcon);
}

// Gives the first match in file order, not the nearest: with a radius of 100, an entry 80 metres
// away wins over a later one at 10.
const MyBookEntry* MyBookFile::FindNear(int32_t x, int32_t y, int radiusMetres) const {
    for (const MyBookEntry& entry : m_entries) {
        if (GreatCircleDistance(x, y, entry.x, entry.y) <= static_cast<float>(radiusMetres)) return &entry;
    }
    return nullptr;
}

void BuildMyBookText(const MyBookEntry& entry, const MyBookTexts& texts, const WCHAR* const (&labels)[5], WCHAR* out,
                     size_t capacity) {
    if (capacity == 0) return;
    out[0] = 0;
    const struct {
        const WCHAR* text;
        size_t units;
    } fields[] = {{entry.shortField1, 8}, {entry.shortField2, 8}, {texts.firstText, 32}, {texts.secondText, 32}};
    size_t length = 0;
    // The fields need not be terminated: each is taken up to its own size.
    auto append = [&](const WCHAR* text, size_t units) {
        length += WStrCopyN(out + length, capacity - length, text, WStrNLen(text, units));
    };
    for (size_t i = 0; i < 4; ++i) {
        // An empty field loses its label and line break as well, while the description's label
        // below is written in every case.
        if (fields[i].text[0] == 0) continue;
        append(labels[i], kMyBookTextChars);
        append(fields[i].text, fields[i].units);
        append(u"\r\n", 2);
    }
    append(labels[4], kMyBookTextChars);
    append(u"\r\n", 2);
    append(texts.description, 512);
}

int AddMyBookPlaceToMyPoi(const MyBookEntry& entry, MyPoiStore& store, RecentDestinationList* recent) {
    MyPoiEntry place{};
    place.x = entry.x;
    place.y = entry.y;
    // The length is bounded by the source field, so a name without a terminator is not read past
    // its 32 units.
    WStrCopyN(place.name, 64, entry.name, WStrNLen(entry.name, 32));
    place.category = MyPoiStore::kDefaultCategory;
    store.Clear();
    const int added = store.Append(&place);
    store.Load();
    // Recorded whatever Append returned, and from the copied name, which is terminated.
    if (recent) recent->Add(3, place.name, entry.x, entry.y);
    return added;
}
