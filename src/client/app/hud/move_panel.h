#pragma once

#include <span>
#include <string>

#include "core/battle/moves/move_option.h"

namespace tarvik {

class BattleController;
struct TankState;

/// The move-mode part of the control panel: the selected destination's level and fuel with confirm and cancel, or
/// the hint and legend when nothing is selected, and the dialog that asks which layer of a column. Its texts are
/// cached and rebuilt only when the option, the fuel or the language changed. Virtual units throughout.
namespace MovePanel {

/// w, h: the HUD's virtual size.
void Draw(BattleController& c, float w, float h);
/// The colour legend of the lit cells; for keys with the layer keys appended.
[[nodiscard]] const std::string& Legend(bool touch);
/// Rebuilds the two lines of the selected destination when anything they show changed.
void RefreshTexts(const MoveOption& o, const TankState& tank);
/// The two lines last built.
[[nodiscard]] const std::string& Line1();
[[nodiscard]] const std::string& Line2();
/// The highest layer at the top; a press selects it.
void DrawLayerChoice(BattleController& c, std::span<const MoveOption> choices, float w, float h);

/// Forgets every cached text (tests).
void ResetForTests();

}  // namespace MovePanel
}  // namespace tarvik
