/*
 * Writes the format 2 members into a JSON object that the caller has opened and will close. The
 * bytes are proved by their hash, so equal maps must give equal text: names, sources and zones are
 * sorted here before they are written, and the terrain keys must arrive sorted. Sorting works on
 * copies, as the map itself is const. WriteBody fixes the order of the top-level members, and
 * inside each nested object the members go in alphabetical order, so moving a line that writes one
 * changes the text of every map that has it.
 */
#include "core/maps/canonical/canonical_map_v2.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include "core/json/json_writer.h"
#include "core/maps/canonical/ordinal_less.h"
#include "core/maps/compiled_map.h"

namespace tarvik::CanonicalMapV2 {

namespace {

// Copies the name into an owned string so that it can live in the ordered set of WriteBody. A kind
// without a name stays nullopt, which OrdinalLess sorts first.
std::optional<std::string> KindName(OverlayKind kind) {
    std::optional<std::string_view> name = OverlayKinds::Name(kind);
    if (!name.has_value()) {
        return std::nullopt;
    }
    return std::string(*name);
}

// The set has already removed repeats and put the names in ordinal order, so they are written as
// they come.
void WriteNames(JsonWriter& w, std::string_view member,
                const std::set<std::optional<std::string>, OrdinalLess>& names) {
    w.Name(member).BeginArray();
    for (const std::optional<std::string>& name : names) {
        w.Value(name);
    }
    w.EndArray();
}

void WriteCells(JsonWriter& w, const CompiledMap& map, const std::vector<CellKey>& keys) {
    w.Name("cells").BeginArray();
    for (const CellKey& key : keys) {
        // The dereference needs every key to be a terrain cell of this same map.
        const TerrainCell cell = *map.Terrain.TryGet(key);
        w.BeginArray();
        w.Value(key.Q).Value(key.R).Value(key.Layer).Value(cell.MaterialId.Name());
        // Object ids start at 1, so 0 means that no object owns the cell and the fifth element is
        // left out. A ground cell becomes [3,-1,14,"rock"], and one owned by object 7 becomes
        // [3,-1,14,"rock",7].
        if (cell.ObjectId != 0) {
            w.Value(cell.ObjectId);
        }
        w.EndArray();
    }
    w.EndArray();
}

// Unlike terrain cells, overlay entries keep their object id even when it is 0, because
// ReadOverlays accepts exactly six elements.
void WriteOverlays(JsonWriter& w, const CompiledMap& map, const std::vector<CellKey>& overlayKeys) {
    w.Name("overlays").BeginArray();
    for (const CellKey& key : overlayKeys) {
        const OverlayCell cell = *map.Overlay.TryGet(key);
        w.BeginArray();
        w.Value(key.Q).Value(key.R).Value(key.Layer).Value(KindName(cell.Kind)).Value(cell.Hp).Value(cell.ObjectId);
        w.EndArray();
    }
    w.EndArray();
}

void WriteObjects(JsonWriter& w, const CompiledMap& map) {
    w.Name("objects").BeginArray();
    // Objects are not sorted here: their order in the text is the order of Objects.All().
    for (const MapObject* object : map.Objects.All()) {
        w.BeginObject();
        w.Name("base").Cell(object->Base);
        w.Prop("height", object->Height);
        w.Prop("id", object->Id);
        w.Prop("type", object->Type);
        // An absent variant is left out rather than written as null, and the reader treats the
        // field as optional.
        if (object->Variant.has_value()) {
            w.Prop("variant", object->Variant);
        }
        w.EndObject();
    }
    w.EndArray();
}

void WriteSources(JsonWriter& w, const CompiledMap& map) {
    std::vector<MapWaterSource> sources = map.WaterSources;
    // Compares every field that is written, so two sources that tie also produce the same text and
    // their original order cannot show in it.
    std::stable_sort(sources.begin(), sources.end(), [](const MapWaterSource& a, const MapWaterSource& b) {
        int byCell = a.Cell.CompareTo(b.Cell);
        if (byCell != 0) {
            return byCell < 0;
        }
        return std::tie(a.PerPhase, a.MaxCells) < std::tie(b.PerPhase, b.MaxCells);
    });
    w.Name("sources").BeginArray();
    for (const MapWaterSource& source : sources) {
        w.BeginObject();
        w.Name("cell").Cell(source.Cell);
        w.Prop("maxCells", source.MaxCells);
        w.Prop("perPhase", source.PerPhase);
        w.EndObject();
    }
    w.EndArray();
}

void WriteZones(JsonWriter& w, const MapEnvironment& environment) {
    std::vector<MapZone> zones = environment.Zones;
    std::stable_sort(zones.begin(), zones.end(), [](const MapZone& a, const MapZone& b) {
        OrdinalLess ordinal;
        // OrdinalLess only answers "less", so both directions are tried. When neither holds the
        // kinds are equal, and the numbers decide.
        if (ordinal(a.Kind, b.Kind)) {
            return true;
        }
        if (ordinal(b.Kind, a.Kind)) {
            return false;
        }
        return std::tie(a.CenterQ, a.CenterR, a.Radius, a.LayerFrom, a.LayerTo) <
               std::tie(b.CenterQ, b.CenterR, b.Radius, b.LayerFrom, b.LayerTo);
    });
    w.Name("zones").BeginArray();
    for (const MapZone& zone : zones) {
        w.BeginObject();
        w.Name("center").BeginArray().Value(zone.CenterQ).Value(zone.CenterR).EndArray();
        w.Prop("kind", zone.Kind);
        // The defaults cover every layer and are left out.
        if (zone.LayerFrom != std::numeric_limits<int32_t>::min()) {
            w.Prop("layerFrom", zone.LayerFrom);
        }
        if (zone.LayerTo != std::numeric_limits<int32_t>::max()) {
            w.Prop("layerTo", zone.LayerTo);
        }
        w.Prop("radius", zone.Radius);
        w.EndObject();
    }
    w.EndArray();
}

}  // namespace

void WriteBody(JsonWriter& w, const CompiledMap& map, const std::vector<CellKey>& keys) {
    const std::vector<CellKey> overlayKeys = map.Overlay.SortedKeys();
    // Sets, because each name is listed once however many overlay cells or objects use it.
    std::set<std::optional<std::string>, OrdinalLess> kinds;
    for (const CellKey& key : overlayKeys) {
        kinds.insert(KindName(map.Overlay.KindAt(key)));
    }
    std::set<std::optional<std::string>, OrdinalLess> types;
    for (const MapObject* object : map.Objects.All()) {
        types.insert(object->Type);
    }
    WriteNames(w, "overlayKinds", kinds);
    WriteNames(w, "objectTypes", types);
    WriteCells(w, map, keys);
    WriteOverlays(w, map, overlayKeys);
    WriteObjects(w, map);
    WriteEnvironment(w, map);
}

void WriteEnvironment(JsonWriter& w, const CompiledMap& map) {
    const std::optional<MapEnvironment>& environment = map.Environment;
    // With neither an environment nor a source the member is missing altogether, and the reader
    // then leaves both empty.
    if (!environment.has_value() && map.WaterSources.empty()) {
        return;
    }
    w.Name("environment").BeginObject();
    if (environment.has_value()) {
        // Repeated names are kept here, unlike in the two name lists of WriteBody, which are sets.
        std::vector<std::string> allowed = environment->Allowed;
        std::stable_sort(allowed.begin(), allowed.end(), OrdinalLess{});
        w.Name("allowed").BeginArray();
        for (const std::string& name : allowed) {
            w.Value(name);
        }
        w.EndArray();
        if (environment->DefaultMode.has_value()) {
            w.Prop("defaultMode", environment->DefaultMode);
        }
        w.Prop("floodMax", environment->FloodMax);
        // The name is written in either case and must be followed by a value, hence the explicit
        // null. DefaultMode is instead left out when absent.
        w.Name("seaBase");
        if (environment->SeaBase.has_value()) {
            w.Value(*environment->SeaBase);
        } else {
            w.Null();
        }
    }
    // Written even when empty. For a map that has sources but no environment this is the only
    // member, and the missing "allowed" tells the reader so.
    WriteSources(w, map);
    if (environment.has_value()) {
        WriteZones(w, *environment);
    }
    w.EndObject();
}

}  // namespace tarvik::CanonicalMapV2
