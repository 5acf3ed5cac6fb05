#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/terrain/terrain_cell.h"

namespace tarvik::test {

/// A round island without spawns: every column within `radius` holds `material` of `durability` from layer 0 up to
/// `depth` - 1, on a map of layers 0 to `maxLayer`.
inline std::shared_ptr<CompiledMap> RoundIsland(int32_t radius, int32_t depth, int32_t maxLayer = 12,
                                                std::string_view material = "soil", int32_t durability = 30) {
    auto map = std::make_shared<CompiledMap>();
    map->Bounds = {.Radius = radius, .MinLayer = 0, .MaxLayer = maxLayer};
    for (int32_t q = -radius; q <= radius; ++q) {
        for (int32_t r = -radius; r <= radius; ++r) {
            if (HexCoord::Distance(q, r, 0, 0) > radius) {
                continue;
            }
            for (int32_t layer = 0; layer < depth; ++layer) {
                map->Terrain.Set({q, r, layer}, TerrainCell(material, durability));
            }
        }
    }
    return map;
}

}  // namespace tarvik::test
