/*
 * Carries the user's places between the store and two kinds of exchange file: binary records in
 * three layouts, and comma-separated waypoint text. Export walks the places held in memory,
 * gathers the output in a buffer and hands it to ReplaceFileContents on Close, so the result of
 * Close tells whether the file was written. Import decodes one place at a time, passes over points
 * among the loaded places, appends the rest to the store's file and reloads the store at the end.
 * Both directions look at the places in memory, so the store must be loaded beforehand.
 */
#include "places/PoiExchange.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "FileReplace.h"
#include "commdlg.h"
#include "engine/MapDatabase.h"
#include "gps/NmeaDecoder.h"
#include "wintime.h"
#include "winuser.h"
#include "wstr.h"

namespace {

constexpr PoiFileFormat kFormatV7{u"NOVIRAV7,EX_MYPOI,052004", sizeof(MyPoiEntry), 7};
constexpr PoiFileFormat kFormatV5{u"NOVIRAV5,EX_MYPOI,060503", 528, 5};
constexpr PoiFileFormat kFormatV3{u"NOVIRAV3,EX_MYPOI,090926", 356, 3};

constexpr char kDatumLine[] = "Datum,WGS84,WGS84,0,0,0,0,0";
constexpr int kPoiTableKind = 0;
// These limits count bytes of the code page, not characters: 29 bytes hold 29 ASCII letters but
// just 14 double-byte characters.
constexpr size_t kNameFieldBytes = 255;
constexpr size_t kSubFieldBytes = 29;
constexpr size_t kNumberFieldBytes = 30;

// Copied rather than read through a cast pointer, since the fields lie in a plain byte buffer that
// promises no alignment for an int32_t.
int32_t ReadInt32(const BYTE* p) {
    int32_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// A zero-terminated UTF-16 text of at most `units` units at p (which need not be aligned),
// cut to fit `capacity` with its terminator.
void ReadText(const BYTE* p, size_t units, WCHAR* dst, size_t capacity) {
    size_t n = 0;
    for (; n < units && n + 1 < capacity; ++n) {
        WCHAR c;
        std::memcpy(&c, p + 2 * n, sizeof c);
        if (c == 0) break;
        dst[n] = c;
    }
    dst[n] = 0;
}

// A version 7 record is copied from the file as it stands, so its last units may not be zero;
// later code reads both texts as terminated strings.
void Terminate(MyPoiEntry& entry) {
    entry.name[63] = 0;
    entry.note[63] = 0;
}

// Lead bytes of the double-byte code pages, whose second byte may be any ASCII character.
bool IsLeadByte(UINT codePage, unsigned char c) {
    // CP_ACP is an alias, not a page number, and would match none of the cases below.
    if (codePage == CP_ACP) codePage = GetACP();
    switch (codePage) {
    case 932: return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    case 936:
    case 949:
    case 950: return c >= 0x81 && c <= 0xFE;
    default: return false;
    }
}

// Where the character that starts at `pos` ends.
size_t CharEnd(UINT codePage, std::string_view text, size_t pos) {
    // Stepping by characters keeps a second byte from being taken for a separator: in page 932 the
    // bytes 83 7C are one character although 7C alone is '|'. A lead byte at the very end of the
    // text counts as one byte, so the result never passes text.size().
    const auto c = static_cast<unsigned char>(text[pos]);
    if (codePage == CP_UTF8) {
        size_t end = pos + 1;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        return end;
    }
    return IsLeadByte(codePage, c) && pos + 1 < text.size() ? pos + 2 : pos + 1;
}

// Field k of the text split at `separator`: the text after the k-th separator up to the next,
// leading spaces dropped, cut to `limit` bytes at a character boundary. A separator byte that
// is the second half of a double-byte character does not split.
std::string_view Field(UINT codePage, std::string_view text, char separator, int k, size_t limit) {
    // For "WP,D,Home|Note, 50.1" with ',' and k = 2 the first loop passes two commas and leaves
    // start at 5; the second loop then stops at the next comma, giving "Home|Note". Calling it
    // again on that result with '|' yields the sub-fields. Too few separators give an empty view.
    size_t start = 0;
    size_t pos = 0;
    int seen = 0;
    while (pos < text.size() && seen < k) {
        const size_t end = CharEnd(codePage, text, pos);
        if (end == pos + 1 && text[pos] == separator) {
            ++seen;
            start = end;
        }
        pos = end;
    }
    if (seen < k) return {};
    while (start < text.size() && text[start] == ' ') ++start;
    size_t stop = start;
    while (stop < text.size()) {
        // The limit is tested against the end of the next character, so one that would cross it is
        // left out whole: with a limit of 29, two-byte characters stop at 28.
        const size_t end = CharEnd(codePage, text, stop);
        if ((end == stop + 1 && text[stop] == separator) || end - start > limit) break;
        stop = end;
    }
    return text.substr(start, stop - start);
}

// Needs a capacity of at least 1. One unit is kept back for the terminator, which the conversion
// does not add for a counted input; a failed conversion returns 0 and leaves an empty text.
void ToWide(UINT codePage, std::string_view text, WCHAR* dst, size_t capacity) {
    dst[0] = 0;
    if (text.empty()) return;
    const int units = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), dst,
                                          static_cast<int>(capacity - 1));
    dst[units > 0 ? units : 0] = 0;
}

