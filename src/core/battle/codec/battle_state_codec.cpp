/*
 * Turns a battle state into one JSON object and back. Write streams the state member by member in
 * a fixed order, and the full and public forms differ in the "public" flag, the random fields and
 * the environment scalars. Decode parses the text, tests the format number, starts from a copy of
 * the map's terrain and lets the Read functions fill a new state, while one JsonFields gathers
 * their problems. Only after the last read does it throw the first problem, then check the seats.
 * Cells, fires, overlays and objects are positional arrays, so a writer and its reader must change
 * together.
 */
#include "core/battle/codec/battle_state_codec.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

#include "core/battle/state/battle_state.h"
#include "core/battle/state/seat_bounds.h"
#include "core/contracts/action_resolved_json.h"
#include "core/contracts/errors.h"
#include "core/contracts/match_result.h"
#include "core/json/json_fields.h"
#include "core/json/json_writer.h"
#include "core/json/mini_json.h"
#include "core/maps/compiled_map.h"
#include "core/terrain/map_object.h"

namespace tarvik {
namespace {

// The code on every problem this code reports itself. Decode puts only the problem's message in
// its exception, so the code does not show there.
constexpr std::string_view BadField = "BAD_FIELD";
// Reading compares with this name alone: any other mode text gives FreeForAll.
constexpr std::string_view TeamsName = "Teams";
constexpr std::string_view FreeForAllName = "FreeForAll";
// ReadFire compares with this, while WriteEnv takes the text from FireCell::KindName. The two must
// agree, or a surface fire would come back as a material one.
constexpr std::string_view SurfaceName = "surface";

// Member names must match those in ReadTank, which looks fields up by name. The order here matters
// only for the bytes produced.
void WriteTank(JsonWriter& w, const TankState& t) {
    w.BeginObject();
    w.Prop("seat", t.Seat);
    w.Name("support").Cell(t.Support);
    w.Prop("hp", t.Hp);
    w.Prop("fuel", t.Fuel);
    w.Prop("alive", t.Alive);
    w.Prop("surrendered", t.Surrendered);
    w.Prop("yawDeg", t.YawDeg);
    w.Prop("eliminatedAtVersion", t.EliminatedAtVersion);
    w.Name("ammo");
    BattleStateCodec::WriteCounts(w, t.Ammo);
    w.Name("items");
    BattleStateCodec::WriteCounts(w, t.Items);
    w.Prop("moveBonus", t.MoveBonus);
    w.Prop("fuelBonus", t.FuelBonus);
    w.Prop("itemUses", t.ItemUsesThisTurn);
    w.Prop("shieldHp", t.ShieldHp);
    w.Prop("shieldSourceSeat", t.ShieldSourceSeat);
    // Left out, not written as null, when there is no buried support; ReadTank treats the member
    // as optional.
    if (t.BuriedSupport.has_value()) {
        w.Name("buriedSupport").Cell(*t.BuriedSupport);
    }
    w.EndObject();
}

// Hazards and charges keep the state's own key order, not that of an action's snapshots: the bytes are hashed.
void WriteHazard(JsonWriter& w, const HazardState& h) {
    w.BeginObject();
    w.Prop("id", h.Id);
    w.Prop("kind", h.Kind);
    w.Prop("ownerSeat", h.OwnerSeat);
    w.Name("cell").Cell(h.Cell);
    w.Prop("createdTurn", h.CreatedTurn);
    w.Prop("cyclesLeft", h.CyclesLeft);
    w.Prop("lastTickLap", h.LastTickLap);
    w.Prop("tickDamage", h.TickDamage);
    w.Prop("burnDamage", h.BurnDamage);
    w.EndObject();
}

// Every member written here is asked for as required by ReadCharge, so a renamed or dropped one
// makes Decode fail.
void WriteCharge(JsonWriter& w, const PendingCharge& c) {
    w.BeginObject();
    w.Prop("id", c.Id);
    w.Prop("ownerSeat", c.OwnerSeat);
    w.Name("hostCell").Cell(c.HostCell);
    w.Prop("plantedTurn", c.PlantedTurn);
    w.Prop("fuseTurn", c.FuseTurn);
    w.Prop("radius", c.Radius);
    w.Prop("cellDamage", c.CellDamage);
    w.Prop("tankDamage", c.TankDamage);
    w.EndObject();
}

// Adds three bare values to an array the caller has already begun. Terrain, overlay and fire
// entries start with them, so the next value has index 3; in object entries they follow id and
// type at indexes 2 to 4.
void WriteKey(JsonWriter& w, const CellKey& key) {
    w.Value(key.Q);
    w.Value(key.R);
    w.Value(key.Layer);
}

/// The cells that differ from the map's terrain, in CellKey order; the whole terrain without a map.
void WriteTerrainDelta(JsonWriter& w, const BattleState& s) {
    // With no map there is nothing to compare with, so every cell is written and Decode can
    // rebuild the grid from empty.
    const TerrainGrid* base = s.Map != nullptr ? &s.Map->Terrain : nullptr;
    std::vector<CellKey> keys;
    for (const TerrainGrid::Entry& entry : s.Terrain.Cells()) {
        if (base != nullptr) {
            // A cell is skipped only if the map has one at the same key and the two compare equal.
            // A cell that has merely lost durability is therefore written in full, as is one the
            // map never had.
            const std::optional<TerrainCell> original = base->TryGet(entry.Key);
            if (original.has_value() && *original == entry.Cell) {
                continue;
            }
        }
        keys.push_back(entry.Key);
    }
    // The first pass visits only cells the state still has, so it cannot notice destroyed ones.
    // This pass finds them from the map's side.
    if (base != nullptr) {
        for (const TerrainGrid::Entry& entry : base->Cells()) {
            if (!s.Terrain.IsSolid(entry.Key)) {
                keys.push_back(entry.Key);
            }
        }
    }
    // The two passes append separately, so without the sort removed cells would always trail the
    // changed ones instead of standing in key order.
    std::sort(keys.begin(), keys.end());
    w.BeginArray();
    for (const CellKey& key : keys) {
        w.BeginArray();
        WriteKey(w, key);
        // The lookup tells the two kinds of key apart. A cell still present is written as [q, r,
        // layer, material, durability], and a removed one as, for example, [2, -1, 3, null, 0];
        // the null is what makes ApplyTerrainDelta remove it.
        const std::optional<TerrainCell> cell = s.Terrain.TryGet(key);
        if (cell.has_value()) {
            w.Value(cell->MaterialId.Name());
            w.Value(cell->Durability);
            // The sixth element appears only for a nonzero object id. The reader accepts five or
            // six elements and takes 0 when it is missing.
            if (cell->ObjectId != 0) {
                w.Value(cell->ObjectId);
            }
        } else {
            w.Null();
            w.Value(0);
        }
        w.EndArray();
    }
    w.EndArray();
}

// The scalars travel as one string whose layout belongs to EnvState; includeRng picks which of its
// two forms is used. The overlays, fires and objects are the same in both forms.
void WriteEnv(JsonWriter& w, const EnvState& env, bool includeRng) {
    w.BeginObject();
    w.Prop("scalars", includeRng ? env.Serialize() : env.SerializePublic());
    w.Name("overlays").BeginArray();
    // Going through sorted keys makes the order depend on the cells alone, not on how the grid was
    // filled.
    for (const CellKey& key : env.Overlay.SortedKeys()) {
        // The key comes from this same grid, so the lookup has a value and can be dereferenced
        // untested. The fire loop below relies on the same.
        const OverlayCell cell = *env.Overlay.TryGet(key);
        w.BeginArray();
        WriteKey(w, key);
        const std::optional<std::string_view> kind = OverlayKinds::Name(cell.Kind);
        if (kind.has_value()) {
            w.Value(*kind);
        } else {
            w.Null();
        }
        w.Value(cell.Hp);
        w.Value(cell.ObjectId);
        w.EndArray();
    }
    w.EndArray();
    w.Name("fire").BeginArray();
    for (const CellKey& key : env.Fire.SortedKeys()) {
        const FireCell fire = *env.Fire.TryGet(key);
        w.BeginArray();
        WriteKey(w, key);
        w.Value(fire.BurnLeft);
        w.Value(FireCell::KindName(fire.Kind));
        w.Value(fire.OwnerSeat);
        w.EndArray();
    }
    w.EndArray();
    w.Name("objects").BeginArray();
    // Eight values per object; the base cell fills indexes 2 to 4, which is why ReadObjects takes
    // q, r and layer one by one instead of through TryCell.
    for (const MapObject* object : env.Objects.All()) {
        w.BeginArray();
        w.Value(object->Id);
        w.Value(object->Type);
        WriteKey(w, object->Base);
        w.Value(object->Variant);
        w.Value(object->Height);
        w.Value(object->State);
        w.EndArray();
    }
    w.EndArray();
    w.EndObject();
}

// --- reading ---

bool IntAt(const JsonArray& a, size_t index, int32_t& value) {
    return JsonFields::TryInt(a, index, value);
}

// Gives nullptr when the element is not a string. The index is not tested here, so callers compare
// the array's size first.
const std::string* StringAt(const JsonArray& a, size_t index) {
    return a[index].AsString();
}

/// Reads each entry of an optional list of arrays. `read` returns false for an entry of the wrong shape, which is
/// reported with the shape's description and skipped; it reports any other fault itself.
template <typename Read>
void ReadEntries(JsonFields& f, const JsonArray* list, std::string_view shape, Read read) {
    // An absent list adds no entries. Whether absence is itself a problem is decided earlier, by
    // the required flag the caller passes to f.Array.
    if (list == nullptr) {
        return;
    }
    for (const JsonValue& element : *list) {
        const JsonArray* a = element.AsArray();
        // The test for an array comes first, so read is never called without one. After a bad
        // entry the loop goes on, but Decode will still reject the whole text because of the
        // report.
        if (a == nullptr || !read(*a)) {
            f.Report(std::string(BadField), std::string(shape));
        }
    }
}

// Always returns a tank, with defaults where a field could not be read. That half-filled tank
// never reaches a caller of Decode, which throws once f holds a problem. The seat number is not
// range-checked here, as that needs all the tanks; SeatBounds does it at the end.
TankState ReadTank(JsonFields& f, const JsonObject& o) {
    TankState t;
    t.Seat = f.Int(&o, "seat", 0, true);
    t.Support = f.Cell(&o, "support", true).value_or(CellKey());
    t.BuriedSupport = f.Cell(&o, "buriedSupport", false);
    t.Hp = f.Int(&o, "hp", 0, true);
    t.Fuel = f.Int(&o, "fuel", 0, true);
    // Unlike the integer reads around it, this leaves no problem behind: a missing "alive" simply
    // reads as false.
    t.Alive = BattleStateCodec::Bool(&o, "alive");
    t.Surrendered = BattleStateCodec::Bool(&o, "surrendered");
    t.YawDeg = f.Int(&o, "yawDeg", 0, true);
    t.EliminatedAtVersion = f.Long(&o, "eliminatedAtVersion", 0, true);
    t.MoveBonus = f.Int(&o, "moveBonus", 0, true);
    t.FuelBonus = f.Int(&o, "fuelBonus", 0, true);
    t.ItemUsesThisTurn = f.Int(&o, "itemUses", 0, true);
    t.ShieldHp = f.Int(&o, "shieldHp", 0, true);
    t.ShieldSourceSeat = f.Int(&o, "shieldSourceSeat", -1, true);
    BattleStateCodec::ReadCounts(f, f.Object(&o, "ammo", true), t.Ammo);
    BattleStateCodec::ReadCounts(f, f.Object(&o, "items", true), t.Items);
    return t;
}

// Follows the same scheme as ReadTank: defaults stand in for unreadable fields and f remembers the
// problem.
HazardState ReadHazard(JsonFields& f, const JsonObject& o) {
    HazardState h;
    h.Id = f.Int(&o, "id", 0, true);
    h.Kind = f.String(&o, "kind", true);
    h.OwnerSeat = f.Int(&o, "ownerSeat", 0, true);
    h.Cell = f.Cell(&o, "cell", true).value_or(CellKey());
    h.CreatedTurn = f.Int(&o, "createdTurn", 0, true);
    h.CyclesLeft = f.Int(&o, "cyclesLeft", 0, true);
    h.LastTickLap = f.Int(&o, "lastTickLap", 0, true);
    h.TickDamage = f.Int(&o, "tickDamage", 0, true);
    h.BurnDamage = f.Int(&o, "burnDamage", 0, true);
    return h;
}

PendingCharge ReadCharge(JsonFields& f, const JsonObject& o) {
    PendingCharge c;
    c.Id = f.Int(&o, "id", 0, true);
    c.OwnerSeat = f.Int(&o, "ownerSeat", 0, true);
    c.HostCell = f.Cell(&o, "hostCell", true).value_or(CellKey());
    c.PlantedTurn = f.Int(&o, "plantedTurn", 0, true);
    c.FuseTurn = f.Int(&o, "fuseTurn", 0, true);
    c.Radius = f.Int(&o, "radius", 0, true);
    c.CellDamage = f.Int(&o, "cellDamage", 0, true);
    c.TankDamage = f.Int(&o, "tankDamage", 0, true);
    return c;
}

// The entries are overrides, not a full grid, so terrain must already hold the map's cells, or be
// empty when there is no map. Cells without an entry stay as they are.
void ApplyTerrainDelta(JsonFields& f, const JsonArray* delta, TerrainGrid& terrain) {
    constexpr std::string_view Shape = "terrain entries must be [q, r, layer, material, durability, objectId?]";
    ReadEntries(f, delta, Shape, [&terrain](const JsonArray& a) {
        CellKey key;
        int32_t durability = 0;
        int32_t objectId = 0;
        // The order of the tests matters: the size is settled before any index is used, and index
        // 5 is read only when there are six elements. With five, objectId stays 0.
        if (!((a.size() == 5 || a.size() == 6) && JsonFields::TryCell(a, key) && IntAt(a, 4, durability) &&
              (a.size() == 5 || IntAt(a, 5, objectId)))) {
            return false;
        }
        // A string sets the cell, replacing what the map had there. Anything else in this place,
        // such as the null the writer uses, means the cell is gone: [2, -1, 3, null, 0] removes
        // the cell at 2, -1, 3.
        if (const std::string* material = StringAt(a, 3)) {
            terrain.Set(key, TerrainCell(*material, durability, objectId));
        } else if (terrain.IsSolid(key)) {
            // Reached only for a solid cell, so an entry that removes something already absent
            // changes nothing.
            terrain.Remove(key);
        }
        return true;
    });
}

void ReadOverlays(JsonFields& f, const JsonArray* overlays, OverlayGrid& grid) {
    constexpr std::string_view Shape = "overlay entries must be [q, r, layer, kind, hp, objectId]";
    ReadEntries(f, overlays, Shape, [&f, &grid](const JsonArray& a) {
        CellKey key;
        int32_t hp = 0;
        int32_t objectId = 0;
        // Testing the name for nullptr here is what allows the plain dereference below.
        if (!(a.size() == 6 && JsonFields::TryCell(a, key) && StringAt(a, 3) != nullptr && IntAt(a, 4, hp) &&
              IntAt(a, 5, objectId))) {
            return false;
        }
        const std::string& name = *StringAt(a, 3);
        const OverlayKind kind = OverlayKinds::Parse(name);
        // The entry has the right shape but an unknown name, so it is reported here and the lambda
        // still returns true. Returning false would add a second, misleading problem about the
        // shape.
        if (kind == OverlayKind::None) {
            f.Report(std::string(BadField), "unknown overlay kind '" + name + "'");
        } else {
            grid.Set(key, OverlayCell(kind, hp, objectId));
        }
        return true;
    });
}

void ReadFire(JsonFields& f, const JsonArray* fires, FireGrid& grid) {
    constexpr std::string_view Shape = "fire entries must be [q, r, layer, burnLeft, kind, owner]";
    ReadEntries(f, fires, Shape, [&grid](const JsonArray& a) {
        CellKey key;
        int32_t burnLeft = 0;
        int32_t owner = 0;
        if (!(a.size() == 6 && JsonFields::TryCell(a, key) && IntAt(a, 3, burnLeft) && StringAt(a, 4) != nullptr &&
              IntAt(a, 5, owner))) {
            return false;
        }
        // Only the exact surface name gives a surface fire; any other string becomes a material
        // fire and is not reported.
        const FireKind kind = *StringAt(a, 4) == SurfaceName ? FireKind::Surface : FireKind::Material;
        grid.Set(key, FireCell(burnLeft, kind, owner));
        return true;
    });
}

void ReadObjects(JsonFields& f, const JsonArray* objects, ObjectTable& table) {
    constexpr std::string_view Shape = "object entries must be [id, type, q, r, layer, variant, height, state]";
    ReadEntries(f, objects, Shape, [&f, &table](const JsonArray& a) {
        int32_t id = 0;
        int32_t q = 0;
        int32_t r = 0;
        int32_t layer = 0;
        int32_t height = 0;
        // Index 5, the variant, is deliberately absent from these tests: it may be something other
        // than a string, and the object then keeps its default variant.
        if (!(a.size() == 8 && IntAt(a, 0, id) && StringAt(a, 1) != nullptr && IntAt(a, 2, q) && IntAt(a, 3, r) &&
              IntAt(a, 4, layer) && IntAt(a, 6, height) && StringAt(a, 7) != nullptr)) {
            return false;
        }
        // The table being filled serves as the duplicate check, so of two entries with id 7 the
        // first is kept and the second reported. Ids must be positive; 0 is what a terrain cell
        // carries when its entry names no object.
        if (id <= 0 || table.Get(id) != nullptr) {
            f.Report(std::string(BadField), "object id " + std::to_string(id) + " is not positive or is duplicated");
            return true;
        }
        MapObject object;
        object.Id = id;
        object.Type = *StringAt(a, 1);
        object.Base = CellKey(q, r, layer);
        if (const std::string* variant = StringAt(a, 5)) {
            object.Variant = *variant;
        }
        object.Height = height;
        object.State = *StringAt(a, 7);
        table.Add(std::move(object));
        return true;
    });
}

// Must run after s.Map is set, since the environment takes its fixed data from there. Without an
// "env" member the state's Env is left untouched, which matches Write leaving the member out when
// there is none.
void ReadEnv(JsonFields& f, const JsonObject& o, BattleState& s) {
    const JsonObject* e = f.Object(&o, "env", false);
    if (e == nullptr) {
        return;
    }
    auto env = std::make_shared<EnvState>();
    if (s.Map != nullptr) {
        if (s.Map->Environment.has_value()) {
            // This shared_ptr form points at a part of the map but shares ownership of the whole
            // map. Nothing is copied, and the environment keeps the map alive even if the state
            // drops it. The water sources below work the same way.
            env->MapEnv = std::shared_ptr<const MapEnvironment>(s.Map, &*s.Map->Environment);
        }
        env->Sources = std::shared_ptr<const std::vector<MapWaterSource>>(s.Map, &s.Map->WaterSources);
    }
    const std::optional<std::string> scalars = f.String(e, "scalars", true);
    env->Deserialize(scalars.value_or(std::string()));
    ReadOverlays(f, f.Array(e, "overlays", false), env->Overlay);
    ReadFire(f, f.Array(e, "fire", false), env->Fire);
    ReadObjects(f, f.Array(e, "objects", false), env->Objects);
    // Attached last, once the scalars and all three collections have been read into it.
    s.Env = std::move(env);
}

// Shared by hazards and charges. An element that is not an object is read as an empty one, so its
// required fields turn up as problems in f and no special case is needed. Each result gets its own
// shared object, in list order.
template <typename T, typename Reader>
void ReadList(JsonFields& f, const JsonObject& o, std::string_view key, std::vector<std::shared_ptr<T>>& into,
              Reader read) {
    const JsonArray* list = f.Array(&o, key, true);
    if (list == nullptr) {
        return;
    }
    for (const JsonValue& element : *list) {
        into.push_back(std::make_shared<T>(read(f, BattleStateCodec::Obj(&element))));
    }
}

void ReadScalars(JsonFields& f, const JsonObject& o, BattleState& s) {
    s.RulesetId = f.String(&o, "rulesetId", false);
    s.Version = f.Long(&o, "version", 1, true);
    s.RoundNo = f.Int(&o, "roundNo", 1, true);
    s.TurnNo = f.Int(&o, "turnNo", 1, true);
    s.CurrentSeat = f.Int(&o, "currentSeat", 0, true);
    // A missing phase is reported by f, and the state keeps the phase it was constructed with.
    if (std::optional<std::string> phase = f.String(&o, "phase", true)) {
        s.Phase = std::move(*phase);
    }
    s.MovedThisTurn = BattleStateCodec::Bool(&o, "moved");
    // Optional because the public form has neither of these two; both then become 0. So a state
    // decoded from the public form cannot repeat the sender's draws.
    s.Seed = BattleStateCodec::ParseU64(f.String(&o, "seed", false));
    s.RngCounter = BattleStateCodec::ParseU64(f.String(&o, "rngCounter", false));
    s.Mode = f.String(&o, "mode", true) == TeamsName ? MatchMode::Teams : MatchMode::FreeForAll;
    // Without an array, the state keeps its own TeamOf. The length is not compared with the number
    // of tanks here, because the tanks are read later.
    if (std::optional<std::vector<int32_t>> teamOf = BattleStateCodec::ReadInts(f, &o, "teamOf")) {
        s.TeamOf = std::make_shared<const std::vector<int32_t>>(std::move(*teamOf));
    }
    s.TeamCursor = BattleStateCodec::ReadInts(f, &o, "teamCursor");
    s.LapNo = f.Int(&o, "lapNo", 1, true);
    // Malformed digits throw straight from ParseU64, so that message wins over any problem already
    // gathered in f.
    s.LapActedSeats = BattleStateCodec::ParseU64(f.String(&o, "lapActedSeats", true));
    s.NextHazardId = f.Int(&o, "nextHazardId", 1, true);
    s.NextChargeId = f.Int(&o, "nextChargeId", 1, true);
}

}  // namespace

std::string BattleStateCodec::Encode(const BattleState& s) {
    return Write(s, true);
}

std::string BattleStateCodec::EncodePublic(const BattleState& s) {
    return Write(s, false);
}

// The member order is part of the output, so moving a line changes the text for the same state.
// Decode finds members by name and reads neither "public" nor "mapSlug": it works with the map its
// caller passes in.
std::string BattleStateCodec::Write(const BattleState& s, bool includeRng) {
    JsonWriter w;
    w.BeginObject();
    w.Prop("format", Format);
    w.Prop("public", !includeRng);
    w.Prop("rulesetId", s.RulesetId);
    w.Name("mapSlug");
    if (s.Map != nullptr) {
        w.Value(s.Map->Slug);
    } else {
        w.Null();
    }
    w.Prop("version", s.Version);
    w.Prop("roundNo", s.RoundNo);
    w.Prop("turnNo", s.TurnNo);
    w.Prop("currentSeat", s.CurrentSeat);
    w.Prop("phase", s.Phase);
    w.Prop("moved", s.MovedThisTurn);
    // Leaving out these two members is half of the public form; the other half is in WriteEnv,
    // which needs the same flag. A new random field must be handled under includeRng too.
    if (includeRng) {
        w.Prop("seed", U64(s.Seed));
        w.Prop("rngCounter", U64(s.RngCounter));
    }
    w.Name("wind").BeginArray().Value(s.WindX).Value(s.WindZ).EndArray();
    w.Prop("mode", s.Mode == MatchMode::Teams ? TeamsName : FreeForAllName);
    w.Name("teamOf");
    WriteInts(w, s.TeamOf.get());
    w.Name("teamCursor");
    WriteInts(w, s.TeamCursor.has_value() ? &*s.TeamCursor : nullptr);
    w.Prop("lapNo", s.LapNo);
    w.Prop("lapActedSeats", U64(s.LapActedSeats));
    w.Prop("nextHazardId", s.NextHazardId);
    w.Prop("nextChargeId", s.NextChargeId);
    w.Name("tanks").BeginArray();
    for (const TankState& tank : s.Tanks) {
        WriteTank(w, tank);
    }
    w.EndArray();
    w.Name("hazards").BeginArray();
    // Each pointer is dereferenced untested, so the list must hold no null entries; the same goes
    // for the charges.
    for (const std::shared_ptr<HazardState>& hazard : s.Hazards) {
        WriteHazard(w, *hazard);
    }
    w.EndArray();
    w.Name("charges").BeginArray();
    for (const std::shared_ptr<PendingCharge>& charge : s.Charges) {
        WriteCharge(w, *charge);
    }
    w.EndArray();
    w.Name("terrain");
    WriteTerrainDelta(w, s);
    w.Name("result");
    ActionResolvedJson::WriteResult(w, s.Result.get());
    // A state without an environment produces no "env" member at all, not a null one.
    if (s.Env != nullptr) {
        w.Name("env");
        WriteEnv(w, *s.Env, includeRng);
    }
    w.EndObject();
    return w.ToString();
}

std::shared_ptr<BattleState> BattleStateCodec::Decode(std::string_view json, std::shared_ptr<const CompiledMap> map) {
    const JsonValue root = MiniJson::Parse(json);
    const JsonObject* o = root.AsObject();
    if (o == nullptr) {
        throw FormatError("Battle state must be an object");
    }
    // A separate collector, so that nothing but the number itself decides here. A missing format
    // reads as 0 and ends in the same exception as any other unsupported number, before the
    // remaining fields are looked at.
    JsonFields header;
    const int32_t format = header.Int(o, "format", 0, true);
    if (format != Format) {
        throw FormatError("Unsupported battle state format " + std::to_string(format));
    }
    JsonFields f;
    auto s = std::make_shared<BattleState>();
    s->Map = std::move(map);
    if (s->Map != nullptr) {
        // The map is shared and const, so the changes go into a copy. This has to come before
        // ApplyTerrainDelta, whose entries only make sense on top of the map's cells.
        s->Terrain = s->Map->Terrain.Clone();
    }
    ReadScalars(f, *o, *s);
    // The indexing below relies on IntTuple giving a value only for exactly two integers.
    if (const std::optional<std::vector<int32_t>> wind = f.IntTuple(Get(o, "wind"), 2, "wind")) {
        s->WindX = (*wind)[0];
        s->WindZ = (*wind)[1];
    }
    if (const JsonArray* tanks = f.Array(o, "tanks", true)) {
        for (const JsonValue& element : *tanks) {
            s->Tanks.push_back(ReadTank(f, Obj(&element)));
        }
    }
    ReadList(f, *o, "hazards", s->Hazards, ReadHazard);
    ReadList(f, *o, "charges", s->Charges, ReadCharge);
    ApplyTerrainDelta(f, f.Array(o, "terrain", true), s->Terrain);
    if (std::shared_ptr<MatchResult> result = ReadResult(f, f.Object(o, "result", false))) {
        s->Result = std::move(result);
    }
    ReadEnv(f, *o, *s);
    // Reads carry on past faults with default values, so this test must stand before the state is
    // used or returned. Only the first problem's message is thrown.
    if (f.HasProblems()) {
        throw FormatError(f.Problems().front().Message);
    }
    // Comes last because it compares seats and team arrays with the complete list of tanks.
    SeatBounds::Check(*s);
    return s;
}

// Written as a string because many JSON readers hold numbers as doubles, which are exact only up
// to 2^53: 9007199254740993 would come back as 9007199254740992.
std::string BattleStateCodec::U64(uint64_t value) {
    return std::to_string(value);
}

uint64_t BattleStateCodec::ParseU64(const std::optional<std::string>& text) {
    if (!text.has_value() || text->empty()) {
        return 0;
    }
    uint64_t value = 0;
    const char* first = text->data();
    const char* last = first + text->size();
    // from_chars takes no sign for unsigned types, but check the digits ourselves so nothing else slips through.
    for (const char c : *text) {
        if (c < '0' || c > '9') {
            throw FormatError("Expected an unsigned 64-bit decimal string");
        }
    }
    // Digits alone can still be too large: 18446744073709551615 is accepted, while
    // 18446744073709551616 makes from_chars return an error and throws below.
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last) {
        throw FormatError("Expected an unsigned 64-bit decimal string");
    }
    return value;
}

