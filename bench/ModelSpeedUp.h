#pragma once
// A plug-in's processBlock with its shipped model against the same processor running the plain float
// build of the model (the C library's functions, true divisions). The two play block by block in turn
// within one benchmark, so both see the same machine load; the counters give the shipped processor's
// real-time factor, the plain one's, and the speed-up. Run on one core:
//   taskset -c N bench/<product>_speed_bench --benchmark_repetitions=5
#include "ProgrammePlayer.h"

namespace qx::bench
{
// One row: arguments rate, block and programme.
template <typename Shipped, typename Plain>
void speedUp(benchmark::State& state, const char* parameterId, float plainValue)
{
    const double rate = (double)state.range(0);
    const int block = (int)state.range(1);
    const auto programme = (Programme)state.range(2);
    Player<Shipped> shipped(rate, block, parameterId, plainValue, programme);
    Player<Plain> plain(rate, block, parameterId, plainValue, programme);

    double shippedSeconds = 0.0, plainSeconds = 0.0;
    bool shippedFirst = true;
    for (auto _ : state)
    {
        // Alternate which goes first, so neither always meets the caches the other left.
        const double a = shippedFirst ? shipped.playNext() : 0.0;
        const double b = plain.playNext();
        const double s = shippedFirst ? a : shipped.playNext();
        shippedFirst = !shippedFirst;
        shippedSeconds += s;
        plainSeconds += b;
        state.SetIterationTime(s);
    }

    const double audioSeconds = (double)state.iterations() * block / rate;
    state.counters["rt_factor"] = audioSeconds / shippedSeconds;
    state.counters["plain_rt_factor"] = audioSeconds / plainSeconds;
    state.counters["speedup"] = plainSeconds / shippedSeconds;
}
} // namespace qx::bench

// Registers a product's rows: 48 and 96 kHz, block 512, both programmes.
#define QX_SPEED_UP_BENCHMARK(function)                                                                                \
    BENCHMARK(function)                                                                                                \
        ->ArgNames({"rate", "block", "moving"})                                                                        \
        ->ArgsProduct({{48000, 96000}, {512}, {0, 1}})                                                                 \
        ->UseManualTime()                                                                                              \
        ->Unit(benchmark::kMicrosecond)
