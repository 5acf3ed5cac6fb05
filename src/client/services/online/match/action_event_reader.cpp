/*
 * Copies one JSON event object, member by member, into an ActionResolved record, giving each bad
 * or missing member a default. Read is the entry point: it sets the plain members, runs each list
 * through ReadList with a reader for its element type, and passes the same record on to ReadEnv
 * and ReadBookkeeping for the rest. The readers share no state, so they can be called separately
 * on a nested object. Order matters in one place: ReadBookkeeping takes a default from the turn
 * number that Read has already set.
 */
#include "client/services/online/match/action_event_reader.h"

#include "client/net/json_view.h"
#include "client/services/online/wire/wire_json.h"
#include "core/battle/codec/battle_state_codec.h"
#include "core/contracts/action_resolved.h"
#include "core/json/json_fields.h"

namespace tarvik::ActionResolvedReader {

namespace {

// The cell a record gets when its own is missing or bad and the field cannot be empty. Optional
// cells are read with WireJson::Cell instead, which keeps a missing cell apart from a real one at
// 0, 0, 0.
constexpr CellKey Origin{0, 0, 0};

// The empty default keeps a missing text distinct from a text that is present but empty.
std::optional<std::string> TextOf(const JsonView& v, const char* key) {
    return v[key].Str(std::nullopt);
}

// Appends one record per element of an array member; a member that is no array adds nothing.
template <class List, class Reader>
void ReadList(const JsonView& v, List& into, Reader read) {
    // No element is filtered out: one that is not an object still adds a record made of its
    // reader's defaults, so the list keeps the array's length and order.
    for (JsonView item : v.Items()) {
        into.push_back(read(item));
    }
}

ForecastInfo Pending(const JsonView& v) {
    ForecastInfo pending;
    pending.Kind = TextOf(v, "kind");
    pending.Center = WireJson::Cell(v["center"]);
    pending.Radius = WireJson::Int(v["radius"], 0);
    pending.Value = WireJson::Int(v["value"], 0);
    return pending;
}

FireChange Fire(const JsonView& v) {
    FireChange fire;
    fire.Cell = WireJson::CellOr(v["cell"], Origin);
    fire.BurnLeft = WireJson::Int(v["burnLeft"], 0);
    fire.Kind = TextOf(v, "kind");
    fire.Owner = WireJson::Int(v["owner"], -1);
    return fire;
}

ObjectChange Object(const JsonView& v) {
    ObjectChange change;
    change.Id = WireJson::Int(v["id"], 0);
    change.Change = TextOf(v, "change");
    change.Dir = WireJson::Int(v["dir"], -1);
    change.Type = TextOf(v, "type");
    change.Base = WireJson::CellOr(v["base"], Origin);
    return change;
}

// Positional: [q, r, layer, kind, hp, objectId]; shorter arrays and other values are skipped.
void ReadOverlays(const JsonView& v, std::vector<OverlayChange>& into) {
    constexpr int Fields = 6;
    for (JsonView item : v.Items()) {
        // The length is checked before the elements are read by index. Longer arrays pass and
        // their extra elements are ignored. A bad element does not drop the entry: [2, -1, 0, "x",
        // null, 7] still gives a change at cell 2, -1, 0 with Hp 0 and ObjectId 7.
        if (!item.IsArray() || item.Count() < Fields) {
            continue;
        }
        OverlayChange change;
        change.Cell = CellKey(WireJson::Int(item[0], 0), WireJson::Int(item[1], 0), WireJson::Int(item[2], 0));
        change.Kind = item[3].Str(std::nullopt);
        change.Hp = WireJson::Int(item[4], 0);
        change.ObjectId = WireJson::Int(item[5], 0);
        into.push_back(std::move(change));
    }
}

}  // namespace

std::shared_ptr<ActionResolved> Read(const JsonView& v) {
    if (!v.IsObject()) {
        return nullptr;
    }
    // From here on a record is always returned, even for an empty object, so a caller cannot tell
    // a number that was sent as its default from one that was missing.
    auto a = std::make_shared<ActionResolved>();
    a->Version = v["version"].Long(0);
    a->TurnNo = WireJson::Int(v["turnNo"], 0);
    // Seats count from 0, so the default is -1: a missing seat must not read as the first player.
    a->Seat = WireJson::Int(v["seat"], -1);
    a->CommandType = TextOf(v, "commandType");
    a->PhaseAfter = TextOf(v, "phaseAfter");
    a->NextSeat = WireJson::Int(v["nextSeat"], 0);
    a->StateHash = TextOf(v, "stateHash");
    ReadList(v["orderedEffects"], a->OrderedEffects, Effect);
    ReadList(v["changedCells"], a->ChangedCells, CellChangeOf);
    ReadList(v["tanksAfter"], a->TanksAfter, Tank);
    ReadList(v["hazards"], a->HazardsAfter, Hazard);
    ReadList(v["charges"], a->ChargesAfter, Charge);
    ReadEnv(v, *a);
    // The wind is taken as a pair or not at all: [3, -2] sets X to 3 and Z to -2, while [3] or a
    // missing member leaves both fields as the record was constructed.
    std::optional<std::vector<std::int32_t>> wind = WireJson::Ints(v["windAfter"]);
    if (wind.has_value() && wind->size() == 2) {
        a->WindXAfter = (*wind)[0];
        a->WindZAfter = (*wind)[1];
    }
    JsonView battle = v["battle"];
    // Without a "battle" object the bookkeeping fields keep the values of a new record, not the
    // defaults in ReadBookkeeping; TurnNoAfter, for one, is then not set from TurnNo.
    if (battle.IsObject()) {
        ReadBookkeeping(battle, *a);
    }
    a->Result = Result(v["result"]);
    return a;
}

// Takes the event object itself, not a nested one: these members sit beside "version" and "turnNo"
// at the top level.
void ReadEnv(const JsonView& v, ActionResolved& a) {
    ReadOverlays(v["changedOverlays"], a.ChangedOverlays);
    ReadList(v["changedFire"], a.ChangedFire, Fire);
    ReadList(v["changedObjects"], a.ChangedObjects, Object);
    JsonView world = v["world"];
    // World is assigned only for an object, so an event that says nothing about the world does not
    // yield one filled with zeros.
    if (world.IsObject()) {
        a.World = World(world);
    }
    a.EnvAfter = TextOf(v, "env");
}

void ReadBookkeeping(const JsonView& b, ActionResolved& a) {
    // Needs a.TurnNo to be set first. For an event of turn 7 whose "battle" has no "turnNo",
    // TurnNoAfter becomes 7.
    a.TurnNoAfter = WireJson::Int(b["turnNo"], a.TurnNo);
    a.MovedThisTurnAfter = b["moved"].Bool(false);
    a.LapNo = WireJson::Int(b["lapNo"], 1);
    a.LapActedSeats = b["lapActedSeats"].Long(0);
    a.NextHazardId = WireJson::Int(b["nextHazardId"], 1);
    a.NextChargeId = WireJson::Int(b["nextChargeId"], 1);
    a.TeamCursorAfter = WireJson::Ints(b["teamCursor"]);
}

WorldInfo World(const JsonView& v) {
    WorldInfo world;
    world.Lap = WireJson::Int(v["lap"], 0);
    world.Sky = TextOf(v, "sky");
    world.SkyPhasesLeft = WireJson::Int(v["skyPhasesLeft"], 0);
    world.WetLevel = WireJson::Int(v["wetLevel"], 0);
    // Sea level and target stay empty when missing, because 0 is a value of its own here.
    world.SeaLevel = WireJson::IntOrNull(v["seaLevel"]);
    world.SeaTarget = WireJson::IntOrNull(v["seaTarget"]);
    world.WindMax = WireJson::Int(v["windMax"], 0);
    // The contract's forecast holds texts only: an entry that is no text keeps its place as an empty name,
    // which names no sky.
    for (JsonView sky : v["forecast"].Items()) {
        world.Forecast.push_back(sky.Str(""));
    }
    ReadList(v["pending"], world.Pending, Pending);
    return world;
}

// One record shape serves every kind of effect. Ids and seats fall back to -1, and cells, aim
// angles and the source seat stay empty, so a missing member cannot pass for projectile 0, seat 0
// or the cell at 0, 0, 0.
EffectEvent Effect(const JsonView& v) {
    EffectEvent e;
    e.Kind = TextOf(v, "kind");
    e.Tick = WireJson::Int(v["tick"], 0);
    e.ProjectileId = WireJson::Int(v["projectileId"], -1);
    e.Seat = WireJson::Int(v["seat"], -1);
    e.Cell = WireJson::Cell(v["cell"]);
    e.ToCell = WireJson::Cell(v["toCell"]);
    e.Amount = WireJson::Int(v["amount"], 0);
    e.Detail = TextOf(v, "detail");
    e.AimYaw10 = WireJson::IntOrNull(v["aimYaw10"]);
    e.AimPitch10 = WireJson::IntOrNull(v["aimPitch10"]);
    e.SourceSeat = WireJson::IntOrNull(v["sourceSeat"]);
    e.Stage = TextOf(v, "stage");
    return e;
}

CellChange CellChangeOf(const JsonView& v) {
    CellChange change;
    change.Cell = WireJson::CellOr(v["cell"], Origin);
    change.Material = TextOf(v, "material");
    change.Durability = WireJson::Int(v["durability"], 0);
    change.ObjectId = WireJson::Int(v["objectId"], 0);
    return change;
}

TankSnapshot Tank(const JsonView& v) {
    TankSnapshot tank;
    tank.Seat = WireJson::Int(v["seat"], 0);
    tank.Support = WireJson::CellOr(v["support"], Origin);
    tank.BuriedSupport = WireJson::Cell(v["buriedSupport"]);
    tank.Hp = WireJson::Int(v["hp"], 0);
    tank.Fuel = WireJson::Int(v["fuel"], 0);
    // A tank counts as alive only when the server says so; a missing flag reads as false.
    tank.Alive = v["alive"].Bool(false);
    tank.YawDeg = WireJson::Int(v["yawDeg"], 0);
    tank.Ammo = WireJson::Counts(v["ammo"]);
    tank.Items = WireJson::Counts(v["items"]);
    tank.FuelBonus = WireJson::Int(v["fuelBonus"], 0);
    tank.MoveBonus = WireJson::Int(v["moveBonus"], 0);
    tank.ShieldHp = WireJson::Int(v["shieldHp"], 0);
    tank.ShieldSourceSeat = WireJson::Int(v["shieldSourceSeat"], -1);
    tank.ItemUsesThisTurn = WireJson::Int(v["itemUses"], 0);
    // Read as a 64-bit number, like the event's own version.
    tank.EliminatedAtVersion = v["eliminatedAtVersion"].Long(0);
    return tank;
}

HazardSnapshot Hazard(const JsonView& v) {
    HazardSnapshot hazard;
    hazard.Id = WireJson::Int(v["id"], 0);
    hazard.Kind = TextOf(v, "kind");
    hazard.OwnerSeat = WireJson::Int(v["ownerSeat"], -1);
    hazard.Cell = WireJson::CellOr(v["cell"], Origin);
    hazard.CyclesLeft = WireJson::Int(v["cyclesLeft"], 0);
    hazard.CreatedTurn = WireJson::Int(v["createdTurn"], 0);
    hazard.LastTickLap = WireJson::Int(v["lastTickLap"], 0);
    hazard.TickDamage = WireJson::Int(v["tickDamage"], 0);
    hazard.BurnDamage = WireJson::Int(v["burnDamage"], 0);
    return hazard;
}

ChargeSnapshot Charge(const JsonView& v) {
    ChargeSnapshot charge;
    charge.Id = WireJson::Int(v["id"], 0);
    charge.OwnerSeat = WireJson::Int(v["ownerSeat"], -1);
    charge.HostCell = WireJson::CellOr(v["hostCell"], Origin);
    charge.FuseTurn = WireJson::Int(v["fuseTurn"], 0);
    charge.PlantedTurn = WireJson::Int(v["plantedTurn"], 0);
    charge.Radius = WireJson::Int(v["radius"], 0);
    charge.CellDamage = WireJson::Int(v["cellDamage"], 0);
    charge.TankDamage = WireJson::Int(v["tankDamage"], 0);
    return charge;
}

std::shared_ptr<MatchResult> Result(const JsonView& v) {
    if (!v.IsObject()) {
        return nullptr;
    }
    JsonFields ignored;
    // Raw is dereferenced and AsObject taken only after the check above has shown that the view
    // holds an object. The codec needs a JsonFields to work with, which is dropped on return.
    return BattleStateCodec::ReadResult(ignored, v.Raw()->AsObject());
}

}  // namespace tarvik::ActionResolvedReader
