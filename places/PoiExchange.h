#pragma once
// Moving My POI places to and from files: the program's own POI file (".poi": version 7 written,
// versions 7, 5 and 3 read) and the Waypoint+ text format (".txt"). Writers gather the whole
// file and put it in place only when it is complete, so a failed export leaves an older file
// with the same name as it was.

#include <cstdint>
#include <string>
#include <vector>

#include "places/MyPoiStore.h"
#include "places/OwnedFile.h"
#include "wintypes.h"

class MapDatabase;

// What tells the versions of a POI file apart.
struct PoiFileFormat {
    const WCHAR* headerText;
    DWORD recordBytes;
    int version;
};

// One POI file, open for reading or (version 7 only) for writing.
class PoiFile {
public:
    static constexpr DWORD kHeaderBytes = 64;

    explicit PoiFile(const PoiFileFormat& format) : m_format(format) {}
    ~PoiFile() { Close(); }
    PoiFile(const PoiFile&) = delete;
    PoiFile& operator=(const PoiFile&) = delete;

    // Starts a new file with the header; nothing reaches the disk before Close. 0 for a
    // version that is only read.
    int OpenWrite(const WCHAR* path);
    // 1 when the file opened and begins with this version's header text (letter case aside).
    int OpenRead(const WCHAR* path);
    // 1 only when a whole record was read; the place's texts are always terminated.
    int ReadRecord(MyPoiEntry* entry);
    int WriteRecord(const MyPoiEntry& entry);
    // For a file being written: 1 when it now stands whole under its name, 0 when it could not
    // be written (an older file then being left as it was).
    int Close();

private:
    PoiFileFormat m_format;
    OwnedFile m_file;
    DWORD m_next = 0;
    bool m_writing = false;
    std::u16string m_path;
    std::vector<BYTE> m_bytes;
};

class PoiFileV7 : public PoiFile {
public:
    PoiFileV7();
};
class PoiFileV5 : public PoiFile {
public:
    PoiFileV5();
};
class PoiFileV3 : public PoiFile {
public:
    PoiFileV3();
};

// Waypoint+ text in an 8-bit code page. A comma, bar or line break in a name or note would
// shift the fields of the line, so they are written as the full-width comma and bar and a space.
class WaypointTextWriter {
public:
    WaypointTextWriter(MapDatabase* map, UINT codePage) : m_map(map), m_codePage(codePage) {}
    // Starts the text with the datum line; nothing reaches the disk before Close.
    int Open(const WCHAR* path);
    int Write(const MyPoiEntry& entry);
    // 1 when the file now stands whole under its name.
    int Close();

private:
    MapDatabase* m_map;
    UINT m_codePage;
    bool m_open = false;
    std::u16string m_path;
    std::string m_text;
    char m_stamp[32] = {};
};

class WaypointTextReader {
public:
    static constexpr size_t kLineBytes = 1023;
    // The largest file read.
    static constexpr DWORD kMaxFileBytes = 64u << 20;

    WaypointTextReader(MapDatabase* map, UINT codePage) : m_map(map), m_codePage(codePage) {}
    // 1 when the file opened and its first line is a datum line.
    int Open(const WCHAR* path);
    // The caller has zeroed the place and set its category to 43. 1: a place was read; -1: the
    // line is not a usable place (also a line longer than kLineBytes); 0: end of the file.
    int Read(MyPoiEntry* entry);
    void Close();

private:
    // The next line without its ending; false at the end. `fits` is false for a longer line.
    bool NextLine(std::string_view& line, bool& fits);

    MapDatabase* m_map;
    UINT m_codePage;
    std::string m_text;
    size_t m_pos = 0;
};

// The whole store to a file; 1 when it was written.
int ExportPoiFile(const MyPoiStore& store, const WCHAR* path);
int ExportWaypointText(const MyPoiStore& store, MapDatabase* map, UINT codePage, const WCHAR* path);
// Places not yet in the store at the same point are appended; the store is then reloaded from
// its file. The number of places added.
int ImportPoiFile(MyPoiStore& store, const WCHAR* path);
int ImportWaypointText(MyPoiStore& store, MapDatabase* map, UINT codePage, const WCHAR* path);

// The menu's commands: the platform's save or open dialog, then the format by the extension
// ("txt" or "poi", letter case aside). Export does nothing for an empty store; import returns 1
// when at least one place was added.
void ExportMyPoi(HWND owner, const MyPoiStore& store, MapDatabase* map, UINT codePage);
int ImportMyPoi(HWND owner, MyPoiStore& store, MapDatabase* map, UINT codePage);
