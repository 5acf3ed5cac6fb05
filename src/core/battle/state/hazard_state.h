#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/hex/cell_key.h"

namespace tarvik {

struct HazardSnapshot;

/// The kinds of placed hazards.
namespace HazardKinds {
inline constexpr std::string_view Fire = "fire";
}  // namespace HazardKinds

/// A hazard placed on a cell. It ticks at the start of the turn of the first alive seat at or after OwnerSeat, at
/// most once a lap, and is removed when no cycles are left.
struct HazardState {
    int32_t Id = 0;
    std::optional<std::string> Kind{std::string(HazardKinds::Fire)};
    int32_t OwnerSeat = 0;
    CellKey Cell;
    /// TurnNo when placed.
    int32_t CreatedTurn = 0;
    int32_t CyclesLeft = 0;
    /// The lap it last ticked in.
    int32_t LastTickLap = 0;
    /// Damage to a tank standing on the cell at its turn start.
    int32_t TickDamage = 0;
    /// Damage to the cell at each tick.
    int32_t BurnDamage = 0;

    [[nodiscard]] HazardState Clone() const { return *this; }
    [[nodiscard]] HazardSnapshot ToSnapshot() const;
    [[nodiscard]] static HazardState FromSnapshot(const HazardSnapshot& snapshot);
};

}  // namespace tarvik