// A name, note or table name as one sub-field of the name field.
void AppendSubField(UINT codePage, const WCHAR* text, size_t units, std::string& out) {
    // The length is bounded by `units`, so a field filled to its last unit is not read past its
    // end. A comma, bar or line break inside a name would split the line when read back, hence the
    // replacements.
    std::u16string safe(text, WStrNLen(text, units));
    for (char16_t& c : safe) {
        if (c == u',') c = u'\xFF0C';
        else if (c == u'|') c = u'\xFF5C';
        else if (c == u'\r' || c == u'\n') c = u' ';
    }
    if (safe.empty()) return;
    // This first call just measures. The second writes into the grown string directly, and when
    // measuring fails `out` keeps what it had.
    const int bytes = WideCharToMultiByte(codePage, 0, safe.data(), static_cast<int>(safe.size()), nullptr, 0,
                                          nullptr, nullptr);
    if (bytes <= 0) return;
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(bytes));
    WideCharToMultiByte(codePage, 0, safe.data(), static_cast<int>(safe.size()), out.data() + at, bytes, nullptr,
                        nullptr);
}

bool ReadWholeFile(const WCHAR* path, DWORD limit, std::string& text) {
    OwnedFile file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file.IsOpen()) return false;
    DWORD sizeHigh = 0;
    const DWORD size = GetFileSize(file.Get(), &sizeHigh);
    // Checked before the resize, so an oversized file is turned down without allocating its size.
    // An empty file succeeds with an empty text.
    if (size == INVALID_FILE_SIZE || sizeHigh != 0 || size > limit) return false;
    text.resize(size);
    return size == 0 || file.ReadAt(0, text.data(), size);
}

bool EndsWithExtension(const WCHAR* path, const WCHAR* extension) {
    const WCHAR* dot = WStrRChr(path, u'.');
    // A backslash after the last dot means the dot belongs to a directory: "\a.b\file" has no
    // extension.
    return dot && WStrChr(dot, u'\\') == nullptr && WStrICmp(dot + 1, extension) == 0;
}

// Shows the open or save dialog; false when the user cancelled.
bool AskPath(HWND owner, bool save, const WCHAR* filter, WCHAR (&path)[256]) {
    // The dialog takes the buffer's content as the initial file name, so it must start as a valid,
    // empty string.
    path[0] = 0;
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter;
    dialog.lpstrFile = path;
    dialog.nMaxFile = 256;
    dialog.lpstrTitle = save ? u"Save File" : u"Open File";
    dialog.lpstrDefExt = u"TXT";
    dialog.Flags = save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST;
    return (save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog)) != FALSE;
}

// Restores the earlier cursor when the scope ends, whichever way it is left.
class WaitCursor {
public:
    WaitCursor() : m_previous(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(m_previous ? m_previous : LoadCursorW(nullptr, IDC_ARROW)); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR m_previous;
};

// Contains compares exact coordinates with the places in memory, while Append rereads and rewrites
// the store's file. The result is 1 or 0, so callers can add it up.
int AppendNew(MyPoiStore& store, const MyPoiEntry& entry) {
    if (store.Contains(entry.x, entry.y)) return 0;
    return store.Append(&entry);
}

// Append changes the file and not the places in memory, which stay as they were before the import
// until this runs.
void Reload(MyPoiStore& store) {
    store.Clear();
    store.Load();
}

}  // namespace

