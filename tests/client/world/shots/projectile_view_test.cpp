/*
 * Flies a single shell view through launches and moves and checks its size on screen, trail, halo,
 * drift in wind and ground marker. Launch sets the look and resets the flight, and MoveTo then
 * updates drift, puffs and the marker from the shell's new position. The tests place the shell by
 * hand, so its path is exact and no simulation takes part. The camera is fixed too, because the
 * scale depends on its distance. Frames are stepped only where particles or easing need time to
 * pass.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "client/ui/loc/loc.h"
#include "client/world/env/env_v3_view.h"
#include "client/world/env/env_view.h"
#include "client/world/env/local_weather_view.h"
#include "client/world/fx/floating_text_feed.h"
#include "client/world/fx/fx_quality.h"
#include "client/world/fx/projectile_view.h"
#include "client/world/fx/weapon_styles.h"
#include "client/world/shapes/shape_spec.h"
#include "client/world/terrain/terrain_view.h"
#include "host/render/renderers/line_renderer.h"
#include "shot_world.h"

namespace tarvik {
namespace {

class Shells : public test::ShotWorld {
protected:
    void SetUp() override {
        ShotWorld::SetUp();
        // The camera stays where a test puts it.
        Rig->SetEnabled(false);
        // One view is launched again and again, so a test with several flights also relies on
        // Launch clearing what the last one left.
        Shell = &World->Shell(0);
    }

    /// Puts the camera d units in front of the point, looking at it along +Z.
    void LookFrom(glm::vec3 at, float d) {
        // The identity rotation looks along +Z, so stepping back by d on Z puts the point in the
        // centre of the view at depth d.
        Eye->Transform().SetPosition(at - glm::vec3(0.0f, 0.0f, d));
        Eye->Transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }

    // Pixels a sphere covers without any boost: its diameter over the height of the view at that
    // depth, times the screen height. With a 60 degree field of view and 1080 pixels, a diameter
    // of 1 at depth 10 gives 1080 / 11.55, about 94.
    [[nodiscard]] float PlainPx(float diameter, float depth) const {
        auto height = static_cast<float>(Eye->PixelHeight());
        return diameter * height / (depth * 2.0f * std::tan(glm::radians(Eye->FieldOfView * 0.5f)));
    }

    ProjectileView* Shell = nullptr;
};

TEST_F(Shells, AFarShellIsBoostedToItsLeastScreenSizeAndItsTrailWidens) {
    glm::vec3 at{0.0f, 8.0f, 0.0f};
    LookFrom(at, 80.0f);
    Shell->Launch(at, "standard", Hex(), false);
    float diameter = 2.0f * 0.17f * Hex();
    // The largest of three floors wins: 14 pixels, the look's own minimum and 2% of the screen
    // height. At 1080 pixels the last one is 21.6.
    float least = std::max({14.0f, Shell->Look().MinScreenPx(), 0.02f * static_cast<float>(Eye->PixelHeight())});
    float boost = least / PlainPx(diameter, 80.0f);
    // Without a boost above 1 the checks below would hold for a shell that was never enlarged.
    ASSERT_GT(boost, 1.0f);
    EXPECT_NEAR(Shell->ScreenPx(), least, 1e-3f);
    EXPECT_NEAR(Shell->Transform().LocalScale().x, diameter * boost, 1e-4f);
    EXPECT_NEAR(Shell->Trail()->WidthMultiplier, Shell->BaseTrailWidth() * boost, 1e-4f);

    LookFrom(at, 2.0f);
    // Only the camera has moved since the launch, so the scale is worked out again by hand. This
    // close the plain size is over the floor and the boost drops out.
    Shell->ApplyScale();
    EXPECT_NEAR(Shell->ScreenPx(), PlainPx(diameter, 2.0f), 1e-2f);
    EXPECT_NEAR(Shell->Transform().LocalScale().x, diameter, 1e-5f);
}

TEST_F(Shells, BodySizeFollowsTheHexChildAndFloor) {
    struct Case {
        float Hex;
        bool Child;
        float Radius;
    };
    // A child shell has 0.7 of the radius: 0.17 * 0.7 = 0.119. At hex size 0.1 the plain radius
    // would be 0.017, so the floor of 0.05 applies.
    for (Case c : {Case{1.0f, false, 0.17f}, Case{1.0f, true, 0.119f}, Case{0.1f, false, 0.05f}}) {
        Shell->Launch({0.0f, 8.0f, 0.0f}, "standard", c.Hex, c.Child);
        EXPECT_NEAR(Shell->BodyRadius(), c.Radius, 1e-6f);
    }
}

TEST_F(Shells, LaunchTakesTheWeaponsLookAndResetsTheFlight) {
    Shell->Launch({0.0f, 8.0f, 0.0f}, "meteor_swarm", Hex(), false);
    EXPECT_TRUE(Shell->Object().ActiveSelf());
    EXPECT_EQ(Shell->WeaponId(), "meteor_swarm");
    EXPECT_FLOAT_EQ(Shell->Trail()->TrailTime, 0.9f * 1.12f);
    EXPECT_FLOAT_EQ(Shell->Trail()->GetPropertyBlock().GetFloat("_Dash").value_or(-1.0f), 3.0f);
    // Position 0 of the gradient is the end at the shell, opaque in the weapon's trail colour;
    // position 1 is the far end, faded to nothing.
    Color head = Shell->Trail()->Colors.Evaluate(0.0f);
    Color tail = Shell->Trail()->Colors.Evaluate(1.0f);
    EXPECT_NEAR(head.G, WeaponStyles::Get("meteor_swarm").Trail.G, 1e-5f);
    EXPECT_FLOAT_EQ(head.A, 1.0f);
    EXPECT_FLOAT_EQ(tail.A, 0.0f);
    EXPECT_NEAR(tail.B, 0.45f, 1e-5f);
    EXPECT_EQ(ProjectileView::WeaponColor("meteor_swarm"), WeaponStyles::Get("meteor_swarm").Body);
    Shell->Hide();
    EXPECT_FALSE(Shell->Object().ActiveSelf());
    // Hiding the shell must take the ground marker with it, since the marker has an active state
    // of its own.
    EXPECT_FALSE(Shell->Underground()->ActiveSelf());
}

TEST_F(Shells, TheShellIsDrawnByItsShapeWithTheShapesRibbonAndHalo) {
    FxQuality::SetLevel(FxQualityLevel::High);
    Shell->Launch({0.0f, 8.0f, 0.0f}, "standard", Hex(), false);
    // The plain body stays off; the halo disc replaces the glow sphere and takes the shape's halo colour.
    EXPECT_FALSE(Shell->Body()->Enabled());
    EXPECT_EQ(Shell->Glow()->Mesh, ShellLook::HaloDisc());
    Color body = WeaponStyles::Get("standard").Body;
    glm::vec4 halo = Shell->Glow()->GetPropertyBlock().GetVector("_Color").value_or(glm::vec4(-1.0f));
    Color expected = Shell->Look().HaloColor(body);
    EXPECT_EQ(halo, glm::vec4(expected.R, expected.G, expected.B, expected.A));
    ASSERT_NE(Shell->Look().Spec(), nullptr);
    EXPECT_EQ(Shell->Look().Spec()->ShapeId, "ogive_fins");
    // The shape's own ribbon: width 0.6 and half a second.
    EXPECT_NEAR(Shell->BaseTrailWidth(), 1.2f * 2.0f * Shell->BodyRadius() * 0.6f, 1e-6f);
    EXPECT_FLOAT_EQ(Shell->Trail()->TrailTime, 0.5f * 1.12f);
}

TEST_F(Shells, ATornadoTwistsTheShellPuffsAtItsEdgesAndTellsOfADeflection) {
    EnvV3View* v3 = World->Env() != nullptr ? World->Env()->V3() : nullptr;
    ASSERT_NE(v3, nullptr);
    ASSERT_NE(v3->Locals(), nullptr);
    CellKey centre = State->Tanks[0].Support;
    v3->Locals()->Add(1, "tornado", centre, 1, 0, false);
    glm::vec3 pos = v3->Locals()->Items()[0]->Pos;
    // The tornado's reach is about 2.6 hexes. The flight starts two reaches out on -X and one hex
    // above the tornado's position, so it begins well outside.
    float reach = Hex() * 3.0f * 0.8660254f;
    float y = pos.y + Hex();
    glm::vec3 start = pos + glm::vec3(-2.0f * reach, y - pos.y, 0.0f);
    std::string deflected = Loc::T("world.deflected");
    // Counts the feed entries that carry the localized deflection text, so other floating texts do
    // not disturb the result.
    auto texts = [&] {
        int n = 0;
        for (const auto& entry : World->Feed->Entries()) {
            n += entry.Text == deflected ? 1 : 0;
        }
        return n;
    };

    // Straight through: a puff on entry (4 particles) and on exit (8), drift while inside, no text. "swallow" sheds
    // nothing of its own, so every soft particle is a puff.
    Shell->Launch(start, "swallow", Hex(), false);
    ClearParticles();
    glm::vec3 p = start;
    bool drifted = false;
    std::vector<int> puffs;
    int before = 0;
    while (p.x < pos.x + 2.0f * reach) {
        p.x += 0.05f;
        Shell->MoveTo(p);
        int now = Live(ParticleStyle::Soft);
        if (now > before) {
            puffs.push_back(now - before);
        }
        before = now;
        drifted = drifted || glm::length(Shell->WindOffset()) > 0.0f;
        Frames(1);
        // Counted again after the frame, because particles may die in it; the next difference then
        // holds only what MoveTo itself adds.
        before = Live(ParticleStyle::Soft);
    }
    EXPECT_TRUE(drifted);
    EXPECT_EQ(puffs, (std::vector<int>{4, 8}));
    EXPECT_FALSE(Shell->DeflectShown());
    EXPECT_EQ(texts(), 0);
    // Eased back to the straight path within a sixth of a second of leaving.
    for (int i = 0; i < 11; ++i) {
        // Eleven frames are 0.183 s, just over the sixth of a second the easing takes.
        p.x += 0.05f;
        Shell->MoveTo(p);
        Frames(1);
    }
    EXPECT_EQ(Shell->WindOffset(), glm::vec3(0.0f));
    EXPECT_NEAR(Shell->Trail()->Colors.Evaluate(0.0f).G, Shell->Style().Trail.G, 1e-5f);

    // In along +X, out along a path turned by 30 degrees: one text, once per flight.
    Shell->Launch(start, "standard", Hex(), false);
    p = start;
    glm::vec3 step{0.05f, 0.0f, 0.0f};
    for (int i = 0; i < 400 && texts() == 0; ++i) {
        // The distance ignores height, as the shell flies a hex above the tornado's position. Once
        // within 0.3 of the reach, the step turns towards +Z but keeps its length of 0.05, so only
        // the direction changes.
        if (glm::length(glm::vec2(p.x - pos.x, p.z - pos.z)) < 0.3f * reach) {
            step = 0.05f * glm::vec3(std::cos(glm::radians(30.0f)), 0.0f, std::sin(glm::radians(30.0f)));
        }
        p += step;
        Shell->MoveTo(p);
        Frames(1);
    }
    EXPECT_TRUE(Shell->DeflectShown());
    EXPECT_EQ(texts(), 1);

    // The same flight under rules without wind zones never drifts.
    Rules->ProjectileWindZones = false;
    Shell->Launch(start, "standard", Hex(), false);
    p = start;
    for (int i = 0; i < 200; ++i) {
        p.x += 0.05f;
        Shell->MoveTo(p);
        EXPECT_EQ(Shell->WindOffset(), glm::vec3(0.0f));
        Frames(1);
    }
}

TEST_F(Shells, OnlyABurrowingDrillOrMoleMarksTheGroundAboveAnEmptyCell) {
    const TerrainGrid& grid = World->Terrain()->Grid();
    CellKey support = State->Tanks[0].Support;
    // A hollow under solid ground: an empty cell with solid cells above it.
    CellKey hollow = support;
    ASSERT_TRUE(grid.IsSolid(support));
    // Only the cell below the support is emptied. The support stays solid and forms the roof of
    // the hollow.
    World->Terrain()->SetCell(support.Up(-1), std::nullopt, 0, 0);
    hollow = support.Up(-1);
    glm::vec3 inside = WorldSpace::CellCenter(World->Layout(), hollow);
    for (auto [weapon, shown] : {std::pair{"drill", true}, std::pair{"mole", true}, std::pair{"standard", false}}) {
        SCOPED_TRACE(weapon);
        Shell->Launch(inside, weapon, Hex(), false);
        // Called for the standard shell as well, which must ignore it: Burrowing stays false and
        // no marker shows.
        Shell->MarkBurrowing();
        Shell->MoveTo(inside);
        EXPECT_EQ(Shell->Underground()->ActiveSelf(), shown);
        EXPECT_EQ(Shell->Burrowing(), shown);
    }
    // Inside solid terrain every shell marks the ground, on top of the column.
    glm::vec3 solid = WorldSpace::CellCenter(World->Layout(), support);
    Shell->Launch(solid, "standard", Hex(), false);
    // No MarkBurrowing here: being inside a solid cell is enough to show the marker.
    Shell->MoveTo(solid);
    ASSERT_TRUE(Shell->Underground()->ActiveSelf());
    int top = support.Layer;
    // Climbs to the last solid layer without a gap. If the support is layer 4 and layers 5 and 6
    // are solid, top ends at 6, and the marker lies 0.05 above that cell's top face.
    while (grid.IsSolid(support.Q, support.R, top + 1)) {
        ++top;
    }
    glm::vec3 expected = WorldSpace::TopFace(World->Layout(), CellKey(support.Q, support.R, top));
    EXPECT_NEAR(Shell->Underground()->Transform().Position().y, expected.y + 0.05f, 1e-4f);
}

}  // namespace
}  // namespace tarvik
