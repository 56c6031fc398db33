#include "KorrinProcessor.h"
#include "OpalinProcessor.h"
#include "ProgrammePlayer.h"

namespace
{
// Real-time factor: seconds of audio processed per second of CPU time, for one plug-in instance, on a
// steady compressing programme (Opalin at Peak Reduction 50 levels it by several dB; 0 would leave
// its detector idle; Korrin compresses it at its defaults).
template <typename Processor> void processBlock(benchmark::State& state, const char* parameterId, float plainValue)
{
    const double rate = (double)state.range(0);
    const int block = (int)state.range(1);
    qx::bench::Player<Processor> player(rate, block, parameterId, plainValue, qx::bench::Programme::steady);

    for (auto _ : state)
        state.SetIterationTime(player.playNext());

    const double frames = (double)state.iterations() * block;
    state.counters["rt_factor"] = benchmark::Counter(frames / rate, benchmark::Counter::kIsRate);
    state.counters["ns_per_frame"] =
        benchmark::Counter(frames * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void korrinProcessBlock(benchmark::State& state)
{
    processBlock<KorrinAudioProcessor>(state, nullptr, 0.0f);
}

void opalinProcessBlock(benchmark::State& state)
{
    processBlock<OpalinAudioProcessor>(state, "peakReduction", 50.0f);
}
} // namespace

// One row per product.
#define QX_PROCESS_BLOCK_BENCHMARK(function)                                                                           \
    BENCHMARK(function)                                                                                                \
        ->ArgNames({"rate", "block"})                                                                                  \
        ->ArgsProduct({{44100, 48000, 96000}, {32, 128, 512}})                                                         \
        ->UseManualTime()                                                                                              \
        ->Unit(benchmark::kMicrosecond)

QX_PROCESS_BLOCK_BENCHMARK(korrinProcessBlock);
QX_PROCESS_BLOCK_BENCHMARK(opalinProcessBlock);
