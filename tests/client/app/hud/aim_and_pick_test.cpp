/*
 * Checks how an aim is kept in range and turned into a fire command, and how a ray or a key step
 * chooses among a list of cells. Angles are integers in tenths of a degree, and most aim tests
 * reuse one AimState, so a step starts from what the one before left. CellPick answers with an
 * index into the caller's list, or -1 when nothing is chosen, so reordering a literal cell list
 * changes the expected numbers. Only the nudge tests build a scene object, because the camera
 * decides which way a key points.
 */
#include <gtest/gtest.h>

#include <memory>

#include "client/app/hud/aim_state.h"
#include "client/app/hud/cell_pick.h"
#include "client/world/scene/world_space.h"
#include "core/battle/state/battle_state.h"
#include "core/hex/hex_layout.h"
#include "core/maps/compiled_map.h"
#include "core/projectiles/launch_math.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_catalog.h"
#include "core/rules/weapon_def.h"
#include "host/render/cameras/camera.h"
#include "host/render/cameras/view_math.h"
#include "host/scene/scene.h"
#include "host/scene/transform.h"
#include "support/event_builder.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

/// Tanks on the given supports, on a map of the default layers 0 to 12.
std::shared_ptr<BattleState> MakeState(const std::vector<CellKey>& supports) {
    return test::MakeState(supports, 12);
}

TEST(AimState, StartsLevelAndFacesTheNearestTank) {
    AimState aim;
    EXPECT_EQ(aim.Yaw10, 0);
    EXPECT_EQ(aim.Pitch10, 450);
    EXPECT_EQ(aim.Power, 60);
    EXPECT_EQ(aim.WeaponId, "standard");

    // Seats 1 and 3 are equally near; 2 is nearer but dead; the earlier of the two wins.
    auto state = MakeState({{0, 0, 0}, {0, 3, 0}, {1, 0, 0}, {3, 0, 0}, {-3, 3, 0}});
    state->Tanks[2].Alive = false;
    aim.FaceNearestEnemy(*state, 0);
    EXPECT_EQ(aim.Yaw10, LaunchMath::YawTowards(state->Layout(), 0, 0, 0, 3));
    // Facing an enemy turns the heading only; the pitch keeps its starting value.
    EXPECT_EQ(aim.Pitch10, 450);

    AimState alone;
    // A marker heading that must survive both calls: one state has no other tank to face, and seat
    // 7 is outside the five tanks of the other.
    alone.Yaw10 = 1234;
    auto single = MakeState({{0, 0, 0}});
    alone.FaceNearestEnemy(*single, 0);
    alone.FaceNearestEnemy(*state, 7);
    EXPECT_EQ(alone.Yaw10, 1234);
}

TEST(AimState, HeadingWrapsAndRoundsHalfToEven) {
    // Degrees become tenths, a tie goes to the even tenth, and the result wraps into 0 to 3599. So
    // -0.75 is -7.5 tenths, rounds to -8 and wraps to 3592, while 3595 plus 10 tenths is 3605 and
    // wraps to 5.
    struct Case {
        int From;
        float Degrees;
        int To;
    } cases[] = {{0, 0.25f, 2},   {0, -0.25f, 3598}, {0, -0.75f, 3592}, {0, 0.04f, 0},
                 {3595, 1.0f, 5}, {3, -0.5f, 3598},  {100, 720.0f, 100}};
    for (const Case& c : cases) {
        AimState aim;
        aim.Yaw10 = c.From;
        aim.AddYaw(c.Degrees);
        EXPECT_EQ(aim.Yaw10, c.To) << c.From << " + " << c.Degrees;
    }
}

TEST(AimState, PitchAndPowerStayInRange) {
    Ruleset rules;
    AimState aim;
    aim.SetPitchDeg(12.25f, rules);
    // 12.25 degrees is 122.5 tenths, a tie that goes to the even 122.
    EXPECT_EQ(aim.Pitch10, 122);
    aim.SetPitchDeg(-90.0f, rules);
    EXPECT_EQ(aim.Pitch10, rules.Pitch10Min);
    aim.SetPitchDeg(90.0f, rules);
    EXPECT_EQ(aim.Pitch10, rules.Pitch10Max);
    // Both ties land on the even 60, one from below and one from above; the other two values are
    // clamped to the ends, 100 and 1.
    for (auto [power, stored] : {std::pair{59.5f, 60}, {60.5f, 60}, {101.0f, 100}, {-3.0f, 1}}) {
        aim.SetPower(power, rules);
        EXPECT_EQ(aim.Power, stored) << power;
    }
}

TEST(AimState, BeamRangeAndWeaponFallback) {
    Ruleset rules;
    const WeaponDef* beam = nullptr;
    for (const auto& weapon : rules.Weapons->All()) {
        // The beam's limit must lie below the starting pitch of 450, or the clamp further down
        // would have nothing to change.
        if (weapon->FlightKind == FlightKind::Beam && weapon->BeamPitch10Max < 450) {
            beam = weapon.get();
            break;
        }
    }
    ASSERT_NE(beam, nullptr);
    const std::string beamId = beam->WeaponId.value_or("");
    AimState aim;
    aim.WeaponId = beamId;
    aim.ClampToWeapon(rules);
    EXPECT_EQ(aim.Pitch10, beam->BeamPitch10Max);
    aim.WeaponId = "standard";
    aim.ClampToWeapon(rules);
    EXPECT_EQ(aim.Pitch10, beam->BeamPitch10Max);  // a ballistic range keeps the clamped value

    TankState tank;
    aim.WeaponId = beamId;
    // Exactly one shot's cost is still enough to keep the weapon; -1 marks unlimited ammo.
    tank.Ammo[beamId] = beam->UnlimitedAmmo() ? -1 : beam->AmmoCost;
    aim.EnsureUsableWeapon(tank, rules);
    EXPECT_EQ(aim.WeaponId, beamId);
    // Running short can only be tried on a weapon that counts its ammo.
    if (!beam->UnlimitedAmmo()) {
        tank.Ammo[beamId] = beam->AmmoCost - 1;
        aim.EnsureUsableWeapon(tank, rules);
        EXPECT_EQ(aim.WeaponId, "standard");
    }
    aim.WeaponId = "no_such_shell";
    aim.EnsureUsableWeapon(tank, rules);
    EXPECT_EQ(aim.WeaponId, "standard");

    FireCommand command = aim.ToCommand(3);
    EXPECT_EQ(command.Seat, 3);
    EXPECT_EQ(command.WeaponId, "standard");
    EXPECT_EQ(command.Pitch10, aim.Pitch10);
    EXPECT_EQ(command.Power, aim.Power);
}

