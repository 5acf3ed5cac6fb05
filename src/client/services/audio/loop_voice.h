#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "host/audio/audio_source.h"
#include "host/scene/ref.h"
#include "host/scene/scene_object.h"

namespace tarvik {

class SfxBank;
enum class SfxId;

/// One always-looping source for one looping sound, whose loudness glides towards `Target` at `Rate` volume units
/// a second. It starts when its level rises above 0.0005 and stops when it falls to that or below. Main thread only.
class LoopVoice {
public:
    /// Level at or below which the source stops.
    static constexpr float SilentLevel = 0.0005f;

    /// Makes the object `name` under `parent` (at the top level for none) with a looping source.
    LoopVoice(SceneObject* parent, std::string name, SfxId id, SfxBank& bank, float spatialBlend);
    ~LoopVoice();
    LoopVoice(const LoopVoice&) = delete;
    LoopVoice& operator=(const LoopVoice&) = delete;

    /// Once a frame by its owner.
    void Update(float dt, float busGain);
    /// Volume and target 0; the source stops at once.
    void Silence();

    /// Wanted loudness, used clamped to 0..1.
    float Target = 0.0f;
    /// Used clamped to 0.1..3.
    float Pitch = 1.0f;
    /// Used clamped to -1..1.
    float Pan = 0.0f;
    /// Volume units a second.
    float Rate = 1.0f;

    /// The glided volume, 0..1, before gains.
    [[nodiscard]] float Volume() const { return _volume; }
    [[nodiscard]] bool Playing() const;
    /// The object that carries the source, which owners move; none once destroyed.
    [[nodiscard]] SceneObject* Object() const;
    [[nodiscard]] AudioSource* Source() const;
    /// Moves the source's object to a world position.
    void MoveTo(glm::vec3 position);

private:
    Ref<SceneObject> _object;
    Ref<AudioSource> _source;
    SfxId _id;
    SfxBank& _bank;
    float _volume = 0.0f;
};

}  // namespace tarvik
