/*
 * Plays a name-sorted list of clips one after another through a single non-looping source. Update
 * drives it: it fades the overall volume, starts the next track once the source has gone quiet,
 * and shapes the start and end of each track. The next index and the faded volume carry over
 * between calls, so a return from silence begins with the following track.
 */
#include "client/services/audio/music_playlist.h"

#include <algorithm>
#include <utility>

#include "client/services/audio/music_mixer.h"
#include "client/services/audio/sfx_synth.h"
#include "host/audio/audio.h"
#include "host/audio/audio_clip.h"
#include "host/audio/clip_loader.h"
#include "host/math/random.h"
#include "host/scene/scene.h"
#include "host/scene/scene_object.h"

namespace tarvik {
namespace {

constexpr float OpenCutoff = 22000.0f;
// Volume moves at most 0.5 a second.
constexpr float SecondsPerUnitVolume = 2.0f;
constexpr float Quiet = 0.001f;

}  // namespace

MusicPlaylist::MusicPlaylist(SceneObject& parent) : MusicPlaylist(parent, ClipLoader::LoadFolder(ResourcePath), -1) {}

MusicPlaylist::MusicPlaylist(SceneObject& parent, std::vector<std::shared_ptr<const AudioClip>> clips, int first)
    : _tracks(std::move(clips)) {
    // Nulls must go before the sort, whose comparison dereferences both pointers, and before the
    // count that picks the first track.
    std::erase(_tracks, nullptr);
    std::stable_sort(_tracks.begin(), _tracks.end(),
                     [](const auto& a, const auto& b) { return a->Name() < b->Name(); });
    int count = Count();
    if (count == 0) {
        _next = 0;
    } else if (first < 0) {
        _next = Random::Range(0, count);
    } else {
        _next = first % count;
    }
    SceneObject& holder = Scene::Create("MusicPlaylist", &parent);
    AudioSource& source = holder.Add<AudioSource>();
    source.SetSpatialBlend(0.0f);
    source.SetLoop(false);
    source.SetVolume(0.0f);
    source.SetLowPassCutoff(OpenCutoff);
    _source = source;
}

void MusicPlaylist::Update(float dt, MusicMode mode, float bus, float duck, float cutoff) {
    if (_tracks.empty()) {
        return;
    }
    // A muted bus cuts the track at once, without the fade that Silent gets.
    if (bus <= 0.0f) {
        Stop();
        return;
    }
    AudioSource* source = _source.Get();
    if (source == nullptr) {
        return;
    }
    bool silent = mode == MusicMode::Silent;
    _volume = MusicMixer::Fade(_volume, silent ? 0.0f : TrackGain, dt, SecondsPerUnitVolume);
    if (!silent && !source->IsPlaying() && !Audio::ListenerPaused()) {
        source->SetClip(_tracks[static_cast<std::size_t>(_next)]);
        // Advancing here keeps _next on the track after the one now starting.
        _next = NextIndex(_next, Count());
        source->Play();
    }
    // The track plays on until the fade is done: from 0.55 at 0.5 a second, about 1.1 seconds.
    if (silent && _volume <= Quiet) {
        Stop();
        return;
    }
    float edge = 1.0f;
    if (const auto& clip = source->Clip()) {
        auto time = static_cast<float>(source->Time());
        auto length = static_cast<float>(clip->Length());
        // Ramps over the first and last half second: 0.25 seconds in or before the end gives 0.5.
        edge = SfxSynth::Clamp01(2.0f * std::min(time, length - time));
    }
    source->SetVolume(edge * _volume * bus * duck);
    source->SetLowPassCutoff(cutoff);
}

void MusicPlaylist::Stop() {
    if (AudioSource* source = _source.Get()) {
        source->Stop();
        source->SetVolume(0.0f);
    }
    _volume = 0.0f;
}

int MusicPlaylist::NextIndex(int index, int count) {
    if (count <= 0) {
        return -1;
    }
    return (index + 1) % count;
}

bool MusicPlaylist::IsPlaying() const {
    const AudioSource* source = _source.Get();
    return source != nullptr && source->IsPlaying();
}

}  // namespace tarvik
