#pragma once
// The last 50 places the user went to, showed, planned with or stored, newest last, kept in the
// file "rntaims" of the install directory and saved after every change.

#include <array>
#include <cstdint>

#include "wintypes.h"

#pragma pack(push, 1)
// One place; the same 76 bytes in memory and in the file (little-endian).
struct RecentDestination {
    BYTE kind;          // 0..3: the icon of the recent destinations list
    BYTE reserved;      // 0
    WCHAR name[33];     // at most 31 characters, zero-padded
    int32_t x;          // longitude, millionths of a degree
    int32_t y;          // latitude, millionths of a degree
};
#pragma pack(pop)
static_assert(sizeof(RecentDestination) == 76);

class RecentDestinationList {
public:
    static constexpr int kCapacity = 50;
    static constexpr int kMaxNameChars = 31;
    static constexpr int kPathChars = 512;
    static constexpr size_t kTagBytes = 32;

    RecentDestinationList();
    virtual ~RecentDestinationList();

    // The list's own file: "<InstallPath>\rntaims".
    void SetDefaultPath();
    void SetPath(const WCHAR* path);
    const WCHAR* Path() const { return m_path.data(); }

    // Adds the place as the newest, replacing a record at the same point and dropping the
    // oldest when full; saves. Always 1.
    int Add(BYTE kind, const WCHAR* name, int32_t x, int32_t y);
    int IndexOf(int32_t x, int32_t y) const;
    int RemovePoint(int32_t x, int32_t y);
    int RemoveAt(int index);
    // No path: the list's own. Load: 1 when the file opened; Save: 1 when it was written (in one
    // replacing step: a save cut short leaves the previous file).
    int Load(const WCHAR* path = nullptr);
    int Save(const WCHAR* path = nullptr) const;

    int Count() const { return m_count; }
    // The record at index, none outside 0 .. Count() - 1.
    const RecentDestination* At(int index) const;
    // Gives the record at index another kind in memory only (the file has it at the next save);
    // 0 outside 0 .. Count() - 1.
    int SetKind(int index, BYTE kind);

private:
    void Clear();
    // Takes the record out of the list without saving.
    void Drop(int index);

    std::array<RecentDestination, kCapacity> m_items{};
    int m_count = 0;
    std::array<WCHAR, kPathChars> m_path{};
};
