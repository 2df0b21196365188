// The saved route "~rtrst.tmp", loaded against an open map: every count must be checked against
// its capacity and the file, every node and link id against the map, and a bad file must load
// as empty. The loaded route is then used, saved and loaded again.
//
// With TARVOMA_FUZZ_WRITE_SEED=FILE the program also writes a real saved route (start and two
// destinations on the seed map, the route computed) to FILE, for the seed corpus.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PlatformHost.h"
#include "engine/MapDatabase.h"
#include "guidance/RouteManager.h"
#include "platform/fuzz/FuzzSupport.h"

namespace {

MapDatabase* OpenSeedMap() {
    if (!fuzzsupport::UseTemporaryDeviceRoot()) return nullptr;
    std::ifstream in(std::string(TARVOMA_SOURCE_DIR) + "/engine/fuzz/corpus/MapFileFuzz/grid3-relative.q37",
                     std::ios::binary);
    std::vector<uint8_t> map((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (map.empty() || !fuzzsupport::WriteDeviceFile(u"\\town.Q37", map.data(), map.size())) return nullptr;
    auto* db = new MapDatabase;
    ScreenSetup screen{240, 320, 120, 160};
    if (!db->Open(u"\\town.Q37", screen, 1)) {
        std::fprintf(stderr, "the seed map does not open\n");
        std::abort();
    }
    return db;
}

void WriteSeed(MapDatabase* db, const char* hostPath) {
    RouteManager manager;
    manager.SetMap(db);
    manager.SetFilePath(u"\\seed.tmp");
    manager.SetStart(121500100, 25040050, 0, 0, u"起點");
    manager.AddDestination(121502000, 25041900, 0, 0, u"中山北路");
    manager.AddDestination(121501000, 25042000, 0, 0, u"216巷");
    manager.Compute();
    manager.Save();
    std::string host;
    if (platform::ResolveDevicePath(u"\\seed.tmp", host)) {
        std::ifstream from(host, std::ios::binary);
        std::ofstream(hostPath, std::ios::binary) << from.rdbuf();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MapDatabase* db = [] {
        MapDatabase* opened = OpenSeedMap();
        if (opened && std::getenv("TARVOMA_FUZZ_WRITE_SEED")) WriteSeed(opened, std::getenv("TARVOMA_FUZZ_WRITE_SEED"));
        return opened;
    }();
    if (!db || !fuzzsupport::WriteDeviceFile(u"\\~rtrst.tmp", data, size)) return 0;
    RouteManager manager;
    manager.SetMap(db);
    manager.SetFilePath(u"\\~rtrst.tmp");
    manager.Load();
    if (manager.DestinationCount() > 10 || manager.UsedSlotCount() > 10) __builtin_trap();
    if (const ComputedRoute* route = manager.GetRoute(0)) (void)route->totalLength;
    manager.FindPointNear(1, 121501000, 25041000, 50);
    manager.RemovePoint(1, manager.DestinationCount() + 3);
    manager.SwapDestinations(0, 9);
    manager.Save(u"\\copy.tmp");
    manager.Load(u"\\copy.tmp");
    manager.Compute();
    return 0;
}
