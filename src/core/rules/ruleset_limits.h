#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/rules/effect_def.h"

namespace tarvik {

struct Ruleset;
struct WeaponDef;

/// Checks a ruleset against the hard budgets that the simulation, the state hash and the server assume, and counts
/// the worst cases. Problems are plain texts in a fixed order; checking never stops at the first one. Cell counts are
/// 64-bit so that no table value wraps into a passing count.
namespace RulesetLimits {

/// Every problem, in check order; empty for a valid ruleset. A null ruleset gives "ruleset is null" alone.
[[nodiscard]] std::vector<std::string> Validate(const Ruleset* rules);
/// Throws InvalidOperationError "Invalid ruleset: " + the problems joined by "; " when there are any.
void EnsureValid(const Ruleset* rules);

/// The most cells one shot of the weapon may change.
[[nodiscard]] int64_t WorstCaseChangedCells(const WeaponDef& weapon);
/// The cells of the effects that apply in the phase.
[[nodiscard]] int64_t PhaseCells(const std::vector<EffectDef>& effects, EffectPhase phase);
/// Shells in flight at once: children plus the parent for a split, else 1.
[[nodiscard]] int64_t ShellCount(const WeaponDef& weapon);
/// The cells one effect may change.
[[nodiscard]] int64_t EffectCells(const EffectDef& effect);
/// The cells the effect's shape covers.
[[nodiscard]] int64_t ShapeCellCount(const EffectDef& effect);
/// Hexes within distance r: 3r(r + 1) + 1, 0 for r < 0.
[[nodiscard]] int64_t Columns(int64_t r);
/// Whether the radius of the kind is a diamond radius (false for Arc, Beam, Hazard and PlantCharge).
[[nodiscard]] bool UsesDiamondRadius(EffectKind kind);

void CheckWeapon(const Ruleset& rules, const WeaponDef& weapon, std::vector<std::string>& problems);
void CheckEffect(const Ruleset& rules, std::string_view id, const EffectDef& effect,
                 std::vector<std::string>& problems);
void CheckLoadout(const Ruleset& rules, std::vector<std::string>& problems);

}  // namespace RulesetLimits
}  // namespace tarvik
