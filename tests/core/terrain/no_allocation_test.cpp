/*
 * Replaces the global operator new and delete of the test program so that heap allocations can be
 * counted, then runs the terrain, overlay, fire and catalogue lookups and expects a count of zero.
 * The test builds its data first, switches the counting flag on for the lookups alone and switches
 * it off again before the assertions.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "core/terrain/fire_grid.h"
#include "core/terrain/material_catalog.h"
#include "core/terrain/move_geometry.h"
#include "core/terrain/overlay_grid.h"
#include "core/terrain/surface_query.h"
#include "core/terrain/terrain_grid.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<int> allocations{0};

}  // namespace

// The replacements below pair malloc with free themselves; GCC cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Counts every allocation of this test program while `counting` is set.
void* operator new(std::size_t size) {
    // Relaxed order is enough, because the flag and the counter do not guard any other data.
    if (counting.load(std::memory_order_relaxed)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
    // malloc(0) may return null, which would be mistaken for a failure here, so a request for zero
    // bytes asks for one.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace tarvik {
namespace {

struct Bounds {
    int32_t Radius = 6;
    int32_t MinLayer = 0;
    int32_t MaxLayer = 12;
};

// The projectile simulator and the environment phases ask these in their innermost loops.
TEST(NoAllocationTest, LookupsInTheInnerLoopsAllocateNothing) {
    TerrainGrid terrain;
    for (int32_t layer = 0; layer < 4; ++layer) {
        terrain.Set({0, 0, layer}, TerrainCell("soil", 30));
        terrain.Set({1, 0, layer}, TerrainCell("rock", 60));
    }
    OverlayGrid overlay;
    overlay.Set({0, 0, 4}, OverlayCell::WaterUnit());
    FireGrid fire;
    fire.Set({1, 0, 3}, {2, FireKind::Material, 0});
    const MaterialCatalog catalog = MaterialCatalog::CreateV2();
    const Bounds bounds;
    const TerrainCell soil("soil", 30);

    // Gathers the answers so that each lookup has a used result and the end of the test can tell
    // that some of them hit. The loop alone adds 10: four soil cells, four rock cells, one water
    // cell and one fire.
    int found = 0;
    counting = true;
    // Runs from below the lowest solid layer to above the highest, so that misses are measured as
    // well as hits.
    for (int32_t layer = -2; layer < 8; ++layer) {
        found += terrain.IsSolid(0, 0, layer) ? 1 : 0;
        found += terrain.IsSolid({5, 5, layer}) ? 1 : 0;
        found += terrain.TryGet({1, 0, layer}).has_value() ? 1 : 0;
        found += overlay.IsWater({0, 0, layer}) ? 1 : 0;
        found += fire.Contains({1, 0, layer}) ? 1 : 0;
    }
    found += catalog.TryGet(soil.MaterialId) != nullptr ? 1 : 0;
    found += catalog.TryGet("granite") != nullptr ? 1 : 0;
    // An unknown name must not allocate either, so looking it up may not store the text.
    found += catalog.TryGet("not a material") != nullptr ? 1 : 0;
    found += SurfaceQuery::FreeHeadroom(terrain, {0, 0, 3}, 2);
    found += static_cast<int>(SurfaceQuery::ExposedFaces(terrain, {0, 0, 3}));
    found += MoveGeometry::CheckStep(terrain, bounds, {0, 0, 3}, {1, 0, 3}, 2, 1, 1).has_value() ? 1 : 0;
    // Must come before the assertions, since the test framework may allocate on its own account.
    counting = false;

    EXPECT_EQ(allocations.load(), 0);
    EXPECT_GT(found, 0);
}

}  // namespace
}  // namespace tarvik
