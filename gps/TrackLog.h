#pragma once
// The log of valid GPS samples in the install directory, also the format of ".tr7" track
// files: the magic 0x0223EADB, then one 32-byte GpsSample per record.

#include <array>
#include <mutex>

#include "gps/GpsSample.h"
#include "wintypes.h"

class TrackLog {
public:
    static constexpr DWORD kMagic = 0x0223EADBu;
    static constexpr DWORD kHeaderBytes = 4;
    static constexpr DWORD kRecordBytes = 32;
    // A log larger than this many records' bytes drops its oldest kTrimRecords.
    static constexpr DWORD kTrimThresholdBytes = 921600;
    static constexpr DWORD kTrimRecords = 3600;
    static constexpr DWORD kKeptRecords = 25200;  // 806400 bytes

    TrackLog() = default;
    virtual ~TrackLog();
    TrackLog(const TrackLog&) = delete;
    TrackLog& operator=(const TrackLog&) = delete;

    // Opens or creates "<directory>\<fileName>".
    void Open(const WCHAR* directory, const WCHAR* fileName);
    void Close();
    void Append(const GpsSample& sample);
    DWORD Count();
    // Record n, or zeros where the file has none.
    void Read(DWORD n, GpsSample& record);
    void Clear();
    void CopyTo(const WCHAR* path);
    // Replaces the log by a track file that starts with the magic; any other file changes nothing.
    void Import(const WCHAR* path);
    // Writes the ".NVR" export (nothing when the log is empty).
    void ExportNvr(const WCHAR* path);

private:
    void OpenFile();
    void CloseFile();
    DWORD CountLocked();
    void ReadLocked(DWORD n, GpsSample& record);
    // Replaces the log by its newest kKeptRecords records and the sample; false when the log
    // was left as it was.
    bool TrimAndAppend(DWORD count, const BYTE* sample);

    std::mutex m_mutex;  // appends come from the reader thread, the rest from the UI thread
    HANDLE m_file = INVALID_HANDLE_VALUE;
    std::array<WCHAR, 512> m_path{};
};
