/*
 * Plays sound requests on a fixed pool of voices. Play and Play2D only queue; Flush starts the
 * queued requests, each fetching a clip from the bank, claiming a voice and setting up its source.
 * A voice's id, priority and expected end decide whether it can be reused, and its stored pitch
 * lets SetPitchScale retune it while it sounds.
 */
#include "client/services/audio/sfx_director.h"

#include <algorithm>
#include <string>

#include "client/services/audio/audio_prefs.h"
#include "client/services/audio/sfx_bank.h"
#include "client/services/audio/sfx_catalog.h"
#include "host/app/time.h"
#include "host/audio/audio_clip.h"
#include "host/math/math.h"
#include "host/scene/scene.h"

namespace tarvik {

// Static, so the counts are shared by all directors and outlive each of them; only sounds that
// really start are counted.
std::array<int, SfxRequests::Ids> SfxDirector::Played{};

namespace {

constexpr float MinDistance = 6.0f;
constexpr float MaxDistance = 120.0f;
constexpr float PositionedBlend = 0.6f;

float Now() {
    return static_cast<float>(Time::UnscaledNow());
}

bool ValidId(SfxId id) {
    return static_cast<int>(id) >= 0 && static_cast<int>(id) < SfxRequests::Ids;
}

}  // namespace

SfxDirector::SfxDirector(SfxBank& bank) : _bank(bank) {
    SceneObject& root = Scene::Create("TarvikSfxVoices");
    _root = &root;
    for (int i = 0; i < VoiceCount; ++i) {
        SceneObject& object = Scene::Create("Voice" + std::to_string(i), &root);
        AudioSource& source = object.Add<AudioSource>();
        source.SetLoop(false);
        source.SetMinDistance(MinDistance);
        source.SetMaxDistance(MaxDistance);
        Voice& voice = _voices[static_cast<std::size_t>(i)];
        voice.Src = &source;
        voice.Id = -1;
    }
}

SfxDirector::~SfxDirector() {
    if (SceneObject* root = _root.Get()) {
        root->Destroy();
    }
}

void SfxDirector::Play2D(SfxId id, float pitch, float gain, float delay) {
    _requests.Add(id, glm::vec3(0.0f), false, 1.0f, pitch, gain, delay);
}

void SfxDirector::Play(SfxId id, glm::vec3 position, float intensity, float pitch, float gain, float delay) {
    _requests.Add(id, position, true, intensity, pitch, gain, delay);
}

void SfxDirector::Flush() {
    for (int k = 0; k < _requests.Pending(); ++k) {
        Start(_requests.IdAt(k), _requests.Take(k));
    }
    _requests.Clear();
}

// A xorshift step whose low 16 bits map to 0.96 through 1.04. The state must not be zero, since
// zero would stay zero for good.
float SfxDirector::NextJitter() {
    _jitter ^= _jitter << 13;
    _jitter ^= _jitter >> 17;
    _jitter ^= _jitter << 5;
    return 0.96f + 0.08f * static_cast<float>(_jitter & 0xFFFFu) / 65535.0f;
}

void SfxDirector::Start(SfxId id, const SfxRequests::Slot& slot) {
    if (!ValidId(id)) {
        return;
    }
    const SfxEntry& entry = SfxCatalog::Get(id);
    // The mask keeps the pick non-negative after the cast to int, however far the counter runs.
    const int pick = static_cast<int>(_pick & 0x7FFFu);
    ++_pick;
    const std::shared_ptr<const AudioClip>& clip = _bank.Get(id, pick);
    if (clip == nullptr) {
        return;
    }
    // Nothing on a voice is touched until a clip and a voice are both found, so a dropped request
    // leaves playing sounds alone.
    const int index = PickVoice(id, entry.Priority);
    if (index < 0) {
        return;
    }
    Voice& voice = _voices[static_cast<std::size_t>(index)];
    AudioSource* source = voice.Src.Get();
    if (source == nullptr) {
        return;
    }
    const int active = ActiveVoices();
    const bool game = entry.Bus == SfxBus::Sfx;
    float pitch = std::clamp(slot.Pitch, 0.25f, 3.0f);
    if (game) {
        pitch *= NextJitter();
    }
    // More active voices lower each new one: with 5 active the divisor is 1.3. A voice about to be
    // stolen still counts here, because it has not been stopped yet.
    const float volume =
        std::min(1.0f, entry.Gain * slot.Gain * SfxRequests::IntensityGain(slot.Intensity) *
                           AudioPrefs::Bus(entry.Bus) * BusGain / (1.0f + 0.06f * static_cast<float>(active)));
    source->Stop();
    source->SetClip(clip);
    source->SetVolume(volume);
    source->SetSpatialBlend(slot.Spatial ? PositionedBlend : 0.0f);
    source->SetIgnoreListenerPause(entry.Bus == SfxBus::Ui);
    source->SetPitch(game ? pitch * _pitchScale : pitch);
    source->SetLoop(false);
    if (slot.Spatial) {
        source->Object().Transform().SetPosition(slot.Position);
    }
    if (slot.Delay > 0.0f) {
        source->PlayDelayed(slot.Delay);
    } else {
        source->Play();
    }
    const float now = Now();
    voice.Id = static_cast<int>(id);
    voice.Prio = entry.Priority;
    // Stored with the jitter but without the pitch scale, so that SetPitchScale can multiply it
    // afresh without compounding earlier scales.
    voice.Pitch = pitch;
    voice.Started = now;
    // A 2 second clip at pitch 0.5 with a 1 second delay ends at now + 5. The floor of 0.25 bounds
    // the estimate for very low pitches.
    voice.Until = now + slot.Delay + static_cast<float>(clip->Length()) / std::max(source->Pitch(), 0.25f);
    Played[static_cast<std::size_t>(static_cast<int>(id))] += 1;
}

// Prefers the oldest voice of the same sound once PerKey of them are active, then the first idle
// voice, then a steal. Only voices of equal or lower priority can be stolen, lowest first and
// oldest on a tie: against 9, 7 and 7, a request at 8 takes the older 7. Returns -1 when every
// voice outranks the request, which drops it.
int SfxDirector::PickVoice(SfxId id, int prio) const {
    const float now = Now();
    const int wanted = static_cast<int>(id);
    int free = -1;
    int sameCount = 0;
    int oldestSame = -1;
    int steal = -1;
    for (int i = 0; i < VoiceCount; ++i) {
        if (!IsActive(i, now)) {
            if (free < 0) {
                free = i;
            }
            continue;
        }
        const Voice& v = _voices[static_cast<std::size_t>(i)];
        if (v.Id == wanted) {
            ++sameCount;
            if (oldestSame < 0 || v.Started < _voices[static_cast<std::size_t>(oldestSame)].Started) {
                oldestSame = i;
            }
        }
        if (v.Prio <= prio) {
            if (steal < 0) {
                steal = i;
            } else {
                const Voice& kept = _voices[static_cast<std::size_t>(steal)];
                if (v.Prio < kept.Prio || (v.Prio == kept.Prio && v.Started < kept.Started)) {
                    steal = i;
                }
            }
        }
    }
    if (sameCount >= PerKey) {
        return oldestSame;
    }
    if (free >= 0) {
        return free;
    }
    return steal;
}

bool SfxDirector::IsActive(int i, float now) const {
    if (i < 0 || i >= VoiceCount) {
        return false;
    }
    const Voice& v = _voices[static_cast<std::size_t>(i)];
    if (v.Id < 0) {
        return false;
    }
    // The expected end also covers a delayed sound that is not yet audible; past it, a sound
    // slowed down by SetPitchScale keeps its voice while the source still plays.
    if (now < v.Until) {
        return true;
    }
    const AudioSource* source = v.Src.Get();
    return source != nullptr && source->IsPlaying();
}

int SfxDirector::ActiveVoices() const {
    const float now = Now();
    int n = 0;
    for (int i = 0; i < VoiceCount; ++i) {
        if (IsActive(i, now)) {
            ++n;
        }
    }
    return n;
}

int SfxDirector::ActiveFor(SfxId id) const {
    const float now = Now();
    int n = 0;
    for (int i = 0; i < VoiceCount; ++i) {
        if (IsActive(i, now) && _voices[static_cast<std::size_t>(i)].Id == static_cast<int>(id)) {
            ++n;
        }
    }
    return n;
}

void SfxDirector::SetPitchScale(float scale) {
    const float clamped = std::clamp(scale, 0.5f, 2.0f);
    if (Math::Approximately(clamped, _pitchScale)) {
        return;
    }
    _pitchScale = clamped;
    const float now = Now();
    for (int i = 0; i < VoiceCount; ++i) {
        const Voice& v = _voices[static_cast<std::size_t>(i)];
        if (!IsActive(i, now) || !ValidId(static_cast<SfxId>(v.Id))) {
            continue;
        }
        // Interface, music and ambience voices keep their own pitch, matching the choice made in
        // Start.
        if (SfxCatalog::Get(static_cast<SfxId>(v.Id)).Bus != SfxBus::Sfx) {
            continue;
        }
        if (AudioSource* source = v.Src.Get()) {
            source->SetPitch(_pitchScale * v.Pitch);
        }
    }
}

void SfxDirector::SetMapRadius(float meters) {
    // A radius of 30 gives a range of 6 to 90; a radius of 10 meets both floors, giving 3 to 40.
    const float maxDistance = std::max(40.0f, 3.0f * meters);
    const float minDistance = std::max(3.0f, 0.2f * meters);
    for (Voice& v : _voices) {
        if (AudioSource* source = v.Src.Get()) {
            source->SetMaxDistance(maxDistance);
            source->SetMinDistance(minDistance);
        }
    }
}

void SfxDirector::StopAll() {
    // Queued requests go too, or the next Flush would start them after the stop.
    _requests.Clear();
    for (Voice& v : _voices) {
        if (AudioSource* source = v.Src.Get()) {
            source->Stop();
        }
        // Frees the voice at once, even if its expected end still lies ahead.
        v.Id = -1;
    }
}

void SfxDirector::ResetPlayed() {
    Played.fill(0);
}

}  // namespace tarvik
