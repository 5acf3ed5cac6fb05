/*
 * Builds the game's sounds in code, from launches, impacts and debris to interface sounds, music
 * stings and ambience loops. A recipe makes a buffer, lets the SfxMix helpers add layers into it
 * and ends with a levelling step: Finish for one-shots, NoiseLoop or Normalize for loops. Random
 * layers within a recipe take different offsets of the seed, because equal seeds would give them
 * the same noise. No state outlives a call, so a sound depends on its arguments alone. LaunchBase
 * and Impact are shared bodies that other recipes extend.
 */
#include "client/services/audio/sfx_recipes.h"

#include <array>
#include <cmath>

namespace tarvik::SfxRecipes {
namespace {

using SfxMix::BandNoise;
using SfxMix::Clicks;
using SfxMix::HpNoise;
using SfxMix::Kick;
using SfxMix::Noise;
using SfxMix::Partials;
using SfxMix::SweepTone;
using SfxMix::Tone;
using SfxSynth::Ad;
using SfxSynth::Buffer;
using SfxSynth::Finish;
using Floats = std::vector<float>;

constexpr Wave Sine = Wave::Sine;
constexpr Wave Tri = Wave::Tri;

float TimeOf(std::size_t k) {
    return static_cast<float>(k) * SfxSynth::Dt;
}

}  // namespace

// Common body of most launches: a falling thump, a short click and a noise burst. It returns the
// raw sum without Finish, so the caller's layers are balanced against these gains and the caller
// must finish the buffer. Seeds s and s + 1 are used here; callers start at s + 2 or later. The
// thump lasts 6 * 0.085 = 0.51 s, so a len of 0.5 cuts its last 0.01 s.
Floats LaunchBase(std::uint32_t s, float p, float len) {
    Floats b = Buffer(len);
    Kick(b, 0.0f, 115.0f * p, 46.0f * p, 0.09f, 0.085f, 0.85f);
    HpNoise(b, 0.0f, 0.035f, 2200.0f * p, 0.001f, 0.007f, 0.45f, s);
    Noise(b, 0.0f, 0.22f, 3200.0f * p, 550.0f, 0.002f, 0.055f, 0.8f, s + 1);
    return b;
}

// Explosion body that grows with the radius: radius 1 gives d = 0.6 and a 1 s buffer, radius 3
// gives d = 1.1 and 1.5 s, with longer decays and a stronger thump. It uses the seeds s to s + 3,
// which recipes adding layers must avoid. The result is already finished, so those recipes mix
// against a levelled sound and call Finish once more.
Floats Impact(std::uint32_t s, float p, int radius) {
    auto r = static_cast<float>(radius);
    float d = 0.25f * r + 0.35f;
    Floats b = Buffer(d + 0.4f);
    Noise(b, 0.0f, d + 0.3f, 5500.0f * p, 300.0f * p, 0.002f, 0.055f * r + 0.09f, 0.85f, s);
    Noise(b, 0.01f, d, 1800.0f * p, 220.0f * p, 0.004f, 0.025f * r + 0.08f, 0.75f, s + 3);
    HpNoise(b, 0.0f, 0.04f, 2300.0f, 0.001f, 0.008f, 0.35f, s + 1);
    // The thump is longer than the buffer and gets cut: at radius 1 it would last 6 * 0.216 = 1.3
    // s in a buffer of 1 s.
    Kick(b, 0.0f, 115.0f * p, 42.0f * p, 0.18f, 0.36f * d, 0.1f * r + 0.8f);
    // Falling debris for big blasts. At radius 3 the rate is 36 per second over 1.1 s, which makes
    // 39 clicks.
    if (radius > 2) {
        Clicks(b, 0.08f, d, 12.0f * r, 700.0f, 0.008f, 0.16f, s + 2);
    }
    return Finish(std::move(b), 0.95f, 0.08f);
}

// Last step of the noise loops. The loop is made first; clipping and levelling then treat its
// samples alike, so they do not disturb how its ends meet. Normalize has to follow the clipping,
// which changes the peak.
Floats NoiseLoop(Floats b, float peak) {
    Floats loop = SfxSynth::MakeLoop(b, 0.5f);
    for (float& sample : loop) {
        sample = SfxSynth::SoftClip(1.2f * sample);
    }
    SfxSynth::Normalize(loop, peak);
    return loop;
}

// Plays the steps, in semitones above root, one after another. A note rings for 5 * decay, usually
// far longer than stepSec, so the notes overlap into a chord: with decay 0.12 and stepSec 0.075 a
// note lasts 0.6 s while the next ones enter. The buffer needs room for the last note, or its end
// is cut off.
void Arp(std::span<float> b, float start, float root, std::span<const float> steps, float stepSec, float decay,
         float gain, Wave wave) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        float at = start + static_cast<float>(i) * stepSec;
        Tone(b, at, 5.0f * decay, root * SfxSynth::Semitones(steps[i]), wave, 0.003f, decay, gain);
    }
}

// Launches and warnings.

Floats LaunchBlast(std::uint32_t s, float p) {
    // The added low noise runs to 0.51 s, well past the base's own burst of 0.22 s, and gives the
    // shot its tail.
    Floats b = LaunchBase(s, p, 0.6f);
    Noise(b, 0.01f, 0.5f, 900.0f * p, 120.0f, 0.01f, 0.15f, 0.4f, s + 2);
    return Finish(std::move(b), 0.9f, 0.01f);
}

Floats LaunchTerrain(std::uint32_t s, float p) {
    Floats b = LaunchBase(s, p, 0.55f);
    // Makes 0.35 * 60 = 21 clicks between 0.03 and 0.38 s, spread from 840 to 1960 Hz at pitch 1.
    Clicks(b, 0.03f, 0.35f, 60.0f, 1400.0f * p, 0.004f, 0.25f, s + 3);
    return Finish(std::move(b), 0.9f, 0.01f);
}

Floats LaunchEnergy(std::uint32_t s, float p) {
    Floats b = LaunchBase(s, p, 0.5f);
    // The two rising tones are slightly detuned: 7 Hz apart at the start and 40 Hz at the end, so
    // their beating speeds up as they climb.
    SweepTone(b, 0.0f, 0.35f, 260.0f * p, 1200.0f * p, Tri, 0.005f, 0.12f, 0.25f);
    SweepTone(b, 0.0f, 0.35f, 267.0f * p, 1240.0f * p, Sine, 0.005f, 0.1f, 0.12f);
    BandNoise(b, 0.02f, 0.3f, 700.0f, 1400.0f, 0.8f, 0.01f, 0.1f, 0.25f, s + 4);
    return Finish(std::move(b), 0.9f, 0.01f);
}

Floats LaunchGuided(std::uint32_t s, float p) {
    Floats b = LaunchBase(s, p, 0.5f);
    // Noise and tone both enter at 0.03 s, when the base's click is nearly over, and rise
    // together.
    BandNoise(b, 0.03f, 0.4f, 800.0f * p, 1500.0f * p, 0.8f, 0.02f, 0.12f, 0.5f, s + 3);
    SweepTone(b, 0.03f, 0.3f, 450.0f * p, 900.0f * p, Tri, 0.01f, 0.1f, 0.12f);
    return Finish(std::move(b), 0.9f, 0.01f);
}

