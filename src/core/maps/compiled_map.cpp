/*
 * Answers questions about a compiled map from its stored fields: layout and bounds are delegated
 * to their helpers, and a seat's spawn is found by linear search.
 */
#include "core/maps/compiled_map.h"

#include "core/hex/hex_layout.h"
#include "core/terrain/bounds_math.h"

namespace tarvik {

HexLayout CompiledMap::CreateLayout() const {
    return HexLayout::FromGeometry(Geometry);
}

bool CompiledMap::InBounds(const CellKey& key) const {
    return BoundsMath::Contains(Bounds, key);
}

const MapSpawn* CompiledMap::SpawnForSeat(int32_t seat) const {
    for (const MapSpawn& spawn : Spawns) {
        if (spawn.Seat == seat) {
            return &spawn;
        }
    }
    return nullptr;
}

}  // namespace tarvik
