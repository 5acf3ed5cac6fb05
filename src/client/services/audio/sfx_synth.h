#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tarvik {

/// The synthesis kit under every sound effect and the procedural music: sample-rate conventions,
/// oscillators, envelopes, filters, the seeded noise generator and the finishing steps. Pure,
/// reentrant and bit-exact: the same arguments and seed give the same samples on any thread.
/// Buffers are mono float samples at `Rate`, nominally in -1..1.
namespace SfxSynth {

/// Samples per second.
inline constexpr int Rate = 22050;
inline constexpr float TwoPi = 6.2831855f;
/// Seconds per sample, single precision. Sample k of a layer lies at k * Dt, never at k / Rate.
inline constexpr float Dt = 1.0f / 22050.0f;
/// Samples between control updates (sweeps and envelopes) in the noise and formant layers.
inline constexpr int ControlRate = 32;

/// Seeded xorshift32 (shifts 13, 17, 5): the only random source of recipes and music.
class Rng {
public:
    /// Seed 0 counts as 0x9E3779B9; four steps are discarded.
    explicit Rng(std::uint32_t seed);
    /// Advances and returns the new state.
    std::uint32_t Step();
    /// -1 <= value < 1, from the top 24 bits of the next state.
    float Next();
    /// 0 <= value < 1, from the top 24 bits of the next state.
    float Unit();
    /// min + (state mod max(1, maxExclusive - min)), the remainder taken unsigned.
    int Range(int min, int maxExclusive);

private:
    std::uint32_t _s;
};

/// Phase accumulator. Each shape returns the value at the phase before advancing, then advances.
struct Osc {
    /// In [0, 1).
    float Phase = 0.0f;

    void Advance(float hz);
    float Sine(float hz);
    float Saw(float hz);
    /// +1 while the phase is below duty, else -1.
    float Square(float hz, float duty);
    float Tri(float hz);
};

/// One-pole low-pass whose coefficient is cached until the cutoff changes.
class OnePole {
public:
    float Coef(float hz);
    float Lp(float x, float cutoffHz);
    /// The same update as Lp; returns x minus the low-passed value.
    float Hp(float x, float cutoffHz);

private:
    float _z = 0.0f;
    float _hz = 0.0f;
    float _a = 0.0f;
};

/// One high-pass pole below the band and two low-pass poles above it. A width of 1 passes from
/// half the centre to one and a half times the centre.
class Band {
public:
    float Run(float x, float centerHz, float width);

private:
    OnePole _hp;
    OnePole _lp1;
    OnePole _lp2;
};

/// Zeroed buffer of max(1, trunc(seconds * Rate)) samples, the product taken in single precision.
[[nodiscard]] std::vector<float> Buffer(float seconds);
[[nodiscard]] float Clamp01(float v);
/// a + (b - a) * Clamp01(t).
[[nodiscard]] float Lerp(float a, float b, float t);
/// Pitch ratio of n semitones: 2^(n / 12).
[[nodiscard]] float Semitones(float n);
/// x / (|x| + 1).
[[nodiscard]] float SoftClip(float x);
/// Exponential glide from `from` to `to` over dur seconds, holding `to` after; `to` at once when dur <= 0.
[[nodiscard]] float Sweep(float t, float from, float to, float dur);
/// Linear rise over attack, then exponential decay with time constant decay (at least 1e-4 s).
[[nodiscard]] float Ad(float t, float attack, float decay);
/// Attack, decay to sustain level s, held until len, then a linear release over r.
[[nodiscard]] float Adsr(float t, float a, float d, float s, float r, float len);

/// Largest absolute sample, 0 when empty.
[[nodiscard]] float Peak(std::span<const float> buffer);
/// Root mean square, accumulated in double precision; 0 when empty.
[[nodiscard]] float Rms(std::span<const float> buffer);
/// Any sample with every exponent bit set: NaN or an infinity.
[[nodiscard]] bool HasNaN(std::span<const float> buffer);

/// Scales in place to the given peak; a buffer whose peak is below 1e-6 stays as it is.
void Normalize(std::span<float> buffer, float peak);
/// Linear fade-in over inSeconds and fade-out over outSeconds, in place; the end samples become 0.
void FadeEdges(std::span<float> buffer, float inSeconds, float outSeconds);
/// Soft clip of 1.2 times each sample, 2 ms fade-in and fadeOut seconds of fade-out, then Normalize to peak.
std::vector<float> Finish(std::vector<float> buffer, float peak, float fadeOut);
/// A new buffer, shorter by the cross-fade (at most half the input), whose dropped tail is faded
/// into its head so that it loops without a seam.
[[nodiscard]] std::vector<float> MakeLoop(std::span<const float> buffer, float crossSeconds);
/// The sound bank's voicing: a blend of the sound with a low-passed copy, short edge fades for a
/// one-shot (a loop keeps its ends and runs the filter in from its own tail), the input's peak kept.
std::vector<float> VoiceEffect(std::vector<float> buffer, float cutoffHz, bool loop);

}  // namespace SfxSynth
}  // namespace tarvik
