// The recent destinations and the My POI store killed at random moments of their saves: the
// next load finds the places as they were before the interrupted change or after it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformTestRoot.h"
#include "places/MyPoiStore.h"
#include "places/RecentDestinationList.h"
#include "platform/tests/KillDuringSaves.h"
#include "winfile.h"
#include "wstr.h"

namespace {

template <typename T>
void AppendBytes(std::vector<uint8_t>& out, const T& value) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

class PlaceFilesKillTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root.MakeFolder("live");
        m_root.MakeFolder("reference");
    }
    static void Run(const platform::SavedFile& file, const char* name) {
        const std::u16string live = u"\\live\\" + Utf8ToUtf16(name);
        const std::u16string reference = u"\\reference\\" + Utf8ToUtf16(name);
        platform::ExpectWholeThroughKills(file, live.c_str(), reference.c_str());
    }

    platform::ScopedDeviceRoot m_root;
};

TEST_F(PlaceFilesKillTest, RecentDestinationsKeepEveryPlaceThroughAKill) {
    // A full list; the steps add new places (the oldest drops out) and bring old ones back to the
    // newest position.
    platform::SavedFile file;
    file.prepare = [](const WCHAR* path) {
        RecentDestinationList list;
        list.SetPath(path);
        for (int i = 0; i < RecentDestinationList::kCapacity; ++i) {
            list.Add(BYTE(i % 4), Utf8ToUtf16("place " + std::to_string(i)).c_str(), 121000000 + i, 25000000 - i);
        }
    };
    file.step = [](const WCHAR* path, int step) {
        RecentDestinationList list;
        list.SetPath(path);
        list.Load();
        if (step % 2 == 0) {
            list.Add(2, Utf8ToUtf16("new " + std::to_string(step)).c_str(), 122000000 + step, 24000000);
        } else {
            const RecentDestination again = *list.At(10);
            list.Add(1, again.name, again.x, again.y);
        }
    };
    file.observe = [](const WCHAR* path) {
        RecentDestinationList list;
        list.SetPath(path);
        std::vector<uint8_t> found;
        if (list.Load() == 1) {
            for (int i = 0; i < list.Count(); ++i) AppendBytes(found, *list.At(i));
        }
        return found;
    };
    Run(file, "rntaims");
}

TEST_F(PlaceFilesKillTest, MyPoiStoreKeepsOneHomeAndEveryPlaceThroughAKill) {
    // Twenty places, one of them home. The steps cycle through removing a place from the middle,
    // appending a new home place and making the first place home again: every state holds one
    // home and no place twice.
    auto place = [](int32_t x, const std::string& name, BYTE home) {
        MyPoiEntry entry{};
        entry.x = x;
        entry.y = 25000000;
        WStrCopy(entry.name, 64, Utf8ToUtf16(name).c_str());
        entry.category = MyPoiStore::kDefaultCategory;
        entry.home = home;
        return entry;
    };
    platform::SavedFile file;
    file.prepare = [&](const WCHAR* path) {
        MyPoiStore store;
        store.SetPath(path);
        for (int i = 0; i < 20; ++i) {
            const MyPoiEntry entry = place(121000000 + i, "place " + std::to_string(i), i == 0 ? 1 : 0);
            store.Append(&entry);
        }
    };
    file.step = [&](const WCHAR* path, int step) {
        MyPoiStore store;
        store.SetPath(path);
        store.Load();
        if (step % 3 == 0) {
            store.Remove(*store.At(1));
        } else if (step % 3 == 1) {
            const MyPoiEntry entry = place(122000000 + step, "new " + std::to_string(step), 1);
            store.Append(&entry);
        } else {
            MyPoiSlot first = *store.At(0);
            first.entry.home = 1;
            store.Update(first);
        }
    };
    file.observe = [](const WCHAR* path) {
        MyPoiStore store;
        store.SetPath(path);
        std::vector<uint8_t> found;
        store.Load();
        for (int i = 0; i < store.Count(); ++i) AppendBytes(found, store.At(i)->entry);
        return found;
    };
    Run(file, "NVRV7POI.dat");
}

}  // namespace