Floats LaunchFire(std::uint32_t s, float p) {
    Floats b = LaunchBase(s, p, 0.7f);
    // The 0.05 s attack lets the flame noise swell up behind the thump instead of covering it.
    BandNoise(b, 0.0f, 0.6f, 500.0f * p, 2600.0f * p, 0.8f, 0.05f, 0.2f, 0.6f, s + 4);
    Clicks(b, 0.05f, 0.5f, 40.0f, 2200.0f, 0.003f, 0.2f, s + 5);
    return Finish(std::move(b), 0.9f, 0.01f);
}

Floats LaunchWind(std::uint32_t s, float p) {
    // Does without LaunchBase and its click, so the slow 0.12 s attack of the rising noise is not
    // masked. With no base seeds in use, the noise can take s itself.
    Floats b = Buffer(0.7f);
    Kick(b, 0.0f, 70.0f * p, 40.0f * p, 0.1f, 0.08f, 0.6f);
    BandNoise(b, 0.0f, 0.65f, 300.0f * p, 3000.0f * p, 1.0f, 0.12f, 0.2f, 0.9f, s);
    return Finish(std::move(b), 0.9f, 0.01f);
}

Floats LaunchWater(std::uint32_t s, float p) {
    Floats b = LaunchBase(s, p, 0.6f);
    SfxSynth::Rng rng(s + 6);
    for (int i = 0; i < 6; ++i) {
        // The draws stand in statements of their own because C++ does not fix the order in which
        // call arguments are evaluated; inside the call, the same seed could give different sounds
        // on different compilers. The same holds for the other drawing loops here.
        float u1 = rng.Unit();
        float u2 = rng.Unit();
        float f = (500.0f + 700.0f * u2) * p;
        // Short rising blips as bubbles: u2 = 0.5 gives a glide from 850 to 1530 Hz at pitch 1.
        SweepTone(b, 0.05f + 0.35f * u1, 0.06f, f, 1.8f * f, Sine, 0.003f, 0.02f, 0.2f);
    }
    return Finish(std::move(b), 0.9f, 0.01f);
}

// Nothing here is random, so the seed is unnamed and different seeds give the same samples.
Floats HeavyWarn(std::uint32_t, float p) {
    Floats b = Buffer(1.05f);
    Tone(b, 0.0f, 1.05f, 40.0f * p, Sine, 0.05f, 2.0f, 1.0f);
    Tone(b, 0.0f, 1.05f, 80.5f * p, Tri, 0.05f, 2.0f, 0.25f);
    // Four pulses a second, dipping to 0.15 of the level. It has to follow both tones, since Am
    // scales only what the buffer already holds, and the fade then shapes the pulsed result.
    SfxMix::Am(b, 4.0f, 0.85f);
    SfxSynth::FadeEdges(b, 0.01f, 0.15f);
    return Finish(std::move(b), 0.85f, 0.1f);
}

// Impacts and shells.

Floats ImpactEnergy(std::uint32_t s, float p) {
    // Radius 1 brings a 1 s buffer that is already finished, so the gains below are relative to a
    // levelled impact. The seed s + 9 stays clear of those used by Impact.
    Floats b = Impact(s, p, 1);
    SweepTone(b, 0.0f, 0.4f, 1400.0f * p, 200.0f * p, Tri, 0.002f, 0.12f, 0.3f);
    Clicks(b, 0.0f, 0.4f, 80.0f, 3000.0f, 0.002f, 0.3f, s + 9);
    return Finish(std::move(b), 0.9f, 0.01f);
}

Floats ImpactFire(std::uint32_t s, float p) {
    Floats b = Impact(s, p, 1);
    // Burns on behind the blast until 0.92 s, just inside the 1 s buffer that Impact makes for
    // radius 1.
    BandNoise(b, 0.02f, 0.9f, 1800.0f * p, 500.0f * p, 1.0f, 0.03f, 0.35f, 0.7f, s + 7);
    Clicks(b, 0.05f, 0.8f, 50.0f, 2500.0f, 0.003f, 0.3f, s + 8);
    return Finish(std::move(b), 0.9f, 0.01f);
}

Floats ImpactSplash(std::uint32_t s, float p) {
    Floats b = Buffer(0.9f);
    Noise(b, 0.0f, 0.8f, 5000.0f * p, 700.0f * p, 0.005f, 0.18f, 0.9f, s);
    SfxSynth::Rng rng(s + 3);
    for (int i = 0; i < 10; ++i) {
        float u1 = rng.Unit();
        float u2 = rng.Unit();
        float f = (400.0f + 900.0f * u1) * p;
        // Ten droplets, each rising by an octave. The latest starts at 0.65 s and ends at 0.7 s,
        // inside the buffer.
        SweepTone(b, 0.05f + 0.6f * u2, 0.05f, f, 2.0f * f, Sine, 0.003f, 0.015f, 0.25f);
    }
    Kick(b, 0.0f, 70.0f * p, 40.0f * p, 0.2f, 0.12f, 0.6f);
    return Finish(std::move(b), 0.9f, 0.01f);
}

Floats ImpactShock(std::uint32_t s, float p) {
    Floats b = Buffer(0.9f);
    // The thump would last 6 * 0.2 = 1.2 s; the buffer cuts it at 0.9 s.
    Kick(b, 0.0f, 90.0f * p, 30.0f * p, 0.4f, 0.2f, 1.0f);
    BandNoise(b, 0.0f, 0.8f, 2500.0f * p, 200.0f * p, 1.0f, 0.01f, 0.25f, 0.8f, s);
    return Finish(std::move(b), 0.9f, 0.01f);
}

// Ignores the pitch factor, as the other loops here do. An attack of 0 and a decay of 100 s keep
// the noise almost level over the 1.5 s, so the loop has no audible fade in or out.
Floats WhistleLoop(std::uint32_t s, float) {
    Floats b = Buffer(1.5f);
    BandNoise(b, 0.0f, 1.5f, 650.0f, 950.0f, 1.0f, 0.0f, 100.0f, 0.9f, s);
    Noise(b, 0.0f, 1.5f, 1700.0f, 1000.0f, 0.0f, 100.0f, 0.45f, s + 1);
    SfxSynth::Osc wobble;
    SfxSynth::Osc voice;
    for (float& sample : b) {
        // The wobble moves the whistle by 0.8 percent, between about 893 and 907 Hz, four times a
        // second. Both oscillators live outside the loop to keep their phase from sample to
        // sample.
        float hz = 900.0f * (1.0f + 0.008f * wobble.Sine(4.0f));
        sample += 0.025f * voice.Sine(hz);
    }
    return NoiseLoop(std::move(b), 0.55f);
}

