// Files that come from outside the program: the same bytes as a Waypoint+ text, a POI file, and
// a MyBook index and detail file. Each reads as at most what it holds, every place taken has
// terminated texts, and the store stays whole.

#include <cstddef>
#include <cstdint>

#include "places/MyBookFile.h"
#include "places/MyPoiStore.h"
#include "places/PoiExchange.h"
#include "platform/fuzz/FuzzSupport.h"
#include "wstr.h"

namespace {

void CheckTerminated(const MyPoiStore& store) {
    for (int i = 0; i < store.Count(); ++i) {
        const MyPoiEntry& e = store.At(i)->entry;
        if (WStrNLen(e.name, 64) == 64 || WStrNLen(e.note, 64) == 64) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzzsupport::UseTemporaryDeviceRoot() || !fuzzsupport::WriteDeviceFile(u"\\in.txt", data, size) ||
        !fuzzsupport::WriteDeviceFile(u"\\in.poi", data, size) || !fuzzsupport::WriteDeviceFile(u"\\in.ti1", data, size) ||
        !fuzzsupport::WriteDeviceFile(u"\\in.ti2", data, size)) {
        return 0;
    }
    MyPoiStore store;
    store.SetPath(u"\\NVRV7POI.dat");
    ImportWaypointText(store, nullptr, 950, u"\\in.txt");
    CheckTerminated(store);
    ImportWaypointText(store, nullptr, CP_UTF8, u"\\in.txt");
    ImportPoiFile(store, u"\\in.poi");
    CheckTerminated(store);
    ExportWaypointText(store, nullptr, 950, u"\\out.txt");

    MyBookFile book;
    book.SetPath(u"\\in.ti1");
    book.Load();
    const WCHAR* const labels[5] = {u"1", u"2", u"3", u"4", u"5"};
    WCHAR text[kMyBookTextChars];
    for (int i = 0; i < book.Count() && i < 8; ++i) {
        const MyBookEntry& entry = *book.At(i);
        if (WStrNLen(entry.name, 32) == 32) __builtin_trap();
        MyBookDetail detail;
        book.ReadDetail(entry, detail);
        BuildMyBookText(entry, detail.texts, labels, text, kMyBookTextChars);
        MyBookFile::FreeDetail(detail);
    }
    book.FindNear(121500000, 25040000, 500);
    return 0;
}
