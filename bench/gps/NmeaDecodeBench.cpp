// Decoding a recorded one-hour drive from memory through the receiver's sentence assembly and
// the decoder, against a plain scan of the same bytes.

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

#include "gps/GpsReceiver.h"

namespace {

const std::string& Drive() {
    static const std::string bytes = [] {
        std::ifstream in(std::string(TARVOMA_SHARED_DATA) + "/tracks/sbn-v13.derived.nmea", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

void CountSentence(const char*, DWORD, void* user) {
    ++*static_cast<long*>(user);
}

// The reference: one pass over every byte that the compiler cannot drop.
unsigned ScanBytes(const std::string& bytes) {
    unsigned lines = 0;
    for (char c : bytes) lines += c == '\n';
    return lines;
}

void BM_DecodeDrive(benchmark::State& state) {
    const std::string& bytes = Drive();
    if (bytes.empty()) {
        state.SkipWithError("no recorded drive in the shared data");
        return;
    }
    long sentences = 0;
    double decodeSeconds = 0;
    for (auto _ : state) {
        GpsReceiver receiver;
        receiver.SetDecodeGsvGga(true);
        receiver.m_sentenceCallback = CountSentence;
        receiver.m_sentenceUser = &sentences;
        auto start = std::chrono::steady_clock::now();
        for (char c : bytes) receiver.FeedByte(static_cast<BYTE>(c));
        decodeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(receiver.Published());
    }
    // The scan, timed over as many passes as the decode ran.
    double scanSeconds = 0;
    for (int64_t i = 0; i < state.iterations(); ++i) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ScanBytes(bytes));
        scanSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes.size()) * state.iterations());
    state.counters["sentences"] = static_cast<double>(sentences) / static_cast<double>(state.iterations());
    state.counters["sentences_per_s"] = benchmark::Counter(static_cast<double>(sentences) / decodeSeconds);
    state.counters["decode_vs_scan"] = decodeSeconds / scanSeconds;
    // For scripts/bench: one pass of the decode against one of the scan.
    const double passes = static_cast<double>(state.iterations());
    state.counters["measure_ns"] = 1e9 * decodeSeconds / passes;
    state.counters["reference_ns"] = 1e9 * scanSeconds / passes;
    state.counters["ratio"] = decodeSeconds / scanSeconds;
}
BENCHMARK(BM_DecodeDrive)->Unit(benchmark::kMillisecond);

void BM_ScanDrive(benchmark::State& state) {
    const std::string& bytes = Drive();
    for (auto _ : state) benchmark::DoNotOptimize(ScanBytes(bytes));
    state.SetBytesProcessed(static_cast<int64_t>(bytes.size()) * state.iterations());
}
BENCHMARK(BM_ScanDrive)->Unit(benchmark::kMicrosecond);

}  // namespace
