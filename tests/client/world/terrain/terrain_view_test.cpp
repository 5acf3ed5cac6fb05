/*
 * Drives a terrain view through its life: filling it from a grid, changing cells, rebuilding
 * chunks under a budget, and destroying it. A change to a cell updates the view's own grid and
 * counters at once and marks chunks dirty; Flush or the passing of frames then rebuilds their
 * meshes. The quake is different, because its strength lives in global shader values that all
 * views share. The fixture therefore resets those values before each test and restores the clock
 * afterwards.
 */
#include <vector>

#include <gtest/gtest.h>

#include "client/world/terrain/terrain_view.h"
#include "core/contracts/action_changes.h"
#include "core/hex/hex_layout.h"
#include "core/terrain/material_catalog.h"
#include "core/terrain/terrain_grid.h"
#include "host/app/time.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/mesh.h"
#include "host/render/renderers/renderer.h"
#include "host/render/shading/shader_globals.h"
#include "host/scene/scene.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

const HexLayout Layout(100.0, 30.0);

float QuakeStrength() {
    // A value of -1 means that the strength was never set, which a test can tell apart from a
    // quake that has faded to 0.
    return ShaderGlobals::GetFloat("_TarvikQuakeStrength").value_or(-1.0f);
}

class TerrainViewTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ShaderGlobals::Reset();
        _view = &Scene::Create("Terrain").Add<TerrainView>();
    }
    void TearDown() override {
        // The capture step is global to the process, so one left at 0.1 would change the timing of
        // later tests.
        Time::SetCaptureStep(0.0);
        HostTest::TearDown();
    }
    void Start(const TerrainGrid& grid) { _view->Init(grid, Layout, _materials, false, 6.0f); }

    MaterialCatalog _materials = MaterialCatalog::CreateV2();
    TerrainView* _view = nullptr;
};

TEST_F(TerrainViewTest, InitBuildsNamedChunksFromACopy) {
    TerrainGrid source;
    source.Set({0, 0, 0}, TerrainCell("turf", 20));
    source.Set({-1, 0, 0}, TerrainCell("rock", 30));
    source.Set({0, 0, 1}, TerrainCell("wood", 35, 4));
    Start(source);
    EXPECT_EQ(_view->Grid().Count(), 3);
    EXPECT_EQ(_view->ObjectCells().size(), 1u);
    EXPECT_EQ(_view->Revision, 1);
    EXPECT_EQ(_view->ObjectRevision, 1);
    // Three cells fall into two chunks, because cell -1 lies in chunk -1 and the other two share
    // chunk 0. Both are built inside Init, so nothing is left dirty.
    EXPECT_EQ(_view->RebuildCount, 2);
    ASSERT_NE(_view->Object().Find("Chunk(-1,0,0)"), nullptr);
    ASSERT_NE(_view->Object().Find("Chunk(0,0,0)"), nullptr);
    source.Remove({0, 0, 0});
    // The view works on its own copy, so removing the cell from the source leaves it solid here.
    EXPECT_TRUE(_view->Grid().IsSolid({0, 0, 0}));
    EXPECT_EQ(_view->DirtyCount(), 0);
}

