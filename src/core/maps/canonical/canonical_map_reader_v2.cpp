/*
 * Reads the parts of a canonical text that format 2 adds, and recognises such a text by its first
 * characters. ReadBody fills one CompiledMap in the order overlays, objects, environment. The
 * terrain cells must already be in that map, because each object looks up its own cells there and
 * gives them back their durability. Problems leave in two ways: a malformed overlay entry or an
 * object that is too tall throws FormatError at once, while other field problems go to the shared
 * JsonFields and reading continues with fallback values.
 */
#include "core/maps/canonical/canonical_map_reader_v2.h"

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/contracts/errors.h"
#include "core/json/json_fields.h"
#include "core/maps/compiled_map.h"
#include "core/maps/map_limits.h"
#include "core/rules/object_catalog.h"

namespace tarvik::CanonicalMapReaderV2 {

namespace {

// The comma belongs to the prefix: without it a text starting {"format":20 would also pass as
// format 2.
constexpr std::string_view V2Prefix = R"({"format":2,)";
// Q, R, layer, kind name, hit points and object id, in the order WriteOverlays writes them.
constexpr size_t OverlayElements = 6;

// An absent array means no overlays. There is no JsonFields here to collect problems, so the first
// bad entry ends the whole read.
void ReadOverlays(const JsonArray* overlays, CompiledMap& map) {
    if (overlays == nullptr) {
        return;
    }
    for (const JsonValue& entry : *overlays) {
        const JsonArray* parts = entry.AsArray();
        CellKey key;
        int32_t hp = 0;
        int32_t objectId = 0;
        // The order of the tests matters: the size is checked before elements 3, 4 and 5 are
        // indexed. The size must match exactly, so an entry with a seventh element is refused too.
        if (parts == nullptr || parts->size() != OverlayElements || !JsonFields::TryCell(*parts, key) ||
            !(*parts)[3].IsString() || !JsonFields::TryInt(*parts, 4, hp) || !JsonFields::TryInt(*parts, 5, objectId)) {
            throw FormatError("Bad overlay entry");
        }
        // The dereference relies on the IsString test above.
        OverlayKind kind = OverlayKinds::Parse(*(*parts)[3].AsString());
        map.Overlay.Set(key, OverlayCell(kind, hp, objectId));
    }
}

/// Restores the catalogue durability of the cells an object is rooted in; the compiled bytes carry material only.
void RestoreObjectDurability(const MapObject& object, CompiledMap& map) {
    // Built on the first call and shared by all later ones, so a map with many objects does not
    // rebuild the catalogue.
    static const std::shared_ptr<ObjectCatalog> catalog = ObjectCatalog::CreateDefault();
    const ObjectDef* def = catalog->TryGet(object.Type);
    // A type the catalogue does not know, or one without positive durability, leaves its cells as
    // they were read.
    if (def == nullptr || def->Durability <= 0) {
        return;
    }
    // Visits Height cells upwards from Base: height 3 gives k = 0, 1 and 2, and a height of zero
    // or less visits nothing.
    for (int32_t k = 0; k < object.Height; ++k) {
        CellKey key = object.Base.Up(k);
        std::optional<TerrainCell> cell = map.Terrain.TryGet(key);
        // Only cells that name this object as owner change. A gap in the column, or a cell there
        // that belongs to the ground or to another object, is passed over.
        if (cell.has_value() && cell->ObjectId == object.Id) {
            map.Terrain.Set(key, cell->WithDurability(def->Durability));
        }
    }
}

void ReadObjects(JsonFields& f, const JsonArray* objects, CompiledMap& map) {
    if (objects == nullptr) {
        return;
    }
    // Bytes come from outside: a body taller than any map could hold is not a map, and walking it would not end.
    const int32_t maxHeight = MapLimits::CreateDefault().MaxLayers;
    for (const JsonValue& entry : *objects) {
        const JsonObject* fields = JsonFields::AsObject(&entry);
        MapObject object;
        // The fallbacks only let the loop carry on; a missing required field is still recorded in
        // f.
        object.Id = f.Int(fields, "id", 0, true);
        object.Type = f.String(fields, "type", true).value_or(std::string());
        object.Base = f.Cell(fields, "base", true).value_or(CellKey());
        object.Height = f.Int(fields, "height", 1, true);
        object.Variant = f.String(fields, "variant", false);
        // Tested before the object is added and before its column is walked. A height equal to the
        // limit passes.
        if (object.Height > maxHeight) {
            throw FormatError("Object #" + std::to_string(object.Id) + " height " + std::to_string(object.Height) +
                              " exceeds " + std::to_string(maxHeight) + " layers");
        }
        map.Objects.Add(object);
        RestoreObjectDurability(object, map);
    }
}

// Takes null fields as well, which is why the center lookup has its own guard. A center that is
// not a pair of integers leaves the zone's default center in place.
MapZone ReadZone(JsonFields& f, const JsonObject* fields) {
    MapZone zone;
    const JsonValue* center = fields != nullptr ? fields->Find("center") : nullptr;
    std::optional<std::vector<int32_t>> centerQr = f.IntTuple(center, 2, "center");
    if (centerQr.has_value()) {
        zone.CenterQ = (*centerQr)[0];
        zone.CenterR = (*centerQr)[1];
    }
    zone.Kind = f.String(fields, "kind", true);
    zone.Radius = f.Int(fields, "radius", 0, true);
    // An absent limit becomes the end of the int32 range. WriteZones leaves out exactly these two
    // values, so the defaults on both sides must stay equal for a map to survive the round trip.
    zone.LayerFrom = f.Int(fields, "layerFrom", std::numeric_limits<int32_t>::min(), false);
    zone.LayerTo = f.Int(fields, "layerTo", std::numeric_limits<int32_t>::max(), false);
    return zone;
}

MapEnvironment ReadEnvironment(JsonFields& f, const JsonObject& fields) {
    MapEnvironment environment;
    environment.DefaultMode = f.String(&fields, "defaultMode", false);
    environment.FloodMax = f.Int(&fields, "floodMax", 0, false);
    if (const JsonArray* allowed = f.Array(&fields, "allowed", false)) {
        for (const JsonValue& name : *allowed) {
            // An element that is not a string is dropped without a report.
            if (const std::string* text = name.AsString()) {
                environment.Allowed.push_back(*text);
            }
        }
    }
    int32_t seaBase = 0;
    const JsonValue* seaValue = fields.Find("seaBase");
    // The writer puts null for an absent sea base. TryInt fails on it, and SeaBase stays empty
    // instead of becoming 0.
    if (seaValue != nullptr && JsonFields::TryInt(seaValue, seaBase)) {
        environment.SeaBase = seaBase;
    }
    if (const JsonArray* zones = f.Array(&fields, "zones", false)) {
        for (const JsonValue& entry : *zones) {
            environment.Zones.push_back(ReadZone(f, JsonFields::AsObject(&entry)));
        }
    }
    return environment;
}

void ReadSources(JsonFields& f, const JsonObject& fields, CompiledMap& map) {
    const JsonArray* sources = f.Array(&fields, "sources", false);
    if (sources == nullptr) {
        return;
    }
    for (const JsonValue& entry : *sources) {
        const JsonObject* source = JsonFields::AsObject(&entry);
        MapWaterSource read;
        read.Cell = f.Cell(source, "cell", true).value_or(CellKey());
        // Both numbers are required, so 120 and 4 stand in only when f has a problem to record.
        read.MaxCells = f.Int(source, "maxCells", 120, true);
        read.PerPhase = f.Int(source, "perPhase", 4, true);
        map.WaterSources.push_back(read);
    }
}

}  // namespace

bool IsV2(std::string_view json) {
    return json.starts_with(V2Prefix);
}

void ReadBody(JsonFields& f, const JsonObject& root, CompiledMap& map) {
    ReadOverlays(f.Array(&root, "overlays", false), map);
    ReadObjects(f, f.Array(&root, "objects", false), map);
    const JsonObject* environment = f.Object(&root, "environment", false);
    if (environment == nullptr) {
        return;
    }
    // Only a map with an environment section writes "allowed"; a bare object carries water sources alone.
    if (environment->Contains("allowed")) {
        // WriteEnvironment writes "allowed" even as an empty array, so an environment that allows
        // nothing still comes back as present.
        map.Environment = ReadEnvironment(f, *environment);
    }
    // Runs in both cases, since the sources live on the map and not in its MapEnvironment.
    ReadSources(f, *environment, map);
}

}  // namespace tarvik::CanonicalMapReaderV2
