// Spawn distances and the columns a tank may safely start on.
#include <algorithm>
#include <limits>

#include "core/battle/setup/spawn_planner.h"
#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/rules/ruleset.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/material_def.h"
#include "core/terrain/surface_query.h"

namespace tarvik {
namespace {

// Serves as the starting minimum and as the answer when no rival pair exists.
constexpr int32_t NoLimit = std::numeric_limits<int32_t>::max();

// A null definition counts as unstable, so a material that cannot be looked up rules a column out.
bool StableDef(const MaterialDef* def) {
    return def != nullptr && !def->Granular && !def->Slippery && !def->Brittle && !def->MeltsToWater &&
           def->ErodePerPhase == 0 && def->AttractBonus == 0;
}

std::optional<int32_t> TopSolid(const CompiledMap& map, int32_t q, int32_t r) {
    return SurfaceQuery::FirstSolidAtOrBelow(map.Terrain, q, r, map.Bounds.MaxLayer, map.Bounds.MinLayer);
}

/// No overlay of any kind anywhere above the top.
bool ClearAbove(const CompiledMap& map, const CellKey& top) {
    // The 64-bit counter can step past MaxLayer even when that is the largest 32-bit value, so the
    // loop ends.
    for (int64_t layer = int64_t{top.Layer} + 1; layer <= map.Bounds.MaxLayer; ++layer) {
        if (map.Overlay.KindAt({top.Q, top.R, static_cast<int32_t>(layer)}) != OverlayKind::None) {
            return false;
        }
    }
    return true;
}

/// Neither water nor a stream beside the top or the cell over it.
bool DryBeside(const CompiledMap& map, const CellKey& top) {
    for (int direction = 0; direction < HexCoord::DirectionCount; ++direction) {
        const HexCoord side = HexCoord(top.Q, top.R).Neighbor(direction);
        for (int32_t rise = 0; rise <= 1; ++rise) {
            const OverlayKind kind = map.Overlay.KindAt(CellKey(side.Q, side.R, top.Layer).Up(rise));
            if (kind == OverlayKind::Water || kind == OverlayKind::Stream) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

namespace SpawnGeometry {

int32_t EdgeMargin(int32_t radius) {
    return radius < 18 ? 1 : 2;
}

// The distance shrinks as units are added: radius 20 gives 80 / 8 = 10 for 4 units and 80 / 12 = 6
// for 8. Small maps stop at 3.
int32_t MinDistance(int32_t radius, int32_t units) {
    return std::max(3, 4 * radius / (units + 4));
}

// Radius 20 gives 4; every radius below 15 gives 2.
int32_t ClusterRadius(int32_t radius) {
    return std::max(2, radius / 5);
}

int32_t Distance(const CellKey& a, const CellKey& b) {
    return HexCoord::Distance(a.Q, a.R, b.Q, b.R);
}

// Compares each pair once and skips seats without a position, so a partly filled plan can be
// measured. Without a team list all seats are rivals, and a seat beyond the list's end is a rival
// of everyone.
int32_t MinRivalDistance(const std::vector<std::optional<CellKey>>& seats,
                         const std::optional<std::vector<int32_t>>& teamOf) {
    int32_t best = NoLimit;
    for (size_t i = 0; i < seats.size(); ++i) {
        for (size_t j = i + 1; j < seats.size(); ++j) {
            if (!seats[i].has_value() || !seats[j].has_value()) {
                continue;
            }
            const bool rivals =
                !teamOf.has_value() || i >= teamOf->size() || j >= teamOf->size() || (*teamOf)[i] != (*teamOf)[j];
            if (rivals) {
                best = std::min(best, Distance(*seats[i], *seats[j]));
            }
        }
    }
    return best;
}

}  // namespace SpawnGeometry

namespace SpawnCandidates {

// Columns are visited by ascending q, then r, so the same map and rules give the candidates in the
// same order. Code that picks by index depends on that.
std::vector<CellKey> Collect(const CompiledMap& map, const Ruleset& rules) {
    const int32_t radius = map.Bounds.Radius;
    const int32_t margin = SpawnGeometry::EdgeMargin(radius);
    const int32_t floodTop = FloodTop(map, rules);
    std::vector<CellKey> cands;
    for (int32_t q = -radius; q <= radius; ++q) {
        // These bounds cut the q,r square down to a hexagon: with radius 2, q = -2 runs r from 0
        // to 2, q = 0 from -2 to 2 and q = 1 from -2 to 1.
        const int32_t rFrom = std::max(-radius, -radius - q);
        const int32_t rTo = std::min(radius, radius - q);
        for (int32_t r = rFrom; r <= rTo; ++r) {
            CellKey support;
            if (TryColumn(map, rules, q, r, margin, floodTop, support)) {
                cands.push_back(support);
            }
        }
    }
    return cands;
}

bool IsCandidate(const CompiledMap& map, const Ruleset& rules, const CellKey& support) {
    CellKey found;
    const int32_t margin = SpawnGeometry::EdgeMargin(map.Bounds.Radius);
    // The column must qualify and the given cell must be its top; a cell buried deeper in a good
    // column fails.
    return TryColumn(map, rules, support.Q, support.R, margin, FloodTop(map, rules), found) && found == support;
}

int32_t FloodTop(const CompiledMap& map, const Ruleset& rules) {
    if (!map.Environment.has_value() || !map.Environment->SeaBase.has_value()) {
        // Without a sea base the lowest value is returned, so the flood test in TryColumn rejects
        // nothing.
        return std::numeric_limits<int32_t>::min();
    }
    const int32_t seaBase = *map.Environment->SeaBase;
    // The map's own maximum counts only when it lies above the sea base. Base 4 with maximum 9
    // gives 9; base 4 with maximum 0 and a rules depth of 3 gives 7.
    if (map.Environment->FloodMax > seaBase) {
        return map.Environment->FloodMax;
    }
    const int32_t depth = rules.Environment != nullptr ? rules.Environment->MaxFloodDepth : 0;
    return static_cast<int32_t>(int64_t{seaBase} + depth);
}

// Writes support only on success. Tests of the column itself come first, and the scans of overlays
// and neighbours run only for columns that pass them.
bool TryColumn(const CompiledMap& map, const Ruleset& rules, int32_t q, int32_t r, int32_t margin, int32_t floodTop,
               CellKey& support) {
    const std::optional<int32_t> topLayer = TopSolid(map, q, r);
    if (!topLayer.has_value()) {
        return false;
    }
    const CellKey top(q, r, *topLayer);
    // A top level with the flood top still passes.
    if (top.Layer < floodTop) {
        return false;
    }
    // With MaxLayer 12 and tank height 2, a top at layer 10 fits and one at 11 does not.
    if (int64_t{top.Layer} + map.TankHeight() > map.Bounds.MaxLayer) {
        return false;
    }
    // Rejects a one-layer crust over a hollow. The lowest layer is exempt because no layer lies
    // below it to look at.
    if (top.Layer > map.Bounds.MinLayer && !map.Terrain.IsSolid(top.Up(-1))) {
        return false;
    }
    const std::optional<TerrainCell> cell = map.Terrain.TryGet(top);
    // The cell is read without a presence test because TopSolid has just found it solid. A cell
    // with a non-zero object id is refused whatever its material.
    if (cell->ObjectId != 0 ||
        !StableDef(rules.Materials != nullptr ? rules.Materials->TryGet(cell->MaterialId) : nullptr)) {
        return false;
    }
    if (!ClearAbove(map, top) || !DryBeside(map, top) || !GroundAround(map, top, margin)) {
        return false;
    }
    support = top;
    return true;
}

// Checks the hexagon of columns around the support: 6 for margin 1, 18 for margin 2. One that lies
// outside the bounds or has no solid cell fails the whole spot, which keeps spawns off the map's
// rim.
bool GroundAround(const CompiledMap& map, const CellKey& support, int32_t margin) {
    for (int32_t dq = -margin; dq <= margin; ++dq) {
        const int32_t drFrom = std::max(-margin, -margin - dq);
        const int32_t drTo = std::min(margin, margin - dq);
        for (int32_t dr = drFrom; dr <= drTo; ++dr) {
            if (dq == 0 && dr == 0) {
                continue;
            }
            const int32_t q = support.Q + dq;
            const int32_t r = support.R + dr;
            if (!BoundsMath::ContainsColumn(map.Bounds, q, r)) {
                return false;
            }
            const std::optional<int32_t> top = TopSolid(map, q, r);
            // Height is compared with the support, not between neighbours: around layer 5, tops at
            // 4 and 6 pass and 7 fails. Widening to 64 bits keeps the subtraction from
            // overflowing.
            if (!top.has_value() || std::abs(int64_t{*top} - support.Layer) > 1) {
                return false;
            }
        }
    }
    return true;
}

// Without a material catalogue no material counts as stable, matching TryColumn.
bool StableMaterial(const Ruleset& rules, std::string_view materialId) {
    return rules.Materials != nullptr && StableDef(rules.Materials->TryGet(materialId));
}

}  // namespace SpawnCandidates
}  // namespace tarvik
