#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/env/local_weather/local_weather.h"
#include "core/env/state/sky.h"
#include "core/projectiles/aim_trajectory.h"
#include "core/projectiles/homing_steer.h"
#include "core/projectiles/projectile_body.h"
#include "core/projectiles/projectile_wind.h"
#include "projectile_fixture.h"

namespace tarvik {
namespace {

constexpr double Tick = 1.0 / 30.0;
constexpr double Apothem = 86.60254037844386;

class ProjectileWindTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.Rules->ProjectileWindZones = true;
        world.AddEnv();
    }

    void AddTornado(int32_t radius, int32_t dir) {
        auto tornado = std::make_shared<LocalWeather>();
        tornado->Kind = std::string(LocalWeatherKinds::Tornado);
        tornado->Center = {0, 0, 0};
        tornado->Radius = radius;
        tornado->Dir = dir;
        world.State->Env->Local.push_back(tornado);
    }

    ProjectileFixture world;
};

TEST_F(ProjectileWindTest, ATornadoInStillAirPushesAlongItsDriftWithTheSwirlAcrossIt) {
    AddTornado(0, 0);
    // Through the axis, above the ground: the foot of the column is layer 1, the first free one.
    Vec3 push = ProjectileWind::Impulse(world.Context(), {-200, 100, 0}, {200, 100, 0}, Tick);
    // Inside for 2 apothems of 400 units; drift +X, taken perpendicular swirl (0, -1).
    double k = (2 * Apothem / 400) * 100 * Tick;
    EXPECT_NEAR(push.X, k * 3.0, 1e-9);
    EXPECT_NEAR(push.Z, k * 0.35, 1e-9);
    EXPECT_EQ(push.Y, 0);
    // Below the foot of the column nothing happens.
    EXPECT_EQ(ProjectileWind::Impulse(world.Context(), {-200, 20, 0}, {200, 20, 0}, Tick), Vec3());

    // Without the ruleset flag, or for no time, there is no push at all.
    EXPECT_EQ(ProjectileWind::Impulse(world.Context(), {-200, 100, 0}, {200, 100, 0}, 0.0), Vec3());
    world.Rules->ProjectileWindZones = false;
    EXPECT_EQ(ProjectileWind::Impulse(world.Context(), {-200, 100, 0}, {200, 100, 0}, Tick), Vec3());
}

TEST_F(ProjectileWindTest, StackedTornadoesCountUpToTheLimitAndThePushIsCapped) {
    AddTornado(0, 0);
    Vec3 one = ProjectileWind::Impulse(world.Context(), {-200, 100, 0}, {200, 100, 0}, Tick);
    AddTornado(0, 0);
    AddTornado(0, 0);
    world.State->Env->DisasterBalance = DisasterBalance();
    world.State->Env->DisasterBalance->MaxStacks = 2;
    Vec3 two = ProjectileWind::Impulse(world.Context(), {-200, 100, 0}, {200, 100, 0}, Tick);
    EXPECT_NEAR(two.X, 2 * one.X, 1e-12);
    EXPECT_NEAR(two.Z, 2 * one.Z, 1e-12);

    // Eight wide tornadoes around a segment wholly inside them reach the cap of 12 hex radii per second.
    world.State->Env->Local.clear();
    world.State->Env->DisasterBalance.reset();
    for (int i = 0; i < 8; ++i) {
        AddTornado(3, 0);
    }
    Vec3 capped = ProjectileWind::Impulse(world.Context(), {-100, 100, 0}, {100, 100, 0}, Tick);
    EXPECT_NEAR(capped.HorizontalLength(), 100 * 12 * Tick, 1e-9);
}

