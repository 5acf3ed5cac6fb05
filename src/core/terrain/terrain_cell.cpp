#include "core/terrain/terrain_cell.h"

#include <fmt/format.h>

namespace tarvik {

std::string TerrainCell::ToString() const {
    if (ObjectId != 0) {
        return fmt::format("{}:{}#{}", MaterialId.Name(), Durability, ObjectId);
    }
    return fmt::format("{}:{}", MaterialId.Name(), Durability);
}

}  // namespace tarvik
