#pragma once

#include <cstdint>
#include <memory>

#include "core/hex/cell_key.h"

namespace tarvik {

class BattleState;
struct Ruleset;

/// What a blinded seat believes: distant enemies stand where it last saw them, as long as a tank could stand there.
namespace AiBelief {

/// The state itself when the seat sees normally, has no tank or remembers nothing that applies; else one clone with
/// the remembered enemies moved.
[[nodiscard]] std::shared_ptr<BattleState> For(const std::shared_ptr<BattleState>& state, const Ruleset& rules,
                                               int32_t seat);
/// The support is solid and each of the tank-height cells above it is free of cells and of other seats' tanks.
[[nodiscard]] bool CanStand(const BattleState& s, const CellKey& support, int32_t seat);

}  // namespace AiBelief
}  // namespace tarvik