void BattleStateCodec::WriteInts(JsonWriter& w, const std::vector<int32_t>* values) {
    if (values == nullptr) {
        w.Null();
        return;
    }
    w.BeginArray();
    for (const int32_t value : *values) {
        w.Value(value);
    }
    w.EndArray();
}

std::optional<std::vector<int32_t>> BattleStateCodec::ReadInts(JsonFields& f, const JsonObject* o,
                                                               std::string_view key) {
    const JsonArray* array = f.Array(o, key, false);
    if (array == nullptr) {
        return std::nullopt;
    }
    // Sized and zero-filled first so that positions keep their meaning: [1, "x", 2] becomes 1, 0,
    // 2 plus a problem, and index 2 still belongs to the third element.
    std::vector<int32_t> values(array->size());
    for (size_t i = 0; i < array->size(); ++i) {
        if (!JsonFields::TryInt(&(*array)[i], values[i])) {
            f.Report(std::string(BadField), std::string(key) + " must contain integers");
        }
    }
    return values;
}

// The map is ordered by id, so equal counts give equal text whatever order they were added in.
void BattleStateCodec::WriteCounts(JsonWriter& w, const CountMap& counts) {
    w.BeginObject();
    for (const auto& [id, count] : counts) {
        w.Prop(id, count);
    }
    w.EndObject();
}

