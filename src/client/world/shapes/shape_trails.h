#pragma once

#include <glm/vec3.hpp>

#include "client/world/shapes/shape_spec.h"
#include "host/render/shading/color.h"

namespace tarvik {

class ParticleFx;
class RingFx;
class LineFx;

/// The timing of one trail kind from frame to frame.
struct TrailState {
    /// Fraction of a particle owed from earlier frames (rate-based kinds), 0..1.
    float Carry = 0.0f;
    /// Seconds left until the next pulse (ring, puff and arc kinds).
    float Pulse = 0.0f;

    void Reset() {
        Carry = 0.0f;
        Pulse = 0.0f;
    }
};

/// What each trail kind leaves behind a flying shell through the battle scene's shared effect pools: particles at a
/// steady rate, rings, puffs or lightning at a steady pulse. Allocates nothing. Main thread only.
namespace ShapeTrails {

inline constexpr float ArcInterval = 0.34f;
inline constexpr float RingInterval = 0.12f;
inline constexpr float PuffInterval = 0.2f;

/// One frame of one trail kind. pos is the shell's position, moved its displacement this frame, size its body
/// radius (scene units), trail the weapon's trail colour, dt seconds. Kinds whose pool is none emit nothing.
void Emit(ShellTrail kind, TrailState& st, ParticleFx* p, RingFx* rings, LineFx* lines, glm::vec3 pos, glm::vec3 moved,
          float size, const Color& trail, float dt);
/// Particles a second of a rate-based kind.
[[nodiscard]] float RateOf(ShellTrail k);
/// One particle of a rate-based kind; i is its index within this frame.
void EmitOne(ShellTrail kind, ParticleFx& fx, glm::vec3 p, glm::vec3 back, float s, const Color& trail, int i);
/// Counts timer down by dt; true (and the timer rewound by interval, or set to it after a long frame) once it has
/// run out. At most one pulse a frame.
[[nodiscard]] bool Every(float& timer, float dt, float interval);
/// The ribbon trail's width factor and lifetime: the ShapeSpec's own where it sets them (above 0), else the style's.
/// Without a ShapeSpec, the style's.
void Ribbon(const ShapeSpec* s, float styleWidth, float styleTime, float& width, float& time);

}  // namespace ShapeTrails
}  // namespace tarvik
