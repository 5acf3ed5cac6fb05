/*
 * Converts map JSON text into a MapSource and back. Parse builds the JSON tree, then ReadSource
 * walks it section by section, with the Read functions filling one shared MapSource. They report
 * into the same JsonFields, whose problems Parse copies into the result once the walk is over, so
 * a bad field does not stop later ones from being read. Write leaves out some optional values when
 * their absence reads back as the same value, so a key or fallback changed on one side must be
 * changed on the other.
 */
#include "core/maps/map_source_json.h"

#include <string>
#include <utility>
#include <vector>

#include "core/contracts/errors.h"
#include "core/json/json_fields.h"
#include "core/json/json_value.h"
#include "core/json/json_writer.h"
#include "core/json/mini_json.h"

namespace tarvik {

namespace {

constexpr std::string_view MissingCode = "MISSING_FIELD";
constexpr std::string_view BadCode = "BAD_FIELD";

// Reads an optional [a, b] pair under key into first and second; a present key (null included) must hold
// two integers, or the tuple problem is reported and the values stay.
void ReadPair(JsonFields& fields, const JsonObject* parent, std::string_view key, std::string_view what, int32_t& first,
              int32_t& second) {
    const JsonValue* value = parent != nullptr ? parent->Find(key) : nullptr;
    if (value == nullptr) {
        return;
    }
    std::optional<std::vector<int32_t>> pair = fields.IntTuple(value, 2, what);
    if (pair.has_value()) {
        first = (*pair)[0];
        second = (*pair)[1];
    }
}

// Collects the strings of an optional array in document order. Without an array the list is empty.
// An element of another type is reported and skipped, so ["bush", 3] gives one entry and one
// problem.
std::vector<std::string> Strings(JsonFields& fields, const JsonObject* parent, std::string_view key) {
    std::vector<std::string> list;
    const JsonArray* array = fields.Array(parent, key, false);
    if (array == nullptr) {
        return list;
    }
    for (const JsonValue& element : *array) {
        if (const std::string* text = element.AsString()) {
            list.push_back(*text);
        } else {
            fields.Report(std::string(BadCode), "'" + std::string(key) + "' must contain strings");
        }
    }
    return list;
}

// Appends the patches in document order, which has to be kept because they are applied in that
// order. Only elements that are not objects are dropped; a patch with bad fields is still stored,
// so its presence in the source does not mean that it was read without problems.
void ReadPatches(JsonFields& fields, const JsonObject* root, MapSource& src) {
    const JsonArray* patches = fields.Array(root, "patches", true);
    if (patches == nullptr) {
        return;
    }
    for (const JsonValue& element : *patches) {
        const JsonObject* object = element.AsObject();
        if (object == nullptr) {
            fields.Report(std::string(BadCode), "Patch must be an object");
            continue;
        }
        MapPatch patch;
        // Assigning the optional as it was read replaces the struct's hexDisk default, so a patch
        // that states no shape ends up with none instead of passing as a disc. Material below
        // works the same way: soil is not filled in for text that lacks it.
        patch.Shape = fields.String(object, "shape", true);
        const JsonValue* center = object->Find("center");
        if (center == nullptr) {
            fields.Report(std::string(MissingCode), "Missing patch 'center'");
        } else {
            std::optional<std::vector<int32_t>> pair = fields.IntTuple(center, 2, "Patch center");
            if (pair.has_value()) {
                patch.CenterQ = (*pair)[0];
                patch.CenterR = (*pair)[1];
            } else if (center->IsNull()) {
                // An explicit null gets the same code and message as an absent key. A center of
                // the wrong form, such as [1], does not reach this branch.
                fields.Report(std::string(MissingCode), "Missing patch 'center'");
            }
        }
        patch.Radius = fields.Int(object, "radius", 0, true);
        patch.Bottom = fields.Int(object, "bottom", 0, true);
        patch.Top = fields.Int(object, "top", 0, true);
        patch.Material = fields.String(object, "material", true);
        patch.TopMaterial = fields.String(object, "topMaterial", false);
        src.Patches.push_back(std::move(patch));
    }
}

void ReadOverrides(JsonFields& fields, const JsonObject* root, MapSource& src) {
    const JsonArray* overrides = fields.Array(root, "overrides", false);
    if (overrides == nullptr) {
        return;
    }
    for (const JsonValue& element : *overrides) {
        const JsonObject* object = element.AsObject();
        if (object == nullptr) {
            fields.Report(std::string(BadCode), "Override must be an object");
            continue;
        }
        std::optional<CellKey> cell = fields.Cell(object, "cell", true);
        std::optional<std::string> op = fields.String(object, "op", true);
        std::optional<std::string> material = fields.String(object, "material", false);
        // The cell is tested only after op and material have been read, so problems in those
        // fields are still found for an override that is then dropped. Keeping it with a default
        // CellKey would edit a cell the text never named.
        if (!cell.has_value()) {
            continue;
        }
        MapOverride edit;
        edit.Cell = *cell;
        // The op is stored as read, so a missing one becomes none and does not turn into the
        // struct's default of "remove".
        edit.Op = std::move(op);
        edit.Material = std::move(material);
        src.Overrides.push_back(std::move(edit));
    }
}

void ReadSpawns(JsonFields& fields, const JsonObject* root, MapSource& src) {
    const JsonArray* spawns = fields.Array(root, "spawns", true);
    if (spawns == nullptr) {
        return;
    }
    for (const JsonValue& element : *spawns) {
        const JsonObject* object = element.AsObject();
        if (object == nullptr) {
            fields.Report(std::string(BadCode), "Spawn must be an object");
            continue;
        }
        // The fallback is -1 because 0 is an ordinary seat number: a spawn without a seat must not
        // look like the start of seat 0.
        int32_t seat = fields.Int(object, "seat", -1, true);
        std::optional<CellKey> support = fields.Cell(object, "support", true);
        int32_t yaw = fields.Int(object, "yawDeg", 0, false);
        if (!support.has_value()) {
            continue;
        }
        src.Spawns.push_back(MapSpawn{.Seat = seat, .Support = *support, .YawDeg = yaw});
    }
}

// Leaves Players unset when there is no players object. That differs from a stated range of 2 to
// 2, since Write emits the object only for a range that was set. The two limits are stored as read
// and are not compared with each other here.
void ReadPlayers(JsonFields& fields, const JsonObject* root, MapSource& src) {
    const JsonObject* players = fields.Object(root, "players", false);
    if (players == nullptr) {
        return;
    }
    int32_t min = fields.Int(players, "min", 2, true);
    int32_t max = fields.Int(players, "max", 2, true);
    src.Players = MapPlayers(min, max);
}

void ReadObjects(JsonFields& fields, const JsonObject* root, MapSource& src) {
    const JsonArray* objects = fields.Array(root, "objects", false);
    if (objects == nullptr) {
        return;
    }
    for (const JsonValue& element : *objects) {
        const JsonObject* object = element.AsObject();
        if (object == nullptr) {
            fields.Report(std::string(BadCode), "Object must be an object");
            continue;
        }
        MapObjectSpec spec;
        spec.Type = fields.String(object, "type", true);
        // The position may stand under "base" or "cell". When both keys are present, base wins and
        // cell is not looked at; when neither is, the lookup is made under cell. The writer uses
        // base only, so an object read from cell changes its key when it is written.
        std::optional<CellKey> base = fields.Cell(object, object->Contains("base") ? "base" : "cell", true);
        spec.Variant = fields.String(object, "variant", false);
        spec.Height = fields.Int(object, "height", 0, false);
        if (!base.has_value()) {
            continue;
        }
        spec.Base = *base;
        src.Objects.push_back(std::move(spec));
    }
}

void ReadScatter(JsonFields& fields, const JsonObject* root, MapSource& src) {
    const JsonArray* scatters = fields.Array(root, "scatter", false);
    if (scatters == nullptr) {
        return;
    }
    for (const JsonValue& element : *scatters) {
        const JsonObject* object = element.AsObject();
        if (object == nullptr) {
            fields.Report(std::string(BadCode), "Scatter must be an object");
            continue;
        }
        MapScatter scatter;
        scatter.Type = fields.String(object, "type", false).value_or("tree");
        // Unlike a patch, a scatter may leave out its center: ReadPair then reports nothing and
        // keeps the zeros of the struct, which puts the scatter around column 0, 0.
        ReadPair(fields, object, "center", "Scatter center", scatter.CenterQ, scatter.CenterR);
        scatter.Radius = fields.Int(object, "radius", 0, true);
        scatter.Count = fields.Int(object, "count", 0, true);
        scatter.Seed = fields.Int(object, "seed", 0, false);
        scatter.Sizes = Strings(fields, object, "sizes");
        scatter.OnMaterials = Strings(fields, object, "onMaterials");
        scatter.Variant = fields.String(object, "variant", false);
        src.Scatter.push_back(std::move(scatter));
    }
}

// A water object sets src.Water even when it holds no pools and no sources. The writer keeps that
// difference by emitting an object with an empty pools array, while an unset Water emits no key at
// all.
void ReadWater(JsonFields& fields, const JsonObject* root, MapSource& src) {
    const JsonObject* water = fields.Object(root, "water", false);
    if (water == nullptr) {
        return;
    }
    MapWater result;
    if (const JsonArray* pools = fields.Array(water, "pools", false)) {
        for (const JsonValue& element : *pools) {
            // A pool is a bare triple of Q, R and Layer, not an object: [2, -1, 0] is column 2, -1
            // at layer 0. A bad triple is skipped and the remaining pools still load.
            std::optional<std::vector<int32_t>> cell = fields.IntTuple(&element, 3, "Pool cell");
            if (cell.has_value()) {
                result.Pools.emplace_back((*cell)[0], (*cell)[1], (*cell)[2]);
            }
        }
    }
    if (const JsonArray* sources = fields.Array(water, "sources", false)) {
        for (const JsonValue& element : *sources) {
            // For an element that is not an object this pointer is null and is passed on as it is,
            // so the field readers have to accept a null parent. The source is then dropped below
            // if no cell came back.
            const JsonObject* object = element.AsObject();
            std::optional<CellKey> cell = fields.Cell(object, "cell", true);
            // The fallbacks 4 and 120 repeat the defaults of MapWaterSource. The initialiser below
            // sets both members, so the struct's own defaults have no effect here and the two
            // places must be kept in step.
            int32_t perPhase = fields.Int(object, "perPhase", 4, false);
            int32_t maxCells = fields.Int(object, "maxCells", 120, false);
            if (!cell.has_value()) {
                continue;
            }
            result.Sources.push_back(MapWaterSource{.Cell = *cell, .PerPhase = perPhase, .MaxCells = maxCells});
        }
    }
    src.Water = std::move(result);
}

void ReadSea(JsonFields& fields, const JsonObject* environment, MapEnvironment& result) {
    const JsonObject* sea = fields.Object(environment, "sea", false);
    if (sea == nullptr) {
        return;
    }
    const JsonValue* base = sea->Find("base");
    // Null is how the writer states that there is no sea level, so it is accepted silently, just
    // like a missing key. A level of 0 is a real level and does set SeaBase, which is why the
    // absence is held in an optional and not in a special number.
    if (base != nullptr && !base->IsNull()) {
        int32_t level = 0;
        if (JsonFields::TryInt(base, level)) {
            result.SeaBase = level;
        } else {
            fields.Report(std::string(BadCode), "sea.base must be an integer or null");
        }
    }
    result.FloodMax = fields.Int(sea, "floodMax", 0, false);
}

void ReadEnvironment(JsonFields& fields, const JsonObject* root, MapSource& src) {
    const JsonObject* environment = fields.Object(root, "environment", false);
    if (environment == nullptr) {
        return;
    }
    MapEnvironment result;
    ReadSea(fields, environment, result);
    // Only a missing key allows everything: a present one, even null, lists exactly what is allowed.
    if (environment->Contains("allowed")) {
        result.Allowed = Strings(fields, environment, "allowed");
    } else {
        result.Allowed.assign(HazardNames::All.begin(), HazardNames::All.end());
    }
    result.DefaultMode = fields.String(environment, "defaultMode", false);
    if (const JsonArray* zones = fields.Array(environment, "zones", false)) {
        for (const JsonValue& element : *zones) {
            const JsonObject* object = element.AsObject();
            // Each element adds a zone, whatever its reads gave. ReadPair changes the center and
            // the layers only when a full pair was read, so without one the zone keeps the
            // defaults of MapZone.
            MapZone zone;
            zone.Kind = fields.String(object, "kind", true);
            ReadPair(fields, object, "center", "Zone center", zone.CenterQ, zone.CenterR);
            zone.Radius = fields.Int(object, "radius", 0, false);
            ReadPair(fields, object, "layers", "Zone layers", zone.LayerFrom, zone.LayerTo);
            result.Zones.push_back(std::move(zone));
        }
    }
    src.Environment = std::move(result);
}

// Called only for schema versions above 1, so these keys are neither loaded nor reported in a
// schema 1 text. None of the four readers uses what another has stored.
void ReadV2(JsonFields& fields, const JsonObject* root, MapSource& src) {
    ReadObjects(fields, root, src);
    ReadScatter(fields, root, src);
    ReadWater(fields, root, src);
    ReadEnvironment(fields, root, src);
}

void ReadCamera(JsonFields& fields, const JsonObject* root, MapSource& src) {
    const JsonObject* camera = fields.Object(root, "camera", false);
    if (camera == nullptr) {
        return;
    }
    // With a camera object present, both members are overwritten. The fallbacks equal the defaults
    // of MapCamera, so an empty camera object and a missing one give the same camera.
    src.Camera.Focus = fields.Cell(camera, "focus", false).value_or(CellKey{});
    src.Camera.Preset = fields.String(camera, "preset", false).value_or("overview");
}

MapSource ReadSource(JsonFields& fields, const JsonObject* root) {
    MapSource src;
    // The version must be read before the test further down that decides whether the schema 2
    // sections are read. A missing version falls back to 0, which skips them.
    src.SchemaVersion = fields.Int(root, "schemaVersion", 0, true);
    src.Slug = fields.String(root, "slug", true).value_or("");
    // This pointer, like the one for geometry, can be null when the section is missing or is not
    // an object. The reads below run all the same, so fields.Int must accept a null parent for the
    // walk to reach the later sections.
    const JsonObject* bounds = fields.Object(root, "bounds", true);
    src.Bounds.Radius = fields.Int(bounds, "radius", 0, true);
    src.Bounds.MinLayer = fields.Int(bounds, "minLayer", 0, true);
    src.Bounds.MaxLayer = fields.Int(bounds, "maxLayer", 0, true);
    const JsonObject* geometry = fields.Object(root, "geometry", true);
    src.Geometry.RadiusUnits = fields.Int(geometry, "radiusUnits", 100, true);
    src.Geometry.LayerHeightUnits = fields.Int(geometry, "layerHeightUnits", 30, true);
    src.Geometry.TankHeightLayers = fields.Int(geometry, "tankHeightLayers", 2, true);
    ReadPatches(fields, root, src);
    ReadOverrides(fields, root, src);
    ReadSpawns(fields, root, src);
    ReadPlayers(fields, root, src);
    if (src.SchemaVersion > 1) {
        ReadV2(fields, root, src);
    }
    ReadCamera(fields, root, src);
    return src;
}

// Writes the two-element array that the pair readers expect, in the order given: column 3, -2
// becomes [3,-2] under the name.
void WritePair(JsonWriter& writer, std::string_view name, int32_t first, int32_t second) {
    writer.Name(name).BeginArray().Value(first).Value(second).EndArray();
}

void WriteStrings(JsonWriter& writer, std::string_view name, const std::vector<std::string>& list) {
    writer.Name(name).BeginArray();
    for (const std::string& text : list) {
        writer.Value(text);
    }
    writer.EndArray();
}

// Emits all three arrays even when they are empty, because patches and spawns are required keys
// when the text is read again. Elements keep their order, which decides the result where patches
// or overrides touch the same cell.
void WriteTerrain(JsonWriter& writer, const MapSource& src) {
    writer.Name("patches").BeginArray();
    for (const MapPatch& patch : src.Patches) {
        writer.BeginObject().Prop("shape", patch.Shape);
        WritePair(writer, "center", patch.CenterQ, patch.CenterR);
        writer.Prop("radius", patch.Radius).Prop("bottom", patch.Bottom).Prop("top", patch.Top);
        writer.Prop("material", patch.Material);
        if (patch.TopMaterial.has_value()) {
            writer.Prop("topMaterial", *patch.TopMaterial);
        }
        writer.EndObject();
    }
    writer.EndArray();
    writer.Name("overrides").BeginArray();
    for (const MapOverride& edit : src.Overrides) {
        writer.BeginObject().Name("cell").Cell(edit.Cell).Prop("op", edit.Op);
        if (edit.Material.has_value()) {
            writer.Prop("material", *edit.Material);
        }
        writer.EndObject();
    }
    writer.EndArray();
    writer.Name("spawns").BeginArray();
    for (const MapSpawn& spawn : src.Spawns) {
        writer.BeginObject().Prop("seat", spawn.Seat).Name("support").Cell(spawn.Support);
        writer.Prop("yawDeg", spawn.YawDeg).EndObject();
    }
    writer.EndArray();
}

void WriteEnvironment(JsonWriter& writer, const MapEnvironment& environment) {
    writer.Name("environment").BeginObject();
    // The list is written even when it is empty. Leaving the key out would change its meaning,
    // since ReadEnvironment turns a missing key into every name in HazardNames::All and an empty
    // array into none.
    WriteStrings(writer, "allowed", environment.Allowed);
    if (environment.DefaultMode.has_value()) {
        writer.Prop("defaultMode", *environment.DefaultMode);
    }
    writer.Name("sea").BeginObject().Name("base");
    if (environment.SeaBase.has_value()) {
        writer.Value(*environment.SeaBase);
    } else {
        writer.Null();
    }
    writer.Prop("floodMax", environment.FloodMax).EndObject();
    writer.Name("zones").BeginArray();
    for (const MapZone& zone : environment.Zones) {
        writer.BeginObject().Prop("kind", zone.Kind);
        WritePair(writer, "center", zone.CenterQ, zone.CenterR);
        writer.Prop("radius", zone.Radius);
        // The pair is left out only when both ends equal those of a fresh MapZone, which the
        // reader restores by itself. If just one end differs, both are written, because ReadPair
        // accepts nothing but a complete pair.
        if (zone.LayerFrom != MapZone{}.LayerFrom || zone.LayerTo != MapZone{}.LayerTo) {
            WritePair(writer, "layers", zone.LayerFrom, zone.LayerTo);
        }
        writer.EndObject();
    }
    writer.EndArray().EndObject();
}

void WriteV2(JsonWriter& writer, const MapSource& src) {
    writer.Name("objects").BeginArray();
    for (const MapObjectSpec& spec : src.Objects) {
        writer.BeginObject().Prop("type", spec.Type).Name("base").Cell(spec.Base);
        if (spec.Variant.has_value()) {
            writer.Prop("variant", *spec.Variant);
        }
        // 0 is both the value for the type's own height and the reader's fallback, so leaving it
        // out loses nothing. A rod of height 4 does get its key.
        if (spec.Height != 0) {
            writer.Prop("height", spec.Height);
        }
        writer.EndObject();
    }
    writer.EndArray();
    writer.Name("scatter").BeginArray();
    for (const MapScatter& scatter : src.Scatter) {
        writer.BeginObject().Prop("type", scatter.Type);
        WritePair(writer, "center", scatter.CenterQ, scatter.CenterR);
        writer.Prop("radius", scatter.Radius).Prop("count", scatter.Count).Prop("seed", scatter.Seed);
        WriteStrings(writer, "sizes", scatter.Sizes);
        WriteStrings(writer, "onMaterials", scatter.OnMaterials);
        if (scatter.Variant.has_value()) {
            writer.Prop("variant", *scatter.Variant);
        }
        writer.EndObject();
    }
    writer.EndArray();
    if (src.Water.has_value()) {
        writer.Name("water").BeginObject().Name("pools").BeginArray();
        for (const CellKey& pool : src.Water->Pools) {
            writer.Cell(pool);
        }
        writer.EndArray();
        // Sources are written only when there are some, while the pools array above is written for
        // any water. Both choices read back the same, since a missing list gives an empty one.
        if (!src.Water->Sources.empty()) {
            writer.Name("sources").BeginArray();
            for (const MapWaterSource& source : src.Water->Sources) {
                writer.BeginObject().Name("cell").Cell(source.Cell);
                writer.Prop("perPhase", source.PerPhase).Prop("maxCells", source.MaxCells).EndObject();
            }
            writer.EndArray();
        }
        writer.EndObject();
    }
    if (src.Environment.has_value()) {
        WriteEnvironment(writer, *src.Environment);
    }
}

}  // namespace

namespace MapSourceJson {

// Text that is not valid JSON, or whose root is not an object, gives one error and no Source. In
// all other cases Source is set even if fields had problems, so a caller has to look at Errors and
// not only at whether a source exists.
MapParseResult Parse(std::string_view text) {
    MapParseResult result;
    // Declared outside the try block because root points into this tree, which must stay alive
    // until ReadSource has copied what it needs.
    JsonValue document;
    try {
        document = MiniJson::Parse(text);
    } catch (const FormatError& error) {
        result.Errors.emplace_back(std::string(MapIssueCodes::JsonInvalid), std::nullopt, error.what());
        return result;
    }
    const JsonObject* root = document.AsObject();
    if (root == nullptr) {
        result.Errors.emplace_back(std::string(MapIssueCodes::JsonInvalid), std::nullopt, "Root must be an object");
        return result;
    }
    JsonFields fields;
    MapSource src = ReadSource(fields, root);
    for (const JsonFields::Problem& problem : fields.Problems()) {
        result.Errors.emplace_back(problem.Code, std::nullopt, problem.Message);
    }
    result.Source = std::move(src);
    return result;
}

// Sections come out in a different order from the one ReadSource uses: camera is written before
// players but read after them. This does no harm, because the reader finds keys by name.
std::string Write(const MapSource& src) {
    JsonWriter writer;
    writer.BeginObject().Prop("schemaVersion", src.SchemaVersion).Prop("slug", src.Slug);
    writer.Name("bounds").BeginObject().Prop("radius", src.Bounds.Radius);
    writer.Prop("minLayer", src.Bounds.MinLayer).Prop("maxLayer", src.Bounds.MaxLayer).EndObject();
    writer.Name("geometry").BeginObject().Prop("radiusUnits", src.Geometry.RadiusUnits);
    writer.Prop("layerHeightUnits", src.Geometry.LayerHeightUnits);
    writer.Prop("tankHeightLayers", src.Geometry.TankHeightLayers).EndObject();
    WriteTerrain(writer, src);
    writer.Name("camera").BeginObject().Name("focus").Cell(src.Camera.Focus);
    writer.Prop("preset", src.Camera.Preset).EndObject();
    if (src.Players.has_value()) {
        writer.Name("players").BeginObject().Prop("min", src.Players->Min).Prop("max", src.Players->Max).EndObject();
    }
    // The same test as in ReadSource. Objects, scatter, water or environment held by a source of
    // schema version 1 are left out of the text.
    if (src.SchemaVersion > 1) {
        WriteV2(writer, src);
    }
    writer.EndObject();
    return writer.ToString();
}

}  // namespace MapSourceJson
}  // namespace tarvik
