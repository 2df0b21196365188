// Loading a registry file of many values (10,000 to 400,000 in one key, as a settings key that
// grew without bound would hold) against reading the same file's bytes. The time per value
// stays flat when the load is linear.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "PlatformHost.h"
#include "PlatformTestRoot.h"

namespace {

// Half DWORD and half string values, the names as mixed in case as hand edits leave them.
std::string RegistryText(int64_t values) {
    std::string text = "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Quellon TarvomaQ37\\Init]\n";
    char line[96];
    for (int64_t i = 0; i < values; ++i) {
        if (i % 2) std::snprintf(line, sizeof line, "\"Value%07lld\"=dword:%08llx\n", static_cast<long long>(i),
                                 static_cast<long long>(i));
        else std::snprintf(line, sizeof line, "\"vALUE%07lld\"=\"\\\\Storage Card\\\\map %lld.q37\"\n",
                           static_cast<long long>(i), static_cast<long long>(i));
        text += line;
    }
    return text;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void BM_LoadRegistryValues(benchmark::State& state) {
    platform::ScopedDeviceRoot root;
    const std::string path = root.HostPath(platform::kRegistryFileName);
    std::ofstream(path, std::ios::binary) << RegistryText(state.range(0));
    double loadSeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (!platform::ReloadRegistry()) state.SkipWithError("the registry file did not load");
        loadSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // The reference: the same file's bytes read as many times as it was loaded.
    double readSeconds = 0;
    for (int64_t i = 0; i < state.iterations(); ++i) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ReadBytes(path));
        readSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    platform::ClearRegistry();
    const double loads = static_cast<double>(state.iterations());
    state.SetComplexityN(state.range(0));
    state.counters["ns_per_value"] = loadSeconds * 1e9 / loads / static_cast<double>(state.range(0));
    state.counters["load_vs_read"] = loadSeconds / readSeconds;
    // For scripts/bench: one load against one read of the file's bytes.
    state.counters["measure_ns"] = loadSeconds * 1e9 / loads;
    state.counters["reference_ns"] = readSeconds * 1e9 / loads;
    state.counters["ratio"] = loadSeconds / readSeconds;
}
BENCHMARK(BM_LoadRegistryValues)
    ->Arg(10000)->Arg(20000)->Arg(40000)->Arg(100000)->Arg(200000)->Arg(400000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
