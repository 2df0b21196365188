#pragma once
// A MyBook: a read-only guide book of places made outside the program. The index file (".ti1")
// lists the places; the detail file beside it (the same name with its last character "2")
// holds each place's texts and pictures. The program never writes either.

#include <cstdint>
#include <memory>
#include <vector>

#include "wintypes.h"

#pragma pack(push, 1)
// One place of the index file (112 bytes, little-endian).
struct MyBookEntry {
    int32_t x;              // longitude, millionths of a degree
    int32_t y;              // latitude, millionths of a degree
    WCHAR name[32];         // zero-terminated once loaded
    WCHAR shortField1[8];   // list column 1
    WCHAR shortField2[8];   // list column 2
    uint32_t detailOffset;  // of the place's record in the detail file
    uint32_t unused;
};

// The texts of one detail record as stored (1152 bytes); they need not be terminated, so they
// are read through their bounds.
struct MyBookTexts {
    WCHAR firstText[32];
    WCHAR secondText[32];
    WCHAR description[512];
};
#pragma pack(pop)
static_assert(sizeof(MyBookEntry) == 112);
static_assert(sizeof(MyBookTexts) == 1152);

struct MyBookPicture {
    DWORD size = 0;
    std::unique_ptr<BYTE[]> bytes;
    HBITMAP bitmap = nullptr;
};

struct MyBookDetail {
    MyBookTexts texts{};
    MyBookPicture picture;   // the full picture
    MyBookPicture mapIcon;   // 24 x 24 as drawn on the map
};

class MyBookFile {
public:
    static constexpr uint32_t kMagic = 0xAD02;
    static constexpr DWORD kHeaderBytes = 524;
    static constexpr DWORD kEntriesOffset = 4 + kHeaderBytes;
    static constexpr int kPathChars = 512;
    // The most places taken from one index file (11.2 MB).
    static constexpr DWORD kMaxEntries = 100000;
    // Where a picture is put to be turned into a bitmap.
    static constexpr const WCHAR* kPictureFile = u"\\~xcimgtr.bmp";

    MyBookFile() = default;
    ~MyBookFile() { Clear(); }
    MyBookFile(const MyBookFile&) = delete;
    MyBookFile& operator=(const MyBookFile&) = delete;

    void SetPath(const WCHAR* path);
    const WCHAR* Path() const { return m_path; }

    // Replaces the places with the index file's: 1 when it could be opened (a file of another
    // kind then giving none), 0 when it is missing or cannot be read. The file is never created.
    int Load();
    void Clear();
    // 1 with the place's texts and pictures, 0 when the detail file is missing or the record
    // does not lie whole inside it (the detail then holds what was read whole).
    int ReadDetail(const MyBookEntry& entry, MyBookDetail& detail) const;
    static void FreeDetail(MyBookDetail& detail);
    // The first place in file order within the radius (metres), or none.
    const MyBookEntry* FindNear(int32_t x, int32_t y, int radiusMetres) const;

    int Count() const { return static_cast<int>(m_entries.size()); }
    const MyBookEntry* At(int index) const;
    const BYTE* Header() const { return m_header.get(); }

private:
    WCHAR m_path[kPathChars] = {};
    std::vector<MyBookEntry> m_entries;
    std::unique_ptr<BYTE[]> m_header;
};

class MyPoiStore;
class RecentDestinationList;

// The text of a place's detail page: for each of the entry's two short fields and the detail's
// two texts that is not empty, its label followed by the field, one line each (CR LF); then the
// description's label, a line break and the description. labels holds the five labels in that
// order. Held to `capacity` - 1 characters and always terminated.
inline constexpr size_t kMyBookTextChars = 1024;
void BuildMyBookText(const MyBookEntry& entry, const MyBookTexts& texts, const WCHAR* const (&labels)[5], WCHAR* out,
                     size_t capacity);

// The place becomes a My POI place (its point and name, category 43, no note and no flags) and
// a recent destination of kind 3: 1 when the store took it.
int AddMyBookPlaceToMyPoi(const MyBookEntry& entry, MyPoiStore& store, RecentDestinationList* recent);

// The detail file's path for an index path: its last character replaced by "2".
void MyBookDetailPath(const WCHAR* indexPath, WCHAR* path, size_t capacity);
