#pragma once

#include <cstdint>

#include "core/hex/cell_key.h"

namespace tarvik {

class EffectContext;

/// How water, foliage, mud and soft ground soften a fall. Called only with an environment.
namespace EnvFall {

/// One layer less for every water or leafy cell crossed in the landing column; the foliage crossed is crushed.
[[nodiscard]] int32_t Reduce(EffectContext& ctx, const CellKey& from, const CellKey& landing, int32_t layers,
                             int32_t tick);
/// Fall damage scaled by a mud landing or the landing material's cushion.
[[nodiscard]] int32_t Cushion(const EffectContext& ctx, const CellKey& landing, int32_t damage);

}  // namespace EnvFall
}  // namespace tarvik
