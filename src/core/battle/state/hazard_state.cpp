/*
 * Copies a placed hazard field by field into its snapshot and back. The two methods mirror each
 * other, so a field added to HazardState needs a line in both, or it comes back from a round trip
 * with its default value.
 */
#include "core/battle/state/hazard_state.h"

#include "core/contracts/action_snapshots.h"

namespace tarvik {

HazardSnapshot HazardState::ToSnapshot() const {
    HazardSnapshot snapshot;
    snapshot.Id = Id;
    snapshot.Kind = Kind;
    snapshot.OwnerSeat = OwnerSeat;
    snapshot.Cell = Cell;
    snapshot.CyclesLeft = CyclesLeft;
    snapshot.CreatedTurn = CreatedTurn;
    snapshot.LastTickLap = LastTickLap;
    snapshot.TickDamage = TickDamage;
    snapshot.BurnDamage = BurnDamage;
    return snapshot;
}

// Checks no value; the default kind "fire" is overwritten by whatever the snapshot holds.
HazardState HazardState::FromSnapshot(const HazardSnapshot& snapshot) {
    HazardState hazard;
    hazard.Id = snapshot.Id;
    hazard.Kind = snapshot.Kind;
    hazard.OwnerSeat = snapshot.OwnerSeat;
    hazard.Cell = snapshot.Cell;
    hazard.CyclesLeft = snapshot.CyclesLeft;
    hazard.CreatedTurn = snapshot.CreatedTurn;
    hazard.LastTickLap = snapshot.LastTickLap;
    hazard.TickDamage = snapshot.TickDamage;
    hazard.BurnDamage = snapshot.BurnDamage;
    return hazard;
}

}  // namespace tarvik
