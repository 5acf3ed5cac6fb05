#include "core/projectiles/aim_trajectory.h"

#include <algorithm>
#include <memory>

#include "core/battle/battle_state.h"
#include "core/battle/status_view.h"
#include "core/battle/tank_state.h"
#include "core/effects/dirt_burial.h"
#include "core/effects/effect_context.h"
#include "core/projectiles/projectile_simulator.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_catalog.h"
#include "core/terrain/terrain_grid.h"

namespace tarvik::AimTrajectory {

namespace {

constexpr double DegenerateChord = 1e-12;

bool MayPreview(const BattleState& state, const Ruleset& rules, const TankState* tank, std::string_view weaponId) {
    if (tank == nullptr || !tank->Alive) {
        return false;
    }
    if (!DirtBurial::IsTrapped(state, rules, *tank)) {
        return true;
    }
    // A trapped tank may still drill its way out under drill-only penetration.
    return rules.DrillOnlyPenetrates && weaponId == "drill";
}

}  // namespace

std::vector<Vec3> Build(const BattleState& state, const Ruleset& rules, const TerrainGrid* displayed, int32_t seat,
                        std::string_view weaponId, int32_t yaw10, int32_t pitch10, int32_t power,
                        std::vector<TrajectorySample>* fullPath) {
    if (fullPath != nullptr) {
        fullPath->clear();
    }
    int32_t maxTicks = StatusView::PreviewTicks(state, rules, seat);
    const TankState* tank = state.Tank(seat);
    const WeaponDef* weapon = rules.Weapons->TryGet(weaponId);
    if (maxTicks <= 0 || weapon == nullptr || !MayPreview(state, rules, tank, weaponId)) {
        return {};
    }
    std::shared_ptr<BattleState> clone = state.Clone();
    if (displayed != nullptr && displayed != &state.Terrain) {
        clone->Terrain = displayed->Clone();
    }
    // Hidden enemies must not stop the line and so give them away; visibility is judged on the real state.
    for (TankState& other : clone->Tanks) {
        if (other.Seat != seat && !StatusView::IsVisible(state, rules, seat, other.Seat)) {
            other.Alive = false;
        }
    }
    EffectContext ctx(*clone, rules);
    ctx.ActorSeat = seat;
    TankState& shooter = *clone->Tank(seat);
    if (ctx.V3() != nullptr && rules.BuriedFireDamage <= 0) {
        BuriedRules::DigOut(ctx, shooter, 0);
    }
    std::vector<ProjectileTrace> traces = ProjectileSimulator::Fire(ctx, shooter, *weapon, yaw10, pitch10, power);
    if (traces.empty()) {
        return {};
    }
    std::vector<Vec3> visible = Trim(traces.front().Samples, maxTicks);
    if (fullPath != nullptr) {
        *fullPath = std::move(traces.front().Samples);
    }
    return visible;
}

std::vector<Vec3> Build(const BattleState& state, const Ruleset& rules, const TerrainGrid* displayed, int32_t seat,
                        std::string_view weaponId, int32_t yaw10, int32_t pitch10, int32_t power) {
    return Build(state, rules, displayed, seat, weaponId, yaw10, pitch10, power, nullptr);
}

std::vector<Vec3> Trim(const std::vector<TrajectorySample>& samples, int32_t maxTicks) {
    std::vector<Vec3> points;
    if (maxTicks <= 0 || samples.empty()) {
        return points;
    }
    double total = 0.0;
    for (size_t i = 1; i < samples.size(); ++i) {
        total += (samples[i].Position() - samples[i - 1].Position()).Length();
    }
    double budget = VisibleFraction * total;
    Vec3 first = samples.front().Position();
    Vec3 last = samples.back().Position();
    double cx = last.X - first.X;
    double cz = last.Z - first.Z;
    double c2 = cx * cx + cz * cz;
    double horizontal = VisibleFraction * c2;
    points.push_back(first);
    for (size_t i = 1; i < samples.size() && budget > 0; ++i) {
        const TrajectorySample& prev = samples[i - 1];
        const TrajectorySample& cur = samples[i];
        if (prev.Tick >= maxTicks) {
            break;
        }
        double length = (cur.Position() - prev.Position()).Length();
        if (length <= 0) {
            continue;
        }
        double f = std::min(1.0, budget / length);
        if (cur.Tick > maxTicks) {
            f = std::min(f, static_cast<double>(static_cast<int64_t>(maxTicks) - prev.Tick) /
                                static_cast<double>(static_cast<int64_t>(cur.Tick) - prev.Tick));
        }
        if (c2 > DegenerateChord) {
            double p0 = cx * (prev.X - first.X) + cz * (prev.Z - first.Z);
            if (horizontal <= p0) {
                break;
            }
            double p1 = cx * (cur.X - first.X) + cz * (cur.Z - first.Z);
            if (p1 > horizontal && p1 > p0) {
                f = std::min(f, (horizontal - p0) / (p1 - p0));
            }
        }
        points.push_back(Vec3::Lerp(prev.Position(), cur.Position(), f));
        if (f < 1) {
            break;
        }
        budget -= length * f;
    }
    return points;
}

}  // namespace tarvik::AimTrajectory