PoiFileV7::PoiFileV7() : PoiFile(kFormatV7) {}
PoiFileV5::PoiFileV5() : PoiFile(kFormatV5) {}
PoiFileV3::PoiFileV3() : PoiFile(kFormatV3) {}

// Close comes first because it writes out a file still being built. Version 7 is the one layout
// that can be written; the older two are refused here. The disk is not touched yet: the buffer
// starts as a zeroed header with the format text at its front.
int PoiFile::OpenWrite(const WCHAR* path) {
    Close();
    if (m_format.version != 7 || !path) return 0;
    m_path = path;
    m_bytes.assign(kHeaderBytes, 0);
    std::memcpy(m_bytes.data(), m_format.headerText, WStrLen(m_format.headerText) * sizeof(WCHAR));
    m_writing = true;
    return 1;
}

int PoiFile::OpenRead(const WCHAR* path) {
    Close();
    m_file.Reset(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    BYTE header[kHeaderBytes];
    // Also covers a file that could not be opened, since ReadAt fails on a closed handle.
    if (!m_file.ReadAt(0, header, kHeaderBytes)) {
        m_file.Close();
        return 0;
    }
    WCHAR text[32];
    // The 24-character format text fits in the 31 units taken. The comparison ignores case and
    // covers just that length, so whatever follows in the header does not matter.
    ReadText(header, 31, text, 32);
    if (WStrNICmp(text, m_format.headerText, WStrLen(m_format.headerText)) != 0) {
        m_file.Close();
        return 0;
    }
    m_next = kHeaderBytes;
    return 1;
}

int PoiFile::ReadRecord(MyPoiEntry* entry) {
    if (!entry || !m_file.IsOpen()) return 0;
    std::vector<BYTE> record(m_format.recordBytes);
    // A partial record at the end of the file fails here, which ends the reading like a clean end
    // does.
    if (!m_file.ReadAt(m_next, record.data(), m_format.recordBytes)) return 0;
    m_next += m_format.recordBytes;
    if (m_format.version == 7) {
        // Version 7 stores MyPoiEntry unchanged, so category, alert and home flag come along; a
        // record with home 1 makes Append clear that flag on the stored places.
        std::memcpy(entry, record.data(), sizeof *entry);
    } else {
        *entry = MyPoiEntry{};
        // Version 5 has x at 0, y at 4 and the name from byte 10, up to (528 - 10) / 2 = 259
        // units, cut to 63. Version 3 has a name of 32 units first, then x at 64 and y at 68. The
        // remaining fields get defaults.
        const bool v5 = m_format.version == 5;
        entry->x = ReadInt32(record.data() + (v5 ? 0 : 64));
        entry->y = ReadInt32(record.data() + (v5 ? 4 : 68));
        if (v5) ReadText(record.data() + 10, (m_format.recordBytes - 10) / 2, entry->name, 64);
        else ReadText(record.data(), 32, entry->name, 64);
        entry->category = MyPoiStore::kDefaultCategory;
        entry->approachAlert = 1;
    }
    Terminate(*entry);
    return 1;
}

int PoiFile::WriteRecord(const MyPoiEntry& entry) {
    if (!m_writing) return 0;
    const auto* p = reinterpret_cast<const BYTE*>(&entry);
    m_bytes.insert(m_bytes.end(), p, p + sizeof entry);
    return 1;
}

// Returns 1 when nothing was being written, so closing a reader counts as success. Clearing
// m_writing keeps a second Close from writing again.
int PoiFile::Close() {
    int written = 1;
    if (m_writing) {
        written = ReplaceFileContents(m_path.c_str(), m_bytes.data(), m_bytes.size());
        m_writing = false;
        m_bytes.clear();
    }
    m_file.Close();
    return written;
}

int WaypointTextWriter::Open(const WCHAR* path) {
    if (!path) return 0;
    m_path = path;
    m_text = kDatumLine;
    m_text += "\r\n";
    // Taken once in UTC, so all lines of one file carry the same stamp.
    SYSTEMTIME now{};
    GetSystemTime(&now);
    std::snprintf(m_stamp, sizeof m_stamp, " %02d/%02d/%02d %02d:%02d", now.wMonth, now.wDay, now.wYear % 100,
                  now.wHour, now.wMinute);
    m_open = true;
    return 1;
}

int WaypointTextWriter::Write(const MyPoiEntry& entry) {
    if (!m_open) return 0;
    m_text += "WP,D,";
    AppendSubField(m_codePage, entry.name, 64, m_text);
    m_text += '|';
    AppendSubField(m_codePage, entry.note, 64, m_text);
    // The third sub-field is left out when there is no map or the map has no name for the
    // category.
    if (m_map) {
        if (const WCHAR* table = m_map->SectionName(kPoiTableKind, entry.category)) {
            m_text += '|';
            AppendSubField(m_codePage, table, 64, m_text);
        }
    }
    char numbers[96];
    // Latitude goes first, so y comes before x: y = 50123456 is written as 50.123456000.
    std::snprintf(numbers, sizeof numbers, ", %5.9f, %5.9f,12/31/1989,00:00:00,", entry.y * 0.000001,
                  entry.x * 0.000001);
    m_text += numbers;
    m_text += m_stamp;
    m_text += "\r\n";
    return 1;
}

int WaypointTextWriter::Close() {
    if (!m_open) return 0;
    m_open = false;
    const int written = ReplaceFileContents(m_path.c_str(), reinterpret_cast<const BYTE*>(m_text.data()), m_text.size());
    m_text.clear();
    return written;
}

// Returns a view into m_text, valid until the text is cleared. The position moves on even when the
// line is too long, so the caller can skip it and continue. A last line without a line break still
// counts.
bool WaypointTextReader::NextLine(std::string_view& line, bool& fits) {
    if (m_pos >= m_text.size()) return false;
    size_t end = m_text.find('\n', m_pos);
    const size_t next = end == std::string::npos ? m_text.size() : end + 1;
    if (end == std::string::npos) end = m_text.size();
    if (end > m_pos && m_text[end - 1] == '\r') --end;
    line = std::string_view(m_text).substr(m_pos, end - m_pos);
    fits = line.size() <= kLineBytes;
    m_pos = next;
    return true;
}

int WaypointTextReader::Open(const WCHAR* path) {
    Close();
    if (!path || !ReadWholeFile(path, kMaxFileBytes, m_text)) {
        Close();
        return 0;
    }
    std::string_view line;
    bool fits = false;
    // The line the writer produces has seven commas and so just passes. It is consumed here,
    // leaving Read to start at the second line.
    if (!NextLine(line, fits) || !fits || line.substr(0, 5) != "Datum" ||
        std::count(line.begin(), line.end(), ',') <= 6) {
        Close();
        return 0;
    }
    return 1;
}

// Returns 1 for a place, 0 at the end of the text and -1 for a line to skip. A skipped line may
// already have changed the name, note or category. Without a map the category is not touched, so
// the caller sets it beforehand.
int WaypointTextReader::Read(MyPoiEntry* entry) {
    std::string_view line;
    bool fits = false;
    if (!entry || !NextLine(line, fits)) return 0;
    if (!fits || line.substr(0, 5) != "WP,D,") return -1;
    const std::string_view names = Field(m_codePage, line, ',', 2, kNameFieldBytes);
    ToWide(m_codePage, Field(m_codePage, names, '|', 0, kSubFieldBytes), entry->name, 64);
    ToWide(m_codePage, Field(m_codePage, names, '|', 1, kSubFieldBytes), entry->note, 64);
    if (m_map) {
        WCHAR table[64];
        ToWide(m_codePage, Field(m_codePage, names, '|', 2, kSubFieldBytes), table, 64);
        const int index = m_map->FindSection(kPoiTableKind, table);
        entry->category = index >= 0 && index < 256 ? static_cast<BYTE>(index) : MyPoiStore::kDefaultCategory;
    }
    const std::string latitudeText(Field(m_codePage, line, ',', 3, kNumberFieldBytes));
    const std::string longitudeText(Field(m_codePage, line, ',', 4, kNumberFieldBytes));
    const double latitude = ParseDecimal(latitudeText.c_str());
    const double longitude = ParseDecimal(longitudeText.c_str());
    // Written as a negated comparison so that a NaN is rejected too. Zero is refused for either
    // coordinate, which also drops points lying exactly on the equator or the prime meridian.
    if (latitude == 0.0 || longitude == 0.0 || !(std::fabs(latitude) <= 90.0) || !(std::fabs(longitude) <= 180.0)) {
        return -1;
    }
    // Nearest millionth: the text holds the stored millionths times 0.000001, which truncation
    // would often put one below.
    const auto y = static_cast<int32_t>(std::llround(latitude * 1000000.0));
    const auto x = static_cast<int32_t>(std::llround(longitude * 1000000.0));
    // A tiny value can round to zero after passing the test above: 0.0000004 degrees becomes 0.4
    // millionths, then 0.
    if (x == 0 || y == 0) return -1;
    entry->x = x;
    entry->y = y;
    return 1;
}

void WaypointTextReader::Close() {
    m_text.clear();
    m_pos = 0;
}

int ExportPoiFile(const MyPoiStore& store, const WCHAR* path) {
    PoiFileV7 file;
    if (!file.OpenWrite(path)) return 0;
    // WriteRecord fails only when no file is being written, which OpenWrite has ruled out; the
    // outcome that counts is Close's.
    for (int i = 0; i < store.Count(); ++i) file.WriteRecord(store.At(i)->entry);
    return file.Close();
}

int ExportWaypointText(const MyPoiStore& store, MapDatabase* map, UINT codePage, const WCHAR* path) {
    WaypointTextWriter writer(map, codePage);
    if (!writer.Open(path)) return 0;
    for (int i = 0; i < store.Count(); ++i) writer.Write(store.At(i)->entry);
    return writer.Close();
}

int ImportPoiFile(MyPoiStore& store, const WCHAR* path) {
    PoiFileV7 v7;
    PoiFileV5 v5;
    PoiFileV3 v3;
    // The header texts differ in their version digit, so at most one reader accepts the file; one
    // that refuses it has already closed its handle.
    PoiFile* file = v7.OpenRead(path) ? static_cast<PoiFile*>(&v7)
                    : v5.OpenRead(path) ? static_cast<PoiFile*>(&v5)
                    : v3.OpenRead(path) ? static_cast<PoiFile*>(&v3)
                                        : nullptr;
    int added = 0;
    if (file) {
        MyPoiEntry entry{};
        while (file->ReadRecord(&entry)) added += AppendNew(store, entry);
        file->Close();
    }
    Reload(store);
    return added;
}

int ImportWaypointText(MyPoiStore& store, MapDatabase* map, UINT codePage, const WCHAR* path) {
    WaypointTextReader reader(map, codePage);
    if (!reader.Open(path)) return 0;
    int added = 0;
    for (;;) {
        // A fresh entry for each line keeps fields of a skipped line out of the next place.
        MyPoiEntry entry{};
        entry.category = MyPoiStore::kDefaultCategory;
        const int result = reader.Read(&entry);
        if (result == 0) break;
        if (result == 1) added += AppendNew(store, entry);
    }
    reader.Close();
    Reload(store);
    return added;
}

void ExportMyPoi(HWND owner, const MyPoiStore& store, MapDatabase* map, UINT codePage) {
    if (store.Count() == 0) return;
    WCHAR path[256];
    if (!AskPath(owner, true, u"Waypoint+ files (*.txt)\0*.txt\0POI V7 files(*.poi)\0*.poi\0", path)) return;
    WaitCursor wait;
    // The extension of the chosen path decides the format, not the filter picked in the dialog;
    // with another extension nothing is written.
    if (EndsWithExtension(path, u"txt")) ExportWaypointText(store, map, codePage, path);
    else if (EndsWithExtension(path, u"poi")) ExportPoiFile(store, path);
}

int ImportMyPoi(HWND owner, MyPoiStore& store, MapDatabase* map, UINT codePage) {
    WCHAR path[256];
    if (!AskPath(owner, false, u"Waypoint+ files (*.txt)\0*.txt\0POI files(*.poi)\0*.poi\0", path)) return 0;
    int added = 0;
    if (EndsWithExtension(path, u"txt")) {
        added = ImportWaypointText(store, map, codePage, path);
    } else if (EndsWithExtension(path, u"poi")) {
        WaitCursor wait;
        added = ImportPoiFile(store, path);
    }
    // 0 covers a cancelled dialog, an unknown extension and a file that added no place alike.
    return added > 0 ? 1 : 0;
}
