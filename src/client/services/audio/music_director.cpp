/*
 * Plays music along one of two paths, chosen by whether the playlist is available. Without it,
 * RenderNext fills job buffers, on the worker thread or in slices of a frame, and passes finished
 * jobs through _done, guarded by _lock; Pump turns them into clips on the main thread. Update then
 * gets the layer targets for the mode, starts a theme once its clips are all there, and fades the
 * sources. The start time _t0 set by StartTheme is the origin of the beat grid on which PlaySting
 * places stings. With a playlist, Update hands over to it and no theme is started here.
 */
#include "client/services/audio/music_director.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "client/services/audio/audio_prefs.h"
#include "client/services/audio/music_mixer.h"
#include "client/services/audio/sfx_bank.h"
#include "client/services/audio/sfx_bus.h"
#include "client/services/audio/sfx_catalog.h"
#include "client/services/audio/sfx_director.h"
#include "client/services/audio/sfx_synth.h"
#include "host/app/time.h"
#include "host/audio/audio.h"
#include "host/audio/audio_clip.h"
#include "host/scene/scene.h"
#include "host/scene/scene_object.h"

namespace tarvik {
namespace {

// The themes run at 140 beats a minute; stings land on their beat.
constexpr double BeatSeconds = 0.42857143;
// A sting waits for the first beat at least this far ahead, so it is never scheduled in the past.
constexpr double StingLead = 0.03;
// Layers start this far ahead on the audio clock, all on the same sample.
constexpr double ThemeLead = 0.15;
// _stop is read only between steps, so this also bounds how many notes are still rendered after
// the destructor asks for a stop.
constexpr int NotesPerStep = 64;
constexpr float LayerFadeSeconds = 2.0f;
// Share of the remaining gap closed per second of frame time: at dt 0.02 the cutoff moves 3 % of
// the way.
constexpr float CutoffRate = 1.5f;
constexpr float Quiet = 0.001f;
// A new theme starts only once the running one is this quiet.
constexpr float FadedOut = 0.02f;

AudioSource& MakeSource(SceneObject& parent, const std::string& name, bool loop) {
    SceneObject& holder = Scene::Create(name, &parent);
    AudioSource& source = holder.Add<AudioSource>();
    source.SetLoop(loop);
    source.SetSpatialBlend(0.0f);
    source.SetVolume(loop ? 0.0f : 1.0f);
    source.SetLowPassCutoff(MusicMixer::OpenCutoff);
    return source;
}

std::size_t Index(MusicLayer layer) {
    return static_cast<std::size_t>(layer);
}

}  // namespace

MusicDirector::MusicDirector(SfxBank& bank, SceneObject& parent) : _bank(bank), _playlist(parent) {
    Duck.Clear();
    for (int j = 0; j < MusicLayerCount; ++j) {
        std::string name = "Music" + std::string(MusicLayerName(static_cast<MusicLayer>(j)));
        _src[static_cast<std::size_t>(j)] = MakeSource(parent, name, true);
    }
    for (int i = 0; i < 2; ++i) {
        _sting[static_cast<std::size_t>(i)] = MakeSource(parent, "MusicSting" + std::to_string(i), false);
    }
    if (_playlist.Available()) {
        return;
    }
    for (int theme = 0; theme < Themes; ++theme) {
        for (int layer = 0; layer < Layers; ++layer) {
            _jobs.push_back(std::make_unique<MusicJob>(static_cast<MusicLayer>(layer), theme));
        }
        // The shop loop is queued between the themes, so theme 0, the fallback while theme 1 is
        // not ready, is rendered first and theme 1 last.
        if (theme == 0) {
            _jobs.push_back(std::make_unique<MusicJob>(MusicLayer::Shop, 0));
        }
    }
}

MusicDirector::~MusicDirector() {
    // Set before Join: otherwise the join would last until every remaining job is rendered.
    _stop.store(true, std::memory_order_seq_cst);
    _worker.Join();
    for (const Ref<AudioSource>& source : _src) {
        if (source) {
            source->Stop();
        }
    }
    for (const Ref<AudioSource>& source : _sting) {
        if (source) {
            source->Stop();
        }
    }
    _playlist.Stop();
}

void MusicDirector::StartRendering() {
    if (_playlist.Available() || _worker.Started()) {
        return;
    }
    _worker.Start("TarvikMusicSynth", "[TarvikAudio] music worker stopped: ", [this] { return RenderNext(); });
}

bool MusicDirector::RenderNext() {
    if (_stop.load(std::memory_order_seq_cst) || _nextJob >= _jobs.size()) {
        return false;
    }
    MusicJob& job = *_jobs[_nextJob];
    // On the main thread a step is one note, so a slice of a frame can stop after any of them.
    if (job.Step(_worker.Sliced() ? 1 : NotesPerStep)) {
        // The lock publishes the finished buffer to the main thread. From here on the rendering
        // side must leave the job alone, so _nextJob moves past it at once.
        std::lock_guard lock(_lock);
        _done.push_back(&job);
        ++_nextJob;
    }
    return _nextJob < _jobs.size();
}

void MusicDirector::WaitForRendering() {
    _worker.Join();
}

void MusicDirector::Pump() {
    if (_playlist.Available()) {
        return;
    }
    _worker.Slice();
    MusicJob* job = nullptr;
    {
        // Held only for the pop, so making the clip does not hold up the renderer. The pointer
        // stays valid because _jobs keeps its elements until destruction.
        std::lock_guard lock(_lock);
        if (_done.empty()) {
            return;
        }
        job = _done.front();
        _done.pop_front();
    }
    std::string name = "music_" + std::string(MusicLayerName(job->Layer())) + "_" + std::to_string(job->Theme());
    std::shared_ptr<const AudioClip> clip = AudioClip::Create(std::move(name), job->TakeData(), SfxSynth::Rate);
    if (job->Layer() == MusicLayer::Shop) {
        _shopClip = std::move(clip);
    } else {
        _clips[static_cast<std::size_t>(job->Theme())][Index(job->Layer())] = std::move(clip);
    }
}

void MusicDirector::Update(float dt, MusicMode mode, float secondsLeft) {
    _mode = mode;
    Chaos.Update(dt);
    float bus = AudioPrefs::Bus(SfxBus::Music);
    auto now = static_cast<float>(Time::UnscaledNow());
    if (_playlist.Available()) {
        float cutoff = KillCam ? MusicMixer::KillCamCutoff : MusicMixer::OpenCutoff;
        _playlist.Update(dt, mode, bus, Duck.Gain(now), cutoff);
        return;
    }
    // StopAll forgets the theme, so when the bus is turned up again the music starts from the
    // beginning and fades in from 0.
    if (bus <= 0.0f) {
        StopAll();
        return;
    }
    if (mode == MusicMode::Silent && std::all_of(_vol.begin(), _vol.end(), [](float v) { return v <= Quiet; })) {
        StopAll();
    }
    float cutoff = MusicMixer::Targets(mode, Chaos.Value, secondsLeft, KillCam, _target);
    if (KillCam) {
        _cutoff = cutoff;
    } else {
        _cutoff += SfxSynth::Clamp01(CutoffRate * dt) * (cutoff - _cutoff);
    }
    EnsurePlaying(mode);
    float duck = Duck.Gain(now);
    for (std::size_t i = 0; i < _vol.size(); ++i) {
        _vol[i] = MusicMixer::Fade(_vol[i], _target[i], dt, LayerFadeSeconds);
        if (AudioSource* source = _src[i].Get()) {
            source->SetVolume(duck * bus * _vol[i]);
            source->SetLowPassCutoff(_cutoff);
        }
    }
    std::size_t shop = Index(MusicLayer::Shop);
    // The target must be 0 too: a shop loop that has just started still has a volume near 0 and
    // would be stopped at once.
    if (_shopPlaying && _vol[shop] <= Quiet && _target[shop] <= 0.0f) {
        if (AudioSource* source = _src[shop].Get()) {
            source->Stop();
        }
        _shopPlaying = false;
    }
}

void MusicDirector::StopAll() {
    _playlist.Stop();
    for (const Ref<AudioSource>& source : _src) {
        if (source) {
            source->Stop();
        }
    }
    _vol.fill(0.0f);
    _shopPlaying = false;
    _playingTheme = -1;
    _t0 = -1.0;
}

// Called on each procedural Update, so a theme or shop loop whose clips are not rendered yet can
// start once they are. Menu takes theme 0; Aiming and Flight take the wanted theme if it is ready,
// else theme 0.
void MusicDirector::EnsurePlaying(MusicMode mode) {
    if (mode == MusicMode::Menu || mode == MusicMode::Aiming || mode == MusicMode::Flight) {
        int theme = 0;
        if (mode != MusicMode::Menu && ThemeReady(_wantedTheme)) {
            theme = _wantedTheme;
        }
        // Only the four theme layers count, not the shop loop. When round 2 asks for theme 1 while
        // theme 0 is audible, theme 0 plays on until all four volumes are at 0.02 or less.
        bool quiet = std::all_of(_vol.begin(), _vol.begin() + Layers, [](float v) { return v <= FadedOut; });
        if (ThemeReady(theme) && theme != _playingTheme && (_playingTheme < 0 || quiet)) {
            StartTheme(theme);
        }
    }
    if ((mode == MusicMode::Shop || mode == MusicMode::Result) && !_shopPlaying && _shopClip) {
        if (AudioSource* source = _src[Index(MusicLayer::Shop)].Get()) {
            source->SetClip(_shopClip);
            source->SetTime(0.0);
            source->Play();
            _shopPlaying = true;
        }
    }
}

// The caller must have checked ThemeReady. The clock is read once, since separate reads could put
// the layers out of step with each other and with _t0.
void MusicDirector::StartTheme(int theme) {
    double t = Audio::Clock() + ThemeLead;
    for (int layer = 0; layer < Layers; ++layer) {
        AudioSource* source = _src[static_cast<std::size_t>(layer)].Get();
        if (source == nullptr) {
            continue;
        }
        source->Stop();
        source->SetClip(_clips[static_cast<std::size_t>(theme)][static_cast<std::size_t>(layer)]);
        source->PlayAt(t);
    }
    _t0 = t;
    _playingTheme = theme;
}

void MusicDirector::PlaySting(SfxId id, int semitones) {
    const std::shared_ptr<const AudioClip>& clip = _bank.Get(id, 0);
    float bus = AudioPrefs::Bus(SfxBus::Music);
    if (!clip || bus <= 0.0f) {
        return;
    }
    // Two sources take turns, so a sting can ring out under the next one; a third in quick
    // succession cuts off the first.
    AudioSource* source = _sting[static_cast<std::size_t>(_stingPick % 2)].Get();
    ++_stingPick;
    if (source == nullptr) {
        return;
    }
    source->Stop();
    source->SetClip(clip);
    source->SetPitch(SfxSynth::Semitones(static_cast<float>(std::clamp(semitones, -12, 12))));
    source->SetVolume(std::min(1.0f, bus * SfxCatalog::Get(id).Gain));
    if (_t0 > 0.0 && _playingTheme >= 0) {
        double now = Audio::Clock();
        // With _t0 = 10 and now = 11, the 1.03 s make 2.40 beats, rounded up to 3, so the sting
        // starts at about 11.286. Right after StartTheme, _t0 is still 0.15 s ahead; the -0.12 s
        // round up to 0 beats, which is the theme's own start.
        double beats = std::ceil((now + StingLead - _t0) / BeatSeconds);
        _lastStingTime = _t0 + beats * BeatSeconds;
        source->PlayAt(_lastStingTime);
    } else {
        _lastStingTime = -1.0;
        source->Play();
    }
    ++SfxDirector::Played[static_cast<std::size_t>(id)];
}

void MusicDirector::OnGraded(int grade, float now) {
    _gradedSeen = true;
    Chaos.Add(ChaosMeter::ForGrade(grade));
    if (grade >= 4) {
        Duck.Trigger(now);
    }
}

void MusicDirector::AddImpactFallback(int radius) {
    if (!_gradedSeen) {
        Chaos.Add(0.05f * static_cast<float>(std::max(1, radius)));
    }
}

void MusicDirector::OnKill(bool self, int index) {
    Chaos.Add(0.3f);
    if (self) {
        PlaySting(SfxId::StingSelfKill, 0);
    } else if (index <= 0) {
        PlaySting(SfxId::StingKill, 0);
    } else {
        // The pitch climbs a semitone with each further kill: index 1 plays unshifted, index 4
        // three semitones up, and PlaySting caps the shift at 12.
        PlaySting(SfxId::StingMulti, index - 1);
    }
}

void MusicDirector::AddChaos(float amount) {
    Chaos.Add(amount);
}

void MusicDirector::SetRound(int roundNo) {
    // The lower bound keeps 0 and negative even rounds on theme 0. This only records a wish;
    // EnsurePlaying makes the switch when it can.
    _wantedTheme = roundNo >= 2 && roundNo % 2 == 0 ? 1 : 0;
}

void MusicDirector::RestoreInstantly() {
    KillCam = false;
    Duck.Clear();
    // Set directly, because Update would otherwise glide the cutoff open over many frames. The
    // sources receive it on the next Update.
    _cutoff = MusicMixer::OpenCutoff;
}

float MusicDirector::LayerVolume(MusicLayer layer) const {
    std::size_t index = Index(layer);
    return index < _vol.size() ? _vol[index] : 0.0f;
}

bool MusicDirector::ThemeReady(int theme) const {
    if (_playlist.Available()) {
        return true;
    }
    if (theme < 0 || theme >= Themes) {
        return false;
    }
    const auto& clips = _clips[static_cast<std::size_t>(theme)];
    return std::all_of(clips.begin(), clips.end(), [](const auto& clip) { return clip != nullptr; });
}

std::shared_ptr<const AudioClip> MusicDirector::LayerClip(int theme, MusicLayer layer) const {
    if (layer == MusicLayer::Shop) {
        return _shopClip;
    }
    if (theme < 0 || theme >= Themes || Index(layer) >= Layers) {
        return nullptr;
    }
    return _clips[static_cast<std::size_t>(theme)][Index(layer)];
}

int MusicDirector::PlaylistTrackCount() const {
    return _playlist.Count();
}

bool MusicDirector::PlaylistPlaying() const {
    return _playlist.IsPlaying();
}

}  // namespace tarvik
