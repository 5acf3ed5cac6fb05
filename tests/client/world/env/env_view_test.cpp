/*
 * Checks that EnvView keeps its own copy of the battle's environment and passes on what changed to
 * its child views. The tests call Start, which snaps State into the view, and then edit through
 * the view or snap again. Results are read from the view's grids and lists, from the overlay and
 * fire revisions and from the number of dirty water chunks. No frames run here, so a test that
 * needs the water mesh brought up to date calls Rebuild itself.
 */
#include <gtest/gtest.h>

#include "client/world/env/charge_view.h"
#include "client/world/env/fire_view.h"
#include "client/world/env/prop_view.h"
#include "client/world/env/sea_view.h"
#include "client/world/env/water_view.h"
#include "core/contracts/action_resolved.h"
#include "env_fixture.h"
#include "host/render/gpu/mesh.h"

namespace tarvik {
namespace {

using test::EnvTest;

// The first layer above the platform that Ground(2) builds from layers 0 to 2. Tests that skip
// Ground use the same cell with nothing beneath it.
constexpr CellKey Cell{1, 0, 3};
constexpr OverlayCell Leaf{OverlayKind::Foliage, 3, 0};

TEST_F(EnvTest, InitMakesTheSixChildrenOnceAndSnapsTheState) {
    Ground(2);
    Env().Overlay.Set({0, 0, 3}, OverlayCell::WaterUnit());
    Env().Fire.Set({1, 0, 3}, FireCell(2, FireKind::Surface, 0));
    State.Hazards.push_back(Hazard({-1, 0, 2}));
    EnvView& env = Start();
    ASSERT_NE(env.Water(), nullptr);
    ASSERT_NE(env.Sea(), nullptr);
    ASSERT_NE(env.Props(), nullptr);
    ASSERT_NE(env.Fires(), nullptr);
    ASSERT_NE(env.ChargeMarks(), nullptr);
    ASSERT_NE(env.V3(), nullptr);
    std::vector<std::string> names;
    for (SceneObject* child : env.Object().Children()) {
        names.push_back(child->Name());
    }
    // Compares the order of the children as well as their names.
    EXPECT_EQ(names, (std::vector<std::string>{"Water", "Sea", "Props", "Fires", "Charges", "WeatherV3"}));
    EXPECT_TRUE(env.Overlay().IsWater({0, 0, 3}));
    EXPECT_TRUE(env.Fire().Contains({1, 0, 3}));
    EXPECT_EQ(std::vector<CellKey>(env.HazardCells().begin(), env.HazardCells().end()),
              (std::vector<CellKey>{{-1, 0, 2}}));
    // A snap raises each revision once, however many cells it brings in.
    EXPECT_EQ(env.OverlayRevision(), 1);
    EXPECT_EQ(env.FireRevision(), 1);

    WaterView* water = env.Water();
    // A second Init snaps again, hence revision 2, but keeps the children it already has.
    env.Init(State, *Terrain, nullptr, nullptr);
    EXPECT_EQ(env.Water(), water);
    EXPECT_EQ(env.Object().Children().size(), 6u);
    EXPECT_EQ(env.OverlayRevision(), 2);
}

TEST_F(EnvTest, TheClonesAreIndependentOfTheState) {
    Env().Overlay.Set(Cell, Leaf);
    EnvView& env = Start();
    // Checked both ways: an edit in the view leaves the state alone, and a later edit of the state
    // does not reach the view.
    env.RemoveOverlay(Cell);
    EXPECT_EQ(Env().Overlay.KindAt(Cell), OverlayKind::Foliage);
    Env().Fire.Set(Cell, FireCell(1, FireKind::Material, 0));
    EXPECT_FALSE(env.Fire().Contains(Cell));
}

TEST_F(EnvTest, ASnapWithoutEnvironmentEmptiesTheGridsAndHidesTheSea) {
    Env().Overlay.Set(Cell, Leaf);
    Env().SeaLevel = 1;
    EnvView& env = Start();
    // The sea has to be visible first, or the check at the end would prove nothing.
    ASSERT_TRUE(env.Sea()->Plane()->ActiveSelf());
    // From here on Env() must not be called, as it dereferences this pointer.
    State.Env.reset();
    env.SnapTo(State, false);
    EXPECT_EQ(env.Overlay().Count(), 0);
    EXPECT_EQ(env.Objects().Count(), 0);
    EXPECT_EQ(env.Sea()->Level(), EnvState::NoSea);
    EXPECT_FALSE(env.Sea()->Plane()->ActiveSelf());
}

TEST_F(EnvTest, OverlayEditsMarkTheWaterOnlyWhenWaterComesOrGoes) {
    Ground(2);
    EnvView& env = Start();
    WaterView& water = *env.Water();
    env.SetOverlay(Cell, Leaf);
    EXPECT_EQ(water.DirtyCount(), 0) << "foliage where there was none";
    env.SetOverlay(Cell, OverlayCell(OverlayKind::Bush, 2, 0));
    EXPECT_EQ(water.DirtyCount(), 0) << "bush over foliage";
    env.SetOverlay(Cell, OverlayCell::WaterUnit());
    EXPECT_GT(water.DirtyCount(), 0);
    // Works off the marks left so far; otherwise the check after the next edit would pass on old
    // ones.
    water.Rebuild();
    ASSERT_EQ(water.Chunks().size(), 1u);
    EXPECT_EQ(water.Chunks().begin()->second.Mesh->VertexCount(), 31);

    env.SetOverlay(Cell, Leaf);
    EXPECT_GT(water.DirtyCount(), 0) << "foliage over water";
    water.Rebuild();
    // The chunk stays in the map with an empty mesh when its last water goes.
    EXPECT_EQ(water.Chunks().begin()->second.Mesh->VertexCount(), 0);
    // One for the snap in Start and one for each of the four SetOverlay calls.
    EXPECT_EQ(env.OverlayRevision(), 5);
}

TEST_F(EnvTest, RemoveOverlayTakesTheFlamesOnlyWithAnOverlay) {
    EnvView& env = Start();
    env.SetFire(Cell, 3, FireKind::Surface, 1);
    int overlays = env.OverlayRevision();
    int fires = env.FireRevision();
    env.RemoveOverlay(Cell);
    EXPECT_EQ(env.OverlayRevision(), overlays);
    EXPECT_EQ(env.FireRevision(), fires);
    EXPECT_TRUE(env.Fire().Contains(Cell)) << "a burning cell without an overlay";

    env.SetOverlay(Cell, Leaf);
    // Read again because SetOverlay raised it. The fire count is not, so the check below also
    // shows that placing the overlay left the fire revision alone.
    overlays = env.OverlayRevision();
    env.RemoveOverlay(Cell);
    EXPECT_EQ(env.OverlayRevision(), overlays + 1);
    EXPECT_EQ(env.FireRevision(), fires + 1);
    EXPECT_FALSE(env.Fire().Contains(Cell));
}

TEST_F(EnvTest, FireEditsKeepABurnOfAtLeastOne) {
    EnvView& env = Start();
    // Both zero and a negative burn are stored as 1, so a cell that is set on fire always holds a
    // burning fire.
    for (int burn : {0, -4}) {
        env.SetFire(Cell, burn, FireKind::Material, 2);
        EXPECT_EQ(env.Fire().TryGet(Cell), FireCell(1, FireKind::Material, 2)) << burn;
    }
    int before = env.FireRevision();
    // Clearing a cell that does not burn leaves the revision as it was.
    env.ClearFire({5, 5, 5});
    EXPECT_EQ(env.FireRevision(), before);
    env.ClearFire(Cell);
    EXPECT_EQ(env.FireRevision(), before + 1);
}

TEST_F(EnvTest, HazardEditsKeepTheListOrderAndAlwaysRaiseTheFireRevision) {
    EnvView& env = Start();
    int start = env.FireRevision();
    env.AddHazard({1, 0, 2});
    // The repeated cell is not listed twice, yet the revision still rises: three calls add 3,
    // while the list holds 2.
    env.AddHazard({1, 0, 2});
    env.AddHazard({2, 0, 2});
    EXPECT_EQ(env.FireRevision(), start + 3);
    EXPECT_EQ(env.HazardCells().size(), 2u);

    env.MoveHazard({1, 0, 2}, {0, 1, 2});
    // Moving a hazard that is not listed adds its destination at the end. The move before it
    // replaced the first entry in place.
    env.MoveHazard({9, 9, 9}, {3, 0, 2});
    EXPECT_EQ(std::vector<CellKey>(env.HazardCells().begin(), env.HazardCells().end()),
              (std::vector<CellKey>{{0, 1, 2}, {2, 0, 2}, {3, 0, 2}}));
    EXPECT_EQ(env.FireRevision(), start + 5);

    // Unlike adding, removing a cell that is not listed does not raise the revision.
    env.RemoveHazard({7, 7, 7});
    EXPECT_EQ(env.FireRevision(), start + 5);
    env.RemoveHazard({2, 0, 2});
    EXPECT_EQ(env.FireRevision(), start + 6);
    EXPECT_EQ(env.HazardCells().size(), 2u);
}

TEST_F(EnvTest, ASnapListsHazardsInStateOrderWithoutDroppingDuplicates) {
    // A snap takes the list as it is, whereas AddHazard leaves out a cell already present.
    State.Hazards = {Hazard({2, 0, 2}), Hazard({1, 0, 2}), Hazard({2, 0, 2})};
    EnvView& env = Start();
    EXPECT_EQ(std::vector<CellKey>(env.HazardCells().begin(), env.HazardCells().end()),
              (std::vector<CellKey>{{2, 0, 2}, {1, 0, 2}, {2, 0, 2}}));
}

TEST_F(EnvTest, ApplyOverlayChangesTakesOnlyChangesOfTheKind) {
    Ground(2);
    Env().Overlay.Set({0, 0, 3}, OverlayCell::WaterUnit());
    Env().Overlay.Set({1, 0, 3}, Leaf);
    EnvView& env = Start();
    ActionResolved action;
    action.ChangedOverlays = {
        {.Cell = {0, 0, 3}, .Kind = std::nullopt},
        {.Cell = {-1, 0, 3}, .Kind = "water"},
        {.Cell = {1, 0, 3}, .Kind = "bush", .Hp = 2},
        {.Cell = {0, 1, 3}, .Kind = "lava", .Hp = 1},
    };
    // Asked for water, the call removes the water at (0, 0, 3) and adds it at (-1, 0, 3). The bush
    // and the unknown kind are passed over, so the foliage at (1, 0, 3) stays.
    env.ApplyOverlayChanges(&action, OverlayKind::Water);
    EXPECT_EQ(env.Overlay().KindAt({0, 0, 3}), OverlayKind::None);
    EXPECT_EQ(env.Overlay().TryGet({-1, 0, 3}), OverlayCell::WaterUnit());
    EXPECT_EQ(env.Overlay().KindAt({1, 0, 3}), OverlayKind::Foliage);
    EXPECT_EQ(env.Overlay().KindAt({0, 1, 3}), OverlayKind::None);

    // An unknown kind parses as None; asked for None, it is stored as a None cell.
    env.ApplyOverlayChanges(&action, OverlayKind::None);
    // KindAt gives None both for an empty cell and for a stored None cell; only TryGet tells them
    // apart.
    EXPECT_TRUE(env.Overlay().TryGet({0, 1, 3}).has_value());
    // A null action is accepted, and the test passes by getting through the call.
    env.ApplyOverlayChanges(nullptr, OverlayKind::Water);
}

TEST_F(EnvTest, ChargesSnapWithTheirFuseLeft) {
    // The fuse left is the fuse turn minus the current turn, not below 0: turn 5 gives 0 and turn
    // 10 gives 3. A proximity fuse has no turn to count down to and gives -1.
    State.TurnNo = 7;
    State.Charges = {Charge(4, {0, 0, 2}, PendingCharge::ProximityFuseTurn, 1), Charge(5, {1, 0, 2}, 5, 0),
                     Charge(6, {2, 0, 2}, 10, 1)};
    EnvView& env = Start();
    std::span<const ChargeView::Charge> charges = env.ChargeMarks()->Charges();
    ASSERT_EQ(charges.size(), 3u);
    EXPECT_EQ(charges[0].FuseLeft, -1);
    EXPECT_EQ(charges[1].FuseLeft, 0);
    EXPECT_EQ(charges[2].FuseLeft, 3);
    EXPECT_EQ(charges[2].Owner, 1);
    EXPECT_EQ(charges[2].Host, (CellKey{2, 0, 2}));

    EXPECT_EQ(env.FuseLeftNow(9), 2);
    EXPECT_EQ(env.FuseLeftNow(PendingCharge::ProximityFuseTurn), -1);
    // Without a state there is no current turn to subtract, so the fuse turn comes back unchanged.
    EXPECT_EQ(EnvView::FuseLeft(nullptr, 4), 4);
    // The lowest int, written as a difference because 2147483648 does not fit an int. Taking 7
    // from it would overflow.
    EXPECT_EQ(EnvView::FuseLeft(&State, -2147483647 - 1), 0) << "a fuse far in the past does not wrap";
    State.TurnNo = -5;
    // 2147483646 + 5 is beyond the largest int, so the result stops there.
    EXPECT_EQ(EnvView::FuseLeft(&State, 2147483646), 2147483647) << "nor one far ahead";
}

TEST_F(EnvTest, TerrainChangedMarksWaterChunksOnlyWhileWaterExists) {
    Ground(2);
    EnvView& env = Start();
    env.TerrainChanged({0, 0, 3});
    EXPECT_EQ(env.Water()->DirtyCount(), 0);
    env.SetOverlay({1, 0, 3}, OverlayCell::WaterUnit());
    // Clears the marks made by SetOverlay, so those counted below come from the terrain change
    // next to the water.
    env.Water()->Rebuild();
    env.TerrainChanged({0, 0, 3});
    EXPECT_GT(env.Water()->DirtyCount(), 0);
}

}  // namespace
}  // namespace tarvik
