/*
 * Holds recent places in a fixed array with the newest last, and mirrors it in a file made of a
 * 32-byte tag followed by plain records. Add and the two removals work on the array through Drop
 * and then call Save, so one change means one rewrite of the whole file. SetKind and Load change
 * memory only. A path has to be set before the first Add or removal, since their Save goes to
 * m_path.
 */
#include "places/RecentDestinationList.h"

#include <cstring>
#include <vector>

#include "FileReplace.h"
#include "places/OwnedFile.h"
#include "winfile.h"
#include "wstr.h"

namespace {

// The file tag, zero-padded to 32 bytes; every byte of it is compared on load.
std::array<char, RecentDestinationList::kTagBytes> FileTag() {
    // The text fills 22 bytes and is copied without its terminator; the other 10 stay zero from
    // this initialisation, which the whole-array comparison in Load relies on.
    std::array<char, RecentDestinationList::kTagBytes> tag{};
    std::memcpy(tag.data(), "RECENTAIMS_031603.V100", 22);
    return tag;
}

}  // namespace

RecentDestinationList::RecentDestinationList() = default;
RecentDestinationList::~RecentDestinationList() = default;

void RecentDestinationList::SetDefaultPath() { InstallFilePath(m_path.data(), m_path.size(), u"rntaims"); }

void RecentDestinationList::SetPath(const WCHAR* path) {
    m_path.fill(0);
    WStrCopy(m_path.data(), m_path.size(), path);
}

const RecentDestination* RecentDestinationList::At(int index) const {
    return index >= 0 && index < m_count ? &m_items[static_cast<size_t>(index)] : nullptr;
}

int RecentDestinationList::SetKind(int index, BYTE kind) {
    if (index < 0 || index >= m_count) return 0;
    m_items[size_t(index)].kind = kind;
    return 1;
}

int RecentDestinationList::Add(BYTE kind, const WCHAR* name, int32_t x, int32_t y) {
    // Filled before anything is dropped, because name may point into one of this list's own items,
    // which Drop shifts. The copy limit is 32 units, so the last unit of the field keeps the zero
    // set here.
    RecentDestination record{};
    record.kind = kind;
    if (name != nullptr) {
        WStrCopy(record.name, kMaxNameChars + 1, name);
    }
    record.x = x;
    record.y = y;
    // The older record of the point and, in a full list, the oldest go before the one save, so
    // the file never holds the list without them and without the new place.
    int same = IndexOf(x, y);
    if (same >= 0) {
        Drop(same);
    }
    // Tested after the older record is gone: a full list that already has the point at index 10
    // falls to 49 there, keeps its oldest place, and ends at 50 again.
    if (m_count == kCapacity) {
        Drop(0);
    }
    m_items[static_cast<size_t>(m_count++)] = record;
    Save();
    return 1;
}

int RecentDestinationList::IndexOf(int32_t x, int32_t y) const {
    for (int i = 0; i < m_count; ++i) {
        if (m_items[static_cast<size_t>(i)].x == x && m_items[static_cast<size_t>(i)].y == y) {
            return i;
        }
    }
    return -1;
}

int RecentDestinationList::RemovePoint(int32_t x, int32_t y) {
    int index = IndexOf(x, y);
    // A point that is not in the list causes no write, and the result is 1 all the same.
    if (index >= 0) {
        RemoveAt(index);
    }
    return 1;
}

int RecentDestinationList::RemoveAt(int index) {
    if (index < 0 || index >= m_count) {
        return 1;
    }
    Drop(index);
    Save();
    return 1;
}

void RecentDestinationList::Drop(int index) {
    // The index must lie in 0 .. m_count - 1; the callers see to that. Dropping 1 of 4 moves items
    // 2 and 3 down a place, which keeps the order by age, and slot 3 is then zeroed.
    for (int i = index; i + 1 < m_count; ++i) {
        m_items[static_cast<size_t>(i)] = m_items[static_cast<size_t>(i + 1)];
    }
    --m_count;
    m_items[static_cast<size_t>(m_count)] = RecentDestination{};
}

void RecentDestinationList::Clear() {
    m_items.fill(RecentDestination{});
    m_count = 0;
}

int RecentDestinationList::Load(const WCHAR* path) {
    // Emptied first, so each early return below leaves an empty list. The result tells only
    // whether a file opened: a wrong tag still gives 1.
    Clear();
    bool temporary = false;
    OwnedFile file(OpenSavedFile(path != nullptr ? path : m_path.data(), &temporary));
    if (!file.IsOpen()) {
        return 0;
    }
    std::array<char, kTagBytes> tag{};
    if (!file.ReadAt(0, tag.data(), kTagBytes) || tag != FileTag()) {
        return 1;
    }
    DWORD size = file.Size();
    if (size == INVALID_FILE_SIZE || size < kTagBytes) {
        return 1;
    }
    const DWORD recordBytes = size - static_cast<DWORD>(kTagBytes);
    // What an interrupted save left is taken only when it ends on a whole record.
    if (temporary && recordBytes % sizeof(RecentDestination) != 0) {
        return 1;
    }
    // Rounds down: a file of 194 bytes has 162 after the tag, which is 2 records and 10 bytes left
    // unread. The cap keeps the read inside m_items.
    DWORD count = recordBytes / sizeof(RecentDestination);
    if (count > kCapacity) {
        count = kCapacity;
    }
    if (count > 0 && file.ReadAt(static_cast<DWORD>(kTagBytes), m_items.data(), count * sizeof(RecentDestination))) {
        m_count = static_cast<int>(count);
    } else {
        // A failed read may have filled part of the array already, so it is wiped again.
        Clear();
    }
    return 1;
}

int RecentDestinationList::Save(const WCHAR* path) const {
    // Tag and records are written whole beside the file and then take its place.
    std::vector<BYTE> bytes(kTagBytes + static_cast<size_t>(m_count) * sizeof(RecentDestination));
    // An empty list still writes the 32 tag bytes, which Load takes as a valid file with no
    // records; three records make 32 + 3 * 76 = 260 bytes.
    const std::array<char, kTagBytes> tag = FileTag();
    std::memcpy(bytes.data(), tag.data(), kTagBytes);
    std::memcpy(bytes.data() + kTagBytes, m_items.data(), static_cast<size_t>(m_count) * sizeof(RecentDestination));
    return ReplaceFileContents(path != nullptr ? path : m_path.data(), bytes.data(), bytes.size());
}
