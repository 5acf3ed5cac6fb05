#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/hex/vec3.h"
#include "core/projectiles/trajectory_sample.h"

namespace tarvik {

class BattleState;
class TerrainGrid;
struct Ruleset;

/// The aim preview: the first part of the path a shot would really take, found by firing it with effects on a
/// clone of the state and trimming the first flight.
namespace AimTrajectory {

/// The share of the path length and of the horizontal distance to the landing point that is shown.
inline constexpr double VisibleFraction = 0.7;

/// The preview polyline of a seat's aim; empty when the seat may not preview, has no alive tank, the weapon is not
/// in the catalogue or the tank is trapped. displayed (may be null) is the terrain the player sees. fullPath (may be
/// null) receives the whole first flight.
[[nodiscard]] std::vector<Vec3> Build(const BattleState& state, const Ruleset& rules, const TerrainGrid* displayed,
                                      int32_t seat, std::string_view weaponId, int32_t yaw10, int32_t pitch10,
                                      int32_t power, std::vector<TrajectorySample>* fullPath);
[[nodiscard]] std::vector<Vec3> Build(const BattleState& state, const Ruleset& rules, const TerrainGrid* displayed,
                                      int32_t seat, std::string_view weaponId, int32_t yaw10, int32_t pitch10,
                                      int32_t power);

/// The visible part of a flight: at most 70 % of its length and of its horizontal reach, and nothing past maxTicks.
[[nodiscard]] std::vector<Vec3> Trim(const std::vector<TrajectorySample>& samples, int32_t maxTicks);

}  // namespace AimTrajectory
}  // namespace tarvik
