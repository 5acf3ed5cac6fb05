/*
 * Starts shells, falling blocks, waves, combinations, a shield and explosions, lets them run
 * briefly, then destroys the world under them and keeps stepping frames. The later frames give any
 * leftover update the chance to touch something freed, so surviving them is the main check.
 */
#include <gtest/gtest.h>

#include "client/world/fx/cell_motion_fx.h"
#include "client/world/fx/combo_fx.h"
#include "client/world/fx/projectile_view.h"
#include "client/world/fx/shape_piece_fx.h"
#include "client/world/fx/shield_fx.h"
#include "client/world/fx/tidal_wave_fx.h"
#include "client/world/fx/weapon_fx.h"
#include "client/world/terrain/tank_attachments.h"
#include "client/world/terrain/tank_view.h"
#include "shot_world.h"

namespace tarvik {
namespace {

using ShotTeardown = test::ShotWorld;

// Every shot effect running at once when the world goes away mid-flight: nothing may reach into the freed views.
TEST_F(ShotTeardown, DestroyingTheWorldMidEffectIsClean) {
    CellKey a = State->Tanks[0].Support;
    CellKey b = State->Tanks[1].Support;
    // Held outside the scene, so it outlives the world and its destructor runs at the end of the
    // test, after the views are gone.
    auto fx = std::make_unique<WeaponFx>(*World);
    ProjectileView& shell = World->Shell(0);
    shell.Launch(WorldSpace::CellCenter(World->Layout(), a.Up(3)), "drill", Hex(), false);
    World->Motion()->Move(a.Up(6), a.Up(1), "sand", 1, 0, false, 1.0f, true);
    World->Motion()->Topple(b, 2, 3, 1.0f);
    World->TidalWaves()->Play(a, b, 0, 2.0f);
    ComboFx::Of(World)->Play(ComboFx::FloodTornado, WorldSpace::TopFace(World->Layout(), b), Hex());
    ComboFx::Of(World)->Play(ComboFx::WindFire, WorldSpace::TopFace(World->Layout(), a), Hex());
    World->Tank(0)->Attachments()->SetShield(true);
    ShieldFx::Raise(World, World->Tank(0));
    fx->Exploded(b, 2, std::nullopt, "nova_core");
    fx->NetTorn(WorldSpace::CellCenter(World->Layout(), b.Up(2)));
    fx->Split(WorldSpace::CellCenter(World->Layout(), b.Up(4)), "split", glm::vec3(1.0f, 0.0f, 0.0f));
    Frames(10);
    // Taken while the shell still exists. This handle turns false once the shell is destroyed,
    // whereas the plain reference above must not be used after that.
    Ref<ProjectileView> shellRef = &shell;
    World->Object().Destroy();
    World = nullptr;
    Frames(10);
    EXPECT_FALSE(shellRef);
}

}  // namespace
}  // namespace tarvik