TEST_F(ProjectileWindTest, SegmentIntervalMissesAGrazeAndAWindstormScalesWithTheBalance) {
    double enter = 0;
    double exit = 0;
    EXPECT_FALSE(ProjectileWind::SegmentInterval({-2, 0, 1}, {2, 0, 1}, 0, 0, 1, -1, 1, enter, exit));
    ASSERT_TRUE(ProjectileWind::SegmentInterval({-2, 0, 0}, {2, 0, 0}, 0, 0, 1, -1, 1, enter, exit));
    EXPECT_DOUBLE_EQ(enter, 0.25);
    EXPECT_DOUBLE_EQ(exit, 0.75);
    EXPECT_FALSE(ProjectileWind::SegmentInterval({0, 5, 0}, {0, 6, 0}, 3, 0, 1, 0, 10, enter, exit));

    world.State->WindX = 4;
    world.State->WindZ = -1;
    EnvState& env = *world.State->Env;
    EXPECT_EQ(ProjectileWind::StormAcceleration(world.Context()), Vec3());
    env.Sky = Sky::Windstorm;
    EXPECT_EQ(ProjectileWind::StormAcceleration(world.Context()), Vec3(8, 0, -2));
    env.DisasterBalance = DisasterBalance();
    env.DisasterBalance->StackMultiplierPercent = 300;
    EXPECT_EQ(ProjectileWind::StormAcceleration(world.Context()), Vec3(12, 0, -3));
    env.Toggles = EnvToggles::None;
    EXPECT_EQ(ProjectileWind::StormAcceleration(world.Context()), Vec3());
}

TEST(AimTrimTest, ShowsSeventyPercentOfLengthAndReachAndNothingPastTheTickLimit) {
    EXPECT_TRUE(AimTrajectory::Trim({}, 10).empty());
    EXPECT_TRUE(AimTrajectory::Trim({{0, {1, 2, 3}}}, 0).empty());
    EXPECT_EQ(AimTrajectory::Trim({{0, {1, 2, 3}}}, 10), std::vector<Vec3>{Vec3(1, 2, 3)});

    // Straight down: no chord, so only the length budget of 210 of 300 cuts it.
    std::vector<TrajectorySample> down{{0, {0, 300, 0}}, {1, {0, 200, 0}}, {2, {0, 100, 0}}, {3, {0, 0, 0}}};
    std::vector<Vec3> shown = AimTrajectory::Trim(down, 100);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_NEAR(shown.back().Y, 90, 1e-9);

    // A jump of ticks past the limit ends on a point interpolated to exactly the limit.
    std::vector<TrajectorySample> level{{0, {0, 0, 0}}, {10, {100, 0, 0}}, {40, {400, 0, 0}}, {50, {1000, 0, 0}}};
    shown = AimTrajectory::Trim(level, 20);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_NEAR(shown.back().X, 200, 1e-9);

    // A long plunge at the end leaves length to spare: the horizontal reach stops it at 70 % of the chord.
    shown = AimTrajectory::Trim({{0, {0, 0, 0}}, {1, {100, 0, 0}}, {2, {100, -1000, 0}}}, 100);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NEAR(shown.back().X, 70, 1e-9);
}

TEST(HomingSteerTest, TurnConstantsMatchTheTableAndTheSeries) {
    double c = 0;
    double s = 0;
    HomingSteer::TurnConstants(20, c, s);
    EXPECT_EQ(c, 0.9993908270190958);
    EXPECT_EQ(s, 0.03489949670250097);
    for (int deg10 : {25, 30, 100, 300}) {
        HomingSteer::TurnConstants(deg10, c, s);
        double radians = deg10 / 10.0 * std::numbers::pi / 180.0;
        EXPECT_NEAR(c, std::cos(radians), 1e-15) << deg10;
        EXPECT_NEAR(s, std::sin(radians), 1e-15) << deg10;
    }
}

class HomingTest : public ::testing::Test {
protected:
    void SetUp() override {
        weapon.FlightKind = FlightKind::Homing;
        weapon.SeekRangeHexes = 2;
        weapon.SeekTurnDeg10 = 100;
        weapon.SeekTicks = 30;
        body.Weapon = &weapon;
        body.OwnerSeat = 0;
        world.AddTank(0, 0, 0);
    }

