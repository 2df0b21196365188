/*
 * Keeps GPS samples in a file of fixed-size records behind a 4-byte magic. Public methods take the
 * mutex, which is not recursive, and call private helpers that expect it to be held already. The
 * number of records is not stored but worked out from the file size. Clear, Import and a trim
 * change the file under the same path, so each closes the handle and opens the file again
 * afterwards.
 */
#include "gps/TrackLog.h"

#include <cstring>
#include <memory>
#include <new>

#include "FileReplace.h"
#include "winfile.h"
#include "wstr.h"

namespace {

// Writes the low byte first whatever the processor's byte order; Import puts the magic together in
// the same order.
void PutU32(BYTE* at, DWORD value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<BYTE>(value >> (8 * i));
}

void PutU16(BYTE* at, WORD value) {
    at[0] = static_cast<BYTE>(value);
    at[1] = static_cast<BYTE>(value >> 8);
}

// Reaching the end of the file is not a failure: the call returns true with fewer bytes in `read`,
// so a caller that needs a whole block must compare the count too.
bool ReadAt(HANDLE file, DWORD offset, void* buffer, DWORD bytes, DWORD& read) {
    read = 0;
    if (SetFilePointer(file, static_cast<LONG>(offset), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return false;
    return ReadFile(file, buffer, bytes, &read, nullptr) != FALSE;
}

bool WriteAt(HANDLE file, DWORD offset, const void* buffer, DWORD bytes) {
    if (SetFilePointer(file, static_cast<LONG>(offset), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return false;
    DWORD written = 0;
    return WriteFile(file, buffer, bytes, &written, nullptr) && written == bytes;
}

}  // namespace

TrackLog::~TrackLog() {
    Close();
}

void TrackLog::Open(const WCHAR* directory, const WCHAR* fileName) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A log that is still open is closed first, so its handle is not lost when Open is called
    // again.
    CloseFile();
    WFormat(m_path.data(), m_path.size(), u"%s\\%s", directory ? directory : u"", fileName ? fileName : u"");
    OpenFile();
}

void TrackLog::OpenFile() {
    // Sharing for reading lets the file be copied by path while this handle stays open, as CopyTo
    // does.
    m_file = CreateFileW(m_path.data(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_file == INVALID_HANDLE_VALUE) return;
    // A file too short to hold the magic (new, or cut by a crash) starts over with it.
    if (GetFileSize(m_file, nullptr) < kHeaderBytes) {
        BYTE magic[4];
        PutU32(magic, kMagic);
        WriteAt(m_file, 0, magic, 4);
        SetEndOfFile(m_file);
    }
}

void TrackLog::CloseFile() {
    if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
    // This value marks the log as closed; the other methods test for it before they touch the
    // file.
    m_file = INVALID_HANDLE_VALUE;
}

void TrackLog::Close() {
    std::lock_guard<std::mutex> lock(m_mutex);
    CloseFile();
    m_path.fill(0);
}

DWORD TrackLog::CountLocked() {
    if (m_file == INVALID_HANDLE_VALUE) return 0;
    DWORD size = GetFileSize(m_file, nullptr);
    if (size == INVALID_FILE_SIZE || size < kHeaderBytes) return 0;
    // The division drops an incomplete record at the end: three whole records and half a fourth
    // count as 3.
    return (size - kHeaderBytes) / kRecordBytes;
}

DWORD TrackLog::Count() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return CountLocked();
}

void TrackLog::ReadLocked(DWORD n, GpsSample& record) {
    record = GpsSample{};
    if (m_file == INVALID_HANDLE_VALUE) return;
    BYTE bytes[kRecordBytes] = {};
    DWORD read = 0;
    ReadAt(m_file, kHeaderBytes + kRecordBytes * n, bytes, kRecordBytes, read);
    ReadGpsSample(bytes, record);  // a short read leaves the rest zero
}

void TrackLog::Read(DWORD n, GpsSample& record) {
    std::lock_guard<std::mutex> lock(m_mutex);
    ReadLocked(n, record);
}

// The magic, the newest kKeptRecords records and the sample replace the log whole: a trim cut
// short leaves the log as it was.
bool TrackLog::TrimAndAppend(DWORD count, const BYTE* sample) {
    // The caller must hold the mutex and pass a count above kKeptRecords, or the subtraction in
    // the read offset below would wrap.
    const DWORD keptBytes = kKeptRecords * kRecordBytes;
    const DWORD newSize = kHeaderBytes + keptBytes + kRecordBytes;
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[newSize]);
    if (!buffer) {
        return false;  // no room to move them now; the next append tries again
    }
    DWORD read = 0;
    PutU32(buffer.get(), kMagic);
    if (!ReadAt(m_file, kHeaderBytes + (count - kKeptRecords) * kRecordBytes, buffer.get() + kHeaderBytes, keptBytes,
                read) ||
        read != keptBytes) {
        // The log file has not been touched up to here, so after a failure the caller can still
        // append in the ordinary way.
        return false;
    }
    std::memcpy(buffer.get() + kHeaderBytes + keptBytes, sample, kRecordBytes);
    if (ReplaceFileContents(m_path.data(), buffer.get(), newSize) == 0) {
        return false;
    }
    // The handle still reads the old file: the log goes on in the new one.
    CloseFile();
    OpenFile();
    return true;
}

void TrackLog::Append(const GpsSample& sample) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_file == INVALID_HANDLE_VALUE) return;
    DWORD count = CountLocked();
    // Only the newest record is compared, and only by position. Positions A, A, B, A are stored as
    // A, B, A, and a change of speed or heading alone adds nothing.
    if (count > 0) {
        GpsSample last;
        ReadLocked(count - 1, last);
        if (last.longitude == sample.longitude && last.latitude == sample.latitude) return;
    }
    BYTE bytes[kRecordBytes];
    WriteGpsSample(sample, bytes);
    // Both limits must be passed before a trim. If the trim fails, the sample is written at the
    // end as usual and the log stays over the threshold until a later append succeeds in trimming.
    DWORD size = GetFileSize(m_file, nullptr);
    if (size != INVALID_FILE_SIZE && size > kTrimThresholdBytes && count > kKeptRecords &&
        TrimAndAppend(count, bytes)) {
        return;
    }
    // At the record boundary, so a partial record left by a crash is overwritten rather than
    // shifting every later record.
    WriteAt(m_file, kHeaderBytes + kRecordBytes * count, bytes, kRecordBytes);
}

