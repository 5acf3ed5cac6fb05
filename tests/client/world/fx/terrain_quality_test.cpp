/*
 * Checks that the FX quality level limits terrain work: how many dirty chunks a frame rebuilds,
 * and whether chunk meshes carry grass clumps. The tests drive a TerrainView through Init, SetCell
 * and Frames, then read back its counters and mesh sizes.
 */
#include <gtest/gtest.h>

#include "client/world/fx/fx_quality.h"
#include "client/world/terrain/terrain_view.h"
#include "core/hex/hex_layout.h"
#include "core/terrain/material_catalog.h"
#include "core/terrain/terrain_grid.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/mesh.h"
#include "host/scene/scene.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

class TerrainQualityTest : public test::HostTest {
protected:
    // The quality level is static state, so it is reset before and after each test; a level left
    // at Low would carry over into the next one.
    void SetUp() override {
        HostTest::SetUp();
        FxQuality::Reset();
        _view = &Scene::Create("Terrain").Add<TerrainView>();
    }
    void TearDown() override {
        FxQuality::Reset();
        HostTest::TearDown();
    }
    int Vertices() const {
        int n = 0;
        for (const auto& [key, chunk] : _view->Chunks()) {
            n += chunk.Mesh->VertexCount();
        }
        return n;
    }
    MaterialCatalog _materials = MaterialCatalog::CreateV2();
    TerrainView* _view = nullptr;
};

TEST_F(TerrainQualityTest, ChunkRebuildsPerFrameFollowTheQualityLevel) {
    _view->Init(TerrainGrid(), HexLayout(100.0, 30.0), _materials, false, 6.0f);
    for (int i = 0; i < 30; ++i) {
        _view->SetCell({8 * i + 4, 4, 1}, "rock", 30, 0);
    }
    for (auto [level, budget] : {std::pair{FxQualityLevel::Low, 6}, std::pair{FxQualityLevel::Medium, 10}}) {
        FxQuality::SetLevel(level);
        // RebuildCount is a running total, so the budget is checked as a difference. If each of
        // the 30 edits dirties one chunk, Low takes 6, Medium 10, and High has 14 left to clear in
        // one frame.
        int before = _view->RebuildCount;
        Frames(1);
        EXPECT_EQ(_view->RebuildCount, before + budget);
    }
    FxQuality::SetLevel(FxQualityLevel::High);
    Frames(1);
    EXPECT_EQ(_view->DirtyCount(), 0);
}

TEST_F(TerrainQualityTest, GrassClumpsAreLeftOutAtLowQuality) {
    TerrainGrid grid;
    for (int q = 0; q < 6; ++q) {
        for (int r = 0; r < 6; ++r) {
            grid.Set({q, r, 0}, TerrainCell("turf", 20));
        }
    }
    FxQuality::SetLevel(FxQualityLevel::High);
    _view->Init(grid, HexLayout(100.0, 30.0), _materials, false, 6.0f);
    // Counted before the second Init, which rebuilds this same view from an equal grid and layout.
    int full = Vertices();
    FxQuality::SetLevel(FxQualityLevel::Low);
    _view->Init(grid, HexLayout(100.0, 30.0), _materials, false, 6.0f);
    EXPECT_LT(Vertices(), full);
}

}  // namespace
}  // namespace tarvik
