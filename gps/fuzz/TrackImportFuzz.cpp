// A track file imported into the log, then read back record by record, replayed and exported:
// any file must leave the log whole (magic first, records at 4 + 32 x n).

#include <cstddef>
#include <cstdint>

#include "gps/TrackLog.h"
#include "platform/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzzsupport::UseTemporaryDeviceRoot() || !fuzzsupport::WriteDeviceFile(u"\\input.tr7", data, size)) return 0;

    TrackLog log;
    log.Open(u"\\", u"~GTRACKMP.BIN");
    log.Import(u"\\input.tr7");
    DWORD count = log.Count();
    GpsSample sample{};
    for (DWORD n = 0; n < count && n < 64; ++n) log.Read(n, sample);
    log.Read(count + 5, sample);
    log.Append(sample);
    log.ExportNvr(u"\\out.NVR");
    log.Close();
    return 0;
}
