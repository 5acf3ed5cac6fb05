#include <cmath>
#include <cstddef>
#include <memory>
#include <numbers>
#include <vector>

#include <benchmark/benchmark.h>

#include "host/audio/audio.h"
#include "host/audio/audio_clip.h"
#include "host/audio/mixer.h"

namespace tarvik {
namespace {

constexpr int BlockFrames = 1024;

// A full mix: every voice busy, looping, positioned, resampled at its own pitch, half of them filtered.
void Mixer32Voices(benchmark::State& state) {
    Mixer mixer(Audio::OutputRate);
    std::vector<float> tone(std::size_t{22050} * 2);
    for (std::size_t i = 0; i < tone.size(); ++i) {
        tone[i] =
            0.3f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 220.0 * static_cast<double>(i) / 22050.0));
    }
    auto clip = AudioClip::Create("tone", std::move(tone), 22050);
    for (int voice = 0; voice < Mixer::VoiceCount; ++voice) {
        Mixer::VoiceSettings settings;
        settings.Loop = true;
        settings.Pitch = 0.6f + 0.05f * static_cast<float>(voice);
        settings.SpatialBlend = 0.6f;
        settings.Position = {static_cast<float>(voice) - 16.0f, 0.0f, 10.0f};
        settings.MinDistance = 6.0f;
        settings.MaxDistance = 120.0f;
        settings.Cutoff = voice % 2 == 0 ? 9000.0f : Mixer::OpenCutoff;
        mixer.Start(voice, *clip, settings, 0.0, Mixer::StartTime::Now(), 1);
    }
    std::vector<float> out(std::size_t{BlockFrames} * Mixer::Channels);
    for (auto _ : state) {
        mixer.Render(out);
        benchmark::DoNotOptimize(out.data());
    }
    // Percent of one core that real-time playback takes: render time over the block's playing time.
    state.counters["core_percent"] =
        benchmark::Counter(static_cast<double>(BlockFrames) / Audio::OutputRate / 100.0,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(Mixer32Voices)->Name("Mixer");

}  // namespace
}  // namespace tarvik