TEST_F(TerrainViewTest, CountsCellAndObjectChanges) {
    Start(TerrainGrid());
    int revision = _view->Revision;
    int objects = _view->ObjectRevision;
    _view->SetCell({2, 2, 0}, "sand", 10, 0);
    EXPECT_EQ(_view->Revision, revision + 1);
    EXPECT_EQ(_view->ObjectRevision, objects);
    _view->SetCell({2, 2, 1}, "wood", 35, 7);
    EXPECT_EQ(_view->ObjectRevision, objects + 1);
    EXPECT_TRUE(_view->ObjectCells().contains({2, 2, 1}));
    // An empty material removes the cell. The object revision rises again because an object cell
    // has gone.
    _view->SetCell({2, 2, 1}, std::nullopt, 0, 0);
    EXPECT_EQ(_view->ObjectRevision, objects + 2);
    EXPECT_FALSE(_view->ObjectCells().contains({2, 2, 1}));
    int before = _view->Revision;
    _view->SetCell({5, 5, 5}, std::nullopt, 0, 0);
    // Removing a cell that is not there must not count as a change.
    EXPECT_EQ(_view->Revision, before);

    _view->SetCell({0, 0, 0}, "rock", 30, 0);
    _view->DamageCell({0, 0, 0}, 100);
    // Damage stops at durability 1: 30 - 100 does not remove the cell. Removal comes only through
    // SetCell or a change without a material.
    EXPECT_EQ(_view->Grid().TryGet({0, 0, 0})->Durability, 1);
    _view->SetCell({0, 0, 0}, "rock", 30, 0);
    _view->DamageCell({0, 0, 0}, -5);
    EXPECT_EQ(_view->Grid().TryGet({0, 0, 0})->Durability, 35);
    // Negating INT32_MIN overflows a 32-bit int, so the sum must be formed in a wider type and
    // then limited to INT32_MAX.
    _view->DamageCell({0, 0, 0}, INT32_MIN);
    EXPECT_EQ(_view->Grid().TryGet({0, 0, 0})->Durability, INT32_MAX);
    before = _view->Revision;
    _view->DamageCell({9, 9, 9}, 3);
    EXPECT_EQ(_view->Revision, before);

    const CellChange changes[] = {{.Cell = {0, 0, 0}, .Material = std::nullopt},
                                  {.Cell = {1, 0, 0}, .Material = "ice", .Durability = 8}};
    _view->ApplyChanges(changes);
    EXPECT_FALSE(_view->Grid().IsSolid({0, 0, 0}));
    EXPECT_EQ(_view->Grid().TryGet({1, 0, 0})->MaterialId.Name(), "ice");
}

TEST_F(TerrainViewTest, ReconcileTouchesOnlyCellsThatDiffer) {
    TerrainGrid truth;
    truth.Set({0, 0, 0}, TerrainCell("rock", 30));
    truth.Set({1, 0, 0}, TerrainCell("sand", 12));
    Start(truth);
    _view->Flush();
    // The last key is absent from both grids at first, and that has to count as equal.
    const std::vector<CellKey> keys{{0, 0, 0}, {1, 0, 0}, {4, 4, 4}};
    int revision = _view->Revision;
    _view->Reconcile(keys, truth);
    EXPECT_EQ(_view->Revision, revision);
    EXPECT_EQ(_view->DirtyCount(), 0);
    // Two kinds of difference: a cell with the wrong durability, and one that the truth does not
    // have and that must be removed.
    _view->SetCell({1, 0, 0}, "sand", 3, 0);
    _view->SetCell({4, 4, 4}, "soil", 3, 0);
    _view->Reconcile(keys, truth);
    EXPECT_EQ(_view->Grid().TryGet({1, 0, 0})->Durability, 12);
    EXPECT_FALSE(_view->Grid().IsSolid({4, 4, 4}));
}

TEST_F(TerrainViewTest, BuildsTheNearestChunksWithinTheBudget) {
    Start(TerrainGrid());
    SceneObject& eye = Scene::Create("Eye");
    // Chunks are ordered by their distance from the main camera, so the test needs one at a known
    // place.
    eye.Add<Camera>().IsMain = true;
    eye.Transform().SetPosition({0, 0, 0});
    // Twelve chunks along +X, one cell each.
    for (int i = 0; i < 12; ++i) {
        _view->SetCell({8 * i + 4, 4, 1}, "rock", 30, 0);
    }
    // Clears the work of creating the chunks, so that the repaint below is the only thing left to
    // build.
    _view->Flush();
    for (int i = 0; i < 12; ++i) {
        _view->SetCell({8 * i + 4, 4, 1}, "sand", 30, 0);
    }
    // A cell in the middle of its chunk marks only its own chunk.
    ASSERT_EQ(_view->DirtyCount(), 12);
    _view->BuildsPerFrame = 10;
    int builds = _view->RebuildCount;
    Frames(1);
    EXPECT_EQ(_view->RebuildCount, builds + 10);
    EXPECT_EQ(_view->DirtyCount(), 2);
    // The two chunks farthest along +X are the ones left over once the nearest ten are built.
    EXPECT_TRUE(_view->IsDirty({10, 0, 0}));
    EXPECT_TRUE(_view->IsDirty({11, 0, 0}));
    _view->BuildsPerFrame = 24;
    Frames(1);
    EXPECT_EQ(_view->DirtyCount(), 0);
}

