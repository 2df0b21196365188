// The user's place files: the same bytes as a recent-destinations file "rntaims" and as a My POI
// store "NVRV7POI.dat". Any file loads as at most what it holds, and every later change (add,
// update, remove, append after a cut record) keeps the file readable.

#include <cstddef>
#include <cstdint>

#include "places/MyPoiStore.h"
#include "places/RecentDestinationList.h"
#include "platform/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzzsupport::UseTemporaryDeviceRoot() || !fuzzsupport::WriteDeviceFile(u"\\rntaims", data, size) ||
        !fuzzsupport::WriteDeviceFile(u"\\NVRV7POI.dat", data, size)) {
        return 0;
    }

    RecentDestinationList recent;
    recent.SetPath(u"\\rntaims");
    recent.Load();
    for (int i = 0; i < recent.Count(); ++i) recent.At(i);
    recent.Add(2, u"中山北路二段", 121522000, 25060000);
    recent.RemoveAt(recent.Count() + 1);
    recent.Save();
    recent.Load();

    MyPoiStore store;
    store.SetPath(u"\\NVRV7POI.dat");
    int count = store.Load();
    if (count != store.Count()) __builtin_trap();
    store.FindHome();
    store.FindNear(121500000, 25040000, 500, MyPoiStore::kAnyCategory, 0);
    MyPoiEntry entry{};
    entry.x = 121500000;
    entry.y = 25040000;
    entry.home = 1;
    store.Append(&entry);
    if (const MyPoiSlot* first = store.At(0)) {
        MyPoiSlot changed = *first;
        changed.entry.category = 7;
        store.Update(changed);
        changed.index = 1 << 20;
        store.Update(changed);
        store.Remove(changed);
    }
    store.Load();
    return 0;
}
