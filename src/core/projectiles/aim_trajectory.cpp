/*
 * Computes the aiming line by firing the weapon in a private copy of the battle and recording the
 * projectile's path. Requests that may not be previewed yield an empty line before anything is
 * copied. The copy is then fitted with the displayed terrain and stripped of hidden tanks before
 * the shot is simulated. The visible line is the first trace cut to the allowed ticks, while the
 * full path is handed out only on request.
 */
#include "core/projectiles/aim_trajectory.h"

#include <algorithm>
#include <memory>

#include "core/battle/state/battle_state.h"
#include "core/battle/state/tank_state.h"
#include "core/battle/statuses/status_view.h"
#include "core/effects/dirt_burial.h"
#include "core/effects/effect_context.h"
#include "core/projectiles/projectile_simulator.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_catalog.h"
#include "core/terrain/terrain_grid.h"

namespace tarvik::AimTrajectory {

namespace {

bool MayPreview(const BattleState& state, const Ruleset& rules, const TankState* tank, std::string_view weaponId) {
    if (tank == nullptr || !tank->Alive) {
        return false;
    }
    // Needs the tank itself, so the null and alive tests have to come first.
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
    // Cleared before any early return, so a refused preview does not leave the caller with an
    // older path.
    if (fullPath != nullptr) {
        fullPath->clear();
    }
    int32_t maxTicks = StatusView::PreviewTicks(state, rules, seat);
    const TankState* tank = state.Tank(seat);
    const WeaponDef* weapon = rules.Weapons->TryGet(weaponId);
    if (maxTicks <= 0 || weapon == nullptr || !MayPreview(state, rules, tank, weaponId)) {
        return {};
    }
    // Firing works on the clone through the context, so the real state, which is const here, keeps
    // its terrain and tanks.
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
    // Trim must read the samples before they are moved into fullPath below.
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

}  // namespace tarvik::AimTrajectory
