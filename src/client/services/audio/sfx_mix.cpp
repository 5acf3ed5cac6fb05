/*
 * Renders single layers of sound sample by sample and adds them into a buffer the caller owns. A
 * layer turns its times into a sample range with Start and End, then runs an oscillator or
 * filtered noise through an envelope whose clock starts at the layer's first sample. Since layers
 * sum, their order hardly matters, except for Am, which scales whatever is already there. Nothing
 * here limits the sum, so levels may pass 1 until the caller brings them down.
 */
#include "client/services/audio/sfx_mix.h"

#include <algorithm>
#include <cmath>

namespace tarvik::SfxMix {
namespace {

using SfxSynth::Ad;
using SfxSynth::Dt;
using SfxSynth::Sweep;

constexpr float Rate32 = 22050.0f;
// The envelope of a control block is taken at its middle.
constexpr float HalfBlock = 16.0f * Dt;

// Truncates a sample position toward zero, kept inside what an int and the buffer can hold.
int Truncated(float samples, int length) {
    // The negated test also catches NaN, which compares false and would otherwise reach the cast.
    if (!(samples > 0.0f)) {
        return 0;
    }
    // Compared as floats before the cast, because casting a float beyond the int range is
    // undefined.
    if (samples >= static_cast<float>(length)) {
        return length;
    }
    return static_cast<int>(samples);
}

int Length(std::span<const float> buffer) {
    return static_cast<int>(buffer.size());
}

float TimeOf(int k) {
    return static_cast<float>(k) * Dt;
}

}  // namespace

// The phase lives in osc, so a layer must keep one Osc and call this once per sample.
float Wav(SfxSynth::Osc& osc, Wave wave, float hz) {
    switch (wave) {
        case Wave::Saw:
            return osc.Saw(hz);
        case Wave::Square:
            return osc.Square(hz, 0.5f);
        case Wave::Tri:
            return osc.Tri(hz);
        case Wave::Sine:
            break;
    }
    return osc.Sine(hz);
}

// A negative start gives 0, and callers count envelope time from the returned index, so such a
// layer loses length but keeps its attack: start -0.1 with dur 0.3 covers about 0.2 s.
int Start(std::span<const float> buffer, float start) {
    return Truncated(start * Rate32, Length(buffer));
}

// Truncates the same way as Start, so a layer ending at 0.5 s stops just before sample 11025,
// where one starting at 0.5 s begins.
int End(std::span<const float> buffer, float start, float dur) {
    return Truncated((start + dur) * Rate32, Length(buffer));
}

void Tone(std::span<float> buffer, float start, float dur, float hz, Wave wave, float attack, float decay, float gain,
          float vibHz, float vibDepth) {
    int s0 = Start(buffer, start);
    int s1 = End(buffer, start, dur);
    SfxSynth::Osc vibrato;
    SfxSynth::Osc voice;
    for (int j = s0; j < s1; ++j) {
        float t = TimeOf(j - s0);
        float frequency = hz;
        if (vibHz > 0.0f) {
            frequency = hz * (1.0f + vibDepth * vibrato.Sine(vibHz));
        }
        buffer[static_cast<std::size_t>(j)] += Wav(voice, wave, frequency) * Ad(t, attack, decay) * gain;
    }
}

void SweepTone(std::span<float> buffer, float start, float dur, float f0, float f1, Wave wave, float attack,
               float decay, float gain) {
    int s0 = Start(buffer, start);
    int s1 = End(buffer, start, dur);
    SfxSynth::Osc osc;
    for (int j = s0; j < s1; ++j) {
        float t = TimeOf(j - s0);
        // The glide runs over dur, not the clipped range, so a layer cut off by the buffer stops
        // mid-glide.
        float frequency = Sweep(t, f0, f1, dur);
        buffer[static_cast<std::size_t>(j)] += Wav(osc, wave, frequency) * Ad(t, attack, decay) * gain;
    }
}

void Kick(std::span<float> buffer, float start, float f0, float f1, float sweep, float decay, float gain) {
    int s0 = Start(buffer, start);
    int s1 = End(buffer, start, 6.0f * decay);
    SfxSynth::Osc osc;
    for (int j = s0; j < s1; ++j) {
        float t = TimeOf(j - s0);
        float frequency = Sweep(t, f0, f1, sweep);
        buffer[static_cast<std::size_t>(j)] += osc.Sine(frequency) * Ad(t, 0.002f, decay) * gain;
    }
}

void Noise(std::span<float> buffer, float start, float dur, float lp0, float lp1, float attack, float decay, float gain,
           std::uint32_t seed) {
    int s0 = Start(buffer, start);
    int s1 = End(buffer, start, dur);
    SfxSynth::Rng rng(seed);
    SfxSynth::OnePole first;
    SfxSynth::OnePole second;
    float cutoff = lp0;
    float env = 0.0f;
    for (int j = s0; j < s1; ++j) {
        int k = j - s0;
        // k starts at 0, so the first pass sets cutoff and env before they are used; both are then
        // held until the next block. HalfBlock is 16 samples, the middle of a block of 32, so it
        // has to change together with ControlRate.
        if (k % SfxSynth::ControlRate == 0) {
            float t = TimeOf(k);
            cutoff = Sweep(t, lp0, lp1, dur);
            env = Ad(t + HalfBlock, attack, decay);
        }
        float noise = rng.Next();
        // Two poles in series need a filter state each.
        buffer[static_cast<std::size_t>(j)] += env * second.Lp(first.Lp(noise, cutoff), cutoff) * gain;
    }
}

void HpNoise(std::span<float> buffer, float start, float dur, float cutoff, float attack, float decay, float gain,
             std::uint32_t seed) {
    int s0 = Start(buffer, start);
    int s1 = End(buffer, start, dur);
    SfxSynth::Rng rng(seed);
    SfxSynth::OnePole filter;
    for (int j = s0; j < s1; ++j) {
        // Taken at each sample rather than per block, so even a 0.001 s attack, about 22 samples,
        // keeps its shape.
        float t = TimeOf(j - s0);
        float noise = rng.Next();
        buffer[static_cast<std::size_t>(j)] += filter.Hp(noise, cutoff) * Ad(t, attack, decay) * gain;
    }
}

void BandNoise(std::span<float> buffer, float start, float dur, float c0, float c1, float width, float attack,
               float decay, float gain, std::uint32_t seed) {
    int s0 = Start(buffer, start);
    int s1 = End(buffer, start, dur);
    SfxSynth::Rng rng(seed);
    SfxSynth::Band band;
    float centre = c0;
    float env = 0.0f;
    for (int j = s0; j < s1; ++j) {
        int k = j - s0;
        if (k % SfxSynth::ControlRate == 0) {
            float t = TimeOf(k);
            centre = Sweep(t, c0, c1, dur);
            env = Ad(t + HalfBlock, attack, decay);
        }
        float noise = rng.Next();
        buffer[static_cast<std::size_t>(j)] += env * band.Run(noise, centre, width) * gain * 2.0f;
    }
}

void Partials(std::span<float> buffer, float start, float hz, std::span<const float> ratios,
              std::span<const float> decays, float gain) {
    std::size_t count = std::min(ratios.size(), decays.size());
    for (std::size_t i = 0; i < count; ++i) {
        float decay = decays[i];
        // With gain 0.55 the first three partials get 0.55, 0.34 and 0.25.
        float partialGain = gain / (1.0f + 0.6f * static_cast<float>(i));
        Tone(buffer, start, 5.0f * decay, ratios[i] * hz, Wave::Sine, 0.001f, decay, partialGain);
    }
}

void Clicks(std::span<float> buffer, float start, float dur, float rate, float bandHz, float clickDecay, float gain,
            std::uint32_t seed) {
    int length = Length(buffer);
    int s0 = Start(buffer, start);
    int span = std::max(0, End(buffer, start, dur) - s0);
    int count = Truncated(dur * rate, 1 << 24);
    // A clickDecay of 0.003 rings for 330 samples; after five decay times the exponential is below
    // 0.01. A clickDecay of 0 gives n = 0, so the division by it below is not reached.
    int n = Truncated(clickDecay * 5.0f * Rate32, 1 << 30);
    if (count <= 0) {
        return;
    }
    SfxSynth::Rng rng(seed);
    SfxSynth::Osc osc;
    for (int c = 0; c < count; ++c) {
        float u1 = rng.Unit();
        float u2 = rng.Unit();
        float u3 = rng.Unit();
        // The clicks share this oscillator; without the reset each would start at the phase where
        // the one before stopped.
        osc.Phase = 0.0f;
        int pos = s0 + static_cast<int>(u1 * static_cast<float>(span));
        float level = (0.35f + 0.65f * u2) * gain;
        float f = (0.6f + 0.8f * u3) * bandHz;
        // Each ringing sample draws noise, so a click cut short by the buffer's end uses fewer
        // draws and alters the clicks after it. A new buffer length can therefore change more than
        // the tail.
        for (int m = 0; m < n && pos + m < length; ++m) {
            float ring = std::exp(-(static_cast<float>(m) * Dt) / clickDecay);
            float tone = 0.6f * osc.Sine(f);
            float noise = 0.4f * rng.Next();
            buffer[static_cast<std::size_t>(pos) + static_cast<std::size_t>(m)] += level * ring * (tone + noise);
        }
    }
}

void Formant(std::span<float> buffer, float start, float dur, float f0, float f1, float fa0, float fa1, float fb0,
             float fb1, float attack, float decay, float gain) {
    int s0 = Start(buffer, start);
    int s1 = End(buffer, start, dur);
    SfxSynth::Osc vibrato;
    SfxSynth::Osc saw;
    SfxSynth::Band bandA;
    SfxSynth::Band bandB;
    float pitch = f0;
    float ca = fa0;
    float cb = fb0;
    for (int j = s0; j < s1; ++j) {
        int k = j - s0;
        float t = TimeOf(k);
        if (k % SfxSynth::ControlRate == 0) {
            pitch = Sweep(t, f0, f1, dur);
            ca = Sweep(t, fa0, fa1, dur);
            cb = Sweep(t, fb0, fb1, dur);
        }
        float v = vibrato.Sine(5.5f);
        float s = saw.Saw(pitch * (1.0f + 0.02f * v));
        float y = bandA.Run(s, ca, 0.5f) + 0.6f * bandB.Run(s, cb, 0.4f);
        buffer[static_cast<std::size_t>(j)] += y * Ad(t, attack, decay) * gain * 3.0f;
    }
}

void Am(std::span<float> buffer, float hz, float depth) {
    SfxSynth::Osc osc;
    for (float& sample : buffer) {
        // At depth 0.85 the factor moves between 0.15 and 1; with a depth in 0..1 it does not
        // amplify.
        sample *= (1.0f - depth) + depth * (0.5f + 0.5f * osc.Sine(hz));
    }
}

}  // namespace tarvik::SfxMix
