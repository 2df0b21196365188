#pragma once
// Times an operation and its reference turn about in every iteration, so that both see the same
// machine load. The benchmark's time is the operation's (register it with UseManualTime());
// counter "reference_ns" is the reference's time per iteration and "ratio" the operation's time
// as a multiple of it. scripts/bench prints these two for every benchmark that has them.

#include <benchmark/benchmark.h>

#include <chrono>

template <class Operation, class Reference>
void RunWithReference(benchmark::State& state, Operation operation, Reference reference) {
    using Clock = std::chrono::steady_clock;
    double operationNs = 0.0;
    double referenceNs = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        operation();
        const auto middle = Clock::now();
        reference();
        const auto end = Clock::now();
        benchmark::ClobberMemory();
        const double took = std::chrono::duration<double, std::nano>(middle - start).count();
        operationNs += took;
        referenceNs += std::chrono::duration<double, std::nano>(end - middle).count();
        state.SetIterationTime(took * 1e-9);
    }
    const double iterations = static_cast<double>(state.iterations());
    if (iterations > 0 && referenceNs > 0.0) {
        state.counters["reference_ns"] = referenceNs / iterations;
        state.counters["ratio"] = operationNs / referenceNs;
    }
}
