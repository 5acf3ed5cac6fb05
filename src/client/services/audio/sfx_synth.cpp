/*
 * Builds and shapes sample buffers with small numeric helpers. Noise, oscillators and filters
 * produce one value per call and carry their state in the object, so each layer needs its own
 * instance, called once per sample in order. Envelopes and sweeps are plain functions of time and
 * can be evaluated at any point. Finished buffers then pass through the whole-buffer steps, which
 * clip, fade, normalize, loop or voice them.
 */
#include "client/services/audio/sfx_synth.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace tarvik::SfxSynth {
namespace {

constexpr float Rate32 = 22050.0f;
constexpr std::uint32_t ZeroSeed = 0x9E3779B9u;
constexpr float TwoToMinus23 = 1.0f / 8388608.0f;
constexpr float TwoToMinus24 = 1.0f / 16777216.0f;
constexpr float NormalizeFloor = 1e-6f;
constexpr float ShortestTime = 1e-4f;

// Seconds to samples: the single-precision product truncated toward zero, at least 0.
int SamplesOf(float seconds) {
    // The negated test also catches NaN, whose conversion to int would be undefined, as would a
    // value too large for int. The upper limit is the largest float below 2^31. For example, 0.002
    // s gives 44.1 and so 44 samples.
    float product = seconds * Rate32;
    if (!(product > 0.0f)) {
        return 0;
    }
    if (product >= 2147483520.0f) {
        return 2147483520;
    }
    return static_cast<int>(product);
}

std::uint32_t Xorshift(std::uint32_t s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

}  // namespace

// Zero must be replaced because xorshift maps 0 to 0 and would never leave it.
Rng::Rng(std::uint32_t seed) : _s(seed != 0 ? seed : ZeroSeed) {
    for (int i = 0; i < 4; ++i) {
        _s = Xorshift(_s);
    }
}

std::uint32_t Rng::Step() {
    _s = Xorshift(_s);
    return _s;
}

float Rng::Next() {
    std::uint32_t s = Step();
    // Dropping 8 bits leaves 24, which a float holds exactly. A shifted value of 8388608 gives 0,
    // and the largest, 16777215, stays just below 1.
    return static_cast<float>(s >> 8) * TwoToMinus23 - 1.0f;
}

float Rng::Unit() {
    std::uint32_t s = Step();
    return static_cast<float>(s >> 8) * TwoToMinus24;
}

int Rng::Range(int min, int maxExclusive) {
    std::uint32_t s = Step();
    // An empty or reversed range yields `min` but still uses up one step, so the later sequence
    // does not depend on the bounds. With bounds 2 and 6, state 11 gives 2 + 11 % 4 = 5.
    auto span = static_cast<std::uint32_t>(std::max(1, maxExclusive - min));
    return min + static_cast<int>(s % span);
}

void Osc::Advance(float hz) {
    Phase += hz * Dt;
    if (Phase >= 1.0f) {
        Phase -= std::trunc(Phase);
    } else if (Phase < 0.0f) {
        // Truncation goes toward zero, hence the extra 1: a phase of -1.25 becomes 0.75.
        Phase -= std::trunc(Phase) - 1.0f;
        // A phase a hair below 0 rounds up to exactly 1 when lifted.
        if (Phase >= 1.0f) {
            Phase = 0.0f;
        }
    }
}

float Osc::Sine(float hz) {
    float value = std::sin(TwoPi * Phase);
    Advance(hz);
    return value;
}

float Osc::Saw(float hz) {
    float value = 2.0f * Phase - 1.0f;
    Advance(hz);
    return value;
}

float Osc::Square(float hz, float duty) {
    float value = Phase < duty ? 1.0f : -1.0f;
    Advance(hz);
    return value;
}

float Osc::Tri(float hz) {
    // Starts at -1, crosses 0 at phase 0.25, peaks at 1 at 0.5 and falls back through 0 at 0.75.
    float value = Phase < 0.5f ? 4.0f * Phase - 1.0f : 3.0f - 4.0f * Phase;
    Advance(hz);
    return value;
}

float OnePole::Coef(float hz) {
    // A coefficient of 0 doubles as "not computed yet", so the first call always calculates it. A
    // cutoff of 0 or less gives 0, which freezes the filter state.
    if (hz == _hz && _a > 0.0f) {
        return _a;
    }
    _hz = hz;
    _a = hz <= 0.0f ? 0.0f : std::min(1.0f, 1.0f - std::exp(-TwoPi * hz * Dt));
    return _a;
}

float OnePole::Lp(float x, float cutoffHz) {
    _z += Coef(cutoffHz) * (x - _z);
    return _z;
}

float OnePole::Hp(float x, float cutoffHz) {
    _z += Coef(cutoffHz) * (x - _z);
    return x - _z;
}

// The two low-pass poles share a cutoff for a steeper upper edge. Centre 1000 with width 0.5 puts
// the edges at 750 and 1250 Hz.
float Band::Run(float x, float centerHz, float width) {
    float w = width / 2.0f;
    float h = _hp.Hp(x, centerHz * (1.0f - w));
    float l = _lp1.Lp(h, centerHz * (1.0f + w));
    return _lp2.Lp(l, centerHz * (1.0f + w));
}

std::vector<float> Buffer(float seconds) {
    return std::vector<float>(static_cast<std::size_t>(std::max(1, SamplesOf(seconds))), 0.0f);
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}

float Semitones(float n) {
    return std::pow(2.0f, n / 12.0f);
}

float SoftClip(float x) {
    return x / (std::abs(x) + 1.0f);
}

float Sweep(float t, float from, float to, float dur) {
    float u = dur > 0.0f ? Clamp01(t / dur) : 1.0f;
    // Equal times give equal ratios, as pitch needs: 800 to 200 passes 400 halfway. Both ends
    // should be positive, since `from` is a divisor and the ratio is raised to a fraction.
    return from * std::pow(to / from, u);
}

float Ad(float t, float attack, float decay) {
    if (t < 0.0f) {
        return 0.0f;
    }
    // With an attack of 0 this branch is never taken, so the division needs no guard.
    if (t < attack) {
        return t / attack;
    }
    return std::exp(-(t - attack) / std::max(ShortestTime, decay));
}

float Adsr(float t, float a, float d, float s, float r, float len) {
    if (t < 0.0f) {
        return 0.0f;
    }
    float level = 0.0f;
    if (t < a) {
        level = t / std::max(ShortestTime, a);
    } else if (t < a + d) {
        level = 1.0f - (1.0f - s) * (t - a) / std::max(ShortestTime, d);
    } else {
        level = s;
    }
    if (t <= len) {
        return level;
    }
    // The release scales the level instead of replacing it: at sustain 0.5, halfway through the
    // release, the result is 0.25.
    float release = 1.0f - (t - len) / std::max(ShortestTime, r);
    return release <= 0.0f ? 0.0f : level * release;
}

float Peak(std::span<const float> buffer) {
    float peak = 0.0f;
    for (float sample : buffer) {
        peak = std::max(peak, std::abs(sample));
    }
    return peak;
}

float Rms(std::span<const float> buffer) {
    if (buffer.empty()) {
        return 0.0f;
    }
    double sum = 0.0;
    for (float sample : buffer) {
        sum += static_cast<double>(sample) * static_cast<double>(sample);
    }
    return static_cast<float>(std::sqrt(sum / static_cast<double>(buffer.size())));
}

bool HasNaN(std::span<const float> buffer) {
    return std::any_of(buffer.begin(), buffer.end(),
                       [](float sample) { return ((std::bit_cast<std::uint32_t>(sample) >> 23) & 0xFFu) == 0xFFu; });
}

void Normalize(std::span<float> buffer, float peak) {
    float p = Peak(buffer);
    // Near-silence is left alone, which avoids dividing by zero or blowing rounding noise up to
    // full level.
    if (p < NormalizeFloor) {
        return;
    }
    float scale = peak / p;
    for (float& sample : buffer) {
        sample *= scale;
    }
}

void FadeEdges(std::span<float> buffer, float inSeconds, float outSeconds) {
    int length = static_cast<int>(buffer.size());
    int nIn = std::min(length, SamplesOf(inSeconds));
    // Each fade is limited to the buffer separately, so on short buffers they overlap and their
    // factors multiply.
    int nOut = std::min(length, SamplesOf(outSeconds));
    for (int i = 0; i < nIn; ++i) {
        buffer[static_cast<std::size_t>(i)] *= static_cast<float>(i) / static_cast<float>(nIn);
    }
    for (int i = 0; i < nOut; ++i) {
        buffer[static_cast<std::size_t>(length - 1 - i)] *= static_cast<float>(i) / static_cast<float>(nOut);
    }
}

std::vector<float> Finish(std::vector<float> buffer, float peak, float fadeOut) {
    for (float& sample : buffer) {
        sample = SoftClip(1.2f * sample);
    }
    FadeEdges(buffer, 0.002f, fadeOut);
    // Comes last because clipping and fading both change the peak; the requested level holds only
    // if it is set afterwards.
    Normalize(buffer, peak);
    return buffer;
}

std::vector<float> MakeLoop(std::span<const float> buffer, float crossSeconds) {
    int length = static_cast<int>(buffer.size());
    int n = std::min(length / 2, SamplesOf(crossSeconds));
    int kept = length - n;
    std::vector<float> loop(buffer.begin(), buffer.begin() + kept);
    for (int i = 0; i < n; ++i) {
        float w = static_cast<float>(i) / static_cast<float>(n);
        auto at = static_cast<std::size_t>(i);
        // At i = 0 the weight is 0, so the loop opens with the first dropped sample, the one that
        // followed its last kept sample. With 1000 samples and a cross-fade of 200, sample 799
        // leads into old sample 800.
        loop[at] = w * buffer[at] + (1.0f - w) * buffer[static_cast<std::size_t>(kept) + static_cast<std::size_t>(i)];
    }
    return loop;
}

std::vector<float> VoiceEffect(std::vector<float> buffer, float cutoffHz, bool loop) {
    // Measured before filtering, because the blend below lowers the peak that is restored at the
    // end.
    float p0 = Peak(buffer);
    OnePole filter;
    if (loop) {
        // Run in over the tail so the filter's state at the first sample continues from the last.
        for (float sample : buffer) {
            filter.Lp(sample, cutoffHz);
        }
    }
    for (float& sample : buffer) {
        float y = filter.Lp(sample, cutoffHz);
        sample = 0.28f * sample + 0.72f * y;
    }
    if (!loop) {
        FadeEdges(buffer, 0.001f, 0.005f);
    }
    if (p0 > 0.0f) {
        Normalize(buffer, p0);
    }
    return buffer;
}

}  // namespace tarvik::SfxSynth
