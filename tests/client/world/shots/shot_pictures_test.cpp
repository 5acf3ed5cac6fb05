// Renders the shot effects on a battle island into build/test-pictures/shots/ for a person to look at: shells in
// flight with their trails, an explosion, a beam, a shield absorbing a hit and breaking, the tidal wave crest and
// the three combinations.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/world/env/env_v3_view.h"
#include "client/world/env/env_view.h"
#include "client/world/env/local_weather_view.h"
#include "client/world/fx/combo_fx.h"
#include "client/world/fx/projectile_view.h"
#include "client/world/fx/shield_fx.h"
#include "client/world/fx/tidal_wave_fx.h"
#include "client/world/fx/weapon_fx.h"
#include "client/world/terrain/tank_attachments.h"
#include "client/world/terrain/tank_view.h"
#include "client/world/terrain/terrain_view.h"
#include "core/hex/hex_coord.h"
#include "host/app/frame.h"
#include "shot_world.h"

namespace tarvik {
namespace {

// Each picture must hold more than 300 distinct colours, which catches an empty or nearly flat
// render; whether the effect looks right is left to the person viewing it. Tests aim the camera
// before starting an effect, then run it to the moment worth showing.
class ShotPictures : public test::ShotWorld {
protected:
    void SetUp() override {
        ShotWorld::SetUp();
        Fx = std::make_unique<WeaponFx>(*World);
        // The camera stays where each picture puts it, so the shells size themselves for that view.
        Rig->SetEnabled(false);
    }

    // Rounds to whole frames, so 0.28 s becomes 17. Truncating could lose a frame when the float
    // division lands just under a whole number.
    void Run(float seconds) { Frames(static_cast<int>(std::lround(seconds / Step))); }

    /// Renders and saves; the number of distinct colours.
    int Picture(const std::string& name) { return Snap("shots", name); }

