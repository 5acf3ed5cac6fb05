/*
 * Composes a loop as a list of notes and renders them one after another into a single buffer.
 * Compose walks the bars, turns each chord degree into frequencies and lets Chord, Drums and Hook
 * append notes through Add. Step then calls Render for the next notes in that list, and
 * VoiceSample supplies each sample from oscillators and an envelope. Rendered notes add up in the
 * buffer, so it is normalized only after the last one. The data is complete once Step has returned
 * true, and should not be taken earlier.
 */
#include "client/services/audio/music_job.h"

#include <algorithm>
#include <utility>

#include "client/services/audio/sfx_synth.h"

namespace tarvik {
namespace {

using SfxSynth::Ad;
using SfxSynth::Adsr;
using SfxSynth::Semitones;

constexpr float Rate32 = 22050.0f;
// Every note rings this long past its nominal length.
constexpr float Ring = 0.12f;
// The last 3 ms of a note fade out linearly.
constexpr float FadeSamples = 66.15f;
// These four lengths are 0.32, 0.34, 0.31 and 0.36 of a beat, in seconds.
constexpr float ChordLength = 0.13714285f;
constexpr float BassLength = 0.14571428f;
constexpr float HookLength = 0.13285714f;
constexpr float HookLastLength = 0.15428573f;

// Running state of one note. Render makes a new set for each note, so no phase or filter memory
// carries over from the note before.
struct Oscillators {
    SfxSynth::Osc A;
    SfxSynth::Osc B;
    SfxSynth::Osc C;
    SfxSynth::OnePole Lp;
};

// Must be called once per sample and in order, since the state in o carries over from call to
// call. The voices shaped by Adsr use len; those shaped by Ad decay on their own times and ignore
// it.
float VoiceSample(MusicJob::Voice voice, Oscillators& o, float hz, float t, float len) {
    using Voice = MusicJob::Voice;
    switch (voice) {
        case Voice::Pad: {
            float tri = 0.55f * o.A.Tri(hz);
            float detuned = 0.3f * o.B.Sine(1.004f * hz);
            float octave = 0.15f * o.C.Sine(2.0f * hz);
            return o.Lp.Lp(tri + detuned + octave, 2300.0f) * Adsr(t, 0.008f, 0.07f, 0.45f, 0.08f, len);
        }
        case Voice::Bass: {
            float tri = 0.65f * o.A.Tri(hz);
            float sine = 0.7f * o.B.Sine(hz);
            return o.Lp.Lp(tri + sine, 950.0f) * Adsr(t, 0.008f, 0.08f, 0.45f, 0.06f, len);
        }
        case Voice::Tick:
            return o.A.Sine(hz) * Ad(t, 0.0005f, 0.006f);
        // Kick, Snare and Hat use fixed frequencies and ignore hz, so their notes can carry 0.
        case Voice::Kick: {
            float body = 0.85f * o.A.Sine(SfxSynth::Sweep(t, 145.0f, 48.0f, 0.065f));
            float knock = 0.15f * o.B.Sine(110.0f);
            return (body + knock) * Ad(t, 0.002f, 0.1f);
        }
        case Voice::Snare: {
            float low = 0.55f * o.A.Sine(190.0f);
            float mid = 0.26f * o.B.Sine(1310.0f);
            float high = 0.19f * o.C.Sine(2170.0f);
            return (low + mid + high) * Ad(t, 0.002f, 0.045f);
        }
        case Voice::Hat: {
            float low = 0.55f * o.A.Sine(5600.0f);
            float mid = 0.3f * o.B.Sine(7300.0f);
            float high = 0.15f * o.C.Sine(9100.0f);
            return (low + mid + high) * Ad(t, 0.002f, 0.012f);
        }
        case Voice::Lead: {
            float tri = 0.65f * o.A.Tri(hz);
            float sine = 0.35f * o.B.Sine(1.003f * hz);
            return o.Lp.Lp(tri + sine, 3200.0f) * Adsr(t, 0.006f, 0.05f, 0.65f, 0.06f, len);
        }
        case Voice::Tom:
            return o.A.Sine(SfxSynth::Sweep(t, hz, 0.6f * hz, 0.2f)) * Ad(t, 0.001f, 0.08f);
        case Voice::Pluck: {
            float tri = 0.75f * o.A.Tri(hz);
            float octave = 0.25f * o.B.Sine(2.0f * hz);
            return o.Lp.Lp(tri + octave, 3000.0f) * Ad(t, 0.006f, 0.12f);
        }
        case Voice::Bell: {
            float body = o.A.Sine(hz);
            float partial = 0.4f * o.B.Sine(2.01f * hz);
            return (body + partial) * Ad(t, 0.001f, 0.25f);
        }
    }
    return 0.0f;
}

// Cuts off fractions; zero, negative and NaN products give 0.
int SamplesOf(float seconds) {
    float product = seconds * Rate32;
    return product > 0.0f ? static_cast<int>(product) : 0;
}

}  // namespace

MusicJob::MusicJob(MusicLayer layer, int theme) : _layer(layer), _theme(theme) {
    Compose();
}

float MusicJob::Root() const {
    if (_layer == MusicLayer::Shop) {
        return 130.81f;
    }
    return _theme % 2 != 0 ? 98.0f : 110.0f;
}

bool MusicJob::IsMinorChord(int chord, bool major) {
    if (major) {
        return chord == 9;
    }
    return chord == 0 || chord == 5 || chord == 7;
}

void MusicJob::Compose() {
    bool shop = _layer == MusicLayer::Shop;
    // The double modulo keeps the index in 0..2 even for a negative theme: -1 gives (-1 + 3) % 3 =
    // 2.
    const std::array<int, 4>& progression =
        shop ? MajorLoop : MinorLoops[static_cast<std::size_t>(((_theme % 3) + 3) % 3)];
    float root = Root();
    for (int b = 0; b < Bars; ++b) {
        int degree = progression[static_cast<std::size_t>(b % 4)];
        // In theme 0, bar 1 has degree 8: its root lies 8 semitones above 110 Hz, and its third is
        // 4 because 8 is not a minor degree.
        float chordRoot = root * Semitones(static_cast<float>(degree));
        int third = IsMinorChord(degree, shop) ? 3 : 4;
        float at = static_cast<float>(b) * Bar;
        switch (_layer) {
            case MusicLayer::Pad:
                for (int i = 0; i < 4; ++i) {
                    // The half beat puts the chords between the kicks: in bar 0 at about 0.21,
                    // 0.64, 1.07 and 1.5 s.
                    Chord(at + (static_cast<float>(i) + 0.5f) * Beat, chordRoot, third, 0.3f);
                }
                break;
            case MusicLayer::Bass:
                for (int j = 0; j < 4; ++j) {
                    // The last note of every fourth bar leads back with a fifth.
                    float k = b % 4 == 3 && j == 3 ? Semitones(7.0f) : 1.0f;
                    Add(Voice::Bass, at + (static_cast<float>(j) + 0.5f) * Beat, BassLength, chordRoot * 0.5f * k,
                        0.65f);
                }
                break;
            case MusicLayer::Perc:
                Drums(at, 1.0f);
                break;
            case MusicLayer::Lead:
                Hook(at, chordRoot, third, b, Voice::Lead, 0.4f);
                break;
            // All parts of the shop loop share one buffer, so the balance between them is fixed by
            // the gains given here and cannot be mixed later.
            case MusicLayer::Shop:
                for (int j = 0; j < 4; ++j) {
                    float t = at + (static_cast<float>(j) + 0.5f) * Beat;
                    Chord(t, chordRoot, third, 0.12f);
                    Add(Voice::Bass, t, BassLength, chordRoot * 0.5f, 0.36f);
                }
                Hook(at, chordRoot, third, b, Voice::Pluck, 0.35f);
                Drums(at, 0.55f);
                break;
            case MusicLayer::Count:
                break;
        }
    }
}

void MusicJob::Add(Voice voice, float at, float len, float hz, float gain) {
    _notes.push_back(Note{.V = voice, .At = at, .Len = len, .Hz = hz, .Gain = gain});
}

void MusicJob::Chord(float at, float root, int third, float gain) {
    // The chord sits an octave above the root passed in; at gain 0.3 its third and fifth get 0.24
    // each.
    float r = 2.0f * root;
    Add(Voice::Pad, at, ChordLength, r, gain);
    Add(Voice::Pad, at, ChordLength, r * Semitones(static_cast<float>(third)), 0.8f * gain);
    Add(Voice::Pad, at, ChordLength, r * Semitones(7.0f), 0.8f * gain);
}

void MusicJob::Drums(float at, float gain) {
    for (int i = 0; i < 4; ++i) {
        float t = at + static_cast<float>(i) * Beat;
        Add(Voice::Kick, t, 0.26f, 0.0f, gain);
        if (i == 1 || i == 3) {
            Add(Voice::Snare, t, 0.12f, 0.0f, 0.42f * gain);
        }
        Add(Voice::Hat, at + (static_cast<float>(i) + 0.5f) * Beat, 0.025f, 0.0f, 0.12f * gain);
    }
}

void MusicJob::Hook(float at, float root, int third, int bar, Voice voice, float gain) {
    const std::array<int, 8> turn{12, 7, third, 7, 12, 14, 12, 7};
    const std::array<int, 8> rise{0, 7, 12, 7, third, 7, 12, 14};
    // Bars 3 and 7 take the turn. The steps are semitones above a root raised two octaves, and
    // third makes both figures follow the chord.
    const std::array<int, 8>& steps = bar % 4 == 3 ? turn : rise;
    for (int i = 0; i < 8; ++i) {
        float start = at + static_cast<float>(i) * Beat / 2.0f;
        float len = i == 7 ? HookLastLength : HookLength;
        float hz = root * 4.0f * Semitones(static_cast<float>(steps[static_cast<std::size_t>(i)]));
        Add(voice, start, len, hz, i % 2 == 0 ? gain : 0.78f * gain);
    }
}

bool MusicJob::Step(int count) {
    if (_done) {
        return true;
    }
    if (!_started) {
        // Allocated on the first step, so a job still waiting its turn holds no sample buffer.
        _data.assign(SampleCount, 0.0f);
        _started = true;
    }
    for (int rendered = 0; rendered < count && _next < _notes.size(); ++rendered) {
        Render(_notes[_next]);
        ++_next;
    }
    if (_next < _notes.size()) {
        return false;
    }
    if (!_notes.empty()) {
        SfxSynth::Normalize(_data, _layer == MusicLayer::Perc ? 0.8f : 0.7f);
    }
    _notes.clear();
    _notes.shrink_to_fit();
    _done = true;
    return true;
}

std::vector<float> MusicJob::TakeData() {
    return std::exchange(_data, {});
}

void MusicJob::Release() {
    // Swapping with a temporary gives the memory back, which clear alone would not do.
    std::vector<float>().swap(_data);
}

void MusicJob::Render(const Note& note) {
    int n = SamplesOf(note.Len + Ring);
    if (n <= 0) {
        return;
    }
    Oscillators oscillators;
    int s0 = SamplesOf(note.At);
    for (int m = 0; m < n; ++m) {
        float t = static_cast<float>(m) * SfxSynth::Dt;
        float v = VoiceSample(note.V, oscillators, note.Hz, t, note.Len);
        // m ends at n - 1, so the last sample is scaled by 1 / 66.15, about 0.015.
        float fade = std::min(1.0f, static_cast<float>(n - m) / FadeSamples);
        // Notes overlap, so samples are added. The modulo carries a tail past the end over to the
        // loop's start, so the seam does not cut it: the last hook note starts at 13.5 s and lasts
        // about 0.274 s, so roughly 0.06 s of it sounds at the beginning.
        _data[static_cast<std::size_t>((s0 + m) % SampleCount)] += fade * v * note.Gain;
    }
}

}  // namespace tarvik
