#pragma once

#include <array>
#include <memory>
#include <string_view>

#include <glm/vec3.hpp>

#include "host/render/renderers/renderer.h"
#include "host/render/shading/color.h"
#include "host/render/shading/material.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"
#include "host/scene/scene_object.h"

namespace tarvik {

class BattleWorld;
class Mesh;

/// The set pieces of three hazard combinations of the world phase, built from the shared particle, line and ring
/// effects: a burning vortex (wind with fire), a waterspout (flood with tornado) and a burst of lightning strikes
/// (quake with lightning). Up to four run at once as small state machines advanced every frame on game time. On the
/// battle world's own object, added on first use.
class ComboFx final : public Behaviour {
public:
    enum class Kind { None = 0, Firestorm = 1, Waterspout = 2, Thunderquake = 3 };

    static constexpr std::string_view WindFire = "wind_fire";
    static constexpr std::string_view FloodTornado = "flood_tornado";
    static constexpr std::string_view QuakeLightning = "quake_lightning";
    static constexpr int MaxJobs = 4;

    static constexpr Color Ember{1.0f, 0.55f, 0.14f, 1.0f};
    static constexpr Color EmberHot{1.0f, 0.26f, 0.08f, 1.0f};
    static constexpr Color Spray{0.62f, 0.9f, 1.0f, 0.85f};
    static constexpr Color Volt{0.5f, 0.8f, 1.0f, 1.0f};

    /// One running effect; Kind None when the slot is free.
    struct Job {
        ComboFx::Kind Kind = Kind::None;
        /// Ground point of the combo.
        glm::vec3 At{0.0f};
        /// Seconds since the start.
        float Age = 0.0f;
        /// Seconds: Firestorm 1.3, Waterspout 1.7, Thunderquake 0.8.
        float Life = 0.0f;
        /// Hex radius in scene units; every size of the effect scales with it.
        float Hex = 1.0f;
        /// Fraction of a particle carried to the next frame by the steady emitters.
        float Carry = 0.0f;
        /// Age at which the next timed sub-effect is due.
        float Next = 0.0f;
        /// Vortex particles emitted, or strikes done.
        int Step = 0;
    };

    /// None for no world; else the one on the world's object, added when missing.
    static ComboFx* Of(BattleWorld* world);
    /// True for the three combinations that have an effect here.
    [[nodiscard]] static bool Has(std::string_view combo);

    /// Starts the combination's effect at a ground point; any other id, or no world, does nothing. Hex radius in
    /// scene units.
    void Play(std::string_view combo, glm::vec3 ground, float hex);

    [[nodiscard]] const std::array<Job, MaxJobs>& Jobs() const { return _jobs; }
    /// The waterspout column object; none until the first waterspout.
    [[nodiscard]] SceneObject* Column() const;
    /// Slot that owns the column; -1 for none.
    [[nodiscard]] int ColumnJob() const { return _columnJob; }

protected:
    void Update() override;

private:
    void Begin(int slot);
    void End(int slot);
    void EnsureColumn();
    void Vortex(Job& job, float dt);
    void Spout(int slot, float dt);
    void Strikes(Job& job);

    std::array<Job, MaxJobs> _jobs;
    Ref<Behaviour> _w;  // the BattleWorld
    Ref<SceneObject> _column;
    Ref<MeshRenderer> _columnR;
    PropertyBlock _block;
    int _columnJob = -1;
};

}  // namespace tarvik