    ProjectileFixture world;
    WeaponDef weapon;
    ProjectileBody body;
};

TEST_F(HomingTest, LocksTheNearestEnemyInRangeTiesBySeatAndSkipsAllies) {
    world.AddTank(0, 2, 0);   // seat 1, distance 2
    world.AddTank(2, -1, 0);  // seat 2, distance 2
    world.AddTank(1, 0, 0);   // seat 3, distance 1 but an ally
    world.AddTank(3, 0, 0);   // seat 4, out of range
    world.State->Mode = MatchMode::Teams;
    world.State->TeamOf = std::make_shared<const std::vector<int32_t>>(std::vector<int32_t>{0, 1, 2, 0, 3});
    std::vector<const TankState*> ranked = HomingSteer::RankTargets(world.Context(), {0, 0}, 0, 2);
    ASSERT_EQ(ranked.size(), 2u);
    EXPECT_EQ(ranked[0]->Seat, 1);
    EXPECT_EQ(ranked[1]->Seat, 2);

    weapon.SeekTicks = 200;
    HomingSteer::Lock(world.Context(), body, 7);
    EXPECT_TRUE(body.HomingTried);
    EXPECT_EQ(body.HomingSeat, 1);
    EXPECT_EQ(body.HomingTicksLeft, world.Rules->MaxHomingTicks);
    const EffectEvent& locked = world.Context().Events.back();
    EXPECT_EQ(locked.Kind, "HomingLocked");
    EXPECT_EQ(locked.Tick, 7);
    EXPECT_EQ(locked.Seat, 1);
    EXPECT_EQ(locked.ToCell, CellKey(0, 2, 0));
    // One attempt only.
    body.HomingSeat = -1;
    HomingSteer::Lock(world.Context(), body, 8);
    EXPECT_EQ(body.HomingSeat, -1);
}

TEST_F(HomingTest, SteeringTurnsOneStepAimsWhenCloseAndKeepsCourseStraightAway) {
    TankState& target = world.AddTank(0, 3, 0);
    const HexLayout& layout = world.Layout();
    Vec3 toTarget{layout.CenterX(0, 3), 0, layout.CenterZ(3)};
    body.HomingSeat = target.Seat;

    // Flying +X with the target far to the side: one turn of 10 degrees towards it, speed and climb kept.
    body.Pos = {0, 200, 0};
    body.Vel = {300, 40, 0};
    body.HomingTicksLeft = 5;
    HomingSteer::Steer(world.Context(), body);
    EXPECT_EQ(body.HomingTicksLeft, 4);
    EXPECT_NEAR(body.Vel.HorizontalLength(), 300, 1e-9);
    EXPECT_EQ(body.Vel.Y, 40);
    EXPECT_NEAR(std::atan2(body.Vel.Z, body.Vel.X) * 180 / std::numbers::pi, 10.0, 1e-9);

    // Nearly on course: aimed straight at the column.
    body.Vel = Vec3(toTarget.X, 0, toTarget.Z - 1) * 0.5;
    HomingSteer::Steer(world.Context(), body);
    EXPECT_NEAR(body.Vel.X * toTarget.Z - body.Vel.Z * toTarget.X, 0, 1e-9);

    // Straight away from the target: no turn, except the swallow under disaster balance.
    body.Vel = toTarget * -1.0;
    HomingSteer::Steer(world.Context(), body);
    EXPECT_NEAR(body.Vel.X, -toTarget.X, 1e-9);
    weapon.WeaponId = "swallow";
    world.Rules->DisasterBalance = std::make_shared<DisasterBalance>();
    HomingSteer::Steer(world.Context(), body);
    EXPECT_GT(std::abs(body.Vel.X + toTarget.X), 1.0);

    // A dead target ends the steering.
    target.Alive = false;
    body.HomingTicksLeft = 5;
    HomingSteer::Steer(world.Context(), body);
    EXPECT_EQ(body.HomingTicksLeft, 0);
}

}  // namespace
}  // namespace tarvik
