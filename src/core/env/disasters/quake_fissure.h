#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/hex/cell_key.h"

namespace tarvik {

class EffectContext;
struct ForecastItem;

/// Fissures: a quake may cut a connected piece of ground in two along one of the three hex lines through it.
namespace QuakeFissure {

/// Tries to open a fissure at the quake's epicentre (one seeded draw for the chance, one for the axis).
bool TryOpen(EffectContext& ctx, const ForecastItem& quake, int32_t tick);

/// The object-free terrain cell of the epicentre's column closest to its layer (the lower on a tie).
[[nodiscard]] std::optional<CellKey> GroundAt(const EffectContext& ctx, const CellKey& center);

/// The connected object-free terrain around center in visiting order; none when it exceeds 4096 cells.
[[nodiscard]] std::optional<std::vector<CellKey>> Collect(const EffectContext& ctx, const CellKey& center);

/// The cells on center's line of the axis that split the component in two; none when no valid cut exists.
[[nodiscard]] std::optional<std::vector<CellKey>> SelectCut(const EffectContext& ctx, const ForecastItem& quake,
                                                            const CellKey& center, std::span<const CellKey> component,
                                                            int32_t axis);

/// Axis 0: Q; 1: R; 2: Q + R.
[[nodiscard]] int32_t Axis(const CellKey& cell, int32_t axis);

}  // namespace QuakeFissure
}  // namespace tarvik
