// A track file imported into the log, then read back record by record, replayed and exported:
// any file must leave the log whole (magic first, records at 4 + 32 x n).

#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "PlatformHost.h"
#include "gps/TrackLog.h"
#include "winfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        char pattern[] = "/tmp/tarvoma-fuzz-XXXXXX";
        return platform::SetDeviceRoot(::mkdtemp(pattern));
    }();
    if (!ready) return 0;
    HANDLE file = CreateFileW(u"\\input.tr7", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    DWORD written = 0;
    WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr);
    CloseHandle(file);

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
