/*
 * Fades a looping source in and out and keeps it stopped while its level is too low to hear. The
 * owner sets the public values and calls Update, which glides the volume and then stops, starts or
 * adjusts the source from the resulting level. The clip is fetched from the bank on the first
 * audible frame, not at construction. The scene object and its source are held through a Ref, so
 * each use checks that they still exist.
 */
#include "client/services/audio/loop_voice.h"

#include <algorithm>
#include <cmath>

#include "client/services/audio/sfx_bank.h"
#include "client/services/audio/sfx_catalog.h"
#include "host/audio/audio_clip.h"
#include "host/math/random.h"
#include "host/scene/scene.h"

namespace tarvik {
namespace {

constexpr float MinDistance = 6.0f;
constexpr float MaxDistance = 150.0f;
// A start lands somewhere in the first 90 % of the loop, so that repeated starts do not all begin alike.
constexpr float StartSpread = 0.9f;

}  // namespace

LoopVoice::LoopVoice(SceneObject* parent, std::string name, SfxId id, SfxBank& bank, float spatialBlend)
    : _id(id), _bank(bank) {
    SceneObject& object = Scene::Create(std::move(name));
    if (parent != nullptr) {
        object.SetParent(parent, false);
    }
    AudioSource& source = object.Add<AudioSource>();
    source.SetLoop(true);
    source.SetSpatialBlend(spatialBlend);
    source.SetMinDistance(MinDistance);
    source.SetMaxDistance(MaxDistance);
    source.SetVolume(0.0f);
    _object = &object;
    _source = &source;
}

LoopVoice::~LoopVoice() {
    if (SceneObject* object = _object.Get()) {
        object->Destroy();
    }
}

void LoopVoice::Update(float dt, float busGain) {
    const float target = std::clamp(Target, 0.0f, 1.0f);
    const float step = Rate * dt;
    // Snaps once the gap fits in one step, so the volume cannot swing around the target: at Rate 6
    // and dt 0.02 the step is 0.12, and 0.95 goes straight to 1.
    if (std::abs(target - _volume) <= step) {
        _volume = target;
    } else {
        _volume += target > _volume ? step : -step;
    }
    AudioSource* source = _source.Get();
    if (source == nullptr) {
        return;
    }
    // The glide above runs even while the bus is 0, so when the bus comes back the voice resumes
    // at its current volume without a new fade.
    const float level = _volume * SfxCatalog::Get(_id).Gain * busGain;
    if (level <= SilentLevel) {
        if (source->IsPlaying()) {
            source->Stop();
        }
        return;
    }
    if (source->Clip() == nullptr) {
        const std::shared_ptr<const AudioClip>& clip = _bank.Get(_id, 0);
        if (clip == nullptr) {
            return;
        }
        source->SetClip(clip);
    }
    source->SetVolume(level);
    source->SetPitch(std::clamp(Pitch, 0.1f, 3.0f));
    source->SetPan(std::clamp(Pan, -1.0f, 1.0f));
    if (!source->IsPlaying()) {
        const float fraction = Random::Value();
        source->SetTime(static_cast<double>(fraction) * source->Clip()->Length() * StartSpread);
        source->Play();
    }
}

void LoopVoice::Silence() {
    _volume = 0.0f;
    // With the old target left in place, the next Update would fade the loop back in.
    Target = 0.0f;
    if (AudioSource* source = _source.Get()) {
        source->Stop();
    }
}

bool LoopVoice::Playing() const {
    const AudioSource* source = _source.Get();
    return source != nullptr && source->IsPlaying();
}

SceneObject* LoopVoice::Object() const {
    return _object.Get();
}

AudioSource* LoopVoice::Source() const {
    return _source.Get();
}

void LoopVoice::MoveTo(glm::vec3 position) {
    if (SceneObject* object = _object.Get()) {
        object->Transform().SetPosition(position);
    }
}

}  // namespace tarvik
