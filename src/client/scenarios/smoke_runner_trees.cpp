/*
 * Checks that the trees on screen match the game's data, by counting drawn pieces before and after
 * cells are taken away and put back. CheckRandomTrees works on the match already running: it
 * totals the expected pieces from the battle state and the overlay, edits cells through EnvView
 * and TerrainView, waits briefly and reads PropView's counts. Each edit is undone before the next,
 * so the first totals serve throughout. CheckClassicTree starts a match of its own on a curated
 * map. The world or controller may be gone after a wait, so they are fetched again and a null one
 * usually ends the routine.
 */
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client/app/battle/battle_controller.h"
#include "client/match/match_config.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/smoke_runner.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/env/env_view.h"
#include "client/world/env/prop_view.h"
#include "client/world/fx/cell_motion_fx.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/terrain_view.h"
#include "core/battle/state/battle_state.h"
#include "core/env/state/env_state.h"
#include "core/rules/object_types.h"
#include "core/terrain/map_object.h"
#include "core/terrain/object_table.h"
#include "core/terrain/overlay_cell.h"
#include "core/terrain/overlay_grid.h"
#include "core/terrain/terrain_cell.h"
#include "host/app/time.h"

namespace tarvik {

namespace {

// The state test comes first, so an object that is no longer ok is left out whatever its type.
bool IsTree(const MapObject& object) {
    return object.IsOk() && ObjectTypes::IsTree(object.Type);
}

// Writes a saved cell back with its material, durability and object id. The removals below pass no
// material and zeros in the same places.
void SetTerrain(TerrainView& terrain, const CellKey& key, const TerrainCell& cell) {
    terrain.SetCell(key, cell.MaterialId.Name(), cell.Durability, cell.ObjectId);
}

// The view's counts of the last frame equal these.
bool Counts(const PropView* props, int trunks, int branches, int leaves) {
    return props != nullptr && props->TrunkInstances() == trunks && props->BranchInstances() == branches &&
           props->FoliageInstances() == leaves;
}

void FocusTree(BattleController& c, const BattleWorld& world, const CellKey& base, float yaw) {
    CameraRig* rig = c.Rig();
    if (rig == nullptr) {
        return;
    }
    glm::vec3 p = WorldSpace::CellCenter(world.Layout(), base);
    // Aims one layer above the base cell's centre, at the trunk and not its foot.
    p.y += WorldSpace::LayerHeight(world.Layout());
    rig->SetFocus(p, true);
    rig->Orbit(yaw, -10.0f);
    rig->Zoom(0.55f);
}

}  // namespace

// The generated map's trees as the instanced prop view draws them: one trunk piece a layer, one branch set a tree,
// one foliage piece a leaf cell, each following removals and restores at once, and the felling animation.
Routine SmokeRunner::CheckRandomTrees() {
    BattleController* c = Controller();
    BattleWorld* world = World();
    EnvView* env = world != nullptr ? world->Env() : nullptr;
    if (c == nullptr || env == nullptr || c->State()->Env == nullptr) {
        Check(false, "generated islands have trees with foliage");
        co_return;
    }
    int expectedTrunks = 0;
    int expectedTrees = 0;
    int expectedLeaves = 0;
    std::optional<MapObject> tree;
    // std::as_const picks the const overload of All, as the objects are only read here.
    for (const MapObject* object : std::as_const(c->State()->Env->Objects).All()) {
        if (object != nullptr && IsTree(*object)) {
            // Trunks are counted by layer and branches by tree: two trees of heights 3 and 4 make
            // 7 trunk pieces and 2 branch sets.
            expectedTrunks += object->Height;
            ++expectedTrees;
            if (!tree) {
                // A copy, not a pointer, so the tree's base, height and id stay usable across the
                // waits below, whatever becomes of the state.
                tree = *object;
            }
        }
    }
    std::optional<std::pair<CellKey, OverlayCell>> leaf;
    for (const auto& entry : env->Overlay().Cells()) {
        if (entry.Cell.Kind == OverlayKind::Foliage) {
            ++expectedLeaves;
            // The first foliage cell found on the map; it need not belong to the tree chosen
            // above. Key and cell are both copied, since the cell is needed to restore it.
            if (!leaf) {
                leaf.emplace(entry.Key, entry.Cell);
            }
        }
    }
    Check(tree.has_value() && leaf.has_value() && expectedTrees > 0, "generated islands have trees with foliage");
    if (!tree || !leaf) {
        co_return;
    }
    // Confirms the starting totals, on which every later comparison rests.
    Check(Counts(env->Props(), expectedTrunks, expectedTrees, expectedLeaves),
          "trees render trunks, branches and each foliage cell");

    env->RemoveOverlay(leaf->first);
    co_await Wait(0.2f);
    if ((env = World() != nullptr ? World()->Env() : nullptr) == nullptr) {
        co_return;
    }
    // With 40 leaves expected, 39 must remain. Adding 1 on the left states that one piece, and no
    // more, has gone.
    Check(env->Props() != nullptr && env->Props()->FoliageInstances() + 1 == expectedLeaves,
          "destroyed foliage disappears from its tree");
    env->SetOverlay(leaf->first, leaf->second);
    co_await Wait(0.2f);
    if ((env = World() != nullptr ? World()->Env() : nullptr) == nullptr) {
        co_return;
    }
    Check(env->Props() != nullptr && env->Props()->FoliageInstances() == expectedLeaves, "restored foliage reappears");

    // The base is layer 0, so the top segment of a tree of height 4 lies 3 up.
    const CellKey upper = tree->Base.Up(tree->Height - 1);
    TerrainView* terrain = World() != nullptr ? World()->Terrain() : nullptr;
    // Copied before the cell is cleared, as the copy is what restores it. A null terrain and an
    // absent cell both give an empty optional, which is reported below without ending the routine.
    const std::optional<TerrainCell> upperCell =
        terrain != nullptr ? terrain->Grid().TryGet(upper) : std::optional<TerrainCell>();
    if (!upperCell) {
        Check(false, "tree trunk segment is present");
    } else {
        terrain->SetCell(upper, std::nullopt, 0, 0);
        co_await Wait(0.2f);
        world = World();
        if (world == nullptr || world->Env() == nullptr || world->Terrain() == nullptr) {
            co_return;
        }
        const PropView* props = world->Env()->Props();
        // Only trunks are compared while the top segment is gone; branches are compared again once
        // it is back.
        Check(props != nullptr && props->TrunkInstances() + 1 == expectedTrunks, "destroyed trunk segments disappear");
        SetTerrain(*world->Terrain(), upper, *upperCell);
        co_await Wait(0.2f);
        world = World();
        if (world == nullptr || world->Env() == nullptr) {
            co_return;
        }
        props = world->Env()->Props();
        Check(
            props != nullptr && props->TrunkInstances() == expectedTrunks && props->BranchInstances() == expectedTrees,
            "restored trunks and branches reappear");
    }

    // Both pointers are renewed inside the condition, because the waits above may have outlived
    // the old ones.
    if ((c = Controller()) == nullptr || (world = World()) == nullptr) {
        co_return;
    }
    FocusTree(*c, *world, tree->Base, 10.0f);
    co_await Wait(0.8f);
    co_await Shot("tree-detail");
    if ((c = Controller()) == nullptr) {
        co_return;
    }
    if (Camera* camera = c->Rig() != nullptr ? c->Rig()->Camera() : nullptr) {
        // The result comes back through this variable and the returned value is dropped. Starting
        // at 0, it fails the check if SkyFrame leaves it alone; 4 colours are the fewest that
        // pass.
        int colours = 0;
        (void)SkyFrame(*camera, "tree-detail-world.png", colours);
        Check(colours > 3, "terrain renders in the game camera during tree inspection");
    } else {
        Check(false, "terrain renders in the game camera during tree inspection");
    }

    world = World();
    if (world == nullptr || world->Env() == nullptr || world->Terrain() == nullptr) {
        co_return;
    }
    env = world->Env();
    terrain = world->Terrain();
    // Gathered first and removed in a loop of its own, since removing during the walk would change
    // the cells being walked. The id keeps other trees' foliage out.
    std::vector<std::pair<CellKey, OverlayCell>> foliage;
    for (const auto& entry : env->Overlay().Cells()) {
        if (entry.Cell.Kind == OverlayKind::Foliage && entry.Cell.ObjectId == tree->Id) {
            foliage.emplace_back(entry.Key, entry.Cell);
        }
    }
    std::vector<std::pair<CellKey, TerrainCell>> trunk;
    for (int offset = 0; offset < tree->Height; ++offset) {
        const CellKey key = tree->Base.Up(offset);
        // Layers without a cell are skipped, so the restore puts back only what was there.
        if (const std::optional<TerrainCell> cell = terrain->Grid().TryGet(key)) {
            trunk.emplace_back(key, *cell);
        }
    }
    for (const auto& [key, cell] : foliage) {
        env->RemoveOverlay(key);
    }
    for (const auto& [key, cell] : trunk) {
        terrain->SetCell(key, std::nullopt, 0, 0);
    }
    co_await Wait(0.2f);
    world = World();
    if (world == nullptr || world->Env() == nullptr || world->Terrain() == nullptr) {
        co_return;
    }
    const PropView* props = world->Env()->Props();
    // One branch set fewer, and only this tree's leaves gone: if it held 6 of 40, 34 must remain.
    // The cast keeps the subtraction in int.
    Check(props != nullptr && props->BranchInstances() + 1 == expectedTrees &&
              props->FoliageInstances() == expectedLeaves - static_cast<int>(foliage.size()),
          "a removed tree leaves no floating branches or foliage");

    CellMotionFx* motion = world->Motion();
    if (motion != nullptr) {
        motion->Topple(tree->Base, 0, tree->Height, 3.0f);
    }
    // Follows Topple with no wait between, so the animation has to count as active at once.
    Check(motion != nullptr && motion->AnyActive(), "a felled tree starts its low-poly toppling animation");
    co_await Wait(0.2f);
    co_await Shot("tree-toppling");
    const double deadline = Time::Now() + 3.5;
    // Leaves when the animation is done, the motion object is gone, 3.5 s have passed or the run's
    // time is up. Only the first of these passes the check after the loop.
    while (true) {
        world = World();
        motion = world != nullptr ? world->Motion() : nullptr;
        if (motion == nullptr || !motion->AnyActive() || Time::Now() >= deadline || TimeUp()) {
            break;
        }
        co_await Wait::NextFrame();
    }
    Check(motion != nullptr && !motion->AnyActive(), "tree toppling animation completes");

    world = World();
    if (world == nullptr || world->Env() == nullptr || world->Terrain() == nullptr) {
        co_return;
    }
    // Goes back in the reverse of the removal order, trunk before foliage.
    for (const auto& [key, cell] : trunk) {
        SetTerrain(*world->Terrain(), key, cell);
    }
    for (const auto& [key, cell] : foliage) {
        world->Env()->SetOverlay(key, cell);
    }
    co_await Wait(0.2f);
    world = World();
    // Compares with the totals from the very start, so a piece lost in any earlier step would show
    // here too.
    Check(world != nullptr && world->Env() != nullptr &&
              Counts(world->Env()->Props(), expectedTrunks, expectedTrees, expectedLeaves),
          "the tree view returns after a state restore");
    // FocusTree left the camera at the inspected tree; this moves it away before the routine
    // returns.
    if ((c = Controller()) != nullptr) {
        c->CenterOnActive();
    }
    co_await Wait(0.4f);
}

// A curated map keeps its own terrain palette and draws its trees' branches.
Routine SmokeRunner::CheckClassicTree() {
    std::unique_ptr<MatchConfig> cfg = ConfigFor("sky-archipelago-wild-s");
    if (cfg == nullptr) {
        co_return;
    }
    cfg->PlayerCount = 2;
    // With both seats human, and AiSuspended set once the round is attached, no computer player
    // should disturb the trees during the inspection.
    cfg->Seats[0] = SeatKind::Human;
    cfg->Seats[1] = SeatKind::Human;
    cfg->PassDevicePrompt = false;
    GameApp* app = App();
    Check(app != nullptr && app->StartMatch(*cfg), "an existing map starts with its original terrain materials");
    // Has to follow StartMatch and come before Controller is read, so that the controller belongs
    // to the new round.
    AttachRound();
    BattleController* c = Controller();
    if (c == nullptr) {
        co_return;
    }
    c->Session().AiSuspended = true;
    co_await Wait(0.6f);

    BattleWorld* world = World();
    if ((c = Controller()) == nullptr || world == nullptr) {
        co_return;
    }
    Check(world->Terrain() != nullptr && !world->Terrain()->HeightContrast(),
          "existing maps keep their own terrain palette");
    std::optional<MapObject> tree;
    if (c->State()->Env != nullptr) {
        for (const MapObject* object : std::as_const(c->State()->Env->Objects).All()) {
            if (object != nullptr && IsTree(*object)) {
                // One tree is enough here, so the search stops at the first. It is copied, as in
                // CheckRandomTrees.
                tree = *object;
                break;
            }
        }
    }
    if (!tree) {
        Check(false, "existing map trees render branches");
        co_return;
    }
    const PropView* props = world->Env() != nullptr ? world->Env()->Props() : nullptr;
    // Asks only for some branches, not for an exact total as CheckRandomTrees does.
    Check(props != nullptr && props->BranchInstances() > 0, "existing map trees render branches");
    // No wait lies between fetching c and world and this call, so both can still be used without a
    // new lookup.
    FocusTree(*c, *world, tree->Base, 15.0f);
    co_await Wait(0.8f);
    co_await Shot("tree-existing-map");
}

}  // namespace tarvik
