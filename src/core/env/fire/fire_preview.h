#pragma once

#include <vector>

#include "core/hex/cell_key.h"

namespace tarvik {

class BattleState;
struct Ruleset;

/// What the next fire step will do, run on a copy of the battle (the given state is never changed).
namespace FirePreview {

/// The cells burning after one fire step, in CellKey order; empty without an environment.
[[nodiscard]] std::vector<CellKey> NextPhase(const BattleState& s, const Ruleset& rules);

/// The cells of NextPhase that do not burn now.
[[nodiscard]] std::vector<CellKey> NewIgnitions(const BattleState& s, const Ruleset& rules);

}  // namespace FirePreview
}  // namespace tarvik
