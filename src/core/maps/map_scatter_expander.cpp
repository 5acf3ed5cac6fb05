#include "core/maps/map_scatter_expander.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/battle/state/deterministic_rng.h"
#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/rules/object_catalog.h"
#include "core/rules/object_def.h"
#include "core/rules/object_shapes.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/surface_query.h"

namespace tarvik {

namespace {

constexpr std::string_view DefaultSize = "tree.m";

bool WithinClearance(const CellKey& a, const CellKey& b) {
    return HexCoord::Distance64(a.Q, a.R, b.Q, b.R) <= MapScatterExpander::Clearance;
}

bool NearAny(const std::vector<MapObjectSpec>& specs, const CellKey& c) {
    return std::any_of(specs.begin(), specs.end(),
                       [&c](const MapObjectSpec& spec) { return WithinClearance(spec.Base, c); });
}

// The type that needs the most room: the one with the greatest height + 2, the earlier on ties; unknown ids
// never count. Its height is the body that must fit, 1 when no size is known.
struct Tallest {
    std::string Type;
    int BodyHeight = 1;
};

Tallest FindTallest(const std::vector<std::string>& sizes, const ObjectCatalog& catalog, int64_t& headroom) {
    Tallest tallest{.Type = sizes.front()};
    headroom = 0;
    for (const std::string& id : sizes) {
        const ObjectDef* def = catalog.TryGet(id);
        if (def == nullptr) {
            continue;
        }
        if (int64_t{def->Height} + 2 > headroom) {
            headroom = int64_t{def->Height} + 2;
            tallest.Type = id;
            tallest.BodyHeight = def->Height;
        }
    }
    return tallest;
}

bool OnWantedGround(const MapScatter& sc, const CompiledMap& map, const CellKey& top) {
    if (sc.OnMaterials.empty()) {
        return true;
    }
    std::optional<TerrainCell> cell = map.Terrain.TryGet(top);
    return cell.has_value() &&
           std::find(sc.OnMaterials.begin(), sc.OnMaterials.end(), cell->MaterialId.Name()) != sc.OnMaterials.end();
}

// The columns of the scatter disc, in the disc's scan order, that can take the tallest type. Only columns inside
// the bounds can qualify, so the scan is clipped to the bounds: a huge radius costs no more than the map.
std::vector<CellKey> Candidates(const MapScatter& sc, const CompiledMap& map, const std::vector<MapObjectSpec>& placed,
                                const Tallest& tallest, int64_t headroom, const std::unordered_set<CellKey>* blocked) {
    const int64_t radius = sc.Radius;
    const int64_t cq = sc.CenterQ;
    const int64_t cr = sc.CenterR;
    const int64_t bounds = map.Bounds.Radius;
    const std::vector<MapObjectSpec> none;
    std::vector<CellKey> found;
    for (int64_t dq = std::max(-radius, -bounds - cq); dq <= std::min(radius, bounds - cq); ++dq) {
        for (int64_t dr = std::max(-radius, -bounds - cr); dr <= std::min(radius, bounds - cr); ++dr) {
            const auto q = static_cast<int32_t>(cq + dq);
            const auto r = static_cast<int32_t>(cr + dr);
            if (HexCoord::Distance64(q, r, sc.CenterQ, sc.CenterR) > radius ||
                !BoundsMath::ContainsColumn(map.Bounds, q, r)) {
                continue;
            }
            std::optional<int32_t> top =
                SurfaceQuery::FirstSolidAtOrBelow(map.Terrain, q, r, map.Bounds.MaxLayer, map.Bounds.MinLayer);
            if (!top.has_value() || int64_t{*top} + headroom > map.Bounds.MaxLayer) {
                continue;
            }
            if (!OnWantedGround(sc, map, CellKey(q, r, *top))) {
                continue;
            }
            // Sizes the catalogue lacks leave no headroom, so the top may be the last layer there is: the step
            // up wraps like every layer step instead of overflowing.
            const CellKey base = CellKey(q, r, *top).Up(1);
            if (MapScatterExpander::Near(map, placed, none, base) ||
                !MapScatterExpander::Fits(map, tallest.Type, base, tallest.BodyHeight, blocked)) {
                continue;
            }
            found.push_back(base);
        }
    }
    return found;
}

}  // namespace

namespace MapScatterExpander {

bool Taken(const CompiledMap& map, const CellKey& c, const std::unordered_set<CellKey>* blocked) {
    return map.Terrain.IsSolid(c) || map.Overlay.TryGet(c).has_value() || (blocked != nullptr && blocked->contains(c));
}

bool Near(const CompiledMap& map, const std::vector<MapObjectSpec>& placed, const std::vector<MapObjectSpec>& added,
          const CellKey& c) {
    for (const MapSpawn& spawn : map.Spawns) {
        if (WithinClearance(spawn.Support, c)) {
            return true;
        }
    }
    return NearAny(placed, c) || NearAny(added, c);
}

bool Fits(const CompiledMap& map, std::string_view type, const CellKey& baseCell, int height,
          const std::unordered_set<CellKey>* blocked) {
    for (int k = 0; k < height; ++k) {
        if (Taken(map, baseCell.Up(k), blocked)) {
            return false;
        }
    }
    for (const CellKey& leaf : ObjectShapes::Canopy(type, baseCell, height)) {
        if (!BoundsMath::Contains(map.Bounds, leaf) || Taken(map, leaf, blocked)) {
            return false;
        }
    }
    return true;
}

std::vector<MapObjectSpec> Expand(const MapScatter& sc, const CompiledMap& map,
                                  const std::vector<MapObjectSpec>& placed, const MaterialCatalog& materials) {
    return Expand(sc, map, placed, materials, nullptr);
}

std::vector<MapObjectSpec> Expand(const MapScatter& sc, const CompiledMap& map,
                                  const std::vector<MapObjectSpec>& placed, const MaterialCatalog& /*materials*/,
                                  const std::unordered_set<CellKey>* blocked) {
    const std::vector<std::string> sizes =
        sc.Sizes.empty() ? std::vector<std::string>{std::string(DefaultSize)} : sc.Sizes;
    static const std::shared_ptr<const ObjectCatalog> catalog = ObjectCatalog::CreateDefault();
    int64_t headroom = 0;
    const Tallest tallest = FindTallest(sizes, *catalog, headroom);

    std::vector<CellKey> candidates = Candidates(sc, map, placed, tallest, headroom, blocked);
    std::sort(candidates.begin(), candidates.end());

    // The seed is the scatter's 32 bits read as unsigned: -1 seeds 4294967295, not all ones.
    DeterministicRng rng(static_cast<uint64_t>(static_cast<uint32_t>(sc.Seed)), 0);
    std::vector<MapObjectSpec> result;
    if (sc.Count <= 0) {
        return result;
    }
    while (!candidates.empty()) {
        // Position first, size second: each its own draw.
        const int32_t pickIndex = rng.NextInt(0, static_cast<int32_t>(candidates.size()) - 1);
        const CellKey pick = candidates[static_cast<size_t>(pickIndex)];
        const int32_t sizeIndex = sizes.size() < 2 ? 0 : rng.NextInt(0, static_cast<int32_t>(sizes.size()) - 1);
        result.push_back(MapObjectSpec{
            .Type = sizes[static_cast<size_t>(sizeIndex)], .Base = pick, .Variant = sc.Variant, .Height = 0});
        std::erase_if(candidates, [&pick](const CellKey& c) { return WithinClearance(c, pick); });
        if (static_cast<int64_t>(result.size()) >= sc.Count) {
            break;
        }
    }
    return result;
}

}  // namespace MapScatterExpander
}  // namespace tarvik
