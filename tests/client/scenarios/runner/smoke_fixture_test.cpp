/*
 * Runs SmokeRunner's occlusion helpers against a started battle with a real terrain view, tank and
 * camera. Builders such as Crater, Overhang and Tower fill lists of cells, ApplyFixture puts such
 * a list into the shown terrain and returns what it replaced, and RestoreCells takes that back.
 * Only the drawn grid changes, while the controller's own terrain stays as it was. The last test
 * checks the ray and picture probes, and that they leave camera and shader state as they found it.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "client/app/battle/battle_fixture.h"
#include "client/scenarios/smoke_runner.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/tank_view.h"
#include "client/world/terrain/terrain_view.h"
#include "core/terrain/terrain_grid.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/shading/shader_globals.h"

namespace tarvik::test {
namespace {

/// Every cell of the shown grid, sorted, with its content.
std::vector<std::pair<CellKey, TerrainCell>> Snapshot(const TerrainGrid& grid) {
    // Holds copies of the cells, so a snapshot stays valid for comparison after the grid has
    // changed.
    std::vector<std::pair<CellKey, TerrainCell>> cells;
    for (const CellKey& key : grid.SortedKeys()) {
        cells.emplace_back(key, *grid.TryGet(key));
    }
    return cells;
}

class SmokeFixtureTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        Start(Config(SeatKind::Human, SeatKind::Human));
        Tick(2);
        Runner = &Scene::Create("TarvikSmoke").Add<SmokeRunner>(std::string("/tmp"), std::string("occlusion"));
        Runner->SetController(Controller.get());
    }
    // The runner holds a raw pointer to the controller, so it is detached before the base fixture
    // tears down.
    void TearDown() override {
        Runner->SetController(nullptr);
        BattleTest::TearDown();
    }

    // The grid that the view draws, separate from the terrain in the controller's state.
    [[nodiscard]] const TerrainGrid& Shown() const { return World->Terrain()->Grid(); }
    [[nodiscard]] Camera& MainCamera() const { return *Rig->Camera(); }

    SmokeRunner* Runner = nullptr;
};

TEST_F(SmokeFixtureTest, AFixtureIsUndoneCellForCell) {
    const CellKey support = Tank(0).Support;
    // Something to clear above the tank, and a neighbour that is cleared and then built on.
    const CellKey above = support.Up(2);
    const CellKey rim = CellKey(support.Q + 1, support.R, support.Layer + 1);
    World->Terrain()->SetCell(above, "sand", 5, 0);
    World->Terrain()->SetCell(rim, "soil", 7, 0);
    World->Terrain()->Flush();
    // Taken after the two extra cells are set, so the undo has to bring those back as well.
    const auto original = Snapshot(Shown());

    std::vector<CellKey> solid;
    Runner->Crater(support, 0, 4, solid);
    solid.push_back({40, 0, 1});  // outside the map: never touched
    const std::vector<OcclusionCell> saved = Runner->ApplyFixture(support, solid);

    EXPECT_FALSE(Shown().IsSolid(above));
    EXPECT_EQ(Shown().TryGet(CellKey(support.Q + 1, support.R, support.Layer))->MaterialId.Name(), "rock")
        << "the rim on the tank's own layer";
    EXPECT_EQ(Shown().TryGet(rim)->MaterialId.Name(), "rock");
    EXPECT_FALSE(Shown().IsSolid(CellKey(40, 0, 1)));
    // The rim is cleared and then built on, yet must be saved once. A second entry would hold the
    // cleared state, and restoring it could overwrite the soil.
    EXPECT_EQ(std::count_if(saved.begin(), saved.end(), [&](const OcclusionCell& c) { return c.Key == rim; }), 1);
    auto rimSaved = std::find_if(saved.begin(), saved.end(), [&](const OcclusionCell& c) { return c.Key == rim; });
    ASSERT_NE(rimSaved, saved.end());
    EXPECT_TRUE(rimSaved->Had);
    EXPECT_EQ(rimSaved->Original, TerrainCell("soil", 7));
    EXPECT_TRUE(std::none_of(saved.begin(), saved.end(), [](const OcclusionCell& c) { return c.Key.Q == 40; }));

    Runner->RestoreCells(saved);
    EXPECT_EQ(Snapshot(Shown()), original);
    EXPECT_EQ(Controller->State()->Terrain.IsSolid(above), false) << "the rules never see a fixture";
}

TEST_F(SmokeFixtureTest, BuildersPlaceTheirCellsRoundTheTank) {
    const CellKey support(0, 0, 1);
    std::vector<CellKey> roof;
    Runner->Overhang(support, 0, 2, roof);
    EXPECT_EQ(roof, std::vector<CellKey>{CellKey(0, 0, 4)}) << "height 2 or less: only the cell above";
    // Emptied so that the size below counts the second call's cells alone.
    roof.clear();
    Runner->Overhang(support, 0, 4, roof);
    EXPECT_EQ(roof.size(), 7u);
    // Both cells lie in direction 0, one and two hexes out, on layer 4, which is three above the
    // support.
    EXPECT_EQ(roof[1], CellKey(1, 0, 4));
    EXPECT_EQ(roof[4], CellKey(2, 0, 4));

    std::vector<CellKey> crater;
    Runner->Crater(support, 3, 3, crater);
    // Five sides of two cells and one side of four make 14.
    EXPECT_EQ(crater.size(), 5u * 2u + 4u) << "a rim two high, four high towards the camera";

    // Camera far along -X and level: the tower stands two hexes that way; straight above: direction 0.
    MainCamera().Object().Transform().SetPosition(WorldSpace::CellCenter(World->Layout(), CellKey(-30, 0, 1)));
    EXPECT_EQ(Runner->DirectionToCamera(support, MainCamera(), false), 3);
    std::vector<CellKey> tower;
    // Has to run before the camera moves overhead, because the tower is expected on the camera's
    // side, at negative Q.
    Runner->Tower(support, 0, 2, tower);
    ASSERT_EQ(tower.size(), 3u);
    EXPECT_EQ(HexCoord::Distance(tower[0].Q, tower[0].R, 0, 0), 2);
    EXPECT_LT(tower[0].Q, 0);
    // From straight above there is no horizontal direction to choose by, so the answer falls back
    // to 0.
    MainCamera().Object().Transform().SetPosition(WorldSpace::CellCenter(World->Layout(), CellKey(0, 0, 40)));
    EXPECT_EQ(Runner->DirectionToCamera(support, MainCamera(), false), 0);
}

TEST_F(SmokeFixtureTest, RaysAndProbeFramesMeasureWhatIsDrawn) {
    TankView* tank = World->Tank(0);
    ASSERT_NE(tank, nullptr);
    const glm::vec3 centre = tank->Center();
    Transform& eye = MainCamera().Object().Transform();

    eye.SetPosition(centre + glm::vec3(0.0f, 0.3f, 0.0f));
    EXPECT_TRUE(Runner->RayCells(MainCamera(), centre).empty()) << "a camera nearer than 0.5";
    EXPECT_FALSE(Runner->AnySolid({}));

    eye.SetPosition(centre + glm::vec3(0.0f, 3.0f, -6.0f));
    eye.LookAt(centre);
    const std::vector<CellKey> ray = Runner->RayCells(MainCamera(), centre);
    ASSERT_FALSE(ray.empty());
    EXPECT_FALSE(Runner->AnySolid(ray)) << "open sky between the tank and the camera";
    // std::unique drops only neighbouring repeats, so the copy is sorted first; the check then
    // proves that no cell is listed twice.
    std::vector<CellKey> unique = ray;
    std::sort(unique.begin(), unique.end());
    EXPECT_EQ(std::unique(unique.begin(), unique.end()), unique.end());

    const std::vector<Color32> a = Runner->OcclusionFrame(MainCamera(), true, std::nullopt, 320, 180);
    const std::vector<Color32> b = Runner->OcclusionFrame(MainCamera(), true, std::nullopt, 320, 180);
    ASSERT_EQ(a.size(), 320u * 180u);
    // Two renders of an unchanged scene must not differ at all, or a later difference could not be
    // put down to occlusion.
    EXPECT_EQ(Runner->ChangedNear(MainCamera(), *tank, a, b, 320, 180, 1.3f), 0);
    EXPECT_EQ(MainCamera().Target, nullptr) << "the camera draws to the screen again";

    // The fade switch is forced for the probe's own render only, also when writing the picture fails.
    ShaderGlobals::SetFloat("_TarvikFadeEnabled", 0.5f);
    (void)Runner->OcclusionFrame(MainCamera(), false, std::nullopt, 64, 36);
    EXPECT_EQ(ShaderGlobals::GetFloat("_TarvikFadeEnabled"), 0.5f);
    // The folder does not exist, so writing the picture throws. The checks that follow show that
    // the fade value, the camera's target and the active texture are put back on that path too.
    EXPECT_ANY_THROW((void)Runner->OcclusionFrame(MainCamera(), true, "no-such-folder/probe.png", 64, 36));
    EXPECT_EQ(ShaderGlobals::GetFloat("_TarvikFadeEnabled"), 0.5f);
    EXPECT_EQ(MainCamera().Target, nullptr);
    EXPECT_EQ(RenderTexture::Active(), nullptr);
    EXPECT_GT(Runner->TankPixels(MainCamera(), *tank, true, std::nullopt), 50) << "the tank in full view";
}

}  // namespace
}  // namespace tarvik::test
