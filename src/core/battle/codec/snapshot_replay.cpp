/*
 * Produces the state after an action from the state before it and the action's record, without
 * working the action out again. Apply clones the earlier state and overwrites the clone. Terrain,
 * overlays, fire and objects arrive as changes, so the earlier state must be the one the action
 * started from; tanks, hazards and charges arrive as finished values. The seats are checked last,
 * when everything they refer to is in place.
 */
#include "core/battle/codec/snapshot_replay.h"

#include <string>
#include <utility>

#include "core/battle/state/battle_state.h"
#include "core/battle/state/seat_bounds.h"
#include "core/contracts/action_resolved.h"
#include "core/rules/object_catalog.h"
#include "core/rules/object_types.h"
#include "core/terrain/map_object.h"

namespace tarvik {
namespace {

/// A rod's height is set by the map, not by its catalogue entry.
constexpr int32_t NewRodHeight = 2;
constexpr int32_t UnknownTypeHeight = 1;
// Any other kind text in a fire change gives a material fire.
constexpr std::string_view SurfaceFire = "surface";

// Copies finished values and adds nothing up. The round number, seed and random counter are not
// assigned, so they keep the clone's values.
void ApplyScalars(BattleState& s, const ActionResolved& a) {
    s.Phase = a.PhaseAfter.value_or(std::string());
    s.Version = a.Version;
    s.TurnNo = a.TurnNoAfter;
    s.CurrentSeat = a.NextSeat;
    s.MovedThisTurn = a.MovedThisTurnAfter;
    s.WindX = a.WindXAfter;
    s.WindZ = a.WindZAfter;
    s.LapNo = a.LapNo;
    // The conversion works modulo 2^64, so the top bit survives even if it arrives as a sign.
    s.LapActedSeats = static_cast<uint64_t>(a.LapActedSeats);
    s.NextHazardId = a.NextHazardId;
    s.NextChargeId = a.NextChargeId;
    s.TeamCursor = a.TeamCursorAfter;
    // A cloned result keeps the state independent of the action record, and a null one clears any
    // earlier result.
    s.Result = a.Result != nullptr ? std::make_shared<const MatchResult>(a.Result->Clone()) : nullptr;
}

// Applied in list order, so the last change to a cell wins. A change without a material removes
// the cell.
void ApplyCells(TerrainGrid& terrain, const std::vector<CellChange>& changes) {
    for (const CellChange& change : changes) {
        if (change.Material.has_value()) {
            terrain.Set(change.Cell, TerrainCell(*change.Material, change.Durability, change.ObjectId));
        } else {
            terrain.Remove(change.Cell);
        }
    }
}

// Needed because ApplyObject takes no height from the change: a rod gets 2, a catalogued type its
// own height, and an unknown type 1.
int32_t NewObjectHeight(const std::string& type) {
    if (type == ObjectTypes::Rod) {
        return NewRodHeight;
    }
    const ObjectDef* def = EnvReplay::Catalog().TryGet(type);
    return def != nullptr ? def->Height : UnknownTypeHeight;
}

void ApplyObject(ObjectTable& objects, const ObjectChange& change) {
    MapObject* object = objects.Get(change.Id);
    if (object == nullptr) {
        MapObject created;
        created.Id = change.Id;
        created.Type = change.Type.value_or(std::string());
        created.Base = change.Base;
        created.Height = NewObjectHeight(created.Type);
        // Points at the stored object, since created has been moved from.
        object = &objects.Add(std::move(created));
    }
    object->Base = change.Base;
    const std::string text = change.Change.value_or(std::string());
    // Moved and placed describe an event, so the object ends up in the Ok state; any other text
    // becomes the state itself.
    object->State = text == ObjectStates::Moved || text == ObjectStates::Placed ? std::string(ObjectStates::Ok) : text;
}

}  // namespace

std::shared_ptr<BattleState> SnapshotReplay::Apply(const BattleState& before, const ActionResolved& a) {
    std::shared_ptr<BattleState> s = before.Clone();
    ApplyScalars(*s, a);
    ApplyCells(s->Terrain, a.ChangedCells);
    if (s->Env != nullptr) {
        EnvReplay::Apply(*s, a);
    }
    for (const TankSnapshot& snap : a.TanksAfter) {
        // Tanks without a snapshot keep their cloned values, and a snapshot for an unknown seat is
        // ignored.
        ApplyTank(s->Tank(snap.Seat), snap);
    }
    // The list in the action is complete, so a hazard missing from it has ended. New objects are
    // made and none of the old ones is written to.
    s->Hazards.clear();
    for (const HazardSnapshot& snap : a.HazardsAfter) {
        s->Hazards.push_back(std::make_shared<HazardState>(HazardState::FromSnapshot(snap)));
    }
    s->Charges.clear();
    for (const ChargeSnapshot& snap : a.ChargesAfter) {
        s->Charges.push_back(std::make_shared<PendingCharge>(PendingCharge::FromSnapshot(snap)));
    }
    // The next seat and the team cursor come from the server and index the tanks and teams from here on.
    SeatBounds::Check(*s);
    return s;
}

void SnapshotReplay::ApplyTank(TankState* t, const TankSnapshot& snap) {
    if (t == nullptr) {
        return;
    }
    t->Support = snap.Support;
    t->BuriedSupport = snap.BuriedSupport;
    t->Hp = snap.Hp;
    t->Fuel = snap.Fuel;
    t->Alive = snap.Alive;
    t->YawDeg = snap.YawDeg;
    t->EliminatedAtVersion = snap.EliminatedAtVersion;
    t->MoveBonus = snap.MoveBonus;
    t->FuelBonus = snap.FuelBonus;
    t->ItemUsesThisTurn = snap.ItemUsesThisTurn;
    t->ShieldHp = snap.ShieldHp;
    t->ShieldSourceSeat = snap.ShieldSourceSeat;
    // insert keeps the value of a key already present. Without the clear, a count that fell from 5
    // to 4 would stay at 5.
    t->Ammo.clear();
    t->Ammo.insert(snap.Ammo.begin(), snap.Ammo.end());
    t->Items.clear();
    t->Items.insert(snap.Items.begin(), snap.Items.end());
}

const ObjectCatalog& EnvReplay::Catalog() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::shared_ptr<ObjectCatalog> catalog = ObjectCatalog::CreateDefault();
    return *catalog;
}

void EnvReplay::Apply(BattleState& s, const ActionResolved& a) {
    // Requires an environment; SnapshotReplay::Apply tests for one first.
    EnvState& env = *s.Env;
    for (const OverlayChange& change : a.ChangedOverlays) {
        if (!change.Kind.has_value()) {
            env.Overlay.Remove(change.Cell);
        } else {
            env.Overlay.Set(change.Cell, OverlayCell(OverlayKinds::Parse(*change.Kind), change.Hp, change.ObjectId));
        }
    }
    for (const FireChange& change : a.ChangedFire) {
        if (!change.Kind.has_value()) {
            env.Fire.Remove(change.Cell);
        } else {
            const FireKind kind = *change.Kind == SurfaceFire ? FireKind::Surface : FireKind::Material;
            env.Fire.Set(change.Cell, FireCell(change.BurnLeft, kind, change.Owner));
        }
    }
    for (const ObjectChange& change : a.ChangedObjects) {
        ApplyObject(env.Objects, change);
    }
    // Without scalars in the action, the cloned ones stay.
    if (a.EnvAfter.has_value()) {
        env.Deserialize(*a.EnvAfter);
    }
}

}  // namespace tarvik
