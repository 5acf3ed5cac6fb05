#pragma once

#include <cstdint>
#include <limits>

#include "core/hex/cell_key.h"

namespace tarvik {

struct ChargeSnapshot;

/// A charge planted in a cell, waiting to detonate.
struct PendingCharge {
    /// The fuse turn of a proximity charge: never reached by turn number.
    static constexpr int32_t ProximityFuseTurn = std::numeric_limits<int32_t>::max();

    int32_t Id = 0;
    int32_t OwnerSeat = 0;
    /// The cell the charge is planted in.
    CellKey HostCell;
    int32_t PlantedTurn = 0;
    /// Detonates at the first turn start with TurnNo >= FuseTurn.
    int32_t FuseTurn = 0;
    /// The blast: radius in hexes, damage to cells and to tanks.
    int32_t Radius = 0;
    int32_t CellDamage = 0;
    int32_t TankDamage = 0;

    [[nodiscard]] PendingCharge Clone() const { return *this; }
    [[nodiscard]] ChargeSnapshot ToSnapshot() const;
    [[nodiscard]] static PendingCharge FromSnapshot(const ChargeSnapshot& snapshot);
};

}  // namespace tarvik
