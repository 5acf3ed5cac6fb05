// Everything the game synthesises at start-up, on one core: every take of every sound effect and the
// nine music layers (both themes and the shop loop). Budget: 2 s in all.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "client/services/audio/music_job.h"
#include "client/services/audio/sfx_bank.h"
#include "client/services/audio/sfx_catalog.h"

namespace tarvik {
namespace {

void RenderEffects(std::size_t& samples) {
    for (const SfxEntry& entry : SfxCatalog::All()) {
        for (int variant = 0; variant < entry.Variants; ++variant) {
            std::vector<float> take = SfxBank::Render(static_cast<int>(entry.Id), variant);
            samples += take.size();
            benchmark::DoNotOptimize(take.data());
        }
    }
}

void RenderMusic(std::size_t& samples) {
    for (int theme = 0; theme < 2; ++theme) {
        for (int layer = 0; layer < 4; ++layer) {
            MusicJob job(static_cast<MusicLayer>(layer), theme);
            while (!job.Step(64)) {
            }
            samples += job.Data().size();
            benchmark::DoNotOptimize(job.Data().data());
        }
    }
    MusicJob shop(MusicLayer::Shop, 0);
    while (!shop.Step(64)) {
    }
    samples += shop.Data().size();
    benchmark::DoNotOptimize(shop.Data().data());
}

void SoundBank(benchmark::State& state) {
    std::size_t samples = 0;
    for (auto _ : state) {
        RenderEffects(samples);
        RenderMusic(samples);
    }
    state.counters["samples"] = benchmark::Counter(static_cast<double>(samples), benchmark::Counter::kAvgIterations);
}
BENCHMARK(SoundBank)->Unit(benchmark::kMillisecond)->Iterations(3);

void SoundBankEffects(benchmark::State& state) {
    std::size_t samples = 0;
    for (auto _ : state) {
        RenderEffects(samples);
    }
}
BENCHMARK(SoundBankEffects)->Unit(benchmark::kMillisecond)->Iterations(3);

void SoundBankMusic(benchmark::State& state) {
    std::size_t samples = 0;
    for (auto _ : state) {
        RenderMusic(samples);
    }
}
BENCHMARK(SoundBankMusic)->Unit(benchmark::kMillisecond)->Iterations(3);

// Where there are no threads the bank renders one take a step, in a slice of each frame: the longest take is the
// longest step, by which a frame can overrun its slice. Each take is timed at its fastest of the iterations; the
// slowest of those, in milliseconds, and which take it is.
void SoundBankLongestTake(benchmark::State& state) {
    std::vector<double> fastest;
    std::vector<std::string> names;
    for (auto _ : state) {
        std::size_t at = 0;
        for (const SfxEntry& entry : SfxCatalog::All()) {
            for (int variant = 0; variant < std::max(1, entry.Variants); ++variant, ++at) {
                const auto start = std::chrono::steady_clock::now();
                std::vector<float> take = SfxBank::Render(static_cast<int>(entry.Id), variant);
                benchmark::DoNotOptimize(take.data());
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                if (at == fastest.size()) {
                    fastest.push_back(ms);
                    names.push_back(std::string(entry.Key) + " take " + std::to_string(variant));
                }
                fastest[at] = std::min(fastest[at], ms);
            }
        }
    }
    const auto longest = std::max_element(fastest.begin(), fastest.end());
    if (longest != fastest.end()) {
        state.counters["longest_take_ms"] = benchmark::Counter(*longest);
        state.SetLabel(names[static_cast<std::size_t>(longest - fastest.begin())]);
    }
}
BENCHMARK(SoundBankLongestTake)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace tarvik
