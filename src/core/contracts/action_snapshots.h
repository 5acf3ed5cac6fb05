#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "core/hex/cell_key.h"

namespace tarvik {

/// A copy of one tank after an action.
struct TankSnapshot {
    int32_t Seat = 0;
    CellKey Support;
    /// The support the tank had before it was buried, while it is.
    std::optional<CellKey> BuriedSupport;
    int32_t Hp = 0;
    int32_t Fuel = 0;
    bool Alive = false;
    int32_t YawDeg = 0;
    /// Weapon id to count, in bytewise key order.
    std::map<std::string, int32_t, std::less<>> Ammo;
    /// Item id to count, in bytewise key order.
    std::map<std::string, int32_t, std::less<>> Items;
    int32_t FuelBonus = 0;
    int32_t MoveBonus = 0;
    int32_t ShieldHp = 0;
    /// -1 for none.
    int32_t ShieldSourceSeat = -1;
    int32_t ItemUsesThisTurn = 0;
    int64_t EliminatedAtVersion = 0;
};

/// A copy of one placed hazard after an action.
struct HazardSnapshot {
    int32_t Id = 0;
    std::optional<std::string> Kind;
    int32_t OwnerSeat = 0;
    CellKey Cell;
    int32_t CyclesLeft = 0;
    int32_t CreatedTurn = 0;
    int32_t LastTickLap = 0;
    int32_t TickDamage = 0;
    int32_t BurnDamage = 0;
};

/// A copy of one pending charge after an action.
struct ChargeSnapshot {
    int32_t Id = 0;
    int32_t OwnerSeat = 0;
    CellKey HostCell;
    int32_t FuseTurn = 0;
    int32_t PlantedTurn = 0;
    int32_t Radius = 0;
    int32_t CellDamage = 0;
    int32_t TankDamage = 0;
};

}  // namespace tarvik