// A dry knock: the longest layer is the thump with 6 * 0.025 = 0.15 s, so the 0.2 s buffer holds
// it whole.
Floats Tok(std::uint32_t s, float p) {
    Floats b = Buffer(0.2f);
    Noise(b, 0.0f, 0.12f, 3400.0f * p, 700.0f * p, 0.001f, 0.018f, 0.8f, s);
    Kick(b, 0.0f, 240.0f * p, 110.0f * p, 0.025f, 0.025f, 0.55f);
    Tone(b, 0.0f, 0.13f, 690.0f * p, Sine, 0.001f, 0.018f, 0.18f);
    return Finish(std::move(b), 0.7f, 0.01f);
}

Floats Zap(std::uint32_t s, float p) {
    Floats b = Buffer(0.4f);
    // Tone and noise fall together, the reverse of the rising launch sounds.
    SweepTone(b, 0.0f, 0.35f, 750.0f * p, 260.0f * p, Tri, 0.004f, 0.09f, 0.45f);
    BandNoise(b, 0.0f, 0.32f, 1400.0f * p, 500.0f * p, 0.8f, 0.003f, 0.09f, 0.55f, s);
    Clicks(b, 0.0f, 0.25f, 45.0f, 2400.0f, 0.002f, 0.22f, s + 1);
    return Finish(std::move(b), 0.8f, 0.01f);
}

Floats LockBeep(std::uint32_t, float p) {
    Floats b = Buffer(0.3f);
    Tone(b, 0.0f, 0.06f, 880.0f * p, Sine, 0.003f, 0.035f, 0.4f);
    // A higher second beep after a gap of 0.04 s; ChargeBeep repeats one pitch instead, which
    // keeps the two apart by ear.
    Tone(b, 0.1f, 0.08f, 1175.0f * p, Tri, 0.003f, 0.045f, 0.35f);
    return Finish(std::move(b), 0.6f, 0.01f);
}

Floats Arc(std::uint32_t s, float p) {
    Floats b = Buffer(0.45f);
    SfxSynth::Rng rng(s);
    SfxSynth::OnePole filter;
    SfxSynth::Osc gate;
    for (std::size_t k = 0; k < b.size(); ++k) {
        float noise = filter.Hp(rng.Next(), 1000.0f);
        // Chops the noise 37 times a second at pitch 1: about 13.5 ms at full level, then as long
        // at a fifth of it.
        float open = gate.Square(37.0f * p, 0.5f) > 0.0f ? 1.0f : 0.2f;
        // Assigns instead of adding, so this loop must run before any layer is mixed into the
        // buffer, such as the tone below.
        b[k] = noise * open * Ad(TimeOf(k), 0.002f, 0.12f);
    }
    Tone(b, 0.0f, 0.4f, 120.0f * p, Tri, 0.002f, 0.12f, 0.25f);
    return Finish(std::move(b), 0.8f, 0.01f);
}

Floats Pop(std::uint32_t s, float p) {
    Floats b = Buffer(0.16f);
    // The quick drop from 500 to 200 Hz within 0.08 s makes the pop; the noise only sharpens its
    // start.
    SweepTone(b, 0.0f, 0.08f, 500.0f * p, 200.0f * p, Sine, 0.001f, 0.025f, 0.7f);
    Noise(b, 0.0f, 0.06f, 2500.0f, 700.0f, 0.001f, 0.012f, 0.5f, s);
    return Finish(std::move(b), 0.7f, 0.01f);
}

Floats Fizz(std::uint32_t s, float p) {
    Floats b = Buffer(0.45f);
    // The low-pass closes from 6000 to 900 Hz while the high-passed layer keeps some hiss on top.
    Noise(b, 0.0f, 0.45f, 6000.0f * p, 900.0f * p, 0.01f, 0.12f, 0.8f, s);
    HpNoise(b, 0.0f, 0.4f, 3500.0f, 0.01f, 0.1f, 0.4f, s + 1);
    return Finish(std::move(b), 0.55f, 0.01f);
}

Floats Drill(std::uint32_t s, float p) {
    Floats b = Buffer(0.55f);
    // Vibrato as fast as 23 Hz is heard as a rattle rather than as wavering; it swings the 92 Hz
    // tone by about 5.5 Hz either way.
    Tone(b, 0.0f, 0.55f, 92.0f * p, Tri, 0.02f, 0.3f, 0.5f, 23.0f, 0.06f);
    Clicks(b, 0.0f, 0.5f, 80.0f, 1000.0f, 0.004f, 0.3f, s);
    Noise(b, 0.0f, 0.5f, 1600.0f, 500.0f, 0.02f, 0.2f, 0.55f, s + 1);
    return Finish(std::move(b), 0.75f, 0.01f);
}

Floats Thwump(std::uint32_t s, float p) {
    Floats b = Buffer(0.35f);
    // Carried by the low falling tone; the noise at half its gain only roughens the first moment.
    SweepTone(b, 0.0f, 0.3f, 120.0f * p, 70.0f * p, Sine, 0.004f, 0.08f, 1.0f);
    Noise(b, 0.0f, 0.2f, 1200.0f, 300.0f, 0.002f, 0.04f, 0.5f, s);
    return Finish(std::move(b), 0.7f, 0.01f);
}

// Debris landing on a material.

Floats MatRock(std::uint32_t s, float p) {
    Floats b = Buffer(0.45f);
    // Eight clicks, trunc(0.18 * 45), crowded into the start so that they sound like stones
    // hitting at once.
    Clicks(b, 0.0f, 0.18f, 45.0f, 1300.0f * p, 0.004f, 0.6f, s);
    Noise(b, 0.0f, 0.35f, 2400.0f * p, 250.0f, 0.002f, 0.07f, 0.8f, s + 1);
    Kick(b, 0.0f, 135.0f * p, 60.0f * p, 0.05f, 0.05f, 0.5f);
    return Finish(std::move(b), 0.8f, 0.01f);
}

Floats MatEarth(std::uint32_t s, float p) {
    Floats b = Buffer(0.45f);
    // Darker than MatRock: the noise starts at 900 Hz instead of 2400, and the clicks are fewer
    // and softer.
    Noise(b, 0.0f, 0.4f, 900.0f * p, 150.0f, 0.004f, 0.09f, 1.0f, s);
    Kick(b, 0.0f, 90.0f * p, 50.0f * p, 0.08f, 0.07f, 0.5f);
    Clicks(b, 0.02f, 0.25f, 25.0f, 900.0f, 0.005f, 0.25f, s + 1);
    return Finish(std::move(b), 0.8f, 0.01f);
}

Floats MatSand(std::uint32_t s, float p) {
    Floats b = Buffer(0.6f);
    // The 0.03 s attack and the missing Kick make sand land without a thump.
    BandNoise(b, 0.0f, 0.55f, 3200.0f * p, 1500.0f * p, 1.2f, 0.03f, 0.2f, 0.8f, s);
    Clicks(b, 0.0f, 0.4f, 90.0f, 2600.0f, 0.002f, 0.25f, s + 1);
    return Finish(std::move(b), 0.65f, 0.01f);
}

