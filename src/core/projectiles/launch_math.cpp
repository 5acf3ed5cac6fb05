/*
 * Works out where a shot starts, how fast and which way it leaves, and what accelerates it
 * afterwards. Velocity builds on Direction, and YawTowards and RotateYaw use the same yaw
 * convention, so an angle from one can be fed to another. Nothing is stored between calls.
 */
#include "core/projectiles/launch_math.h"

#include <algorithm>
#include <numbers>

#include "core/battle/state/battle_state.h"
#include "core/battle/state/tank_state.h"
#include "core/hex/hex_layout.h"
#include "core/math/exact_trig.h"
#include "core/math/rounding.h"
#include "core/rules/ruleset.h"

namespace tarvik::LaunchMath {

namespace {
constexpr int32_t FullTurnTenths = ExactTrig::TenthsPerTurn;
constexpr double MinInset = 0.01;
constexpr double MaxInset = 0.99;
}  // namespace

Vec3 Muzzle(const BattleState& state, const Ruleset& rules, const TankState& tank) {
    double inset = std::clamp(rules.MuzzleInsetLayers, MinInset, MaxInset);
    const HexLayout& layout = state.Layout();
    // Widened to 64 bits before adding. With support layer 4, tank height 2 and an inset of 0.25,
    // topLayer is 7 and the muzzle lies 6.75 layer heights up.
    int64_t topLayer = static_cast<int64_t>(tank.Support.Layer) + state.TankHeight() + 1;
    double y = (static_cast<double>(topLayer) - inset) * layout.LayerHeight();
    return layout.ColumnPoint(tank.Support.Q, tank.Support.R, y);
}

Vec3 Direction(int32_t yaw10, int32_t pitch10) {
    SinCos pitch = ExactTrig::OfTenths(pitch10);
    SinCos yaw = ExactTrig::OfTenths(yaw10);
    return {yaw.Sin * pitch.Cos, pitch.Sin, yaw.Cos * pitch.Cos};
}

Vec3 Velocity(const Ruleset& rules, int32_t yaw10, int32_t pitch10, int32_t power) {
    return Direction(yaw10, pitch10) * (rules.SpeedPerPower * power);
}

Vec3 Acceleration(const BattleState& state, const Ruleset& rules) {
    return {rules.WindAccelPerUnit * state.WindX, -rules.Gravity, rules.WindAccelPerUnit * state.WindZ};
}

int32_t YawTowards(const HexLayout& layout, int32_t fromQ, int32_t fromR, int32_t toQ, int32_t toR) {
    double dx = layout.CenterX(toQ, toR) - layout.CenterX(fromQ, fromR);
    double dz = layout.CenterZ(toR) - layout.CenterZ(fromR);
    // dx comes before dz, so the angle is measured from +Z towards +X.
    double degrees = ExactTrig::Atan2(dx, dz) * 180.0 / std::numbers::pi;
    auto tenths = static_cast<int32_t>(RoundHalfEven(degrees * 10.0));
    int32_t yaw = tenths % FullTurnTenths;
    // The remainder keeps its sign: -90 degrees gives -900 tenths, which becomes 2700.
    if (yaw < 0) {
        yaw += FullTurnTenths;
    }
    return yaw;
}

Vec3 RotateYaw(const Vec3& v, int32_t tenths) {
    SinCos turn = ExactTrig::OfTenths(tenths);
    // Turning (0, 0, 1) by 900 gives (1, 0, 0); Y is kept.
    return {v.X * turn.Cos + v.Z * turn.Sin, v.Y, v.Z * turn.Cos - v.X * turn.Sin};
}

}  // namespace tarvik::LaunchMath
