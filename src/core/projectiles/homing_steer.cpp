/*
 * Picks a target for a homing shell and bends its flight towards it. Lock ranks the enemies around
 * the shell and hands the nearest to Assign, which stores the seat and the tick allowance in the
 * body; Steer then spends that allowance a tick at a time. Steering changes only the direction of
 * the horizontal velocity, keeping its speed and leaving the vertical part alone.
 */
#include "core/projectiles/homing_steer.h"

#include <algorithm>
#include <cmath>

#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/hex/hex_layout.h"
#include "core/projectiles/projectile_body.h"
#include "core/rules/ruleset.h"

namespace tarvik::HomingSteer {

namespace {

constexpr double DegenerateLength = 1e-9;
constexpr double RadiansPerTenth = 0.0017453292519943296;

}  // namespace

void Lock(EffectContext& ctx, ProjectileBody& body, int32_t tick) {
    if (body.HomingTried) {
        return;
    }
    HexCoord column = ctx.Layout().WorldToHex(body.Pos.X, body.Pos.Z);
    std::vector<const TankState*> targets = RankTargets(ctx, column, body.OwnerSeat, body.Weapon->SeekRangeHexes);
    // An empty list still goes through Assign, which marks the attempt as made, so a shell that
    // found nobody does not search again.
    Assign(ctx, body, targets.empty() ? nullptr : targets.front(), tick);
}

std::vector<const TankState*> RankTargets(const EffectContext& ctx, HexCoord at, int32_t ownerSeat, int32_t range) {
    const BattleState& state = ctx.State;
    std::vector<std::pair<int32_t, const TankState*>> ranked;
    for (const TankState& tank : state.Tanks) {
        if (!tank.Alive || tank.Seat == ownerSeat) {
            continue;
        }
        // A negative ownerSeat has no allies to look up, so every living tank in range stays a
        // candidate.
        if (ownerSeat >= 0 && state.AreAllies(ownerSeat, tank.Seat)) {
            continue;
        }
        int32_t distance = HexCoord::Distance(at, HexCoord(tank.Support.Q, tank.Support.R));
        if (distance <= range) {
            ranked.emplace_back(distance, &tank);
        }
    }
    // The seat breaks ties, so the choice between equally distant tanks does not depend on the
    // order of the list.
    std::sort(ranked.begin(), ranked.end(), [](const auto& x, const auto& y) {
        return x.first != y.first ? x.first < y.first : x.second->Seat < y.second->Seat;
    });
    std::vector<const TankState*> targets;
    targets.reserve(ranked.size());
    for (const auto& entry : ranked) {
        targets.push_back(entry.second);
    }
    return targets;
}

void Assign(EffectContext& ctx, ProjectileBody& body, const TankState* target, int32_t tick) {
    body.HomingTried = true;
    if (target == nullptr) {
        return;
    }
    body.HomingSeat = target->Seat;
    // The smaller allowance wins: SeekTicks 90 under a MaxHomingTicks of 60 gives 60.
    body.HomingTicksLeft = std::min(body.Weapon->SeekTicks, ctx.Rules.MaxHomingTicks);
    EffectEvent& locked = ctx.Emit(EffectKinds::HomingLocked, tick, body.Id, target->Seat);
    locked.Cell = ctx.Layout().WorldToCell(body.Pos);
    locked.ToCell = target->Support;
}

void Steer(EffectContext& ctx, ProjectileBody& body) {
    // The tick is spent even if the course stays unchanged below. The target is looked up anew
    // each time, so the shell follows a tank that moves, and a dead one ends the homing.
    body.HomingTicksLeft -= 1;
    const TankState* target = ctx.State.Tank(body.HomingSeat);
    if (target == nullptr || !target->Alive) {
        body.HomingTicksLeft = 0;
        return;
    }
    const HexLayout& layout = ctx.Layout();
    double toX = layout.CenterX(target->Support.Q, target->Support.R) - body.Pos.X;
    double toZ = layout.CenterZ(target->Support.R) - body.Pos.Z;
    double vx = body.Vel.X;
    double vz = body.Vel.Z;
    double toLength = std::sqrt(toX * toX + toZ * toZ);
    double speed = std::sqrt(vx * vx + vz * vz);
    // Right over the column, or without horizontal speed, there is no direction to turn to, and
    // the divisions below would break down.
    if (speed < DegenerateLength || toLength < DegenerateLength) {
        return;
    }
    double cosine = 0.0;
    double sine = 0.0;
    TurnConstants(body.Weapon->SeekTurnDeg10, cosine, sine);
    double dot = toX * vx + toZ * vz;
    double cross = toX * vz - vx * toZ;
    // The cross product is both lengths times the sine of the angle between them. At 2 degrees per
    // tick a target 1.5 degrees off passes this test and is aimed at directly, which avoids
    // swinging past it; dot > 0 rules out one behind.
    if (dot > 0 && std::abs(cross) <= toLength * speed * sine) {
        // Within one turn step: aim straight at the column.
        body.Vel.X = toX / toLength * speed;
        body.Vel.Z = toZ / toLength * speed;
        return;
    }
    // With the target straight behind, neither side is nearer and the sign of cross is mere
    // rounding, so the course is kept. In the one excepted case a positive cross forces a turn to
    // a fixed side.
    if (std::abs(cross) < toLength * speed * CrossEpsilon) {
        bool swallowTurns = dot < 0 && ctx.Rules.DisasterBalance != nullptr && body.Weapon->WeaponId == "swallow";
        if (!swallowTurns) {
            return;
        }
        cross = 1.0;
    }
    // The sign selects the side: flying along +Z with the target along +X gives a positive cross,
    // and vx grows by speed times sine.
    double turn = cross > 0 ? sine : -sine;
    body.Vel.X = vx * cosine + vz * turn;
    body.Vel.Z = vz * cosine - vx * turn;
}

void TurnConstants(int32_t deg10, double& cosine, double& sine) {
    // Turns of 2 and 2.5 degrees use stored values; other angles go through the series.
    if (deg10 == 20) {
        cosine = 0.9993908270190958;
        sine = 0.03489949670250097;
        return;
    }
    if (deg10 == 25) {
        cosine = 0.9990482215818578;
        sine = 0.043619387365336;
        return;
    }
    // The nested form sums the Taylor series up to the 13th power for sine and the 14th for
    // cosine, so the error grows with the angle. For 900, x is about 1.5708 and the sine comes out
    // close to 1.
    double x = deg10 * RadiansPerTenth;
    double d = x * x;
    sine =
        x * (d / -6.0 *
                 (d / -20.0 * (d / -42.0 * (d / -72.0 * (d / -110.0 * (d / -156.0 + 1.0) + 1.0) + 1.0) + 1.0) + 1.0) +
             1.0);
    cosine =
        d * -0.5 *
            (d / -12.0 *
                 (d / -30.0 * (d / -56.0 * (d / -90.0 * (d / -132.0 * (d / -182.0 + 1.0) + 1.0) + 1.0) + 1.0) + 1.0) +
             1.0) +
        1.0;
}

}  // namespace tarvik::HomingSteer
