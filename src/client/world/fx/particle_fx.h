#pragma once

#include <array>
#include <string_view>

#include <glm/vec3.hpp>

#include "client/world/fx/fx_quality.h"
#include "client/world/fx/particle_style.h"
#include "host/render/renderers/particle_system.h"
#include "host/render/shading/color.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"

namespace tarvik {

/// The four particle systems that every battle effect shares, on the scene object "Particles" with the children
/// "ParticlesGlow", "ParticlesSoft", "ParticlesHeavy" and "ParticlesStreak". Views emit through it with explicit
/// per-particle values; each system's budget follows the effects quality and is re-applied the frame after the
/// level changes. A full system takes no more particles until some die. Main thread only.
class ParticleFx final : public Behaviour {
public:
    /// Emits count particles around pos that travel with about velocity (scene units a second). With spread
    /// (scene units) above 0 positions scatter within spread and velocities within twice that. size is the start
    /// size in scene units, life seconds; sizes vary by 0.75..1.25 and lives by 0.8..1.2.
    void Emit(ParticleStyle style, glm::vec3 pos, glm::vec3 velocity, float size, float life, const Color& color,
              int count, float spread);
    /// Emits count particles from pos in random directions at 0.4..1 times speed; upBias 0..1 bends the
    /// directions upward (1: never downward). Sizes vary by 0.7..1.3 and lives by 0.7..1.2.
    void Burst(ParticleStyle style, glm::vec3 pos, float speed, float size, float life, const Color& color, int count,
               float upBias);
    /// Removes every live particle; the systems go on playing.
    void ClearAll();
    /// "Glow", "Soft", "Heavy"; any other name gives Streak.
    [[nodiscard]] static ParticleStyle NameToStyle(std::string_view name);
    /// Sets each system's maximum live particles from the current quality level.
    void ApplyBudget();

    /// The system of a style; none once destroyed.
    [[nodiscard]] ParticleSystem* System(ParticleStyle style) const;
    /// The level the budgets were last applied for.
    [[nodiscard]] FxQualityLevel BuiltFor() const { return _builtFor; }

protected:
    void Awake() override;
    void Update() override;

private:
    void Build(ParticleStyle style);

    std::array<Ref<ParticleSystem>, ParticleStyleCount> _systems;
    ParticleEmission _ep;
    FxQualityLevel _builtFor = FxQualityLevel::High;
    std::array<float, ParticleStyleCount> _share{};
};

}  // namespace tarvik