Floats MatWood(std::uint32_t s, float p) {
    Floats b = Buffer(0.5f);
    HpNoise(b, 0.0f, 0.05f, 1200.0f, 0.001f, 0.012f, 0.9f, s);
    // The two tones stand in no simple ratio (523 / 310 is about 1.69), which sounds like a struck
    // block rather than a note.
    Tone(b, 0.0f, 0.4f, 310.0f * p, Tri, 0.002f, 0.07f, 0.5f);
    Tone(b, 0.0f, 0.3f, 523.0f * p, Sine, 0.002f, 0.05f, 0.35f);
    Clicks(b, 0.02f, 0.2f, 40.0f, 1100.0f, 0.004f, 0.3f, s + 1);
    return Finish(std::move(b), 0.8f, 0.01f);
}

Floats MatIce(std::uint32_t s, float p) {
    Floats b = Buffer(0.7f);
    HpNoise(b, 0.0f, 0.08f, 2500.0f, 0.001f, 0.015f, 0.6f, s);
    SfxSynth::Rng rng(s + 1);
    for (int i = 0; i < 7; ++i) {
        float u1 = rng.Unit();
        float u2 = rng.Unit();
        float u3 = rng.Unit();
        // Seven splinters at 1400 to 3200 Hz within the first 0.25 s; the last one ends by 0.55 s,
        // inside the buffer.
        Tone(b, 0.25f * u1, 0.3f, (1400.0f + 1800.0f * u2) * p, Sine, 0.002f, 0.04f + 0.05f * u3, 0.2f);
    }
    return Finish(std::move(b), 0.75f, 0.01f);
}

Floats MatMetal(std::uint32_t s, float p) {
    Floats b = Buffer(1.3f);
    SfxSynth::Rng rng(s);
    float u = rng.Unit();
    constexpr std::array<float, 5> Decays{0.28f, 0.18f, 0.12f, 0.08f, 0.05f};
    // The draw puts the ring between 230 and 270 Hz, so takes with different seeds differ in
    // pitch. The first partial would last 5 * 0.28 = 1.4 s and is cut at the buffer's 1.3 s.
    Partials(b, 0.0f, (230.0f + 40.0f * u) * p, MetalRatios, Decays, 0.55f);
    Noise(b, 0.0f, 0.1f, 4000.0f, 800.0f, 0.001f, 0.02f, 0.6f, s + 1);
    return Finish(std::move(b), 0.8f, 0.1f);
}

Floats MatCrystal(std::uint32_t s, float p) {
    Floats b = Buffer(1.1f);
    SfxSynth::Rng rng(s);
    float u = rng.Unit();
    float h = (900.0f + 160.0f * u) * p;
    constexpr std::array<float, 4> Low{0.22f, 0.15f, 0.09f, 0.06f};
    constexpr std::array<float, 4> High{0.16f, 0.11f, 0.07f, 0.04f};
    Partials(b, 0.0f, h, GlassRatios, Low, 0.5f);
    // A second, softer ring a fifth higher and 0.07 s later. It reuses h, so both keep their
    // interval whatever was drawn.
    Partials(b, 0.07f, 1.5f * h, GlassRatios, High, 0.3f);
    HpNoise(b, 0.0f, 0.04f, 3000.0f, 0.001f, 0.01f, 0.35f, s + 1);
    return Finish(std::move(b), 0.75f, 0.1f);
}

Floats MatCloud(std::uint32_t s, float p) {
    Floats b = Buffer(0.7f);
    // The slow 0.08 s attack leaves no hard start, and there is no click or thump beside it.
    Noise(b, 0.0f, 0.7f, 1800.0f * p, 500.0f * p, 0.08f, 0.18f, 0.9f, s);
    return Finish(std::move(b), 0.5f, 0.1f);
}

// Tanks and items.

Floats Clank(std::uint32_t s, float p) {
    Floats b = Buffer(0.6f);
    SfxSynth::Rng rng(s);
    float u = rng.Unit();
    // The same pitch range as MatMetal, but the first partial lasts 0.4 s instead of 1.4 s, so the
    // metal sounds choked.
    constexpr std::array<float, 5> Decays{0.08f, 0.06f, 0.035f, 0.025f, 0.02f};
    Partials(b, 0.0f, (230.0f + 40.0f * u) * p, MetalRatios, Decays, 0.35f);
    Noise(b, 0.0f, 0.16f, 3600.0f, 550.0f, 0.001f, 0.035f, 0.8f, s + 1);
    Kick(b, 0.0f, 150.0f * p, 62.0f * p, 0.05f, 0.06f, 0.7f);
    return Finish(std::move(b), 0.85f, 0.01f);
}

Floats TankExplode(std::uint32_t s, float p) {
    // Radius 3 gives the 1.5 s buffer and switches on the debris clicks of Impact; the factor 0.9
    // deepens the blast. The clicks added below use s + 11 to avoid its seeds.
    Floats b = Impact(s, 0.9f * p, 3);
    constexpr std::array<float, 5> Decays{0.2f, 0.15f, 0.1f, 0.08f, 0.05f};
    Partials(b, 0.03f, 300.0f * p, MetalRatios, Decays, 0.35f);
    Clicks(b, 0.1f, 0.8f, 30.0f, 2000.0f, 0.01f, 0.3f, s + 11);
    return Finish(std::move(b), 0.95f, 0.1f);
}

Floats FallScream(std::uint32_t s, float p) {
    Floats b = Buffer(0.9f);
    // The centre falls from 1200 to 400 Hz over nearly the whole sound, which gives the sense of
    // dropping away.
    BandNoise(b, 0.0f, 0.85f, 1200.0f * p, 400.0f * p, 1.0f, 0.06f, 0.28f, 0.8f, s);
    Noise(b, 0.0f, 0.7f, 800.0f, 220.0f, 0.025f, 0.2f, 0.4f, s + 1);
    Clicks(b, 0.02f, 0.35f, 18.0f, 600.0f, 0.008f, 0.15f, s + 2);
    return Finish(std::move(b), 0.65f, 0.15f);
}

Floats VoidRecede(std::uint32_t s, float p) {
    Floats b = Buffer(1.5f);
    // Both layers lose their highs while they fade, so the sound seems to move off and not merely
    // to get quieter.
    BandNoise(b, 0.0f, 1.4f, 800.0f * p, 180.0f * p, 1.0f, 0.04f, 0.35f, 0.65f, s);
    Noise(b, 0.0f, 1.4f, 1000.0f, 100.0f, 0.04f, 0.35f, 0.55f, s + 1);
    return Finish(std::move(b), 0.6f, 0.3f);
}

Floats ChutePop(std::uint32_t s, float p) {
    Floats b = Buffer(0.5f);
    BandNoise(b, 0.0f, 0.1f, 1200.0f * p, 900.0f * p, 0.8f, 0.002f, 0.03f, 1.0f, s);
    BandNoise(b, 0.05f, 0.4f, 600.0f, 500.0f, 1.0f, 0.01f, 0.1f, 0.4f, s + 1);
    // Flutter of the cloth, 18 times a second between 0.6 and 1. It scales the whole buffer, the
    // opening snap included.
    SfxMix::Am(b, 18.0f, 0.4f);
    return Finish(std::move(b), 0.7f, 0.01f);
}

