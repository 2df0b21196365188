#pragma once
// The user's own places ("My POI"), one record after another in "NVRV7POI.dat" of the install
// directory. The file is the truth: every change goes to it at once, rewriting it whole in one
// replacing step, and callers reload the store afterwards.

#include <cstdint>
#include <memory>

#include "wintypes.h"

#pragma pack(push, 1)
// One place as the file holds it (272 bytes, little-endian).
struct MyPoiEntry {
    int32_t x;             // longitude, millionths of a degree
    int32_t y;             // latitude, millionths of a degree
    WCHAR name[64];        // zero-terminated and zero-padded
    WCHAR note[64];
    BYTE category;         // a POI table of the open map; 43 when the place came without one
    BYTE approachAlert;    // 1: warn when approaching
    BYTE home;             // 1: the home place (at most one)
    BYTE reserved[5];
};
#pragma pack(pop)
static_assert(sizeof(MyPoiEntry) == 272);

// A record in memory with its index in the file, by which update and remove address it.
struct MyPoiSlot {
    MyPoiEntry entry;
    int32_t index;
};

class MyPoiStore {
public:
    static constexpr int kPathChars = 512;
    static constexpr BYTE kAnyCategory = 255;
    static constexpr BYTE kDefaultCategory = 43;
    static constexpr BYTE kSpeedCameraCategory = 45;
    // The most places the store holds (a file of 27.2 MB). A larger file is not taken: it loads
    // as no places and changes leave it as it is, so it is neither held whole in memory nor cut.
    static constexpr int kMaxPlaces = 100000;

    MyPoiStore();
    virtual ~MyPoiStore();

    // "<InstallPath>\NVRV7POI.dat".
    void SetDefaultPath();
    void SetPath(const WCHAR* path);
    const WCHAR* Path() const { return m_path; }

    // The file's records replace the ones held; their number (0 when missing, unreadable or
    // larger than kMaxPlaces records).
    int Load();
    void Clear();
    // At the end of the file (after the last whole record); a home place clears the others'
    // home flag. 0 when the entry is missing, the file cannot be read or written, or it already
    // holds kMaxPlaces places.
    int Append(const MyPoiEntry* entry);
    // Overwrites record `index`: 1 when it was written, 0 when nothing changed (no file, a file
    // that cannot be read or written, or the index outside the file's whole records).
    int Update(const MyPoiSlot& slot);
    // 1, or 0 when the file cannot be read or written; an index outside the file changes nothing.
    int Remove(const MyPoiSlot& slot);
    // Deletes the file.
    int RemoveAll();

    const MyPoiSlot* FindHome() const;
    int Contains(int32_t x, int32_t y) const;
    // The first place in store order within the radius (metres) of the point, of the category
    // (kAnyCategory: any), with the approach alert when alertOnly is 1.
    const MyPoiSlot* FindNear(int32_t x, int32_t y, int radiusMetres, BYTE category, int alertOnly) const;

    int Count() const { return m_count; }
    const MyPoiSlot* At(int index) const;

private:
    std::unique_ptr<MyPoiSlot[]> m_slots;
    int m_count = 0;
    WCHAR m_path[kPathChars] = {};
};
