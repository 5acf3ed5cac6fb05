#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/terrain/material_id.h"

namespace tarvik {

/// One solid cell: its material, the durability it has left (negative: indestructible bedrock) and the map object
/// rooted in it (0 for none). Plain integers, so that grids copy as flat memory.
struct TerrainCell {
    tarvik::MaterialId MaterialId;
    int32_t Durability = 0;
    int32_t ObjectId = 0;

    constexpr TerrainCell() = default;
    constexpr TerrainCell(tarvik::MaterialId materialId, int32_t durability, int32_t objectId = 0)
        : MaterialId(materialId), Durability(durability), ObjectId(objectId) {}
    TerrainCell(std::string_view materialId, int32_t durability, int32_t objectId = 0)
        : MaterialId(materialId), Durability(durability), ObjectId(objectId) {}

    [[nodiscard]] constexpr TerrainCell WithDurability(int32_t durability) const {
        return {MaterialId, durability, ObjectId};
    }
    [[nodiscard]] constexpr TerrainCell WithObject(int32_t objectId) const {
        return {MaterialId, Durability, objectId};
    }

    /// "soil:30", or "wood:35#7" with an object.
    [[nodiscard]] std::string ToString() const;

    friend constexpr bool operator==(const TerrainCell&, const TerrainCell&) = default;
};

static_assert(std::is_trivially_copyable_v<TerrainCell>);

}  // namespace tarvik
