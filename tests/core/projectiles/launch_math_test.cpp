/*
 * Pins the conventions that turn aim into flight: angles are whole tenths of a degree, yaw 0
 * points to +Z and 900 to +X, and pitch 900 points straight up. Column-to-column yaw, direction
 * vectors and rotation are checked against the same compass, so they can be combined. The last
 * test covers the muzzle position and the constant acceleration from wind and gravity.
 */
#include "core/projectiles/launch_math.h"

#include <gtest/gtest.h>

#include "core/hex/hex_layout.h"
#include "projectile_fixture.h"

namespace tarvik {
namespace {

TEST(LaunchMathTest, YawTowardsNamesTheCompassOfTheWorld) {
    HexLayout layout(100.0, 64.0);
    struct Case {
        int ToQ, ToR;
        int Expected;
    };
    // Direction 0 is +X; direction 2 (0, -1) is mostly -Z; (1, -2) is due -Z; (-1, 2) due +Z.
    const Case cases[] = {
        {0, 0, 0}, {1, 0, 900}, {-1, 0, 2700}, {1, -2, 1800}, {-1, 2, 0}, {0, -1, 2100}, {1, -1, 1500}, {0, 1, 300},
    };
    // Column (0, 1) lies 86.6 along X and 150 along Z from the start, so its yaw is atan2(86.6,
    // 150) = 30 degrees, or 300. A target equal to the start gives 0.
    for (const Case& c : cases) {
        EXPECT_EQ(LaunchMath::YawTowards(layout, 0, 0, c.ToQ, c.ToR), c.Expected) << c.ToQ << "," << c.ToR;
    }
}

TEST(LaunchMathTest, YawTowardsIsRelativeToTheStartColumnAndStaysInOneTurn) {
    HexLayout layout(100.0, 64.0);
    EXPECT_EQ(LaunchMath::YawTowards(layout, 5, -3, 6, -3), 900);
    EXPECT_EQ(LaunchMath::YawTowards(layout, 5, -3, 5, -3), 0);
    for (int q = -4; q <= 4; ++q) {
        for (int r = -4; r <= 4; ++r) {
            int yaw = LaunchMath::YawTowards(layout, 0, 0, q, r);
            EXPECT_GE(yaw, 0);
            // The range is half open: due +Z has to read 0, not 3600.
            EXPECT_LT(yaw, 3600);
        }
    }
}

TEST(LaunchMathTest, DirectionAndRotationFollowTheYawConvention) {
    struct Case {
        int Yaw10, Pitch10;
        Vec3 Expected;
    };
    const Case cases[] = {
        {0, 0, {0, 0, 1}}, {900, 0, {1, 0, 0}}, {1800, 0, {0, 0, -1}}, {2700, 0, {-1, 0, 0}}, {0, 900, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        Vec3 d = LaunchMath::Direction(c.Yaw10, c.Pitch10);
        EXPECT_NEAR(d.X, c.Expected.X, 1e-12) << c.Yaw10 << "/" << c.Pitch10;
        EXPECT_NEAR(d.Y, c.Expected.Y, 1e-12) << c.Yaw10 << "/" << c.Pitch10;
        EXPECT_NEAR(d.Z, c.Expected.Z, 1e-12) << c.Yaw10 << "/" << c.Pitch10;
    }
    Vec3 turned = LaunchMath::RotateYaw({0, 5, 2}, 900);
    EXPECT_NEAR(turned.X, 2, 1e-12);
    EXPECT_EQ(turned.Y, 5);
    EXPECT_NEAR(turned.Z, 0, 1e-12);
    // A positive turn raises the yaw of a velocity, as a split fan expects.
    Vec3 v = LaunchMath::Velocity(Ruleset(), 300, 200, 50);
    Vec3 r = LaunchMath::RotateYaw(v, 100);
    Vec3 expected = LaunchMath::Velocity(Ruleset(), 400, 200, 50);
    EXPECT_NEAR(r.X, expected.X, 1e-9);
    EXPECT_NEAR(r.Z, expected.Z, 1e-9);
    EXPECT_NEAR(v.Length(), 500.0, 1e-9);
}

TEST(LaunchMathTest, MuzzleSitsUnderTheTopOfTheTankWithTheInsetClamped) {
    ProjectileFixture world;
    TankState& tank = world.AddTank(1, -1, 3);
    struct Case {
        double Inset;
        double Layers;
    };
    // The tank fills layers 4 and 5 above its support; its top is at 6 layers.
    const Case cases[] = {{0.25, 5.75}, {0.0, 5.99}, {5.0, 5.01}};
    for (const Case& c : cases) {
        world.Rules->MuzzleInsetLayers = c.Inset;
        Vec3 muzzle = LaunchMath::Muzzle(*world.State, *world.Rules, tank);
        EXPECT_DOUBLE_EQ(muzzle.Y, c.Layers * 30.0) << c.Inset;
        EXPECT_DOUBLE_EQ(muzzle.X, world.Layout().CenterX(1, -1));
        EXPECT_DOUBLE_EQ(muzzle.Z, world.Layout().CenterZ(-1));
    }
    world.State->WindX = 3;
    world.State->WindZ = -2;
    Vec3 acceleration = LaunchMath::Acceleration(*world.State, *world.Rules);
    // Each wind step adds 2 units of acceleration on its axis, so (3, -2) becomes (6, -4); gravity
    // alone sets Y.
    EXPECT_EQ(acceleration, Vec3(6.0, -400.0, -4.0));
}

}  // namespace
}  // namespace tarvik
