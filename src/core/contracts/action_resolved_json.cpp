/*
 * Streams a resolved action into one JSON object through a single JsonWriter that is passed by
 * reference from helper to helper. ActionResolvedJson::Write opens and closes the root, and the
 * order of its calls is the order of the keys in the text. Some helpers write one complete value,
 * so the caller has to write its name or open an array first; others add named keys to the object
 * that is already open. Lists of structs go through WriteList, which takes the writer of one
 * element as a parameter. Whether a key is left out, written as null or written as zero is decided
 * field by field.
 */
#include "core/contracts/action_resolved_json.h"

#include "core/contracts/action_resolved.h"
#include "core/json/json_writer.h"

namespace tarvik {
namespace {

// An objectId of 0 leaves its key out, while material and durability are written even when they
// are 0.
void WriteCellChange(JsonWriter& w, const CellChange& change) {
    w.BeginObject();
    w.Name("cell").Cell(change.Cell);
    w.Prop("material", change.Material);
    w.Prop("durability", change.Durability);
    if (change.ObjectId != 0) {
        w.Prop("objectId", change.ObjectId);
    }
    w.EndObject();
}

// No key is conditional here: a hazard whose burnDamage is 0 still carries "burnDamage" with 0.
void WriteHazard(JsonWriter& w, const HazardSnapshot& hazard) {
    w.BeginObject();
    w.Prop("id", hazard.Id);
    w.Prop("kind", hazard.Kind);
    w.Prop("ownerSeat", hazard.OwnerSeat);
    w.Name("cell").Cell(hazard.Cell);
    w.Prop("cyclesLeft", hazard.CyclesLeft);
    w.Prop("createdTurn", hazard.CreatedTurn);
    w.Prop("lastTickLap", hazard.LastTickLap);
    w.Prop("tickDamage", hazard.TickDamage);
    w.Prop("burnDamage", hazard.BurnDamage);
    w.EndObject();
}

void WriteCharge(JsonWriter& w, const ChargeSnapshot& charge) {
    w.BeginObject();
    w.Prop("id", charge.Id);
    w.Prop("ownerSeat", charge.OwnerSeat);
    w.Name("hostCell").Cell(charge.HostCell);
    w.Prop("fuseTurn", charge.FuseTurn);
    w.Prop("plantedTurn", charge.PlantedTurn);
    w.Prop("radius", charge.Radius);
    w.Prop("cellDamage", charge.CellDamage);
    w.Prop("tankDamage", charge.TankDamage);
    w.EndObject();
}

// The six values carry no names, so only their position tells them apart: Q, R and layer of the
// cell, then kind, hp and object id. A cell with Q 3, R -1 and layer 2 starts the array with
// 3,-1,2. An object id of 0 is written too, since dropping it would change the length of the
// array.
void WriteOverlay(JsonWriter& w, const OverlayChange& change) {
    w.BeginArray();
    w.Value(change.Cell.Q);
    w.Value(change.Cell.R);
    w.Value(change.Cell.Layer);
    w.Value(change.Kind);
    w.Value(change.Hp);
    w.Value(change.ObjectId);
    w.EndArray();
}

void WriteFire(JsonWriter& w, const FireChange& change) {
    w.BeginObject();
    w.Name("cell").Cell(change.Cell);
    w.Prop("burnLeft", change.BurnLeft);
    w.Prop("kind", change.Kind);
    w.Prop("owner", change.Owner);
    w.EndObject();
}

void WriteObjectChange(JsonWriter& w, const ObjectChange& change) {
    w.BeginObject();
    w.Prop("id", change.Id);
    w.Prop("change", change.Change);
    // Direction 0 is a real value and is written; only a negative one means that there is no
    // direction.
    if (change.Dir >= 0) {
        w.Prop("dir", change.Dir);
    }
    // The base cell travels with the type: without a type it is not written, whatever Base holds.
    if (change.Type.has_value()) {
        w.Prop("type", *change.Type);
        w.Name("base").Cell(change.Base);
    }
    w.EndObject();
}

void WritePending(JsonWriter& w, const ForecastInfo& pending) {
    w.BeginObject();
    w.Prop("kind", pending.Kind);
    if (pending.Center.has_value()) {
        // The column of the centre only: the one place where a cell has two numbers.
        w.Name("center").BeginArray().Value(pending.Center->Q).Value(pending.Center->R).EndArray();
    }
    // A radius or value of 0 drops its key, so zero and absent look the same in the text.
    if (pending.Radius != 0) {
        w.Prop("radius", pending.Radius);
    }
    if (pending.Value != 0) {
        w.Prop("value", pending.Value);
    }
    w.EndObject();
}

// Keeps the key in the object whatever the value is: an unset one becomes null instead of dropping
// out, and a set 0 stays distinct from it.
void WriteOptionalInt(JsonWriter& w, std::string_view name, const std::optional<int32_t>& value) {
    w.Name(name);
    if (value.has_value()) {
        w.Value(*value);
    } else {
        w.Null();
    }
}

// Writes the key and an array with one element per item, in list order. An empty list gives [], so
// callers that want the key left out test for emptiness first. writeOne must write exactly one
// complete value per call, because nothing is added around it here.
template <typename List, typename WriteOne>
void WriteList(JsonWriter& w, std::string_view name, const List& list, WriteOne writeOne) {
    w.Name(name).BeginArray();
    for (const auto& item : list) {
        writeOne(w, item);
    }
    w.EndArray();
}

}  // namespace

// Absence is marked in three ways here: a negative number for projectile and seat, where 0 is a
// valid value, zero for the amount, and an empty optional for the rest.
void ActionResolvedJson::WriteEffect(JsonWriter& w, const EffectEvent& e) {
    w.BeginObject();
    w.Prop("kind", e.Kind);
    w.Prop("tick", e.Tick);
    if (e.ProjectileId >= 0) {
        w.Prop("projectileId", e.ProjectileId);
    }
    if (e.Seat >= 0) {
        w.Prop("seat", e.Seat);
    }
    if (e.SourceSeat.has_value()) {
        w.Prop("sourceSeat", *e.SourceSeat);
    }
    if (e.Cell.has_value()) {
        w.Name("cell").Cell(*e.Cell);
    }
    if (e.ToCell.has_value()) {
        w.Name("toCell").Cell(*e.ToCell);
    }
    if (e.Amount != 0) {
        w.Prop("amount", e.Amount);
    }
    if (e.Detail.has_value()) {
        w.Prop("detail", *e.Detail);
    }
    // Being set is what counts, not the number: an aim of 0 is written, while an amount of 0 above
    // is not.
    if (e.AimYaw10.has_value()) {
        w.Prop("aimYaw10", *e.AimYaw10);
    }
    if (e.AimPitch10.has_value()) {
        w.Prop("aimPitch10", *e.AimPitch10);
    }
    if (e.Stage.has_value()) {
        w.Prop("stage", *e.Stage);
    }
    w.EndObject();
}

void ActionResolvedJson::WriteTank(JsonWriter& w, const TankSnapshot& t) {
    w.BeginObject();
    w.Prop("seat", t.Seat);
    w.Name("support").Cell(t.Support);
    w.Prop("hp", t.Hp);
    w.Prop("fuel", t.Fuel);
    w.Prop("alive", t.Alive);
    w.Prop("yawDeg", t.YawDeg);
    // The weapon ids themselves are the keys. The sorted map gives equal contents equal text, and
    // a weapon with count 0 is still listed as long as the map holds it.
    w.Name("ammo").BeginObject();
    for (const auto& [weaponId, count] : t.Ammo) {
        w.Prop(weaponId, count);
    }
    w.EndObject();
    w.Name("items").BeginObject();
    for (const auto& [itemId, count] : t.Items) {
        w.Prop(itemId, count);
    }
    w.EndObject();
    if (t.FuelBonus != 0) {
        w.Prop("fuelBonus", t.FuelBonus);
    }
    if (t.MoveBonus != 0) {
        w.Prop("moveBonus", t.MoveBonus);
    }
    // The source seat depends on the shield's hit points: at 0 both keys are left out, and with a
    // shield of unknown source the seat is written as -1.
    if (t.ShieldHp != 0) {
        w.Prop("shieldHp", t.ShieldHp);
        w.Prop("shieldSourceSeat", t.ShieldSourceSeat);
    }
    if (t.ItemUsesThisTurn != 0) {
        w.Prop("itemUses", t.ItemUsesThisTurn);
    }
    if (t.EliminatedAtVersion != 0) {
        w.Prop("eliminatedAtVersion", t.EliminatedAtVersion);
    }
    if (t.BuriedSupport.has_value()) {
        w.Name("buriedSupport").Cell(*t.BuriedSupport);
    }
    w.EndObject();
}

// Adds its keys straight into the object the caller has open, so it must be called between two
// properties of that object.
void ActionResolvedJson::WritePersistent(JsonWriter& w, const ActionResolved& a) {
    if (!a.HazardsAfter.empty()) {
        WriteList(w, "hazards", a.HazardsAfter, WriteHazard);
    }
    if (!a.ChargesAfter.empty()) {
        WriteList(w, "charges", a.ChargesAfter, WriteCharge);
    }
}

void ActionResolvedJson::WriteBookkeeping(JsonWriter& w, const ActionResolved& a) {
    w.Name("battle").BeginObject();
    w.Prop("turnNo", a.TurnNoAfter);
    w.Prop("moved", a.MovedThisTurnAfter);
    w.Prop("lapNo", a.LapNo);
    w.Prop("lapActedSeats", a.LapActedSeats);
    w.Prop("nextHazardId", a.NextHazardId);
    w.Prop("nextChargeId", a.NextChargeId);
    // An unset cursor list drops the key, while one that is set but empty is written as [].
    if (a.TeamCursorAfter.has_value()) {
        w.Name("teamCursor").BeginArray();
        for (const int32_t cursor : *a.TeamCursorAfter) {
            w.Value(cursor);
        }
        w.EndArray();
    }
    w.EndObject();
}

// Writes only the value, so the caller must have written the name just before. That is why a
// missing result still needs an explicit null: the name would otherwise stand without a value.
void ActionResolvedJson::WriteResult(JsonWriter& w, const MatchResult* r) {
    if (r == nullptr) {
        w.Null();
        return;
    }
    w.BeginObject();
    w.Prop("winnerSeat", r->WinnerSeat);
    w.Prop("reason", r->Reason);
    w.Prop("winnerTeam", r->WinnerTeam);
    w.Name("placements").BeginArray();
    // Placements keep the order they have in the result; nothing is sorted here.
    for (const SeatPlacement& p : r->Placements) {
        w.BeginObject();
        w.Prop("seat", p.Seat);
        w.Prop("team", p.Team);
        w.Prop("placement", p.Placement);
        w.Prop("points", p.Points);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
}

std::string ActionResolvedJson::Write(const ActionResolved& a) {
    JsonWriter w;
    w.BeginObject();
    w.Prop("version", a.Version);
    w.Prop("turnNo", a.TurnNo);
    w.Prop("seat", a.Seat);
    w.Prop("commandType", a.CommandType);
    WriteList(w, "orderedEffects", a.OrderedEffects, WriteEffect);
    WriteList(w, "changedCells", a.ChangedCells, WriteCellChange);
    WriteList(w, "tanksAfter", a.TanksAfter, WriteTank);
    // The conditional keys of these two calls sit between "tanksAfter" and "phaseAfter"; moving
    // the calls would change the key order of the text.
    WritePersistent(w, a);
    ActionResolvedEnvJson::Write(w, a);
    w.Prop("phaseAfter", a.PhaseAfter);
    w.Prop("nextSeat", a.NextSeat);
    // Wind is a bare pair, x first and then z.
    w.Name("windAfter").BeginArray().Value(a.WindXAfter).Value(a.WindZAfter).EndArray();
    WriteBookkeeping(w, a);
    w.Prop("stateHash", a.StateHash);
    w.Name("result");
    WriteResult(w, a.Result.get());
    w.EndObject();
    return w.ToString();
}

// Like WritePersistent, this adds to the object already open and writes nothing at all when the
// lists are empty and both optionals are unset.
void ActionResolvedEnvJson::Write(JsonWriter& w, const ActionResolved& a) {
    if (!a.ChangedOverlays.empty()) {
        WriteList(w, "changedOverlays", a.ChangedOverlays, WriteOverlay);
    }
    if (!a.ChangedFire.empty()) {
        WriteList(w, "changedFire", a.ChangedFire, WriteFire);
    }
    if (!a.ChangedObjects.empty()) {
        WriteList(w, "changedObjects", a.ChangedObjects, WriteObjectChange);
    }
    if (a.World.has_value()) {
        WriteWorld(w, *a.World);
    }
    if (a.EnvAfter.has_value()) {
        w.Prop("env", *a.EnvAfter);
    }
}

void ActionResolvedEnvJson::WriteWorld(JsonWriter& w, const WorldInfo& x) {
    w.Name("world").BeginObject();
    w.Prop("lap", x.Lap);
    w.Prop("sky", x.Sky);
    w.Prop("skyPhasesLeft", x.SkyPhasesLeft);
    w.Prop("wetLevel", x.WetLevel);
    // Both sea keys are present in each world object, with null for a level that is not set.
    WriteOptionalInt(w, "seaLevel", x.SeaLevel);
    WriteOptionalInt(w, "seaTarget", x.SeaTarget);
    w.Prop("windMax", x.WindMax);
    w.Name("forecast").BeginArray();
    for (const std::string& sky : x.Forecast) {
        w.Value(sky);
    }
    w.EndArray();
    // Unlike the lists of changes, the pending list is written even when it is empty, as [].
    WriteList(w, "pending", x.Pending, WritePending);
    w.EndObject();
}

}  // namespace tarvik