void BattleStateCodec::ReadCounts(JsonFields& f, const JsonObject* o, CountMap& into) {
    // Clearing comes before the null test, so a missing object leaves an empty map and not the old
    // counts.
    into.clear();
    if (o == nullptr) {
        return;
    }
    for (const auto& [key, value] : *o) {
        int32_t count = 0;
        if (JsonFields::TryInt(&value, count)) {
            into.insert_or_assign(key, count);
        } else {
            f.Report(std::string(BadField), "count '" + key + "' must be an integer");
        }
    }
}

// A member holding 1 or the string "true" counts as false, since neither is a JSON boolean.
bool BattleStateCodec::Bool(const JsonObject* o, std::string_view key) {
    const JsonValue* value = Get(o, key);
    const bool* flag = value != nullptr ? value->AsBool() : nullptr;
    return flag != nullptr && *flag;
}

const JsonValue* BattleStateCodec::Get(const JsonObject* o, std::string_view key) {
    return o != nullptr ? o->Find(key) : nullptr;
}

// The reference points into the parsed JSON or to the static empty object, so it must not outlive
// the parsed root. Decode keeps its root until it returns.
const JsonObject& BattleStateCodec::Obj(const JsonValue* value) {
    static const JsonObject empty;
    const JsonObject* object = JsonFields::AsObject(value);
    return object != nullptr ? *object : empty;
}

