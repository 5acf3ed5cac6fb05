#pragma once

#include <array>
#include <vector>

#include "client/services/audio/music_layer.h"

namespace tarvik {

/// One looped layer of a procedural theme, or the shop loop: 8 bars at 140 beats a minute. Its
/// notes are composed at construction (cheap, main thread) and rendered in steps into a buffer
/// of `SampleCount` samples (heavy, the music thread). Used by one thread at a time.
class MusicJob {
public:
    static constexpr int Bpm = 140;
    /// Seconds.
    static constexpr float Beat = 0.42857143f;
    static constexpr float Bar = 1.7142857f;
    static constexpr int Bars = 8;
    static constexpr float Seconds = 13.714286f;
    /// Samples of a layer at 22050 Hz.
    static constexpr int SampleCount = 302400;

    enum class Voice : int {
        Pad = 0,
        Bass = 1,
        Tick = 2,
        Kick = 3,
        Snare = 4,
        Hat = 5,
        Lead = 6,
        Tom = 7,
        Pluck = 8,
        Bell = 9
    };

    struct Note {
        Voice V = Voice::Pad;
        /// Start in seconds from the loop's beginning.
        float At = 0.0f;
        /// Nominal length in seconds; every note rings 0.12 s longer.
        float Len = 0.0f;
        /// 0 for drums.
        float Hz = 0.0f;
        float Gain = 0.0f;
    };

    /// Chords of the minor themes, semitones above the key's root, one a bar; theme t uses [t mod 3].
    static constexpr std::array<std::array<int, 4>, 3> MinorLoops{{{0, 8, 3, 10}, {0, 5, 8, 7}, {0, 10, 8, 7}}};
    /// Chords of the shop loop.
    static constexpr std::array<int, 4> MajorLoop{0, 7, 9, 5};

    /// Composes at once. theme is 0 or 1 (the shop loop takes 0).
    MusicJob(MusicLayer layer, int theme);

    [[nodiscard]] MusicLayer Layer() const { return _layer; }
    [[nodiscard]] int Theme() const { return _theme; }
    /// Renders up to count more notes; true once every note is rendered (and from then on, doing nothing).
    bool Step(int count);
    [[nodiscard]] bool Done() const { return _done; }
    /// The rendered buffer: empty before the first step and after it was taken or released.
    [[nodiscard]] const std::vector<float>& Data() const { return _data; }
    /// Hands the buffer over without copying, leaving Data empty.
    [[nodiscard]] std::vector<float> TakeData();
    void Release();
    /// The composed notes in render order; none once every note is rendered.
    [[nodiscard]] const std::vector<Note>& Notes() const { return _notes; }
    /// The key's root: 130.81 Hz for the shop loop, 98 Hz for odd themes and 110 Hz for even ones.
    [[nodiscard]] float Root() const;
    /// Whether a chord degree is minor: in a major key only 9; in a minor key 0, 5 and 7.
    [[nodiscard]] static bool IsMinorChord(int chord, bool major);

private:
    void Compose();
    void Add(Voice voice, float at, float len, float hz, float gain);
    void Chord(float at, float root, int third, float gain);
    void Drums(float at, float gain);
    void Hook(float at, float root, int third, int bar, Voice voice, float gain);
    void Render(const Note& note);

    MusicLayer _layer;
    int _theme;
    std::vector<Note> _notes;
    std::size_t _next = 0;
    std::vector<float> _data;
    bool _started = false;
    bool _done = false;
};

}  // namespace tarvik
