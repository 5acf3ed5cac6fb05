#pragma once

#include <array>

namespace tarvik {

class BattleController;

/// The status rules that limit what the seat viewing this device may see: tanks out of its sight are hidden, and its
/// sight circle and the aimed weapon's area ring are drawn on the ground. Main thread only.
namespace StatusPresenter {

inline constexpr int MaxSeats = 16;

/// Per seat: its tank is hidden from the current viewer. Rewritten every frame while a battle runs.
[[nodiscard]] std::array<bool, MaxSeats>& Concealed();
/// False outside the table.
[[nodiscard]] bool IsConcealed(int seat);
/// The seat whose view applies on this device; -1 with no shown state, an ended battle, a pending hand-off, or a
/// seat this device does not command.
[[nodiscard]] int Viewer(const BattleController& controller);
/// Concealment, sight circle, the shaken turret and the area ring; the controller calls it at the end of each frame.
void Update(BattleController& controller);
/// Nothing concealed (tests).
void Reset();

}  // namespace StatusPresenter
}  // namespace tarvik
