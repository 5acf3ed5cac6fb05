#pragma once

#include <cstdint>
#include <span>

#include "client/services/audio/sfx_synth.h"

namespace tarvik {

/// Oscillator shape of the layer helpers.
enum class Wave : int { Sine = 0, Saw = 1, Square = 2, Tri = 3 };

/// Layer helpers of the synthesis kit. Each adds one synthesised layer into a buffer (`Am` scales
/// it instead) with its own fresh oscillators, filters and generator. Times are seconds from the
/// buffer's start, frequencies Hz. A layer covers the samples Start <= j < End; what lies past the
/// buffer is cut off.
namespace SfxMix {

/// One sample of a shape: Saw, Square with duty 0.5, Tri, and Sine for Sine or anything else.
float Wav(SfxSynth::Osc& osc, Wave wave, float hz);
/// First sample of a layer starting at `start`, clamped to the buffer.
[[nodiscard]] int Start(std::span<const float> buffer, float start);
/// One past the last sample of a layer, at most the buffer's length.
[[nodiscard]] int End(std::span<const float> buffer, float start, float dur);

/// A tone with an attack-decay envelope and optional sine vibrato (vibDepth is a ratio of hz).
void Tone(std::span<float> buffer, float start, float dur, float hz, Wave wave, float attack, float decay, float gain,
          float vibHz = 0.0f, float vibDepth = 0.0f);
/// A tone gliding exponentially from f0 to f1 over the layer.
void SweepTone(std::span<float> buffer, float start, float dur, float f0, float f1, Wave wave, float attack,
               float decay, float gain);
/// A sine thump gliding from f0 to f1 over `sweep` seconds, lasting 6 * decay.
void Kick(std::span<float> buffer, float start, float f0, float f1, float sweep, float decay, float gain);
/// Noise through two low-pass poles whose cutoff glides from lp0 to lp1.
void Noise(std::span<float> buffer, float start, float dur, float lp0, float lp1, float attack, float decay, float gain,
           std::uint32_t seed);
/// Noise through one high-pass pole.
void HpNoise(std::span<float> buffer, float start, float dur, float cutoff, float attack, float decay, float gain,
             std::uint32_t seed);
/// Band-passed noise whose centre glides from c0 to c1.
void BandNoise(std::span<float> buffer, float start, float dur, float c0, float c1, float width, float attack,
               float decay, float gain, std::uint32_t seed);
/// Decaying sine partials at ratios of hz, the i-th at gain / (1 + 0.6 i). `decays` has at least
/// as many entries as `ratios`.
void Partials(std::span<float> buffer, float start, float hz, std::span<const float> ratios,
              std::span<const float> decays, float gain);
/// trunc(dur * rate) short clicks at random places of the layer, each ringing for 5 * clickDecay
/// (also past the layer's end, up to the buffer's).
void Clicks(std::span<float> buffer, float start, float dur, float rate, float bandHz, float clickDecay, float gain,
            std::uint32_t seed);
/// A sawtooth voice at a pitch gliding f0 to f1 through two band-pass formants gliding fa0 to fa1
/// and fb0 to fb1.
void Formant(std::span<float> buffer, float start, float dur, float f0, float f1, float fa0, float fa1, float fb0,
             float fb1, float attack, float decay, float gain);
/// Amplitude modulation of the whole buffer: each sample times (1 - depth) + depth * (0.5 + 0.5 sin).
void Am(std::span<float> buffer, float hz, float depth);

}  // namespace SfxMix
}  // namespace tarvik
