// The track log file itself ("~GTRACKMP.BIN") as the program finds it at start: any content
// (cut, without the magic, a partial last record, larger than the trim threshold) must be read,
// replayed, appended to, trimmed and exported without a fault, and an append must leave whole
// records after the header with the new sample last.
//   First input byte: 0 puts the rest of the input behind enough records to pass the trim
//   threshold, so the next append trims (rarely chosen: a megabyte is written each time).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gps/GpsManager.h"
#include "gps/TrackLog.h"
#include "platform/fuzz/FuzzSupport.h"

namespace {

constexpr const WCHAR* kLogPath = u"\\~GTRACKMP.BIN";

GpsSample SampleAt(LONG longitude, LONG latitude) {
    GpsSample sample{};
    sample.longitude = longitude;
    sample.latitude = latitude;
    sample.status = 'A';
    sample.speed = 40;
    sample.heading = 90;
    sample.utcTime.wYear = 2026;
    sample.utcTime.wMonth = 12;
    sample.utcTime.wDay = 19;
    return sample;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzzsupport::UseTemporaryDeviceRoot() || size == 0) return 0;
    std::vector<uint8_t> file;
    if (data[0] == 0) {
        const size_t records = TrackLog::kTrimThresholdBytes / TrackLog::kRecordBytes + 8;
        file.assign(TrackLog::kHeaderBytes + records * TrackLog::kRecordBytes, 0);
        std::memcpy(file.data(), &TrackLog::kMagic, 4);
    }
    file.insert(file.end(), data + 1, data + size);
    if (!fuzzsupport::WriteDeviceFile(kLogPath, file.data(), file.size())) return 0;

    TrackLog log;
    log.Open(u"", GpsManager::kTrackLogName);
    const DWORD count = log.Count();
    GpsSample sample{};
    // Read as the replay timer does, wrapping at the end, and past the end.
    for (DWORD step = 0; step < 96 && count > 0; ++step) log.Read((step * 7919u) % count, sample);
    log.Read(count, sample);
    log.Read(0xFFFFFFFFu, sample);

    // The last record again is not logged; a new position is, as a whole record at the end.
    if (count > 0) {
        log.Read(count - 1, sample);
        log.Append(sample);
    }
    const GpsSample fresh = SampleAt(static_cast<LONG>(static_cast<DWORD>(sample.longitude) + 1u), 25040000);
    log.Append(fresh);
    const DWORD after = log.Count();
    GpsSample last{};
    log.Read(after - 1, last);
    if (after == 0 || std::memcmp(&last, &fresh, sizeof last) != 0) std::abort();
    if (count <= TrackLog::kKeptRecords && after != count + 1) std::abort();

    log.ExportNvr(u"\\out.NVR");
    log.CopyTo(u"\\copy.tr7");
    log.Clear();
    if (log.Count() != 0) std::abort();
    log.Close();
    return 0;
}
