#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "host/audio/mixer.h"
#include "host/scene/behaviour.h"

namespace tarvik {

class AudioClip;

/// Plays one clip at a time from its scene object's position. Any number of sources may exist;
/// up to `Mixer::VoiceCount` sound at once (a further start is dropped with a warning). Settings
/// may change at any time, also while playing, and are clamped to their ranges.
class AudioSource final : public Behaviour {
public:
    ~AudioSource() override;

    /// Changing the clip stops the source.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    [[nodiscard]] const std::shared_ptr<const AudioClip>& Clip() const { return _clip; }

    /// 0..1.
    [[nodiscard]] float Volume() const { return _settings.Volume; }
    void SetVolume(float volume);
    /// Playback speed, Mixer::MinPitch..Mixer::MaxPitch; 2 is an octave up and twice as fast.
    [[nodiscard]] float Pitch() const { return _settings.Pitch; }
    void SetPitch(float pitch);
    /// -1 left .. 1 right, for the flat (non-positioned) part of the sound.
    [[nodiscard]] float Pan() const { return _settings.Pan; }
    void SetPan(float pan);
    /// 0 flat (heard the same anywhere) .. 1 positioned; in between the two mix linearly.
    [[nodiscard]] float SpatialBlend() const { return _settings.SpatialBlend; }
    void SetSpatialBlend(float blend);
    /// The positioned part has full gain up to the minimum distance, then min / distance, and stays
    /// constant past the maximum. Metres, 0 or more; a maximum below the minimum acts as the minimum.
    [[nodiscard]] float MinDistance() const { return _settings.MinDistance; }
    [[nodiscard]] float MaxDistance() const { return _settings.MaxDistance; }
    void SetMinDistance(float metres);
    void SetMaxDistance(float metres);
    /// Low-pass cutoff in Hz, Mixer::MinCutoff..Mixer::OpenCutoff; at Mixer::OpenCutoff the filter is off.
    [[nodiscard]] float LowPassCutoff() const { return _settings.Cutoff; }
    void SetLowPassCutoff(float hertz);
    [[nodiscard]] bool Loop() const { return _settings.Loop; }
    void SetLoop(bool loop);
    /// Keeps playing (and counting down a delayed start) while the listener is paused.
    [[nodiscard]] bool IgnoreListenerPause() const { return _settings.IgnorePause; }
    void SetIgnoreListenerPause(bool ignore);

    /// Starts the clip from the beginning, or from the time set while stopped; restarts it when
    /// already playing. Nothing happens without a clip or on a disabled source.
    void Play();
    /// The same, sounding after `seconds` of audio clock.
    void PlayDelayed(double seconds);
    /// The same, sounding at a time of `Audio::Clock`, exact to the sample.
    void PlayAt(double clockSeconds);
    /// Silences it at once; a start that is still waiting is cancelled.
    void Stop();
    /// True from a start until the clip ends or is stopped: also while the start waits and while
    /// the listener's pause holds it.
    [[nodiscard]] bool IsPlaying() const;

    /// Position in the clip, in seconds. Setting it while stopped chooses where the next start begins.
    [[nodiscard]] double Time() const;
    void SetTime(double seconds);

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend struct AudioSystem;
    void StartVoice(Mixer::StartTime when);
    void Reconfigure();
    void Release();
    [[nodiscard]] glm::vec3 WorldPosition() const;

    std::shared_ptr<const AudioClip> _clip;
    Mixer::VoiceSettings _settings;
    std::optional<double> _startAt;  // seconds into the clip for the next start
    int _voice = -1;
    std::uint32_t _generation = 0;
    std::uint64_t _seekSerial = 0;  // the last start or seek; until it applies, Time reports _seekTime
    double _seekTime = 0.0;
};

}  // namespace tarvik
