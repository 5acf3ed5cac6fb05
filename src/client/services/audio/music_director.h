#pragma once

#include <array>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "client/services/audio/chaos_meter.h"
#include "client/services/audio/ducker.h"
#include "client/services/audio/music_job.h"
#include "client/services/audio/music_layer.h"
#include "client/services/audio/music_mode.h"
#include "client/services/audio/music_playlist.h"
#include "client/services/audio/sfx_id.h"
#include "client/services/audio/synth_worker.h"
#include "host/audio/audio_source.h"
#include "host/scene/ref.h"

namespace tarvik {

class AudioClip;
class SceneObject;
class SfxBank;

/// All music. Music clips among the resources are played as a playlist; without them two
/// procedural themes and a shop loop are rendered on the background thread "TarvikMusicSynth" (or,
/// where there are no threads, a few notes in a slice of each frame) and made into looped clips, one a frame. The
/// layers are mixed by mode, their energy follows the chaos meter, heavy impacts duck them, aiming and the kill cam
/// close a low-pass, and stings land on the running theme's beat. Main thread only.
class MusicDirector {
public:
    /// Layers of a theme (Pad, Bass, Perc, Lead).
    static constexpr int Layers = 4;
    static constexpr int Themes = 2;

    /// Builds the layer and sting sources under parent and, without music clips, composes the nine jobs.
    MusicDirector(SfxBank& bank, SceneObject& parent);
    /// Stops the music thread after the note block it is rendering and waits for it.
    ~MusicDirector();
    MusicDirector(const MusicDirector&) = delete;
    MusicDirector& operator=(const MusicDirector&) = delete;

    /// Starts the music thread, once, when the music is procedural.
    void StartRendering();
    /// Top of every frame: renders a slice of notes when there is no music thread, then makes at most one
    /// rendered layer into a clip.
    void Pump();
    /// Once a frame after the other audio work. dt is unscaled seconds; secondsLeft is the turn's
    /// remaining time, negative when there is none.
    void Update(float dt, MusicMode mode, float secondsLeft);

    /// Plays a sting from the bank, shifted by semitones (-12..12), on the next beat of the running theme.
    void PlaySting(SfxId id, int semitones);
    /// Every impact grade, with the unscaled time: chaos, and ducking from grade 4.
    void OnGraded(int grade, float now);
    /// Chaos for a blast of this radius, only while no impact grade has ever arrived.
    void AddImpactFallback(int radius);
    /// An elimination; index counts the eliminations this action has already had (0 for the first).
    void OnKill(bool self, int index);
    void AddChaos(float amount);
    /// The battle's round: theme 1 for even rounds from 2, else theme 0.
    void SetRound(int roundNo);
    /// Ends the kill-cam state at once: flag off, ducking cleared, low-pass open.
    void RestoreInstantly();

    [[nodiscard]] float LayerVolume(MusicLayer layer) const;
    /// Every layer of the theme is a clip (always true with a playlist).
    [[nodiscard]] bool ThemeReady(int theme) const;
    /// A procedural layer's clip once made (the shop loop for the Shop layer, whatever the theme); none before.
    [[nodiscard]] std::shared_ptr<const AudioClip> LayerClip(int theme, MusicLayer layer) const;
    [[nodiscard]] int PlaylistTrackCount() const;
    [[nodiscard]] bool PlaylistPlaying() const;
    /// The mode of the last `Update`.
    [[nodiscard]] MusicMode Mode() const { return _mode; }

    /// The layers' current low-pass cutoff, Hz.
    [[nodiscard]] float Cutoff() const { return _cutoff; }
    /// The theme whose layers play, -1 for none.
    [[nodiscard]] int PlayingTheme() const { return _playingTheme; }
    [[nodiscard]] int WantedTheme() const { return _wantedTheme; }
    /// Audio-clock time at which the playing theme started, -1 for none.
    [[nodiscard]] double ThemeStart() const { return _t0; }
    /// Audio-clock time the last sting was scheduled at, or -1 when it played at once.
    [[nodiscard]] double LastStingTime() const { return _lastStingTime; }
    [[nodiscard]] const MusicPlaylist& Playlist() const { return _playlist; }
    /// Waits until the music thread has ended; without a thread, renders the rest at once (tests and tools).
    void WaitForRendering();

    ChaosMeter Chaos;
    Ducker Duck;
    /// The kill cam runs (set by the feel link): the low-pass closes to 6500 Hz at once.
    bool KillCam = false;

private:
    /// Renders the next step of the first unfinished job, queueing the job once done; false once all are done or
    /// the music stopped.
    bool RenderNext();
    void StopAll();
    void EnsurePlaying(MusicMode mode);
    void StartTheme(int theme);

    SfxBank& _bank;
    MusicPlaylist _playlist;
    std::vector<std::unique_ptr<MusicJob>> _jobs;
    /// The job being rendered; touched only by the rendering side.
    std::size_t _nextJob = 0;
    std::deque<MusicJob*> _done;
    std::mutex _lock;
    std::array<std::array<std::shared_ptr<const AudioClip>, Layers>, Themes> _clips;
    std::shared_ptr<const AudioClip> _shopClip;
    std::array<Ref<AudioSource>, MusicLayerCount> _src;
    std::array<Ref<AudioSource>, 2> _sting;
    std::array<float, MusicLayerCount> _target{};
    std::array<float, MusicLayerCount> _vol{};
    int _playingTheme = -1;
    int _wantedTheme = 0;
    bool _shopPlaying = false;
    double _t0 = -1.0;
    double _lastStingTime = -1.0;
    int _stingPick = 0;
    float _cutoff = 22000.0f;
    bool _gradedSeen = false;
    MusicMode _mode = MusicMode::Silent;
    std::atomic<bool> _stop{false};
    SynthWorker _worker;
};

}  // namespace tarvik
