#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>

#include "core/hex/cell_key.h"
#include "core/hex/vec3.h"
#include "core/projectiles/projectile_trace.h"
#include "core/rules/weapon_def.h"

namespace tarvik {

/// The working state of one projectile in flight. Owned by the simulator's body list for one run and never stored
/// in the battle state; the list never moves its bodies, so FireTrailParent stays valid while bodies are added.
struct ProjectileBody {
    /// Seat bits exist for seats 0 to 30 only.
    static constexpr int32_t MaxMaskSeat = 30;

    /// Index in the body list; also the trace's ProjectileId and the projectile id of every event it causes.
    int32_t Id = 0;
    int32_t ParentId = -1;
    /// The fired weapon, from the ruleset's catalogue (children keep the parent's). Never null once fired.
    const WeaponDef* Weapon = nullptr;
    int32_t OwnerSeat = -1;
    Vec3 Pos;
    Vec3 Vel;
    /// A split child or a fire drop.
    bool IsChild = false;
    /// Drill cost of the solid cells drilled so far.
    int32_t SolidsPassed = 0;
    /// Moving in a straight line through the ground: no acceleration, no wind.
    bool Drilling = false;
    bool IsFireDrop = false;
    /// For a fire drop: the shell that shed it.
    ProjectileBody* FireTrailParent = nullptr;
    int32_t FireDropsLaunched = 0;
    int32_t LastFireDropTick = 0;
    /// First tick at which fire drops may be shed.
    int32_t FireTrailStartTick = 0;
    /// Bit per seat already hurt by this shell's drops.
    int32_t FireTrailDamagedSeats = 0;
    /// Leafy cells passed through so far; made on first use.
    std::unique_ptr<std::unordered_set<CellKey>> LeafVisited;
    bool Active = true;
    /// Has left the shooter's own tank volume.
    bool OwnerClear = false;
    ProjectileTrace Trace;
    /// The aim it was fired with; children copy Yaw10 only.
    int32_t Yaw10 = 0;
    int32_t Pitch10 = 0;
    int32_t Power = 0;
    /// Ground bounces and water skips so far.
    int32_t Bounces = 0;
    bool HomingTried = false;
    int32_t HomingSeat = -1;
    int32_t HomingTicksLeft = 0;
    /// Bit per seat whose tank the hit scan ignores.
    int32_t IgnoreSeatMask = 0;

    /// The weapon's ChildFlightKind for a child, its FlightKind otherwise.
    [[nodiscard]] FlightKind Flight() const { return IsChild ? Weapon->ChildFlightKind : Weapon->FlightKind; }
    /// A child, or a weapon that flies Ballistic.
    [[nodiscard]] bool BehavesBallistic() const { return IsChild || Weapon->FlightKind == FlightKind::Ballistic; }
    /// The bit of a seat 0 to 30; 0 for any other seat.
    [[nodiscard]] static constexpr int32_t SeatBit(int32_t seat) {
        return seat >= 0 && seat <= MaxMaskSeat ? static_cast<int32_t>(1u << static_cast<uint32_t>(seat)) : 0;
    }
};

}  // namespace tarvik
