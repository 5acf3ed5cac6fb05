/*
 * Checks the size, trail, drift and underground marker of a shell in flight. The tests place the
 * camera by hand, launch the world's first shell, move it and compare the result with sizes worked
 * out here from the projection. The same shell is launched again for several cases in a row, so
 * Launch has to replace what the previous flight left behind. Scale depends on the camera, so it
 * must be applied again after the camera moves.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "client/world/fx/projectile_view.h"
#include "client/world/fx/weapon_styles.h"
#include "client/world/terrain/terrain_view.h"
#include "host/render/line_renderer.h"
#include "shot_world.h"

namespace tarvik {
namespace {

class Shells : public test::ShotWorld {
protected:
    void SetUp() override {
        ShotWorld::SetUp();
        // The camera stays where a test puts it.
        Rig->SetEnabled(false);
        Shell = &World->Shell(0);
    }

    /// Puts the camera d units in front of the point, looking at it along +Z.
    void LookFrom(glm::vec3 at, float d) {
        Eye->Transform().SetPosition(at - glm::vec3(0.0f, 0.0f, d));
        // This is the identity rotation, with w given first. The camera then looks straight along
        // +Z, and the depth of the point equals d.
        Eye->Transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }

    // Screen size without any boost, by perspective projection: the view is 2 * depth * tan(fov /
    // 2) units high at that depth. With a field of view of 40 degrees, a diameter of 0.34 at depth
    // 80 covers about 3.2 pixels of a 540 pixel high view.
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
    // The least size is 14 pixels or 2 percent of the view height, whichever is larger; the share
    // takes over above 700 pixels, giving 21.6 at 1080.
    float least = std::max(14.0f, 0.02f * static_cast<float>(Eye->PixelHeight()));
    float boost = least / PlainPx(diameter, 80.0f);
    // Guards the setup: if the shell were large enough already, the checks below would not
    // exercise the boost.
    ASSERT_GT(boost, 1.0f);
    EXPECT_NEAR(Shell->ScreenPx(), least, 1e-3f);
    EXPECT_NEAR(Shell->Transform().LocalScale().x, diameter * boost, 1e-4f);
    EXPECT_NEAR(Shell->Trail()->WidthMultiplier, Shell->BaseTrailWidth() * boost, 1e-4f);

    LookFrom(at, 2.0f);
    // Moving the camera does not resize the shell by itself here. Up close the plain size is above
    // the least one, so the boost must fall back to 1 and not shrink the shell.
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
    // The radius is 0.17 of the hex and a child has 0.7 of that, which is 0.119. A hex of 0.1
    // would give 0.017, so the floor of 0.05 applies.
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
    Color head = Shell->Trail()->Colors.Evaluate(0.0f);
    Color tail = Shell->Trail()->Colors.Evaluate(1.0f);
    EXPECT_NEAR(head.G, WeaponStyles::Get("meteor_swarm").Trail.G, 1e-5f);
    EXPECT_FLOAT_EQ(head.A, 1.0f);
    EXPECT_FLOAT_EQ(tail.A, 0.0f);
    EXPECT_NEAR(tail.B, 0.45f, 1e-5f);
    EXPECT_EQ(ProjectileView::WeaponColor("meteor_swarm"), WeaponStyles::Get("meteor_swarm").Body);
    Shell->Hide();
    EXPECT_FALSE(Shell->Object().ActiveSelf());
    // Hiding the shell must take its ground marker along, as the marker would otherwise stay on
    // the terrain.
    EXPECT_FALSE(Shell->Underground()->ActiveSelf());
}

TEST_F(Shells, WithoutWindZonesAShellNeverDrifts) {
    Shell->Launch({0.0f, 8.0f, 0.0f}, "standard", Hex(), false);
    // Twenty moves of 0.1 end at x = 2.0. The offset is compared exactly, because without a wind
    // zone nothing at all may be added.
    for (int i = 1; i <= 20; ++i) {
        Shell->MoveTo({0.1f * static_cast<float>(i), 8.0f, 0.0f});
        Frames(1);
    }
    EXPECT_EQ(Shell->WindOffset(), glm::vec3(0.0f));
    EXPECT_FALSE(Shell->InWind());
    EXPECT_NEAR(Shell->Transform().Position().x, 2.0f, 1e-5f);
}

TEST_F(Shells, OnlyABurrowingDrillOrMoleMarksTheGroundAboveAnEmptyCell) {
    const TerrainGrid& grid = World->Terrain()->Grid();
    CellKey support = State->Tanks[0].Support;
    // A hollow under solid ground: an empty cell with solid cells above it.
    CellKey hollow = support;
    ASSERT_TRUE(grid.IsSolid(support));
    // Empties the cell below the tank's support and leaves the support itself as a roof, so the
    // shell is in the open yet under ground.
    World->Terrain()->SetCell(support.Up(-1), std::nullopt, 0, 0);
    hollow = support.Up(-1);
    glm::vec3 inside = WorldSpace::CellCenter(World->Layout(), hollow);
    for (auto [weapon, shown] : {std::pair{"drill", true}, std::pair{"mole", true}, std::pair{"standard", false}}) {
        SCOPED_TRACE(weapon);
        Shell->Launch(inside, weapon, Hex(), false);
        // Called for all three weapons on purpose: the standard shell must ignore it.
        Shell->MarkBurrowing();
        Shell->MoveTo(inside);
        EXPECT_EQ(Shell->Underground()->ActiveSelf(), shown);
        EXPECT_EQ(Shell->Burrowing(), shown);
    }
    // Inside solid terrain every shell marks the ground, on top of the column.
    glm::vec3 solid = WorldSpace::CellCenter(World->Layout(), support);
    Shell->Launch(solid, "standard", Hex(), false);
    Shell->MoveTo(solid);
    ASSERT_TRUE(Shell->Underground()->ActiveSelf());
    // The support need not be the top of its column, so the walk climbs until the next cell is no
    // longer solid. The marker is expected 0.05 above that top face.
    int top = support.Layer;
    while (grid.IsSolid(support.Q, support.R, top + 1)) {
        ++top;
    }
    glm::vec3 expected = WorldSpace::TopFace(World->Layout(), CellKey(support.Q, support.R, top));
    EXPECT_NEAR(Shell->Underground()->Transform().Position().y, expected.y + 0.05f, 1e-4f);
}

}  // namespace
}  // namespace tarvik
