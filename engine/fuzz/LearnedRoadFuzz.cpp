// The learned-road table file: a foreign, cut or damaged file must load as at most the whole
// entries it holds, keep its entries sorted through learning, forgetting, raising and lowering,
// and save and load again.

#include <cstddef>
#include <cstdint>

#include "engine/FuzzyLearningDb.h"
#include "platform/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzzsupport::UseTemporaryDeviceRoot() || !fuzzsupport::WriteDeviceFile(u"\\FUZZTOWN.fldb", data, size)) return 0;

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
