/*
 * Converts a planted charge to its snapshot and back, one assignment per field in each direction.
 * A field left out of either method would be lost between the two.
 */
#include "core/battle/state/pending_charge.h"

#include "core/contracts/action_snapshots.h"

namespace tarvik {

ChargeSnapshot PendingCharge::ToSnapshot() const {
    ChargeSnapshot snapshot;
    snapshot.Id = Id;
    snapshot.OwnerSeat = OwnerSeat;
    snapshot.HostCell = HostCell;
    snapshot.FuseTurn = FuseTurn;
    snapshot.PlantedTurn = PlantedTurn;
    snapshot.Radius = Radius;
    snapshot.CellDamage = CellDamage;
    snapshot.TankDamage = TankDamage;
    return snapshot;
}

// FuseTurn is taken over like any other number, so ProximityFuseTurn alone marks a proximity
// charge.
PendingCharge PendingCharge::FromSnapshot(const ChargeSnapshot& snapshot) {
    PendingCharge charge;
    charge.Id = snapshot.Id;
    charge.OwnerSeat = snapshot.OwnerSeat;
    charge.HostCell = snapshot.HostCell;
    charge.FuseTurn = snapshot.FuseTurn;
    charge.PlantedTurn = snapshot.PlantedTurn;
    charge.Radius = snapshot.Radius;
    charge.CellDamage = snapshot.CellDamage;
    charge.TankDamage = snapshot.TankDamage;
    return charge;
}

}  // namespace tarvik
