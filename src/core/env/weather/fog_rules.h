#pragma once

#include <cstdint>

namespace tarvik {

class BattleState;
struct Ruleset;

/// What a fog sky does to aiming, the trajectory preview and the wind shown. Every function takes a null state as
/// not foggy.
namespace FogRules {

/// A fog sky with the fog hazard on.
[[nodiscard]] bool IsFoggy(const BattleState* s);
/// FogAimErrorScale in fog with environment rules, else 1.
[[nodiscard]] double AimErrorScale(const BattleState* s, const Ruleset& rules);
/// FogPreviewTicks in fog with environment rules, else the largest int (no limit).
[[nodiscard]] int32_t PreviewTicks(const BattleState* s, const Ruleset& rules);
/// In fog, one wind axis rounded to a multiple of 2 * FogWindShown + 1, halves away from zero; else unchanged.
[[nodiscard]] int32_t ShownWind(const BattleState* s, const Ruleset& rules, int32_t wind);

}  // namespace FogRules
}  // namespace tarvik
