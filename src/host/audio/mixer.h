#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include <glm/vec3.hpp>

#include "host/audio/command_ring.h"

namespace tarvik {

class AudioClip;

/// The sample engine: 32 voices of mono clips, resampled, filtered, placed and summed into
/// interleaved stereo float.
///
/// Two sides, each on one thread at a time. The control side (the main thread) posts commands and
/// reads what the mixer published; the render side (the device's audio thread, or the main thread
/// when there is no device or the mix is pulled) calls `Render`. Commands travel through a lock-free
/// queue and take effect at the start of the next `Render`, in the order posted. Rendering never
/// allocates, locks or frees; clips must outlive the voice that plays them, which the caller ensures
/// by holding a clip until `AppliedSerial` has passed the command that let go of it.
class Mixer {
public:
    static constexpr int VoiceCount = 32;
    static constexpr int Channels = 2;
    static constexpr float MinPitch = 0.1f;
    static constexpr float MaxPitch = 3.2f;
    /// A low-pass at or above this cutoff (Hz) is switched off, so it is exactly transparent.
    static constexpr float OpenCutoff = 22000.0f;
    static constexpr float MinCutoff = 10.0f;

    /// How one voice sounds. Sent whole whenever a value changes.
    struct VoiceSettings {
        float Volume = 1.0f;         // 0..1
        float Pitch = 1.0f;          // playback speed; MinPitch..MaxPitch
        float Pan = 0.0f;            // -1 left .. 1 right, on the flat part of the sound
        float SpatialBlend = 0.0f;   // 0 flat (no position) .. 1 fully positioned; the two mix linearly
        float MinDistance = 1.0f;    // full gain up to here; beyond, gain = MinDistance / distance
        float MaxDistance = 500.0f;  // the gain stops falling here
        float Cutoff = OpenCutoff;   // low-pass cutoff in Hz, at the output rate
        glm::vec3 Position{0.0f};    // world position, for the positioned part
        bool Loop = false;
        bool IgnorePause = false;  // keeps playing while the listener is paused
    };

    /// The one listener: where it is, which way its right ear points, its volume and pause.
    struct ListenerSettings {
        glm::vec3 Position{0.0f};
        glm::vec3 Right{1.0f, 0.0f, 0.0f};  // unit length
        float Volume = 1.0f;                // multiplies the whole mix, 0..1
        bool Paused = false;                // freezes the clock and every voice that does not ignore it
    };

    /// When a started voice begins to sound.
    struct StartTime {
        enum class Kind : std::uint8_t { Now, AfterDelay, AtClock };
        Kind When = Kind::Now;
        double Seconds = 0.0;

        [[nodiscard]] static StartTime Now() { return {}; }
        /// Seconds of clock time after the command takes effect.
        [[nodiscard]] static StartTime After(double seconds) { return {Kind::AfterDelay, seconds}; }
        /// On the audio clock (see `Clock`), exact to the sample; a time already past starts at once.
        [[nodiscard]] static StartTime At(double clockSeconds) { return {Kind::AtClock, clockSeconds}; }
    };

    /// `outputRate` in Hz, 8000..192000 (std::invalid_argument otherwise).
    explicit Mixer(int outputRate);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;
    ~Mixer();

    [[nodiscard]] int OutputRate() const { return _outputRate; }

    // --- Control side. Each returns the command's serial number (see `AppliedSerial`). ---

    /// Plays `clip` on a voice from `fromSample` (a position in the clip's samples), replacing what
    /// the voice played. `generation` identifies this start; it is published when the voice ends.
    std::uint64_t Start(int voice, const AudioClip& clip, const VoiceSettings& settings, double fromSample,
                        StartTime when, std::uint32_t generation);
    /// Silences a voice now, also one still waiting for its start.
    std::uint64_t Stop(int voice);
    /// Moves a voice's read position, in clip samples (taken modulo the length for a looping voice).
    std::uint64_t Seek(int voice, double sample);
    std::uint64_t Configure(int voice, const VoiceSettings& settings);
    std::uint64_t SetListener(const ListenerSettings& listener);

    /// Called on the control side when the queue is full; it must apply the queued commands while
    /// no render runs (by default it applies them at once, right for a mixer rendered on this thread).
    void SetOverflowHandler(std::function<void()> handler) { _onOverflow = std::move(handler); }

    /// Serial of the last command posted, and of the last that has taken effect.
    [[nodiscard]] std::uint64_t PostedSerial() const { return _posted; }
    [[nodiscard]] std::uint64_t AppliedSerial() const { return _applied.load(std::memory_order_acquire); }
    /// Generation of the last start of this voice that has ended (played out, stopped or replaced).
    [[nodiscard]] std::uint32_t EndedGeneration(int voice) const;
    /// Read position of a voice in clip samples, as of the last render.
    [[nodiscard]] double Position(int voice) const;
    /// Output samples rendered while the listener was not paused, and the same in seconds.
    [[nodiscard]] std::int64_t ClockSamples() const { return _clock.load(std::memory_order_acquire); }
    [[nodiscard]] double Clock() const { return static_cast<double>(ClockSamples()) / _outputRate; }

    // --- Render side ---

    /// Applies every queued command. `Render` does this first; an overflow handler calls it too.
    void ApplyCommands();
    /// Fills interleaved stereo frames (size a multiple of 2) with the next stretch of the mix.
    void Render(std::span<float> interleaved);

private:
    struct Command;
    struct Voice;
    std::uint64_t Post(const Command& command);
    void Apply(const Command& command);
    void RenderVoice(Voice& voice, std::span<float> out, bool listenerPaused);
    void EndVoice(Voice& voice);

    int _outputRate;
    std::unique_ptr<std::array<Voice, VoiceCount>> _voices;
    std::unique_ptr<CommandRing<Command, 2048>> _queue;
    std::function<void()> _onOverflow;
    std::uint64_t _posted = 0;
    ListenerSettings _listener;
    std::atomic<std::uint64_t> _applied{0};
    std::atomic<std::int64_t> _clock{0};
};

}  // namespace tarvik
