#pragma once

#include "core/hex/cell_key.h"
#include "core/terrain/terrain_cell.h"

namespace tarvik {

/// One terrain view cell changed by a probe fixture, with what it held before the first change.
struct OcclusionCell {
    CellKey Key;
    /// The cell existed in the terrain view before the fixture.
    bool Had = false;
    /// Its content then; meaningful only when Had.
    TerrainCell Original;
};

}  // namespace tarvik
