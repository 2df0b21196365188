// The user's place files: the same bytes as a recent-destinations file "rntaims" and as a My POI
// store "NVRV7POI.dat". Any file loads as at most what it holds, and every later change (add,
// update, remove, append after a cut record) keeps the file readable.

#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "PlatformHost.h"
#include "places/MyPoiStore.h"
#include "places/RecentDestinationList.h"
#include "winfile.h"

namespace {

bool WriteDeviceFile(const WCHAR* path, const uint8_t* data, size_t size) {
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
    CloseHandle(file);
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        char pattern[] = "/tmp/tarvoma-fuzz-XXXXXX";
        return platform::SetDeviceRoot(::mkdtemp(pattern));
    }();
    if (!ready || !WriteDeviceFile(u"\\rntaims", data, size) || !WriteDeviceFile(u"\\NVRV7POI.dat", data, size)) return 0;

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
