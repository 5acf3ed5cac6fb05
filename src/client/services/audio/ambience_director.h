#pragma once

#include <memory>

#include <glm/vec3.hpp>

namespace tarvik {

class BattleState;
class BattleWorld;
class LoopVoice;
class SceneObject;
class SfxBank;
class SfxDirector;
struct EffectEvent;

/// The island's weather made audible: six looped voices (wind, storm howl, light and heavy rain, fire, the void past
/// the island's edge) glide towards levels computed each frame from the shown state and the camera; world events add
/// one-shot cracks, thunder, rumbles and gurgles. Main thread only.
class AmbienceDirector {
public:
    /// The six loops are made under `parent`, flat (not positioned).
    AmbienceDirector(SfxDirector& sfx, SfxBank& bank, SceneObject* parent);
    ~AmbienceDirector();
    AmbienceDirector(const AmbienceDirector&) = delete;
    AmbienceDirector& operator=(const AmbienceDirector&) = delete;

    /// Island radius in scene units, at least 5.
    void SetMapRadius(float meters);
    /// Once a frame; world and shown state may be none (every loop then fades out).
    void Update(const BattleWorld* world, const BattleState* shown, float dt);
    /// Updates the six voices (wind, howl, light rain, heavy rain, fire, void).
    void Apply(float dt, float bus);

    /// Loudness (0..1) and pan (-0.7..0.7, relative to where the camera looks) of the wind.
    static void WindMix(int windX, int windZ, int windMax, float cameraYawDeg, float& level, float& pan);
    /// Rain level 0..0.8 from the local clouds near the camera's focus.
    [[nodiscard]] static float LocalRain(const BattleWorld* world);
    /// Rumbles when a new quake has appeared in the forecast.
    void CheckQuakeForecast(const BattleState* s);
    /// One-shot sounds of a world event at a world position.
    void OnWorldEvent(const EffectEvent& e, glm::vec3 pos);
    /// Seconds from a strike to its thunder, 0.2..1.5, by its distance from the main camera.
    [[nodiscard]] float ThunderDelay(glm::vec3 strike) const;
    /// The six loops silent at once.
    void Silence();

    [[nodiscard]] LoopVoice& Wind() const { return *_wind; }
    [[nodiscard]] LoopVoice& Howl() const { return *_howl; }
    [[nodiscard]] LoopVoice& RainLight() const { return *_rainLight; }
    [[nodiscard]] LoopVoice& RainHeavy() const { return *_rainHeavy; }
    [[nodiscard]] LoopVoice& Fire() const { return *_fire; }
    [[nodiscard]] LoopVoice& Void() const { return *_void; }
    [[nodiscard]] int QuakeForecasts() const { return _quakeForecasts; }

private:
    void SetTargets(const BattleWorld& world, const BattleState& shown);
    void SilenceTargets();

    SfxDirector& _sfx;
    std::unique_ptr<LoopVoice> _wind;
    std::unique_ptr<LoopVoice> _howl;
    std::unique_ptr<LoopVoice> _rainLight;
    std::unique_ptr<LoopVoice> _rainHeavy;
    std::unique_ptr<LoopVoice> _fire;
    std::unique_ptr<LoopVoice> _void;
    float _mapRadius = 30.0f;
    int _quakeForecasts = 0;
    float _time = 0.0f;
};

}  // namespace tarvik