TEST(CellPick, TheFirstTopFaceInsideItsOwnHex) {
    HexLayout layout(100.0, 50.0);
    std::vector<CellKey> cells{{0, 0, 3}, {0, 0, 7}};
    Ray down{{0.0f, 20.0f, 0.0f}, {0.0f, -1.0f, 0.0f}};
    // The ray passes through both top faces of the column; the upper one is met first and wins
    // although it is listed second.
    EXPECT_EQ(CellPick::Pick(down, &layout, cells), 1);
    EXPECT_EQ(CellPick::Pick(down, nullptr, cells), -1);
    Ray up{{0.0f, 20.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    EXPECT_EQ(CellPick::Pick(up, &layout, cells), -1);
    // Climbing 0.00001 per unit of x, this ray needs 100000 units to change its height by one, so
    // it meets no top face within a hex.
    Ray level{{0.0f, 2.0f, 0.0f}, {1.0f, 0.00001f, 0.0f}};
    EXPECT_EQ(CellPick::Pick(level, &layout, cells), -1);

    // A slanted ray meets layer 7's plane over the neighbouring hex and layer 3's inside its own.
    glm::vec3 top3 = CellPick::TopFace(layout, cells[0]);
    // The ray drops as fast as it moves towards -x: from x = 20 and 20 above layer 3's face, it
    // reaches that face at x = 0, the middle of the hex.
    glm::vec3 direction = glm::normalize(glm::vec3(-1.0f, -1.0f, 0.0f));
    Ray slanted{{20.0f, top3.y + 20.0f, 0.0f}, direction};
    EXPECT_EQ(CellPick::Pick(slanted, &layout, cells), 0);
}

TEST(CellPick, CellsStandWhereTheSceneDrawsThem) {
    HexLayout layout(100.0, 50.0);
    for (int q = -6; q <= 6; ++q) {
        for (int r = -6; r <= 6; ++r) {
            // The layer varies with the column, from -12 to 12, so an error in height shows as
            // well as one in position.
            CellKey cell{q, r, q - r};
            EXPECT_EQ(CellPick::TopFace(layout, cell), WorldSpace::TopFace(layout, cell)) << q << "," << r;
        }
    }
}

TEST(CellPick, LayersOfOneColumn) {
    std::vector<CellKey> cells{{0, 0, 2}, {1, 0, 6}, {0, 0, 5}, {0, 0, 9}};
    // From layer 5 the step up goes to layer 9 and skips layer 6, which belongs to another column.
    // At the top of the column the index stays, and an index outside the list comes back
    // unchanged.
    EXPECT_EQ(CellPick::Layer(cells, 2, 1), 3);
    EXPECT_EQ(CellPick::Layer(cells, 2, -1), 0);
    EXPECT_EQ(CellPick::Layer(cells, 3, 1), 3);
    EXPECT_EQ(CellPick::Layer(cells, -1, 1), -1);
    EXPECT_EQ(CellPick::Layer(cells, 4, 1), 4);
}

class CellNudge : public test::HostTest {};

TEST_F(CellNudge, NearestWithinSixtyDegreesElseListOrder) {
    HexLayout layout(100.0, 50.0);
    std::vector<CellKey> row{{1, 0, 0}, {2, 0, 0}, {-1, 0, 0}};
    EXPECT_EQ(CellPick::Nudge({}, 0, {0, 0, 0}, {1, 0}, nullptr, layout), -1);
    EXPECT_EQ(CellPick::Nudge(row, -1, {0, 0, 0}, {1, 0}, nullptr, layout), 0);

    SceneObject& object = Scene::Create("Camera");
    Camera& camera = object.Add<Camera>();
    object.Transform().LookAt(glm::vec3(0.0f, 0.0f, 1.0f));  // right is +x, forward +z
    // With no cell chosen yet, the search starts from the given cell: both (1, 0) and (2, 0) lie
    // to the right, and the nearer one wins.
    EXPECT_EQ(CellPick::Nudge(row, -1, {0, 0, 0}, {1, 0}, &camera, layout), 0);
    EXPECT_EQ(CellPick::Nudge(row, 0, {0, 0, 0}, {1, 0}, &camera, layout), 1);
    EXPECT_EQ(CellPick::Nudge(row, -1, {0, 0, 0}, {-1, 0}, &camera, layout), 2);
    // Nothing lies away from the camera: the keys walk the list, wrapping.
    std::vector<CellKey> behind{{0, -1, 0}, {1, -2, 0}, {0, -3, 0}};
    EXPECT_EQ(CellPick::Nudge(behind, 0, {0, 0, 0}, {0, 1}, &camera, layout), 1);
    // A step back from index 0 wraps round to the last index, 2.
    EXPECT_EQ(CellPick::Nudge(behind, 0, {-9, 0, 0}, {-1, 0}, &camera, layout), 2);
}

}  // namespace
}  // namespace tarvik
