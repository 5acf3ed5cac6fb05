/*
 * Times two terrain operations on one fixed island: cloning the grid and asking whether a cell is
 * solid. The clone benchmarks differ in how many vacant slots the source carries: a few, none
 * after a first clone, or about a quarter after digging. Each benchmark builds its grid before the
 * timed loop, so that only the clones or the lookups are measured.
 */
#include <benchmark/benchmark.h>

#include "core/hex/hex_coord.h"
#include "core/terrain/terrain_grid.h"

namespace tarvik {
namespace {

/// An island of about 20,000 cells: a hex of radius 20 (1,261 columns), 16 layers deep, with a few dug-out cells
/// so that the clone also closes gaps.
TerrainGrid Island() {
    TerrainGrid grid;
    const TerrainCell soil("soil", 30);
    const TerrainCell rock("rock", 60);
    for (int32_t q = -20; q <= 20; ++q) {
        for (int32_t r = -20; r <= 20; ++r) {
            if (HexCoord(q, r).Length() > 20) {
                continue;
            }
            for (int32_t layer = 0; layer < 16; ++layer) {
                grid.Set({q, r, layer}, layer < 10 ? rock : soil);
            }
        }
    }
    for (int32_t q = -3; q <= 3; ++q) {
        grid.Remove({q, 0, 15});
    }
    return grid;
}

void TerrainClone(benchmark::State& state) {
    const TerrainGrid island = Island();
    for (auto _ : state) {
        TerrainGrid copy = island.Clone();
        benchmark::DoNotOptimize(copy);
    }
    state.counters["cells"] = island.Count();
}
BENCHMARK(TerrainClone)->Unit(benchmark::kMicrosecond);

void TerrainCloneWithoutGaps(benchmark::State& state) {
    // Cloning once beforehand closes the seven gaps, so the timed clones start from a grid without
    // any.
    const TerrainGrid island = Island().Clone();
    for (auto _ : state) {
        TerrainGrid copy = island.Clone();
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(TerrainCloneWithoutGaps)->Unit(benchmark::kMicrosecond);

/// The same island after heavy digging: a quarter of the slots it ever used are vacant, so the clone squeezes them out.
void TerrainCloneAfterDigging(benchmark::State& state) {
    TerrainGrid island = Island();
    const TerrainCell rubble("sand", 15);
    // The loops cover the whole 41 by 41 square, not just the hex: 1,681 columns times 4 layers
    // make 6,724 cells, all above the island's top layer, so removing them leaves its own cells as
    // they were.
    for (int32_t q = -20; q <= 20; ++q) {
        for (int32_t r = -20; r <= 20; ++r) {
            for (int32_t layer = 16; layer < 20; ++layer) {
                island.Set({q, r, layer}, rubble);
            }
        }
    }
    for (int32_t q = -20; q <= 20; ++q) {
        for (int32_t r = -20; r <= 20; ++r) {
            for (int32_t layer = 16; layer < 20; ++layer) {
                island.Remove({q, r, layer});
            }
        }
    }
    for (auto _ : state) {
        TerrainGrid copy = island.Clone();
        benchmark::DoNotOptimize(copy);
    }
    state.counters["cells"] = island.Count();
}
BENCHMARK(TerrainCloneAfterDigging)->Unit(benchmark::kMicrosecond);

void TerrainIsSolid(benchmark::State& state) {
    const TerrainGrid island = Island();
    int32_t q = 0;
    for (auto _ : state) {
        // Walks q from -25 to 25 and wraps, so columns beyond radius 20 are asked too. Layers 12
        // to 19 straddle the surface, as 15 is the highest filled layer.
        q = q >= 25 ? -25 : q + 1;
        for (int32_t layer = 12; layer < 20; ++layer) {
            benchmark::DoNotOptimize(island.IsSolid(q, -q / 2, layer));
        }
    }
    state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(TerrainIsSolid);

}  // namespace
}  // namespace tarvik