void TrackLog::Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_file == INVALID_HANDLE_VALUE) return;
    // The handle does not share deletion, so it has to be closed before the file can be deleted.
    // OpenFile then creates a new log holding just the magic.
    CloseFile();
    DeleteFileW(m_path.data());
    OpenFile();
}

void TrackLog::CopyTo(const WCHAR* path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_file == INVALID_HANDLE_VALUE) return;
    // FALSE lets the copy replace an existing target. The mutex is held throughout, so no append
    // through this object lands in the middle of the copy.
    CopyFileW(m_path.data(), path, FALSE);
}

void TrackLog::Import(const WCHAR* path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_file == INVALID_HANDLE_VALUE) return;
    // Our own handle would block the copy onto the log's path. From here each path leads to
    // OpenFile, so a rejected source leaves the old log in use.
    CloseFile();
    HANDLE source = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    if (source != INVALID_HANDLE_VALUE) {
        BYTE magic[4] = {};
        DWORD read = 0;
        ReadFile(source, magic, 4, &read, nullptr);
        CloseHandle(source);
        // The top byte is widened before the shift so that it cannot run into the sign bit of an
        // int. Bytes 01 02 03 04 give 0x04030201.
        DWORD value = magic[0] | (magic[1] << 8) | (magic[2] << 16) | (static_cast<DWORD>(magic[3]) << 24);
        if (read == 4 && value == kMagic) CopyFileW(path, m_path.data(), FALSE);
    }
    OpenFile();
}

void TrackLog::ExportNvr(const WCHAR* path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const DWORD count = CountLocked();
    if (count == 0) return;
    constexpr DWORD kNvrRecord = 36;
    // Keeps the buffer size within 32 bits: the largest count let through is 7456540.
    if (count > 0x0FFFFFFFu / kNvrRecord) return;
    // Slot 0 is kept for the header, hence count + 1. The trailing parentheses zero the block, so
    // bytes not set below are written as 0.
    std::unique_ptr<BYTE[]> out(new (std::nothrow) BYTE[kNvrRecord * (count + 1)]());
    if (!out) return;
    DWORD exported = 0;
    LONG lastLongitude = 0, lastLatitude = 0;
    for (DWORD n = 0; n < count; ++n) {
        BYTE bytes[kRecordBytes] = {};
        DWORD read = 0;
        // The first record that cannot be read whole ends the export; those before it are still
        // written.
        if (!ReadAt(m_file, kHeaderBytes + kRecordBytes * n, bytes, kRecordBytes, read) || read != kRecordBytes) break;
        GpsSample sample;
        ReadGpsSample(bytes, sample);
        // The first sample goes to offset 36 and the second to 72, behind the header slot.
        BYTE* record = out.get() + kNvrRecord * (1 + exported++);
        record[0] = 0x40;
        PutU32(record + 4, static_cast<DWORD>(sample.longitude));
        PutU32(record + 8, static_cast<DWORD>(sample.latitude));
        PutU16(record + 12, sample.speed);
        record[14] = 5;
        // A stored heading of 90 is written as 270 here, with the 90 itself in the next field.
        PutU16(record + 32, static_cast<WORD>(360 - sample.heading));  // back to the course
        PutU16(record + 34, sample.heading);
        lastLongitude = sample.longitude;
        lastLatitude = sample.latitude;
    }
    // Filled in last because it holds the position of the last exported sample and the total size
    // of the records.
    BYTE* header = out.get();
    PutU32(header + 0, 0x00021003u);
    PutU32(header + 4, static_cast<DWORD>(lastLongitude));
    PutU32(header + 8, static_cast<DWORD>(lastLatitude));
    PutU32(header + 12, 5);
    PutU32(header + 16, 0x0000AACCu);
    PutU32(header + 20, 4);
    PutU32(header + 24, 0);
    PutU32(header + 28, 0x0000BBCCu);
    const DWORD recordBytes = exported * kNvrRecord;
    PutU32(header + 32, recordBytes);
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    // Header and records lie next to each other, so one write covers both: two samples make 36 +
    // 72 = 108 bytes.
    WriteFile(file, out.get(), kNvrRecord + recordBytes, &written, nullptr);
    CloseHandle(file);
}
