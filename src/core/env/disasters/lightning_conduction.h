#pragma once

#include <cstdint>

#include "core/hex/cell_key.h"

namespace tarvik {

class EffectContext;

/// How a strike runs through water and conductive materials to shock tanks further away.
namespace LightningConduction {

/// One cell the current reached.
struct Node {
    /// Steps from the struck cell.
    int32_t Depth = 0;
    /// The path passed through a weakly conducting cell.
    bool Weak = false;
};

/// Floods from start over conducting cells and shocks every alive tank (other than struckSeat) the current
/// reached. Returns the number of tanks shocked.
int32_t Run(EffectContext& ctx, const CellKey& start, int32_t struckSeat, int32_t tick);

/// 0 none, 1 weak, 2 or more full; an empty water cell conducts with 2.
[[nodiscard]] int32_t Conductivity(const EffectContext& ctx, const CellKey& k);

}  // namespace LightningConduction
}  // namespace tarvik