Floats LandThud(std::uint32_t s, float p) {
    Floats b = Buffer(0.4f);
    // The falling tone leads at full gain; noise and clicks add the ground contact at its start.
    SweepTone(b, 0.0f, 0.35f, 95.0f * p, 48.0f * p, Sine, 0.002f, 0.09f, 1.0f);
    Noise(b, 0.0f, 0.3f, 1500.0f, 200.0f, 0.002f, 0.05f, 0.6f, s);
    Clicks(b, 0.0f, 0.15f, 40.0f, 700.0f, 0.004f, 0.25f, s + 1);
    return Finish(std::move(b), 0.85f, 0.01f);
}

Floats Push(std::uint32_t s, float p) {
    Floats b = Buffer(0.5f);
    // Rising noise with a slow attack, so it reads as a shove of air rather than a hit.
    BandNoise(b, 0.0f, 0.45f, 400.0f * p, 1800.0f * p, 1.0f, 0.08f, 0.12f, 0.8f, s);
    return Finish(std::move(b), 0.6f, 0.01f);
}

Floats ItemUse(std::uint32_t s, float p) {
    Floats b = Buffer(0.35f);
    HpNoise(b, 0.0f, 0.02f, 2500.0f, 0.001f, 0.005f, 0.6f, s);
    // Starts at 0.03 s, after the 0.02 s click has ended, so click and rising tone are heard one
    // after the other.
    SweepTone(b, 0.03f, 0.25f, 500.0f * p, 1100.0f * p, Tri, 0.01f, 0.08f, 0.5f);
    return Finish(std::move(b), 0.6f, 0.01f);
}

Floats ShieldUp(std::uint32_t, float p) {
    Floats b = Buffer(0.8f);
    // The pair drifts from 3 to 12 Hz apart as it rises, which adds a shimmer that quickens; Am
    // then lays an 11 Hz tremolo over both.
    SweepTone(b, 0.0f, 0.7f, 300.0f * p, 900.0f * p, Sine, 0.05f, 0.3f, 0.6f);
    SweepTone(b, 0.0f, 0.7f, 303.0f * p, 912.0f * p, Tri, 0.05f, 0.3f, 0.3f);
    SfxMix::Am(b, 11.0f, 0.3f);
    return Finish(std::move(b), 0.65f, 0.1f);
}

Floats ShieldHit(std::uint32_t, float p) {
    Floats b = Buffer(0.5f);
    constexpr std::array<float, 4> Decays{0.12f, 0.08f, 0.06f, 0.04f};
    // Stops at the shorter of the two lists, so a ratio without a decay here would stay silent.
    Partials(b, 0.0f, 620.0f * p, GlassRatios, Decays, 0.5f);
    Tone(b, 0.0f, 0.45f, 150.0f * p, Tri, 0.003f, 0.12f, 0.2f);
    return Finish(std::move(b), 0.7f, 0.01f);
}

Floats Heal(std::uint32_t, float p) {
    Floats b = Buffer(0.8f);
    // A major chord built up note by note, 0.09 s apart. The first notes ring for 0.5 s and so
    // still sound when the last enters; that one ends at 0.78 s, just inside the buffer.
    Tone(b, 0.0f, 0.5f, 523.0f * p, Sine, 0.005f, 0.15f, 0.5f);
    Tone(b, 0.09f, 0.5f, 659.0f * p, Sine, 0.005f, 0.15f, 0.5f);
    Tone(b, 0.18f, 0.6f, 784.0f * p, Sine, 0.005f, 0.2f, 0.5f);
    return Finish(std::move(b), 0.6f, 0.1f);
}

Floats Teleport(std::uint32_t s, float p) {
    Floats b = Buffer(0.7f);
    SweepTone(b, 0.0f, 0.3f, 950.0f * p, 200.0f * p, Tri, 0.01f, 0.12f, 0.3f);
    // Starts where and when the falling tone ends, at 200 Hz and 0.3 s; shifting one of the two
    // means shifting the other.
    SweepTone(b, 0.3f, 0.35f, 200.0f * p, 1100.0f * p, Tri, 0.01f, 0.12f, 0.3f);
    BandNoise(b, 0.28f, 0.35f, 600.0f, 1500.0f, 0.8f, 0.01f, 0.1f, 0.25f, s);
    return Finish(std::move(b), 0.6f, 0.01f);
}

Floats Glide(std::uint32_t s, float p) {
    Floats b = Buffer(0.9f);
    // The 0.2 s attack fades the air noise in, so there is no audible start.
    BandNoise(b, 0.0f, 0.85f, 700.0f * p, 1200.0f * p, 0.7f, 0.2f, 0.3f, 0.7f, s);
    return Finish(std::move(b), 0.5f, 0.15f);
}

Floats ChargeBeep(std::uint32_t, float p) {
    Floats b = Buffer(0.32f);
    Tone(b, 0.0f, 0.07f, 1050.0f * p, Sine, 0.003f, 0.04f, 0.4f);
    // The same pitch as the first beep but in a triangle shape, after a pause of 0.07 s.
    Tone(b, 0.14f, 0.07f, 1050.0f * p, Tri, 0.003f, 0.04f, 0.35f);
    return Finish(std::move(b), 0.5f, 0.01f);
}

Floats FireIgnite(std::uint32_t s, float p) {
    Floats b = Buffer(0.7f);
    BandNoise(b, 0.0f, 0.65f, 400.0f * p, 1600.0f * p, 1.1f, 0.06f, 0.2f, 0.9f, s);
    // Thirty crackles from 0.05 s on, while the noise is still swelling.
    Clicks(b, 0.05f, 0.5f, 60.0f, 2600.0f, 0.003f, 0.35f, s + 1);
    return Finish(std::move(b), 0.65f, 0.01f);
}

// Interface and turns.

Floats UiClick(std::uint32_t s, float p) {
    Floats b = Buffer(0.06f);
    Noise(b, 0.0f, 0.045f, 2000.0f * p, 600.0f * p, 0.001f, 0.008f, 0.65f, s);
    Tone(b, 0.0f, 0.05f, 720.0f * p, Sine, 0.001f, 0.012f, 0.25f);
    return Finish(std::move(b), 0.4f, 0.005f);
}

Floats UiConfirm(std::uint32_t s, float p) {
    Floats b = Buffer(0.22f);
    Tone(b, 0.0f, 0.1f, 660.0f * p, Sine, 0.003f, 0.035f, 0.5f);
    // A fifth up from 660 to 990 Hz. UiBack steps a fifth down with the same timing, so the two
    // form a pair; keep them in step when changing one.
    Tone(b, 0.07f, 0.14f, 990.0f * p, Tri, 0.003f, 0.045f, 0.4f);
    Noise(b, 0.0f, 0.04f, 1700.0f, 500.0f, 0.001f, 0.008f, 0.2f, s);
    return Finish(std::move(b), 0.45f, 0.01f);
}

