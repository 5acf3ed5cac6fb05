#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "core/env/state/sky.h"
#include "core/hex/cell_key.h"

namespace tarvik {

class BattleState;
struct ForecastItem;

/// What the environment will do next, as the battle scene shows it: the skies now and to come, fog, the turns left
/// before the next world phase, the sea level, the announced forecast items and the cells expected to catch fire.
/// A plain record: the battle world derives one from a state, the battle controller keeps one and refills it.
class EnvForecastView {
public:
    /// The sea level of a battle without environment.
    static constexpr int32_t UnknownSeaLevel = std::numeric_limits<int32_t>::min();

    tarvik::Sky Sky = tarvik::Sky::Clear;
    /// A fog sky with the fog hazard on.
    bool Fog = false;
    /// The coming skies, nearest first.
    std::array<tarvik::Sky, 3> Next{tarvik::Sky::Clear, tarvik::Sky::Clear, tarvik::Sky::Clear};
    /// Alive tanks still to act before the next world phase.
    int32_t TurnsUntilPhase = 0;
    /// The sea level now; UnknownSeaLevel without an environment.
    int32_t SeaLevel = UnknownSeaLevel;
    /// The pending forecast items: the environment's own objects, shared, not copies.
    std::vector<std::shared_ptr<ForecastItem>> Items;
    /// Cells expected to catch fire in the next world phase.
    std::vector<CellKey> FireNext;

    /// The Value of the first "seaLevel" or "floodWarning" item; none without one.
    [[nodiscard]] std::optional<int32_t> NextSeaLevel() const;

    /// A new view filled from the state.
    [[nodiscard]] static EnvForecastView From(const BattleState& state);
    /// Refills this view from the state; keeps no reference to it. Without an environment the skies keep what they
    /// held.
    void Fill(const BattleState& state);
};

}  // namespace tarvik
