#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/battle/moves/move_option.h"
#include "core/hex/cell_key.h"

namespace tarvik {

class BattleState;
struct Ruleset;
struct TankState;

/// Whether a tank may drive a path this turn, what the path costs in fuel, and where one move can take it.
/// Pure: reads the state and never changes it. Problems are upper-case codes; none means legal.
namespace MoveRules {

// Path problem codes besides the step codes of MoveGeometry and the climb bans of EnvMove.
inline constexpr std::string_view TankNotAlive = "TANK_NOT_ALIVE";
inline constexpr std::string_view AlreadyMoved = "ALREADY_MOVED";
inline constexpr std::string_view EmptyPath = "EMPTY_PATH";
inline constexpr std::string_view TooLong = "TOO_LONG";
inline constexpr std::string_view NoFuel = "NO_FUEL";
inline constexpr std::string_view Revisit = "REVISIT";
inline constexpr std::string_view Occupied = "OCCUPIED";

/// Cells the tank may drive this turn: MoveMaxCells plus a positive move bonus.
[[nodiscard]] int32_t MaxCells(const Ruleset& rules, const TankState& tank);
/// Fuel plus a positive fuel bonus, in 64 bits: a decoded tank may hold any 32-bit values.
[[nodiscard]] int64_t AvailableFuel(const TankState& tank);
/// Base fuel of a path of that many cells, with the jump jet's fuel when it is used.
[[nodiscard]] int32_t FuelCost(const Ruleset& rules, int32_t cells, bool jumpJet);
/// The climb and descent limit of a jump-jet step: the largest of JumpJetClimb, MaxClimb and MaxDescend.
[[nodiscard]] int32_t JumpClimb(const Ruleset& rules);
/// The path's length as counted against MaxCells: with a disaster balance, descents are free for at most half of
/// the path.
[[nodiscard]] int32_t EffectiveSteps(const Ruleset& rules, const CellKey& start, std::span<const CellKey> path);

/// One step with the ruleset's climb limits.
[[nodiscard]] std::optional<std::string_view> CheckStep(const BattleState& s, const Ruleset& rules, int32_t seat,
                                                        const CellKey& from, const CellKey& to);
/// One step: the geometry, then other tanks in the target column from above the target up to the tank's height over
/// the higher of the two layers. The moving seat never blocks itself.
[[nodiscard]] std::optional<std::string_view> CheckStep(const BattleState& s, const Ruleset& rules, int32_t seat,
                                                        const CellKey& from, const CellKey& to, int32_t maxClimb,
                                                        int32_t maxDescend);

/// The legal single steps from a cell with the ruleset's climb limits.
[[nodiscard]] std::vector<CellKey> LegalSteps(const BattleState& s, const Ruleset& rules, int32_t seat,
                                              const CellKey& from);
/// The legal single steps from a cell, by direction and then layer ascending; climb < 0 takes the ruleset's limits,
/// otherwise climb is both the climb and the descent limit.
[[nodiscard]] std::vector<CellKey> LegalSteps(const BattleState& s, const Ruleset& rules, int32_t seat,
                                              const CellKey& from, int32_t climb);

/// The first problem of the path, without the jump jet.
[[nodiscard]] std::optional<std::string_view> ValidatePath(const BattleState& s, const Ruleset& rules, int32_t seat,
                                                           std::span<const CellKey> path);
/// The first problem of the path; with the jump jet the first step may climb or descend up to JumpClimb.
[[nodiscard]] std::optional<std::string_view> ValidatePath(const BattleState& s, const Ruleset& rules, int32_t seat,
                                                           std::span<const CellKey> path, bool jumpJet);

/// Every cell one move can reach, without the jump jet.
[[nodiscard]] std::vector<MoveOption> Reachable(const BattleState& s, const Ruleset& rules, int32_t seat);
/// Every cell one move can reach, by path length, each once with the first path found; the start is never listed.
/// With the environment or a disaster balance, the cheapest path to each cell instead.
[[nodiscard]] std::vector<MoveOption> Reachable(const BattleState& s, const Ruleset& rules, int32_t seat, bool jumpJet);

}  // namespace MoveRules
}  // namespace tarvik