Floats UiBack(std::uint32_t, float p) {
    Floats b = Buffer(0.22f);
    Tone(b, 0.0f, 0.1f, 780.0f * p, Sine, 0.003f, 0.035f, 0.45f);
    Tone(b, 0.07f, 0.14f, 520.0f * p, Tri, 0.003f, 0.045f, 0.35f);
    return Finish(std::move(b), 0.4f, 0.01f);
}

Floats ShopCoins(std::uint32_t s, float p) {
    Floats b = Buffer(0.8f);
    Noise(b, 0.0f, 0.05f, 2200.0f, 700.0f, 0.001f, 0.012f, 0.8f, s);
    // The two coin rings start 0.07 s apart at unrelated pitches, so they are heard as separate
    // coins.
    constexpr std::array<float, 4> First{0.1f, 0.07f, 0.04f, 0.025f};
    constexpr std::array<float, 4> Second{0.1f, 0.06f, 0.035f, 0.02f};
    Partials(b, 0.05f, 1300.0f * p, BellRatios, First, 0.4f);
    Partials(b, 0.12f, 1750.0f * p, BellRatios, Second, 0.3f);
    SfxSynth::Rng rng(s + 1);
    for (int i = 0; i < 3; ++i) {
        float u1 = rng.Unit();
        float u2 = rng.Unit();
        // Three late tinkles, placed between 0.15 and 0.4 s and between 1600 and 2500 Hz at pitch
        // 1.
        Tone(b, 0.15f + 0.25f * u1, 0.1f, (1600.0f + 900.0f * u2) * p, Sine, 0.002f, 0.018f, 0.12f);
    }
    return Finish(std::move(b), 0.6f, 0.1f);
}

Floats ShopDenied(std::uint32_t, float p) {
    Floats b = Buffer(0.38f);
    Tone(b, 0.0f, 0.16f, 370.0f * p, Tri, 0.004f, 0.07f, 0.45f);
    // Enters before the first tone ends and lies lower, so the pair sinks.
    Tone(b, 0.12f, 0.2f, 294.0f * p, Sine, 0.004f, 0.08f, 0.4f);
    SfxSynth::FadeEdges(b, 0.005f, 0.04f);
    return Finish(std::move(b), 0.5f, 0.01f);
}

Floats Chime(std::uint32_t, float p) {
    Floats b = Buffer(1.0f);
    constexpr std::array<float, 4> Decays{0.22f, 0.12f, 0.07f, 0.045f};
    // One bell note; YourTurn starts on the same pitch and adds a second one above it.
    Partials(b, 0.0f, 660.0f * p, BellRatios, Decays, 0.5f);
    return Finish(std::move(b), 0.55f, 0.15f);
}

Floats YourTurn(std::uint32_t, float p) {
    Floats b = Buffer(1.2f);
    constexpr std::array<float, 4> First{0.25f, 0.15f, 0.08f, 0.05f};
    constexpr std::array<float, 4> Second{0.3f, 0.18f, 0.09f, 0.05f};
    Partials(b, 0.0f, 660.0f * p, BellRatios, First, 0.45f);
    // A fifth above the first bell. It would ring until 0.1 + 5 * 0.3 = 1.6 s, and the buffer cuts
    // it at 1.2 s.
    Partials(b, 0.1f, 990.0f * p, BellRatios, Second, 0.4f);
    return Finish(std::move(b), 0.7f, 0.2f);
}

Floats Tick(std::uint32_t s, float p) {
    Floats b = Buffer(0.08f);
    Tone(b, 0.0f, 0.07f, 780.0f * p, Sine, 0.001f, 0.014f, 0.7f);
    Noise(b, 0.0f, 0.018f, 1500.0f, 600.0f, 0.001f, 0.004f, 0.3f, s);
    return Finish(std::move(b), 0.55f, 0.01f);
}

Floats TickFinal(std::uint32_t, float p) {
    Floats b = Buffer(0.3f);
    // An octave above the stronger 520 Hz tone, and four times as long as the tone of Tick, which
    // makes the last tick stand out.
    Tone(b, 0.0f, 0.28f, 1040.0f * p, Tri, 0.002f, 0.055f, 0.35f);
    Tone(b, 0.0f, 0.28f, 520.0f * p, Sine, 0.002f, 0.08f, 0.6f);
    return Finish(std::move(b), 0.65f, 0.01f);
}

// Music stings.

Floats StingKill(std::uint32_t s, float p) {
    Floats b = Buffer(1.0f);
    // A minor chord up to the octave: 440, 523, 659 and 880 Hz at pitch 1. The last note starts at
    // 0.225 s and ends at 0.825 s, inside the buffer.
    constexpr std::array<float, 4> Steps{0.0f, 3.0f, 7.0f, 12.0f};
    Arp(b, 0.0f, 440.0f * p, Steps, 0.075f, 0.12f, 0.35f, Tri);
    Noise(b, 0.0f, 0.25f, 6000.0f, 800.0f, 0.001f, 0.05f, 0.4f, s);
    Kick(b, 0.0f, 100.0f, 45.0f, 0.1f, 0.1f, 0.6f);
    return Finish(std::move(b), 0.7f, 0.1f);
}

Floats StingMulti(std::uint32_t, float p) {
    Floats b = Buffer(1.2f);
    Tone(b, 0.0f, 1.0f, 440.0f * p, Tri, 0.004f, 0.25f, 0.3f);
    Tone(b, 0.0f, 1.0f, 554.0f * p, Tri, 0.004f, 0.25f, 0.25f);
    Tone(b, 0.0f, 1.0f, 659.0f * p, Tri, 0.004f, 0.25f, 0.25f);
    constexpr std::array<float, 5> Steps{0.0f, 4.0f, 7.0f, 12.0f, 16.0f};
    // Runs up over the held major chord, starting an octave above its root; the last note begins
    // at 0.39 s.
    Arp(b, 0.15f, 660.0f * p, Steps, 0.06f, 0.1f, 0.2f, Tri);
    Kick(b, 0.0f, 110.0f, 45.0f, 0.1f, 0.12f, 0.7f);
    return Finish(std::move(b), 0.75f, 0.15f);
}

Floats StingRoundWon(std::uint32_t, float p) {
    Floats b = Buffer(1.9f);
    constexpr std::array<float, 4> Steps{0.0f, 4.0f, 7.0f, 12.0f};
    Arp(b, 0.0f, 392.0f * p, Steps, 0.12f, 0.15f, 0.35f, Tri);
    // Holds the note the run ended on, 784 Hz, with a light vibrato of about 8 Hz either way. The
    // chord starts at 0.5 s, while that last note still rings, so no gap opens.
    Tone(b, 0.5f, 1.3f, 784.0f * p, Tri, 0.01f, 0.4f, 0.3f, 6.0f, 0.01f);
    Tone(b, 0.5f, 1.3f, 392.0f * p, Sine, 0.01f, 0.4f, 0.2f);
    return Finish(std::move(b), 0.75f, 0.3f);
}

