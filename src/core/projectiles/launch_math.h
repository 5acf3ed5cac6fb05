#pragma once

#include <cstdint>

#include "core/hex/vec3.h"

namespace tarvik {

class BattleState;
class HexLayout;
struct Ruleset;
struct TankState;

/// The launch geometry of a shot. Yaw and pitch are in tenths of a degree: yaw 0 faces +Z, 900 faces +X; positive
/// pitch is up. Angles go through the core's correctly rounded sin, cos and atan2, whose results are part of the
/// rules.
namespace LaunchMath {

/// The launch point of a tank: its support column, just under the top of its body (the ruleset's muzzle inset,
/// clamped to 0.01 to 0.99 layers, below the top).
[[nodiscard]] Vec3 Muzzle(const BattleState& state, const Ruleset& rules, const TankState& tank);

/// The unit launch direction (sin yaw cos pitch, sin pitch, cos yaw cos pitch).
[[nodiscard]] Vec3 Direction(int32_t yaw10, int32_t pitch10);

/// Direction times SpeedPerPower times power, in world units per second.
[[nodiscard]] Vec3 Velocity(const Ruleset& rules, int32_t yaw10, int32_t pitch10, int32_t power);

/// Gravity plus the battle's wind, in world units per second squared.
[[nodiscard]] Vec3 Acceleration(const BattleState& state, const Ruleset& rules);

/// Tenths of a degree, 0 to 3599, from the centre of column (fromQ, fromR) towards the centre of (toQ, toR);
/// halves round to even, and a column faces itself at 0.
[[nodiscard]] int32_t YawTowards(const HexLayout& layout, int32_t fromQ, int32_t fromR, int32_t toQ, int32_t toR);

/// v turned about the vertical axis by tenths of a degree; a positive angle increases the yaw.
[[nodiscard]] Vec3 RotateYaw(const Vec3& v, int32_t tenths);
/// Angles in degrees are not taken: the turn is given in tenths, where the rules' angles lie.
Vec3 RotateYaw(const Vec3& v, double degrees) = delete;

}  // namespace LaunchMath
}  // namespace tarvik