    std::unique_ptr<WeaponFx> Fx;
};

// Flies four different shells side by side on fanned-out arcs, then photographs the same moment
// from near and far.
TEST_F(ShotPictures, ShellsInFlight) {
    glm::vec3 from = Ground(0) + glm::vec3(0.0f, 0.6f, 0.0f);
    glm::vec3 to = Ground(1) + glm::vec3(0.0f, 0.6f, 0.0f);
    const std::vector<std::string> weapons{"standard", "lance", "meteor_swarm", "tidebomb"};
    const int frames = 50;
    // Position of shell i at frame f on a flight of 90 frames. Frame 0 gives the launch point
    // exactly. At frame 50, t is about 0.56, just past the top of the arc, and shell 0 has drifted
    // 2 units sideways, since 1.8 * 0.56 * 2 = 2.
    auto path = [&](std::size_t i, int f) {
        float t = static_cast<float>(f) / 90.0f;
        glm::vec3 side = glm::vec3(0.0f, 0.0f, 1.2f) * (static_cast<float>(i) - 1.5f);
        glm::vec3 p = from + (to - from) * t + side * t * 2.0f;
        p.y += std::sin(t * 3.14159f) * (3.0f + static_cast<float>(i) * 0.6f);
        return p;
    };
    // Aims at where the second shell will be eight frames before the end, which leaves room for
    // both the shells and their trails.
    Aim(path(1, frames - 8), 9.0f, 10.0f, 16.0f);
    std::vector<ProjectileView*> shells;
    for (std::size_t i = 0; i < weapons.size(); ++i) {
        ProjectileView& shell = World->Shell(static_cast<int>(i));
        shell.Launch(from, weapons[i], Hex(), false);
        shells.push_back(&shell);
    }
    for (int f = 1; f <= frames; ++f) {
        for (std::size_t i = 0; i < shells.size(); ++i) {
            // Every shell moves before the frame is stepped, so each step sees a new position for
            // all four.
            shells[i]->MoveTo(path(i, f));
        }
        Frames(1);
    }
    EXPECT_GT(Picture("shells_in_flight"), 300);
    Aim(path(1, frames - 8), 40.0f, 10.0f, 30.0f);
    // One more frame lets the shells resize for the distant camera before the second picture.
    Frames(1);
    EXPECT_GT(Picture("shells_far"), 300);
}

TEST_F(ShotPictures, ShellThroughATornado) {
    EnvV3View* v3 = World->Env()->V3();
    ASSERT_NE(v3, nullptr);
    v3->Locals()->Add(1, "tornado", State->Tanks[0].Support, 1, 0, false);
    glm::vec3 pos = v3->Locals()->Items()[0]->Pos;
    glm::vec3 start = pos + glm::vec3(-6.0f, 1.2f, -1.6f);
    Aim(pos + glm::vec3(0.0f, 1.5f, 0.0f), 9.0f, 0.0f, 14.0f);
    ProjectileView& shell = World->Shell(0);
    shell.Launch(start, "shield_shell", Hex(), false);
    for (int f = 1; f <= 54; ++f) {
        // Over 54 frames the shell covers 5.4 of the 6 units in x, so the picture catches it
        // beside the tornado's centre with its trail behind.
        shell.MoveTo(start + glm::vec3(0.1f, 0.004f, 0.02f) * static_cast<float>(f));
        Frames(1);
    }
    EXPECT_GT(Picture("shell_through_tornado"), 300);
}

TEST_F(ShotPictures, Explosion) {
    // A hit on the tank: the exploding cell is the air cell it stands in.
    CellKey cell = State->Tanks[1].Support.Up(1);
    Aim(Ground(1), 9.0f);
    Fx->Exploded(cell, 2, std::nullopt, "standard");
    Run(0.2f);
    EXPECT_GT(Picture("explosion"), 300);
    // Two seconds let the first explosion die down, so it does not show in the next picture.
    Run(2.0f);
    // A miss on open ground two columns away: the smoke spreads over the grass.
    const TerrainGrid& grid = World->Terrain()->Grid();
    // Finds the first free layer above the ground by walking down from six layers above the hit
    // cell. If the highest solid layer is 4, the result is 5. A column with nothing solid below
    // the start ends at 0, which the search below rejects.
    auto surface = [&](HexCoord c) {
        int layer = cell.Layer + 6;
        while (layer > 0 && !grid.IsSolid(c.Q, c.R, layer - 1)) {
            --layer;
        }
        return CellKey(c.Q, c.R, layer);
    };
    CellKey open = cell;
    // While open equals cell, nothing has been found yet. A candidate two columns away can't equal
    // cell, so the first column with ground ends the loop.
    for (int d = 0; d < HexCoord::DirectionCount && open == cell; ++d) {
        HexCoord beside = HexCoord(cell.Q, cell.R).Neighbor(d).Neighbor(d);
        if (surface(beside).Layer > 0) {
            open = surface(beside);
        }
    }
    ASSERT_NE(open, cell);
    Aim(WorldSpace::CellCenter(World->Layout(), open), 9.0f);
    Fx->Exploded(open, 2, std::nullopt, "standard");
    Run(0.45f);
    EXPECT_GT(Picture("explosion_ground"), 300);
    Run(2.0f);
    Aim(Ground(1), 12.0f);
    Fx->Exploded(cell, 2, std::nullopt, "nova_core");
    Run(0.15f);
    EXPECT_GT(Picture("explosion_nova"), 300);
}

TEST_F(ShotPictures, Beam) {
    CellKey from = State->Tanks[0].Support.Up(1);
    CellKey to = State->Tanks[1].Support.Up(1);
    // The focus lies a fifth of the way from the target back to the shooter, which keeps the
    // impact and the end of the beam in view.
    Aim(Ground(1) + (Ground(0) - Ground(1)) * 0.2f, 8.0f, -60.0f, 24.0f);
    Fx->Beam(from, to, "lance");
    // The chained hit jumps from the beam's target back to tank 0, so both effects share one
    // picture.
    Fx->Chained(to, World->Tank(0), State->Tanks[0].Support);
    Run(0.1f);
    EXPECT_GT(Picture("beam"), 300);
}

TEST_F(ShotPictures, ShieldAbsorbsAndBreaks) {
    TankView* tank = World->Tank(0);
    Aim(Ground(0) + glm::vec3(0.0f, 0.4f, 0.0f), 5.0f);
    // The shield has to be on before Raise, which animates the bubble that is already showing.
    tank->Attachments()->SetShield(true);
    ShieldFx::Raise(World, tank);
    Run(0.15f);
    EXPECT_GT(Picture("shield_raise"), 300);
    // Together with the frames before, this makes 45 frames, enough for the pop and its pillar to
    // finish before the hit.
    Run(0.6f);
    // Strength is lowered ahead of the hit so that the picture shows a weakened shield absorbing
    // it.
    ShieldFx::SetStrength(tank, 0.6f);
    ShieldFx::Absorb(World, tank, Ground(0) + glm::vec3(-3.0f, 2.0f, -3.0f));
    Run(0.08f);
    EXPECT_GT(Picture("shield_absorb"), 300);
    ShieldFx::Break(World, tank);
    Run(0.1f);
    EXPECT_GT(Picture("shield_break"), 300);
}

TEST_F(ShotPictures, TidalWaveCrest) {
    glm::vec3 middle = (Ground(0) + Ground(1)) * 0.5f;
    Aim(middle, 16.0f, 75.0f, 24.0f);
    World->TidalWaves()->Play(State->Tanks[0].Support, State->Tanks[1].Support, 0, 1.6f);
    // 42 frames are about a third of the two-second sweep, well before the crest starts to fade.
    Run(0.7f);
    EXPECT_GT(Picture("tidal_wave"), 300);
}

TEST_F(ShotPictures, Combos) {
    struct Shot {
        std::string_view Combo;
        float After;
        const char* Name;
    };
    Aim(Ground(1) + glm::vec3(0.0f, 1.5f * Hex(), 0.0f), 11.0f);
    for (Shot shot :
         {Shot{ComboFx::WindFire, 0.7f, "combo_firestorm"}, Shot{ComboFx::FloodTornado, 0.6f, "combo_waterspout"},
          Shot{ComboFx::QuakeLightning, 0.28f, "combo_thunderquake"}}) {
        // Particles from the previous combination would otherwise mix into this picture and its
        // colour count.
        ClearParticles();
        ComboFx::Of(World)->Play(shot.Combo, Ground(1), Hex());
        Run(shot.After);
        EXPECT_GT(Picture(shot.Name), 300) << shot.Name;
        Run(2.0f);
    }
}

}  // namespace
}  // namespace tarvik