Floats StingSetWon(std::uint32_t s, float p) {
    Floats b = Buffer(2.6f);
    constexpr std::array<float, 6> Steps{0.0f, 4.0f, 7.0f, 12.0f, 16.0f, 19.0f};
    Arp(b, 0.0f, 330.0f * p, Steps, 0.11f, 0.14f, 0.32f, Tri);
    // The run's sixth note begins at 0.55 s, so the held chord follows it closely. It lasts until
    // 2.5 s, which the 2.6 s buffer just holds; a longer run needs a later chord and a longer
    // buffer.
    Tone(b, 0.7f, 1.8f, 660.0f * p, Tri, 0.01f, 0.6f, 0.3f, 6.0f, 0.012f);
    Tone(b, 0.7f, 1.8f, 830.6f * p, Tri, 0.01f, 0.6f, 0.2f, 6.0f, 0.012f);
    Tone(b, 0.7f, 1.8f, 330.0f * p, Sine, 0.01f, 0.6f, 0.25f);
    Noise(b, 0.7f, 1.2f, 7000.0f, 2000.0f, 0.01f, 0.3f, 0.2f, s);
    return Finish(std::move(b), 0.8f, 0.4f);
}

Floats StingSelfKill(std::uint32_t, float p) {
    Floats b = Buffer(1.5f);
    Tone(b, 0.0f, 0.3f, 311.0f * p, Tri, 0.01f, 0.12f, 0.3f, 5.0f, 0.02f);
    Tone(b, 0.3f, 0.3f, 293.0f * p, Tri, 0.01f, 0.12f, 0.3f, 5.0f, 0.02f);
    // The third note continues the downward steps of 311 and 293 Hz and then slides from 277 to
    // 200 Hz.
    SweepTone(b, 0.6f, 0.85f, 277.0f * p, 200.0f * p, Tri, 0.01f, 0.35f, 0.3f);
    // Muffled and wavering, for a loss of one's own making.
    SfxSynth::OnePole filter;
    SfxSynth::Osc tremolo;
    for (float& sample : b) {
        // Works on the finished mix, so it must come after the three notes; a layer added later
        // would stay bright and steady.
        float muffled = filter.Lp(sample, 2000.0f);
        // The tremolo moves the level between 0.6 and 1.
        sample = muffled * (0.8f + 0.2f * tremolo.Sine(6.0f));
    }
    return Finish(std::move(b), 0.6f, 0.2f);
}

Floats StingCallout(std::uint32_t s, float p) {
    Floats b = Buffer(0.6f);
    // Two notes a fifth apart, struck together and not in turn, for a short neutral accent.
    Tone(b, 0.0f, 0.5f, 523.0f * p, Tri, 0.003f, 0.1f, 0.25f);
    Tone(b, 0.0f, 0.5f, 784.0f * p, Sine, 0.003f, 0.1f, 0.2f);
    Noise(b, 0.0f, 0.15f, 3000.0f, 700.0f, 0.002f, 0.035f, 0.2f, s);
    return Finish(std::move(b), 0.6f, 0.01f);
}

Floats StingAward(std::uint32_t, float p) {
    Floats b = Buffer(1.0f);
    constexpr std::array<float, 4> Decays{0.3f, 0.2f, 0.1f, 0.06f};
    // Only the last bell gets the longer first decay. The bells climb a major chord 0.08 s apart,
    // and the end of the buffer cuts their longest partials.
    constexpr std::array<float, 4> Last{0.35f, 0.2f, 0.1f, 0.06f};
    Partials(b, 0.0f, 1046.0f * p, BellRatios, Decays, 0.4f);
    Partials(b, 0.08f, 1318.0f * p, BellRatios, Decays, 0.35f);
    Partials(b, 0.16f, 1568.0f * p, BellRatios, Last, 0.35f);
    return Finish(std::move(b), 0.6f, 0.2f);
}

Floats StingShop(std::uint32_t, float p) {
    Floats b = Buffer(0.9f);
    constexpr std::array<float, 5> Steps{0.0f, 4.0f, 7.0f, 9.0f, 12.0f};
    Arp(b, 0.0f, 523.0f * p, Steps, 0.07f, 0.1f, 0.3f, Tri);
    constexpr std::array<float, 4> Decays{0.15f, 0.1f, 0.05f, 0.03f};
    // The closing bell lies two octaves above the root of the run and enters at 0.35 s, just after
    // the last note has started at 0.28 s.
    Partials(b, 0.35f, 2093.0f * p, BellRatios, Decays, 0.3f);
    return Finish(std::move(b), 0.6f, 0.15f);
}

// Impact-grade layers and weather.

Floats SubG3(std::uint32_t, float p) {
    Floats b = Buffer(0.65f);
    Tone(b, 0.0f, 0.65f, 45.0f * p, Sine, 0.01f, 0.25f, 1.0f);
    // The octave decays in about half the time, so it marks the start and leaves the 45 Hz tone
    // alone afterwards.
    Tone(b, 0.0f, 0.65f, 90.0f * p, Sine, 0.01f, 0.12f, 0.25f);
    return Finish(std::move(b), 0.85f, 0.08f);
}

Floats DroneG4(std::uint32_t s, float p) {
    Floats b = Buffer(1.05f);
    Tone(b, 0.0f, 1.05f, 40.0f * p, Sine, 0.02f, 0.5f, 1.0f);
    // Beats against the 40 Hz tone three times a second, which makes the drone throb.
    Tone(b, 0.0f, 1.05f, 43.0f * p, Sine, 0.02f, 0.5f, 0.7f);
    Tone(b, 0.0f, 1.05f, 80.0f * p, Tri, 0.02f, 0.35f, 0.25f);
    Noise(b, 0.0f, 0.8f, 300.0f, 60.0f, 0.01f, 0.3f, 0.3f, s);
    return Finish(std::move(b), 0.9f, 0.15f);
}

Floats LightningCrack(std::uint32_t s, float p) {
    Floats b = Buffer(0.5f);
    HpNoise(b, 0.0f, 0.45f, 1500.0f * p, 0.001f, 0.06f, 1.0f, s);
    // Puts 45 clicks of about 10 ms each into the first 0.3 s, dense enough to run into one
    // tearing crack.
    Clicks(b, 0.0f, 0.3f, 150.0f, 3500.0f, 0.002f, 0.5f, s + 1);
    return Finish(std::move(b), 0.9f, 0.01f);
}

Floats Thunder(std::uint32_t s, float p) {
    Floats b = Buffer(2.6f);
    Noise(b, 0.0f, 2.5f, 700.0f * p, 60.0f, 0.05f, 0.7f, 1.0f, s);
    SfxSynth::Rng rng(s + 1);
    for (std::uint32_t i = 0; i < 4; ++i) {
        float u = rng.Unit();
        // Each roll gets a seed of its own, s + 2 to s + 5; with one seed the four would repeat
        // the same noise. The latest starts at 1.6 s and ends at 2.2 s, inside the buffer.
        Noise(b, 0.2f + 1.4f * u, 0.6f, 400.0f, 80.0f, 0.02f, 0.15f, 0.6f, s + 2 + i);
    }
    return Finish(std::move(b), 0.9f, 0.4f);
}

