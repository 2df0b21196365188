// The learned-road table file: a foreign, cut or damaged file must load as at most the whole
// entries it holds, keep its entries sorted through learning, forgetting, raising and lowering,
// and save and load again.

#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "PlatformHost.h"
#include "engine/FuzzyLearningDb.h"
#include "winfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        char pattern[] = "/tmp/tarvoma-fuzz-XXXXXX";
        return platform::SetDeviceRoot(::mkdtemp(pattern));
    }();
    if (!ready) return 0;
    HANDLE file = CreateFileW(u"\\FUZZTOWN.fldb", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    DWORD written = 0;
    WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr);
    CloseHandle(file);

    static FuzzyLearningDb db;  // large: kept between runs
    db.Load(u"\\FUZZTOWN.fldb", u"FUZZTOWN");
    if (db.Count() > FuzzyLearningDb::kCapacity) __builtin_trap();
    int64_t previous = -1;
    for (int i = 0; i < db.Count(); ++i) {
        int32_t link = 0, count = 0;
        db.Entry(i, &link, &count);
        int64_t key = static_cast<uint32_t>(link);  // the table is kept in unsigned order
        if (key <= previous) __builtin_trap();
        previous = key;
    }
    for (size_t i = 0; i + 4 <= size && i < 64; i += 4) {
        int32_t link = static_cast<int32_t>(data[i] | data[i + 1] << 8 | data[i + 2] << 16 | static_cast<uint32_t>(data[i + 3]) << 24);
        db.Learn(link);
        db.Raise(link % 1100);
        db.Lower(link % 1100 - 3);
        db.Forget(link % 1100 - 50);
    }
    db.Save();
    db.Load(u"\\FUZZTOWN.fldb", u"FUZZTOWN");
    db.Unload();
    return 0;
}
