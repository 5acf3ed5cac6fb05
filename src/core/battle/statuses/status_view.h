#pragma once

#include <cstdint>

namespace tarvik {

class BattleState;
struct Ruleset;
struct TankState;

/// What a seat may see and preview under its statuses.
namespace StatusView {

/// Ticks of trajectory preview the seat may see; 0 when jammed, the largest 32-bit integer for no limit.
[[nodiscard]] int32_t PreviewTicks(const BattleState& s, const Ruleset& rules, int32_t seat);
/// Blind or jammed.
[[nodiscard]] bool WindHidden(const BattleState& s, int32_t seat);
/// Flashed.
[[nodiscard]] bool PowerHidden(const BattleState& s, int32_t seat);
/// The viewer is the current seat of a running match and is flashed.
[[nodiscard]] bool FlashObscures(const BattleState* s, int32_t viewerSeat);
/// Hexes the seat can see other tanks within; -1 for no limit.
[[nodiscard]] int32_t ViewRadius(const BattleState& s, const Ruleset& rules, int32_t seat);
/// Whether the viewer sees the target's tank: allies and missing tanks always; not beyond a blind viewer's radius;
/// not inside smoke the viewer is not in.
[[nodiscard]] bool IsVisible(const BattleState& s, const Ruleset& rules, int32_t viewerSeat, int32_t targetSeat);
/// An alive tank whose cell just above its volume is solid.
[[nodiscard]] bool IsBuried(const BattleState& s, const TankState* t);

}  // namespace StatusView
}  // namespace tarvik
