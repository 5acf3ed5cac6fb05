#pragma once

#include <string_view>

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec3.hpp>

#include "client/world/shapes/shape_kit.h"

namespace tarvik {

class ShapeSpec;
class Transform;

/// The pure motion rules of a flying shell shape: its per-weapon phase, its orientation by the ShapeSpec's orient mode
/// with wobble and bank, the pivot's jitter, the turn rate and the poses of its animated layers. Angles in degrees;
/// the shape frame is left-handed with +Z the nose, and A * B turns by B about the axes A has produced.
namespace ShapeAnimator {

/// Degrees of bank per degree per second of turn.
inline constexpr float BankPerDegPerSec = 0.35f;
inline constexpr float MaxBankDeg = 35.0f;
/// The unit vector along (1, 1, 1): the tumble axis of shapes flagged DiagonalAxis.
inline constexpr glm::vec3 DiagonalAxis{0.57735026f, 0.57735026f, 0.57735026f};

/// The weapon's animation phase: its stable hash modulo 360, in degrees.
[[nodiscard]] float Phase(std::string_view weaponId);
/// The shape's world rotation at flight time t (seconds) for a velocity and a turn rate (degrees a second).
[[nodiscard]] glm::quat Orient(const ShapeSpec& s, float phaseDeg, glm::vec3 velocity, float t, float turnRateDeg);
/// Points +Z along fwd with +Y as near world up as it goes (world forward as the hint when fwd is nearly vertical).
[[nodiscard]] glm::quat Look(glm::vec3 fwd);
/// The pivot's shake in the shell root's units: up to 0.03 on each axis for Jitter shapes, else zero.
[[nodiscard]] glm::vec3 Offset(const ShapeSpec& s, float t);
/// Signed turn of the horizontal travel from prev to cur, in degrees a second; 0 for a tiny dt or no travel.
[[nodiscard]] float TurnRate(glm::vec3 prev, glm::vec3 cur, float dt);
/// Poses a layer node by its animation; nothing for None.
void AnimateLayer(Transform& tr, const LayerAnim& a, float t, float phaseDeg);
/// The pose of an animation at time t: position, rotation and scale.
void LayerPose(const LayerAnim& a, float t, float phaseDeg, glm::vec3& pos, glm::quat& rot, glm::vec3& scale);
/// Back to the rest pose.
void ResetLayer(Transform& tr);

}  // namespace ShapeAnimator
}  // namespace tarvik
