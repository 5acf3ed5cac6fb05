#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "client/services/audio/music_mode.h"
#include "host/audio/audio_source.h"
#include "host/scene/ref.h"

namespace tarvik {

class AudioClip;
class SceneObject;

/// Music from clips among the resources: played one after another in name order from a random
/// first track, each fading in and out over half a second, wrapping around. Main thread only.
class MusicPlaylist {
public:
    /// Level of a track at full music volume.
    static constexpr float TrackGain = 0.55f;
    /// The resources folder whose audio clips (WAV or Ogg Vorbis) are the music.
    static constexpr std::string_view ResourcePath = "Music";

    /// Loads every clip in the resources music folder and starts from a random one.
    explicit MusicPlaylist(SceneObject& parent);
    /// Plays the given clips; a negative first index picks a random one, else first mod count.
    MusicPlaylist(SceneObject& parent, std::vector<std::shared_ptr<const AudioClip>> clips, int first);

    /// Once a frame: bus is the music volume, duck the ducking gain, cutoff the low-pass in Hz.
    void Update(float dt, MusicMode mode, float bus, float duck, float cutoff);
    /// Silences the track and drops the volume to 0.
    void Stop();

    /// (index + 1) mod count; -1 when count <= 0.
    [[nodiscard]] static int NextIndex(int index, int count);
    [[nodiscard]] int Count() const { return static_cast<int>(_tracks.size()); }
    [[nodiscard]] bool Available() const { return !_tracks.empty(); }
    [[nodiscard]] bool IsPlaying() const;
    [[nodiscard]] float Volume() const { return _volume; }
    /// The track to play next (tests).
    [[nodiscard]] int Next() const { return _next; }
    /// The clips in play order, sorted by name.
    [[nodiscard]] const std::vector<std::shared_ptr<const AudioClip>>& Tracks() const { return _tracks; }

private:
    std::vector<std::shared_ptr<const AudioClip>> _tracks;
    Ref<AudioSource> _source;
    int _next = 0;
    float _volume = 0.0f;
};

}  // namespace tarvik
