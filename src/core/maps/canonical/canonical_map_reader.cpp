/*
 * Turns canonical map JSON, in either format, back into a CompiledMap. FromBytes repairs the text
 * and picks the material catalog, then FromJson parses it and fills the map section by section.
 * Two kinds of failure meet here: a wrong root, format or cell throws at once, while problems with
 * named fields gather in one JsonFields object and the first of them is thrown at the end.
 */
#include "core/maps/canonical/canonical_map_reader.h"

#include <string>

#include "core/contracts/errors.h"
#include "core/contracts/format_versions.h"
#include "core/json/json_fields.h"
#include "core/json/mini_json.h"
#include "core/maps/canonical/canonical_map_reader_v2.h"
#include "core/maps/compiled_map.h"
#include "core/terrain/material_catalog.h"
#include "core/text/utf16.h"

namespace tarvik::CanonicalMapReader {

namespace {

constexpr int32_t FormatV1 = FormatVersions::CompiledMap;
constexpr int32_t FormatV2 = FormatVersions::CompiledMapV2;

void ReadCells(const JsonArray* cells, int32_t format, const MaterialCatalog& materials, CompiledMap& map) {
    if (cells == nullptr) {
        return;
    }
    // Format 2 allows a fifth element, the object id, which format 1 refuses.
    const size_t maxElements = format == FormatV2 ? 5 : 4;
    for (const JsonValue& entry : *cells) {
        const JsonArray* parts = entry.AsArray();
        CellKey key;
        int32_t objectId = 0;
        // The size is tested first, so the reads of element 3 below and element 4 here stay inside
        // the array. A fifth element that is not an integer makes the whole entry bad.
        if (parts == nullptr || parts->size() < 4 || parts->size() > maxElements ||
            (parts->size() == 5 && !JsonFields::TryInt(*parts, 4, objectId)) || !JsonFields::TryCell(*parts, key)) {
            throw FormatError("Bad cell entry");
        }
        const std::string* material = (*parts)[3].AsString();
        // The name is checked against the catalog before NewCell is asked for it. A material that
        // is not a string fails too, with nothing after "Unknown material".
        if (material == nullptr || !materials.Contains(*material)) {
            throw FormatError("Unknown material " + (material != nullptr ? *material : std::string()));
        }
        TerrainCell cell = materials.NewCell(*material);
        // An id of 0 is treated like a missing one, so both forms give the same cell.
        if (objectId != 0) {
            cell = cell.WithObject(objectId);
        }
        map.Terrain.Set(key, cell);
    }
}

void ReadSpawns(JsonFields& f, const JsonArray* spawns, CompiledMap& map) {
    if (spawns == nullptr) {
        return;
    }
    for (const JsonValue& entry : *spawns) {
        const JsonObject* spawn = JsonFields::AsObject(&entry);
        MapSpawn read;
        // The default keeps the reading going when the cell is absent; such a spawn is still added
        // to the map, which FromJson discards if f holds a problem.
        read.Support = f.Cell(spawn, "support", true).value_or(CellKey());
        read.Seat = f.Int(spawn, "seat", 0, true);
        read.YawDeg = f.Int(spawn, "yawDeg", 0, true);
        map.Spawns.push_back(read);
    }
}

}  // namespace

std::shared_ptr<CompiledMap> FromBytes(std::span<const uint8_t> bytes) {
    const std::string text =
        Utf16::ToWellFormed(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // The catalog must be known before any cell is read, so the text is tested for its format
    // ahead of the full parse.
    if (CanonicalMapReaderV2::IsV2(text)) {
        return FromJson(text, MaterialCatalog::CreateV2());
    }
    return FromJson(text, MaterialCatalog::CreateDefault());
}

std::shared_ptr<CompiledMap> FromJson(std::string_view json, const MaterialCatalog& materials) {
    const JsonValue parsed = MiniJson::Parse(json);
    const JsonObject* root = parsed.AsObject();
    if (root == nullptr) {
        throw FormatError("Compiled map must be an object");
    }
    JsonFields f;
    const int32_t format = f.Int(root, "format", 0, true);
    // Checked before the rest is read, because the format decides how long a cell entry may be and
    // whether a second body follows.
    if (format != FormatV1 && format != FormatV2) {
        throw FormatError("Unsupported compiled map format " + std::to_string(format));
    }

    auto map = std::make_shared<CompiledMap>();
    map->SchemaVersion = f.Int(root, "schemaVersion", 0, true);
    map->Slug = f.String(root, "slug", true).value_or(std::string());

    const JsonObject* bounds = f.Object(root, "bounds", true);
    map->Bounds.Radius = f.Int(bounds, "radius", 0, true);
    map->Bounds.MinLayer = f.Int(bounds, "minLayer", 0, true);
    map->Bounds.MaxLayer = f.Int(bounds, "maxLayer", 0, true);

    const JsonObject* geometry = f.Object(root, "geometry", true);
    map->Geometry.RadiusUnits = f.Int(geometry, "radiusUnits", 0, true);
    map->Geometry.LayerHeightUnits = f.Int(geometry, "layerHeightUnits", 0, true);
    map->Geometry.TankHeightLayers = f.Int(geometry, "tankHeightLayers", 0, true);

    ReadCells(f.Array(root, "cells", true), format, materials, *map);
    ReadSpawns(f, f.Array(root, "spawns", true), *map);

    const JsonObject* camera = f.Object(root, "camera", true);
    map->Camera.Focus = f.Cell(camera, "focus", true).value_or(CellKey());
    map->Camera.Preset = f.String(camera, "preset", true).value_or(std::string());

    // The players member is optional. Without it the map's Players stays empty, and writing the
    // map leaves the member out again.
    if (const JsonObject* players = f.Object(root, "players", false)) {
        int32_t min = f.Int(players, "min", 2, true);
        int32_t max = f.Int(players, "max", 2, true);
        map->Players = MapPlayers(min, max);
    }
    // Runs after the cells are in place and reports into the same f.
    if (format == FormatV2) {
        CanonicalMapReaderV2::ReadBody(f, *root, *map);
    }
    // This has to stay behind the last read that uses f, or a problem found later would go
    // unnoticed and a half-filled map would be returned.
    if (f.HasProblems()) {
        throw FormatError(f.Problems().front().Message);
    }
    return map;
}

}  // namespace tarvik::CanonicalMapReader
