#pragma once

#include <array>
#include <optional>
#include <string>

#include "client/app/screens/daily_stars.h"
#include "host/gui/rect.h"

namespace tarvik {

class BattleController;
class BattleState;

/// The daily challenge's badge in the battle HUD, under the seat list: the date, the three goal stars as they stand,
/// and, unfolded, one row per goal with the live turn and hit-point counters. The header folds and unfolds it.
/// Draws nothing in other matches. Main thread only.
namespace DailyHud {

inline constexpr float RowHeight = 24.0f;
inline constexpr float Header = 28.0f;
inline constexpr float Width = 262.0f;
inline constexpr float OpenHeight = 106.0f;

void Draw(BattleController& controller);
/// The box the badge takes in a battle of challenge day `day` (0 for none) showing state `s`, virtual units,
/// folded or unfolded as it is drawn; none when no badge is drawn there. Overlays of the world layer, drawn
/// before the badge, keep clear of it.
[[nodiscard]] std::optional<Rect> Bounds(int day, const BattleState* s);
/// Updates the cached texts and the marks for a day and the shown state.
void Refresh(int day, const BattleState& s);

[[nodiscard]] bool Open();
void SetOpen(bool open);
[[nodiscard]] const std::array<DailyStars::Mark, 3>& Marks();
[[nodiscard]] const std::string& BadgeText();
[[nodiscard]] const std::string& HpText();
[[nodiscard]] const std::string& TurnText();
/// Back to the state of a fresh app (tests).
void ResetForTests();

}  // namespace DailyHud

}  // namespace tarvik
