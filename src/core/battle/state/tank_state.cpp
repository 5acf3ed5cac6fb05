/*
 * Implements a tank's copying, item use, geometry and snapshot. VolumeContains and DistanceTo
 * share one picture of the body: it starts one layer above Support and is tankHeight layers tall.
 */
#include "core/battle/state/tank_state.h"

#include <algorithm>
#include <limits>

#include "core/contracts/action_snapshots.h"
#include "core/hex/hex_coord.h"

namespace tarvik {
namespace {

/// The counts written over the target's when it holds the same ids in the same order; a copy otherwise.
void CopyCounts(const TankState::CountMap& from, TankState::CountMap& to) {
    // Equal size alone does not prove equal ids, so the keys are compared pair by pair. A mismatch
    // may turn up after some counts were written; the full copy then replaces them all.
    if (from.size() == to.size()) {
        auto into = to.begin();
        for (auto it = from.begin(); it != from.end(); ++it, ++into) {
            if (it->first != into->first) {
                to = from;
                return;
            }
            into->second = it->second;
        }
        return;
    }
    to = from;
}

}  // namespace

void TankState::CopyInto(TankState& target) const {
    // A field declared in TankState itself or beside the two maps would be left out of the copy below.
    static_assert(
        sizeof(TankState) == sizeof(TankFields) + sizeof(TankCounts) && sizeof(TankCounts) == 2 * sizeof(CountMap),
        "a tank's fields other than Ammo and Items belong in TankFields");
    // Assigns just the TankFields part, leaving both maps for CopyCounts.
    static_cast<TankFields&>(target) = *this;
    CopyCounts(Ammo, target.Ammo);
    CopyCounts(Items, target.Items);
}

int32_t TankState::ItemCount(std::optional<std::string_view> itemId) const {
    if (!itemId.has_value()) {
        return 0;
    }
    // The map's transparent comparison accepts the view directly, without building a string.
    const auto found = Items.find(*itemId);
    return found != Items.end() ? found->second : 0;
}

bool TankState::ConsumeItem(std::string_view itemId) {
    const auto found = Items.find(itemId);
    if (found == Items.end() || found->second <= 0) {
        return false;
    }
    // Keeping the entry at 0 also keeps the set of ids unchanged, which lets CopyCounts go on
    // reusing the nodes.
    --found->second;
    return true;
}

void TankState::ResetTurnState() {
    MoveBonus = 0;
    FuelBonus = 0;
    ItemUsesThisTurn = 0;
}

bool TankState::VolumeContains(const CellKey& cell, int32_t tankHeight) const {
    if (!cell.SameColumn(Support)) {
        return false;
    }
    // Widened to 64 bits so that adding the height cannot overflow. With the support on layer 3
    // and height 2, layers 4 and 5 are inside and layer 3 is not.
    const int64_t layer = cell.Layer;
    return int64_t{Support.Layer} < layer && layer <= int64_t{Support.Layer} + tankHeight;
}

int32_t TankState::DistanceTo(const CellKey& cell, int32_t tankHeight) const {
    // Support on layer 3 and height 2 give a body from 4 to 5. A cell two columns away on layer 8
    // is at 2 + 3 = 5; the support cell itself is at 1.
    int64_t distance = HexCoord::Distance64(cell.Q, cell.R, Support.Q, Support.R);
    const int64_t bottom = int64_t{Support.Layer} + 1;
    const int64_t top = int64_t{Support.Layer} + tankHeight;
    if (cell.Layer < bottom) {
        distance += bottom - cell.Layer;
    } else if (cell.Layer > top) {
        distance += cell.Layer - top;
    }
    // Saturated, so that cells far outside any map cannot wrap to a near distance.
    return static_cast<int32_t>(std::min<int64_t>(distance, std::numeric_limits<int32_t>::max()));
}

TankSnapshot TankState::ToSnapshot() const {
    TankSnapshot snapshot;
    snapshot.Seat = Seat;
    snapshot.Support = Support;
    snapshot.BuriedSupport = BuriedSupport;
    snapshot.Hp = Hp;
    snapshot.Fuel = Fuel;
    snapshot.Alive = Alive;
    snapshot.YawDeg = YawDeg;
    for (const auto& [id, count] : Ammo) {
        snapshot.Ammo.emplace(id, count);
    }
    for (const auto& [id, count] : Items) {
        snapshot.Items.emplace(id, count);
    }
    snapshot.FuelBonus = FuelBonus;
    snapshot.MoveBonus = MoveBonus;
    snapshot.ShieldHp = ShieldHp;
    snapshot.ShieldSourceSeat = ShieldSourceSeat;
    snapshot.ItemUsesThisTurn = ItemUsesThisTurn;
    snapshot.EliminatedAtVersion = EliminatedAtVersion;
    return snapshot;
}

}  // namespace tarvik
