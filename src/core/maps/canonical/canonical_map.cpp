/*
 * Writes a compiled map as JSON in one fixed member order and hashes the resulting bytes. ToJson
 * sorts the terrain keys once and passes them to the material list and to the cell writer of the
 * chosen format; ToBytes and Hash each build on the step before. Cells, materials and spawns are
 * put in order first, so the order in which a map was filled with cells does not reach the hash.
 */
#include "core/maps/canonical/canonical_map.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <set>
#include <stdexcept>

#include "core/contracts/format_versions.h"
#include "core/json/json_writer.h"
#include "core/maps/canonical/canonical_map_v2.h"
#include "core/maps/canonical/ordinal_less.h"
#include "core/maps/compiled_map.h"
#include "core/text/utf16.h"

namespace tarvik::CanonicalMap {

namespace {

constexpr int32_t FormatV1 = FormatVersions::CompiledMap;
constexpr int32_t FormatV2 = FormatVersions::CompiledMapV2;

void WriteHeader(JsonWriter& w, const CompiledMap& map) {
    // Every schema version below 2 shares format 1, and the version itself is written as held.
    // ToJson must split at the same number, or the header would announce a body that does not
    // follow.
    w.Prop("format", map.SchemaVersion < 2 ? FormatV1 : FormatV2);
    w.Prop("schemaVersion", map.SchemaVersion);
    w.Prop("slug", map.Slug);
    w.Name("bounds").BeginObject();
    w.Prop("radius", map.Bounds.Radius);
    w.Prop("minLayer", map.Bounds.MinLayer);
    w.Prop("maxLayer", map.Bounds.MaxLayer);
    w.EndObject();
    w.Name("geometry").BeginObject();
    w.Prop("radiusUnits", map.Geometry.RadiusUnits);
    w.Prop("layerHeightUnits", map.Geometry.LayerHeightUnits);
    w.Prop("tankHeightLayers", map.Geometry.TankHeightLayers);
    w.EndObject();
}

// The set drops repeats and fixes the order, so a material used by many cells is listed once. The
// keys must come from this map's terrain, because the looked-up cell is used without a null check.
void WriteMaterials(JsonWriter& w, const CompiledMap& map, const std::vector<CellKey>& keys) {
    std::set<std::string, OrdinalLess> materials;
    for (const CellKey& key : keys) {
        materials.insert(map.Terrain.TryGet(key)->MaterialId.Name());
    }
    w.Name("materials").BeginArray();
    for (const std::string& id : materials) {
        w.Value(id);
    }
    w.EndArray();
}

// Each cell is a flat array of q, r, layer and material name. Format 1 has no place for an object
// id, so none is written.
void WriteCellsV1(JsonWriter& w, const CompiledMap& map, const std::vector<CellKey>& keys) {
    w.Name("cells").BeginArray();
    for (const CellKey& key : keys) {
        w.BeginArray();
        w.Value(key.Q).Value(key.R).Value(key.Layer).Value(map.Terrain.TryGet(key)->MaterialId.Name());
        w.EndArray();
    }
    w.EndArray();
}

void WriteSpawns(JsonWriter& w, const CompiledMap& map) {
    std::vector<MapSpawn> spawns = map.Spawns;
    // Sorting a copy leaves the map untouched. Spawns with equal seats keep their order in the
    // map, so the same map gives the same bytes each time.
    std::stable_sort(spawns.begin(), spawns.end(),
                     [](const MapSpawn& a, const MapSpawn& b) { return a.Seat < b.Seat; });
    w.Name("spawns").BeginArray();
    for (const MapSpawn& spawn : spawns) {
        w.BeginObject();
        w.Prop("seat", spawn.Seat);
        w.Name("support").Cell(spawn.Support);
        w.Prop("yawDeg", spawn.YawDeg);
        w.EndObject();
    }
    w.EndArray();
}

void WriteCameraAndPlayers(JsonWriter& w, const CompiledMap& map) {
    w.Name("camera").BeginObject();
    w.Name("focus").Cell(map.Camera.Focus);
    w.Prop("preset", map.Camera.Preset);
    w.EndObject();
    // Absent player limits leave the member out altogether instead of writing null.
    if (map.Players.has_value()) {
        w.Name("players").BeginObject();
        w.Prop("min", map.Players->Min);
        w.Prop("max", map.Players->Max);
        w.EndObject();
    }
}

}  // namespace

std::string ToJson(const CompiledMap& map) {
    JsonWriter w;
    w.BeginObject();
    WriteHeader(w, map);
    // Sorted once: both the material set and the cells walk this list.
    const std::vector<CellKey> keys = map.Terrain.SortedKeys();
    WriteMaterials(w, map, keys);
    if (map.SchemaVersion >= 2) {
        CanonicalMapV2::WriteBody(w, map, keys);
    } else {
        WriteCellsV1(w, map, keys);
    }
    WriteSpawns(w, map);
    WriteCameraAndPlayers(w, map);
    w.EndObject();
    return w.ToString();
}

std::vector<uint8_t> ToBytes(const CompiledMap& map) {
    // The hash covers these repaired bytes, not the raw text of ToJson.
    std::string text = Utf16::ToWellFormed(ToJson(map));
    return {text.begin(), text.end()};
}

std::string Sha256Hex(std::span<const uint8_t> bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    // The buffer has room for the largest digest; length receives the real size, 32 bytes for
    // SHA-256.
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 digest failed");
    }
    static constexpr char Hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(static_cast<size_t>(length) * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // The high half of the byte comes first: 0x3A gives "3a".
        text.push_back(Hex[digest[i] >> 4]);
        text.push_back(Hex[digest[i] & 0x0F]);
    }
    return text;
}

std::string Hash(const CompiledMap& map) {
    return Sha256Hex(ToBytes(map));
}

}  // namespace tarvik::CanonicalMap