Floats IceCrackle(std::uint32_t s, float p) {
    Floats b = Buffer(0.9f);
    Clicks(b, 0.0f, 0.85f, 45.0f, 3000.0f * p, 0.003f, 0.6f, s);
    SfxSynth::Rng rng(s + 1);
    for (int i = 0; i < 4; ++i) {
        float u1 = rng.Unit();
        float u2 = rng.Unit();
        // A ping that starts after 0.6 s is cut by the end of the buffer at 0.9 s.
        Tone(b, 0.7f * u1, 0.3f, (2500.0f + 2500.0f * u2) * p, Sine, 0.001f, 0.05f, 0.2f);
    }
    return Finish(std::move(b), 0.6f, 0.01f);
}

Floats FloodGurgle(std::uint32_t s, float p) {
    Floats b = Buffer(1.3f);
    Noise(b, 0.0f, 1.2f, 900.0f, 300.0f, 0.1f, 0.5f, 0.6f, s);
    SfxSynth::Rng rng(s + 1);
    for (int i = 0; i < 18; ++i) {
        float u1 = rng.Unit();
        float u2 = rng.Unit();
        float f = (200.0f + 500.0f * u1) * p;
        // Eighteen rising bubbles, lower than those of LaunchWater. The latest ends at 1.17 s,
        // inside the buffer.
        SweepTone(b, 1.1f * u2, 0.07f, f, 1.7f * f, Sine, 0.004f, 0.025f, 0.35f);
    }
    return Finish(std::move(b), 0.65f, 0.2f);
}

Floats QuakeRumble(std::uint32_t s, float p) {
    Floats b = Buffer(2.6f);
    Noise(b, 0.0f, 2.5f, 160.0f * p, 60.0f, 0.4f, 0.9f, 1.0f, s);
    // The 3 Hz vibrato sways the tone by about 3 Hz either way. It shares attack and decay with
    // the noise, so both swell as one.
    Tone(b, 0.0f, 2.5f, 31.0f * p, Sine, 0.4f, 0.9f, 0.6f, 3.0f, 0.1f);
    Clicks(b, 0.2f, 2.0f, 20.0f, 500.0f, 0.01f, 0.3f, s + 1);
    return Finish(std::move(b), 0.9f, 0.4f);
}

// Ambience loops.

Floats WindLoop(std::uint32_t s, float) {
    Floats b = Buffer(4.5f);
    // The centre glides across the whole buffer, so its two ends differ until NoiseLoop has joined
    // them.
    BandNoise(b, 0.0f, 4.5f, 380.0f, 650.0f, 1.1f, 0.0f, 100.0f, 0.8f, s);
    Noise(b, 0.0f, 4.5f, 450.0f, 300.0f, 0.0f, 100.0f, 0.7f, s + 1);
    return NoiseLoop(std::move(b), 0.6f);
}

Floats HowlLoop(std::uint32_t s, float) {
    Floats b = Buffer(4.5f);
    BandNoise(b, 0.0f, 4.5f, 300.0f, 700.0f, 0.5f, 0.0f, 100.0f, 1.0f, s);
    // Falls while the other band rises, and the two cross about three quarters of the way through.
    // The narrow width of 0.5 makes them whistle where WindLoop only rushes.
    BandNoise(b, 0.0f, 4.5f, 900.0f, 500.0f, 0.5f, 0.0f, 100.0f, 0.45f, s + 1);
    // One slow swell in two seconds, between 0.55 and 1 of the level.
    SfxMix::Am(b, 0.5f, 0.45f);
    return NoiseLoop(std::move(b), 0.6f);
}

Floats RainLightLoop(std::uint32_t s, float) {
    Floats b = Buffer(4.5f);
    BandNoise(b, 0.0f, 4.5f, 1900.0f, 1600.0f, 1.2f, 0.0f, 100.0f, 0.4f, s);
    // About 117 drops in 4.5 s; RainHeavyLoop uses 450 and a fuller noise bed.
    Clicks(b, 0.0f, 4.5f, 26.0f, 2200.0f, 0.003f, 0.35f, s + 1);
    return NoiseLoop(std::move(b), 0.45f);
}

Floats RainHeavyLoop(std::uint32_t s, float) {
    Floats b = Buffer(4.5f);
    Noise(b, 0.0f, 4.5f, 3800.0f, 3600.0f, 0.0f, 100.0f, 0.8f, s);
    BandNoise(b, 0.0f, 4.5f, 2000.0f, 1800.0f, 1.2f, 0.0f, 100.0f, 0.35f, s + 1);
    // The drops are as loud as in the light rain but nearly four times as dense, over two noise
    // layers instead of one.
    Clicks(b, 0.0f, 4.5f, 100.0f, 2300.0f, 0.003f, 0.35f, s + 2);
    return NoiseLoop(std::move(b), 0.6f);
}

Floats FireLoop(std::uint32_t s, float) {
    Floats b = Buffer(4.5f);
    Noise(b, 0.0f, 4.5f, 600.0f, 600.0f, 0.0f, 100.0f, 0.5f, s);
    Clicks(b, 0.0f, 4.5f, 32.0f, 1800.0f, 0.004f, 0.6f, s + 1);
    // Slower, deeper pops among the crackle: 36 of them, ringing for 0.075 s against 0.02 s.
    Clicks(b, 0.0f, 4.5f, 8.0f, 700.0f, 0.015f, 0.45f, s + 2);
    return NoiseLoop(std::move(b), 0.55f);
}

Floats GrainLoop(std::uint32_t s, float) {
    Floats b = Buffer(2.5f);
    // With 375 grains of 15 ms in 2.5 s, several overlap at a time and merge into a steady
    // trickle.
    Clicks(b, 0.0f, 2.5f, 150.0f, 1100.0f, 0.003f, 0.5f, s);
    Noise(b, 0.0f, 2.5f, 1300.0f, 1000.0f, 0.0f, 100.0f, 0.4f, s + 1);
    return NoiseLoop(std::move(b), 0.5f);
}

// Needs no MakeLoop: in 4 s the tones run through 220, 222 and 330 whole cycles, so the end meets
// the start. Whoever changes the length or a frequency must keep the cycles whole, or the loop
// will click. The first two tones beat once in two seconds, which fits the length as well.
Floats VoidLoop(std::uint32_t, float) {
    Floats b = Buffer(4.0f);
    Tone(b, 0.0f, 4.0f, 55.0f, Sine, 0.0f, 1000.0f, 0.6f);
    Tone(b, 0.0f, 4.0f, 55.5f, Sine, 0.0f, 1000.0f, 0.4f);
    Tone(b, 0.0f, 4.0f, 82.5f, Sine, 0.0f, 1000.0f, 0.12f);
    SfxSynth::Normalize(b, 0.6f);
    return b;
}

}  // namespace tarvik::SfxRecipes