double BattleStateCodec::Double(const JsonValue* value) {
    if (value == nullptr) {
        return 0;
    }
    if (const double* number = value->AsDouble()) {
        return *number;
    }
    // A whole number such as 3 can be held as an integer, for which AsDouble gives nothing;
    // without this branch it would read as 0.
    if (const int64_t* integer = value->AsInteger()) {
        return static_cast<double>(*integer);
    }
    return 0;
}

// The placements keep their order in the array. An element that is not an object still adds a
// placement, but its missing fields leave problems in f.
std::shared_ptr<MatchResult> BattleStateCodec::ReadResult(JsonFields& f, const JsonObject* o) {
    if (o == nullptr) {
        return nullptr;
    }
    auto result = std::make_shared<MatchResult>();
    result->WinnerSeat = f.Int(o, "winnerSeat", -1, true);
    result->Reason = f.String(o, "reason", false);
    result->WinnerTeam = f.Int(o, "winnerTeam", -1, false);
    if (const JsonArray* placements = f.Array(o, "placements", false)) {
        for (const JsonValue& element : *placements) {
            const JsonObject& p = Obj(&element);
            SeatPlacement placement;
            placement.Seat = f.Int(&p, "seat", 0, true);
            placement.Team = f.Int(&p, "team", 0, true);
            placement.Placement = f.Int(&p, "placement", 0, true);
            // Read without f, so missing or non-numeric points become 0 and are not reported.
            placement.Points = Double(Get(&p, "points"));
            result->Placements.push_back(placement);
        }
    }
    return result;
}

}  // namespace tarvik
