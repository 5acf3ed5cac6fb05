/*
 * Turns a known slug into a map source by generating the random island of a fixed seed and
 * repainting its turf tops. Contains searches Slugs while TryCreate searches Catalogue, so a new
 * map has to be entered in both. Any change to what the generator draws for these seeds changes
 * the curated maps too.
 */
#include "core/maps/islands/curated_island_maps.h"

#include <cstdint>
#include <string>

#include "core/hex/hex_coord.h"
#include "core/maps/islands/random_island_map.h"
#include "core/maps/map_source.h"

namespace tarvik::CuratedIslandMaps {

namespace {

struct Curated {
    std::string_view Slug;
    uint64_t Seed;
    std::string_view TopMaterial;
};

constexpr std::array<Curated, 3> Catalogue{{
    {.Slug = Skybridge, .Seed = 0, .TopMaterial = "turf"},
    {.Slug = Golden, .Seed = 3, .TopMaterial = "sand"},
    {.Slug = Frost, .Seed = 11, .TopMaterial = "ice"},
}};

// Frost keeps grass under the tanks: ice would let them slide off at the start.
constexpr int32_t FrostClearance = 2;

// Measures in columns and ignores layers, so every patch within two steps of a spawn counts,
// whatever its height.
bool NearSpawn(const MapSource& source, const MapPatch& patch) {
    for (const MapSpawn& spawn : source.Spawns) {
        if (HexCoord::Distance(spawn.Support.Q, spawn.Support.R, patch.CenterQ, patch.CenterR) <= FrostClearance) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool Contains(std::string_view slug) {
    for (std::string_view known : Slugs) {
        if (known == slug) {
            return true;
        }
    }
    return false;
}

std::optional<MapSource> TryCreate(std::string_view slug) {
    const Curated* curated = nullptr;
    for (const Curated& entry : Catalogue) {
        if (entry.Slug == slug) {
            curated = &entry;
        }
    }
    if (curated == nullptr) {
        return std::nullopt;
    }
    MapSource source = RandomIslandMap::CreateSource(curated->Seed);
    source.Slug = std::string(slug);
    const std::string material(curated->TopMaterial);
    const bool frost = curated->Slug == Frost;
    for (MapPatch& patch : source.Patches) {
        // Only turf is repainted; the soil tops of the small fragments keep their material.
        if (patch.TopMaterial != "turf") {
            continue;
        }
        // Needs the spawns that CreateSource has already put into the source.
        if (!frost || !NearSpawn(source, patch)) {
            patch.TopMaterial = material;
        }
    }
    for (MapScatter& scatter : source.Scatter) {
        // The generated scatters name turf, so they have to follow the repainted ground.
        scatter.OnMaterials = {material};
    }
    return source;
}

}  // namespace tarvik::CuratedIslandMaps