TEST_F(TerrainViewTest, AnEmptiedChunkIsDeactivatedAndKept) {
    TerrainGrid grid;
    grid.Set({20, 0, 0}, TerrainCell("rock", 30));
    Start(grid);
    SceneObject* chunk = _view->Object().Find("Chunk(2,0,0)");
    ASSERT_NE(chunk, nullptr);
    EXPECT_TRUE(chunk->ActiveSelf());
    _view->SetCell({20, 0, 0}, std::nullopt, 0, 0);
    // The object is switched off only when the chunk is rebuilt, not when its last cell goes.
    _view->Flush();
    EXPECT_FALSE(chunk->ActiveSelf());
    EXPECT_TRUE(_view->Chunks().contains({2, 0, 0}));
    // A later battle without that chunk's cells reuses the object and builds it empty.
    grid.Set({0, 0, 0}, TerrainCell("rock", 30));
    Start(grid);
    // Comparing pointers shows that a second Init on the same view keeps the chunk object instead
    // of making a new one.
    EXPECT_EQ(_view->Object().Find("Chunk(2,0,0)"), chunk);
}

TEST_F(TerrainViewTest, DestroyingTheViewAloneEmptiesItsChunkMeshes) {
    TerrainGrid grid;
    grid.Set({0, 0, 0}, TerrainCell("rock", 30));
    Start(grid);
    SceneObject* chunk = _view->Object().Find("Chunk(0,0,0)");
    ASSERT_NE(chunk, nullptr);
    // The shared pointer keeps the mesh alive after the view is gone, so that it can still be
    // inspected.
    std::shared_ptr<Mesh> mesh = chunk->Get<MeshRenderer>()->Mesh;
    ASSERT_GT(mesh->VertexCount(), 0);
    // Destroys the component only and not its scene object, then one frame lets the destruction
    // take effect.
    _view->Destroy();
    Frames(1);
    EXPECT_EQ(mesh->VertexCount(), 0);
}

TEST_F(TerrainViewTest, QuakeHoldsItsPeakThenFades) {
    Start(TerrainGrid());
    Time::SetCaptureStep(0.1);
    _view->ShowQuake({1, 2, 3}, 0.0f, false);
    EXPECT_FLOAT_EQ(QuakeStrength(), 0.22f);
    // The second argument is passed on as the fourth component, and the 0 given here arrives as
    // 0.1.
    EXPECT_EQ(ShaderGlobals::GetVector("_TarvikQuakeCenter"), glm::vec4(1, 2, 3, 0.1f));
    Frames(12);  // 1.2 s
    EXPECT_NEAR(QuakeStrength(), 0.22f, 1e-4f);
    // The peak still holds at 1.2 s, is down to half at 1.5 s, and is gone by 1.9 s.
    Frames(3);
    EXPECT_NEAR(QuakeStrength(), 0.11f, 1e-3f);
    Frames(4);
    EXPECT_EQ(QuakeStrength(), 0.0f);

    // With the last argument true the quake is weaker and shorter: its peak is 0.1, it still holds
    // at 0.4 s and is down to half at 0.7 s.
    _view->ShowQuake({0, 0, 0}, 2.0f, true);
    EXPECT_FLOAT_EQ(QuakeStrength(), 0.1f);
    Frames(4);
    EXPECT_NEAR(QuakeStrength(), 0.1f, 1e-4f);
    Frames(3);
    EXPECT_NEAR(QuakeStrength(), 0.05f, 1e-3f);

    // Only the view that started last drives the quake; destroying it stills the terrain.
    TerrainView& second = Scene::Create("Second").Add<TerrainView>();
    second.Init(TerrainGrid(), Layout, _materials, false, 0.0f);
    // Starting a view takes over the quake and stills whatever the earlier view was showing.
    EXPECT_EQ(QuakeStrength(), 0.0f);
    _view->ShowQuake({0, 0, 0}, 2.0f, false);
    // Over 1.5 s a driven quake would have dropped to 0.11, so an unchanged 0.22 proves that
    // nobody advances it.
    Frames(15);
    EXPECT_FLOAT_EQ(QuakeStrength(), 0.22f);  // the old view no longer advances it
    second.Object().Destroy();
    Frames(1);
    EXPECT_EQ(QuakeStrength(), 0.0f);
    // A new Init makes the first view the driver again, so destroying it must also bring the
    // strength back to 0.
    _view->Init(TerrainGrid(), Layout, _materials, false, 0.0f);
    _view->ShowQuake({0, 0, 0}, 2.0f, false);
    _view->Object().Destroy();
    Frames(1);
    EXPECT_EQ(QuakeStrength(), 0.0f);
}

}  // namespace
}  // namespace tarvik
