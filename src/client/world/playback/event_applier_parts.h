#pragma once

#include <string_view>

#include <glm/vec3.hpp>

#include "client/world/fx/particle_style.h"
#include "core/contracts/effect_event.h"
#include "host/render/shading/color.h"

namespace tarvik {

class BattleWorld;

/// Small helpers shared by the event applier's source files: event fields read as text, and the effect calls
/// that every stage makes on the world's pools (nothing when the pool is gone).
namespace EventApplierParts {

inline constexpr glm::vec3 Up{0.0f, 1.0f, 0.0f};
inline constexpr glm::vec3 Down{0.0f, -1.0f, 0.0f};

/// The kind, detail and stage as text; empty when absent.
[[nodiscard]] inline std::string_view KindOf(const EffectEvent& e) {
    return e.Kind.has_value() ? std::string_view(*e.Kind) : std::string_view();
}
[[nodiscard]] inline std::string_view DetailOf(const EffectEvent& e) {
    return e.Detail.has_value() ? std::string_view(*e.Detail) : std::string_view();
}
[[nodiscard]] inline std::string_view StageOf(const EffectEvent& e) {
    return e.Stage.has_value() ? std::string_view(*e.Stage) : std::string_view();
}

void Burst(BattleWorld& w, ParticleStyle style, glm::vec3 at, float speed, float size, float life, Color colour,
           int count, float upBias);
void Emit(BattleWorld& w, ParticleStyle style, glm::vec3 at, glm::vec3 velocity, float size, float life, Color colour,
          int count, float spread);
/// A flat ring of standard height that follows nothing.
void Ring(BattleWorld& w, glm::vec3 at, float from, float to, Color colour, float life);

}  // namespace EventApplierParts
}  // namespace tarvik
