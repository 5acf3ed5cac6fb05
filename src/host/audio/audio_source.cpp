/*
 * Turns a source's settings and start calls into commands for one mixer voice. The three start
 * calls meet in StartVoice, which borrows a voice from the shared AudioSystem; Stop gives it back.
 * The settings are stored clamped and passed on as a whole set while a voice is held. Generation
 * and serial numbers tell this start's end and position from those of earlier commands.
 */
#include "host/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "host/app/log.h"
#include "host/audio/audio_clip.h"
#include "host/audio/audio_system.h"
#include "host/scene/scene_object.h"

namespace tarvik {
namespace {

// NaN clamps to the low end, so that a bad value can never pass through.
float Clamped(float value, float low, float high) {
    return std::isfinite(value) ? std::clamp(value, low, high) : low;
}

constexpr float FarthestDistance = 1e9f;

}  // namespace

AudioSource::~AudioSource() {
    Stop();
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    if (clip == _clip) {
        return;
    }
    // Stop must run before the swap: it hands the old clip to the AudioSystem, which keeps it
    // alive until the mixer has let go.
    Stop();
    _clip = std::move(clip);
    _startAt.reset();
}

void AudioSource::SetVolume(float volume) {
    _settings.Volume = Clamped(volume, 0.0f, 1.0f);
    Reconfigure();
}

void AudioSource::SetPitch(float pitch) {
    _settings.Pitch = Clamped(pitch, Mixer::MinPitch, Mixer::MaxPitch);
    Reconfigure();
}

void AudioSource::SetPan(float pan) {
    // A bad value centres the sound; Clamped would push it hard left.
    _settings.Pan = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    Reconfigure();
}

void AudioSource::SetSpatialBlend(float blend) {
    _settings.SpatialBlend = Clamped(blend, 0.0f, 1.0f);
    Reconfigure();
}

void AudioSource::SetMinDistance(float metres) {
    _settings.MinDistance = Clamped(metres, 0.0f, FarthestDistance);
    Reconfigure();
}

void AudioSource::SetMaxDistance(float metres) {
    _settings.MaxDistance = Clamped(metres, 0.0f, FarthestDistance);
    Reconfigure();
}

void AudioSource::SetLowPassCutoff(float hertz) {
    // A bad value turns the filter off; Clamped would muffle the sound at MinCutoff.
    float cutoff = std::isfinite(hertz) ? std::clamp(hertz, Mixer::MinCutoff, Mixer::OpenCutoff) : Mixer::OpenCutoff;
    if (cutoff != _settings.Cutoff) {
        _settings.Cutoff = cutoff;
        Reconfigure();
    }
}

void AudioSource::SetLoop(bool loop) {
    _settings.Loop = loop;
    Reconfigure();
}

void AudioSource::SetIgnoreListenerPause(bool ignore) {
    _settings.IgnorePause = ignore;
    Reconfigure();
}

void AudioSource::Play() {
    StartVoice(Mixer::StartTime::Now());
}

void AudioSource::PlayDelayed(double seconds) {
    StartVoice(Mixer::StartTime::After(seconds));
}

void AudioSource::PlayAt(double clockSeconds) {
    StartVoice(Mixer::StartTime::At(clockSeconds));
}

void AudioSource::StartVoice(Mixer::StartTime when) {
    if (!_clip) {
        return;
    }
    if (!ActiveAndEnabled()) {
        Log::Warning(fmt::format("Audio: \"{}\" cannot play while its source is disabled", Object().Name()));
        return;
    }
    AudioSystem& system = AudioSystem::Get();
    if (_voice < 0) {
        _voice = system.Acquire(*this);
        if (_voice < 0) {
            return;
        }
    }
    _settings.Position = WorldPosition();
    // A restart keeps its voice, so only a fresh number stops the end of the earlier start from
    // counting as the end of this one.
    _generation = system.NextGeneration();
    _seekTime = _startAt.value_or(0.0);
    // Used up only once a voice is held, so a start refused above keeps the chosen time.
    _startAt.reset();
    // The mixer counts in clip samples: 1.5 s at 44100 Hz begins at 66150.
    _seekSerial = system.Engine->Start(_voice, *_clip, _settings, _seekTime * _clip->SampleRate(), when, _generation);
}

void AudioSource::Stop() {
    _startAt.reset();
    if (_voice >= 0) {
        AudioSystem::Get().Engine->Stop(_voice);
        Release();
    }
}

bool AudioSource::IsPlaying() const {
    // A voice can still be held after its clip has run out, until the next frame's sync frees it.
    return _voice >= 0 && AudioSystem::Get().Engine->EndedGeneration(_voice) != _generation;
}

double AudioSource::Time() const {
    if (!IsPlaying()) {
        return _startAt.value_or(0.0);
    }
    const Mixer& mixer = *AudioSystem::Get().Engine;
    // Until the mixer has applied the last start or seek, its position is still the old one.
    if (mixer.AppliedSerial() < _seekSerial) {
        return _seekTime;
    }
    return mixer.Position(_voice) / _clip->SampleRate();
}

void AudioSource::SetTime(double seconds) {
    if (!std::isfinite(seconds)) {
        return;
    }
    seconds = std::max(seconds, 0.0);
    if (!IsPlaying()) {
        _startAt = seconds;
        return;
    }
    _seekTime = seconds;
    _seekSerial = AudioSystem::Get().Engine->Seek(_voice, seconds * _clip->SampleRate());
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

void AudioSource::Reconfigure() {
    if (_voice >= 0) {
        AudioSystem::Get().Engine->Configure(_voice, _settings);
    }
}

void AudioSource::Release() {
    AudioSystem::Get().Release(_voice, _clip);
    // Makes a second Stop, as from OnDisable and then the destructor, leave the mixer alone.
    _voice = -1;
}

glm::vec3 AudioSource::WorldPosition() const {
    return Transform().Position();
}

}  // namespace tarvik
