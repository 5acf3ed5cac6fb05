#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/hex/cell_key.h"

namespace tarvik {

struct TankSnapshot;

/// Everything of a tank but its ammunition and items: TankState::CopyInto assigns these as one.
struct TankFields {
    /// Equal to the tank's index in BattleState::Tanks.
    int32_t Seat = 0;
    /// The solid cell the tank stands on; the tank fills the tank-height cells above it.
    CellKey Support;
    /// Set while the tank is buried by dirt.
    std::optional<CellKey> BuriedSupport;
    int32_t Hp = 0;
    int32_t Fuel = 0;
    bool Alive = true;
    bool Surrendered = false;
    /// Facing in whole degrees.
    int32_t YawDeg = 0;
    /// The state Version when the tank was eliminated (before the eliminating command's increment).
    int64_t EliminatedAtVersion = 0;
    /// Extra move cells for this turn.
    int32_t MoveBonus = 0;
    /// Extra fuel for this turn, spent before Fuel.
    int32_t FuelBonus = 0;
    int32_t ItemUsesThisTurn = 0;
    int32_t ShieldHp = 0;
    /// The seat that raised the shield; -1 for none.
    int32_t ShieldSourceSeat = -1;
};

/// A tank's ammunition and items.
struct TankCounts {
    using CountMap = std::map<std::string, int32_t, std::less<>>;

    /// Shells per weapon id, bytewise key order; -1 for a weapon with unlimited ammunition.
    CountMap Ammo;
    /// Units per item id, bytewise key order.
    CountMap Items;
};

/// One seat's tank. A plain value: copying it copies its ammunition and items. A new field goes into TankFields;
/// CopyInto refuses to build when one is declared here or beside the two maps.
struct TankState : TankFields, TankCounts {
    [[nodiscard]] TankState Clone() const { return *this; }
    /// The same as `target = *this`, but where the target's maps hold the same ids as these (a state copied into
    /// the same working state trial after trial) only their counts are written: no node is rebuilt or rebalanced.
    void CopyInto(TankState& target) const;
    /// The count held; 0 for none or an id not held. Never adds an entry.
    [[nodiscard]] int32_t ItemCount(std::optional<std::string_view> itemId) const;
    /// Above 0: stores count - 1 (the entry stays, also at 0) and returns true; otherwise false, changing nothing.
    bool ConsumeItem(std::string_view itemId);
    /// MoveBonus, FuelBonus and ItemUsesThisTurn back to 0.
    void ResetTurnState();
    /// The cell lies in the tank's column strictly above the support and at most tankHeight layers above it.
    [[nodiscard]] bool VolumeContains(const CellKey& cell, int32_t tankHeight) const;
    /// Hex distance between the columns plus the vertical gap to the tank's body (0 within its layers).
    [[nodiscard]] int32_t DistanceTo(const CellKey& cell, int32_t tankHeight) const;
    /// Every field of the same name; Surrendered is not carried.
    [[nodiscard]] TankSnapshot ToSnapshot() const;
};

}  // namespace tarvik
