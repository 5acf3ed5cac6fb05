/*
 * Works out what a quake does beyond breaking bridges under the V3 rules, and lets a shell set off
 * a quake of its own. Shell builds a temporary forecast item and sends it through
 * QuakeSystem::Strike, which calls After when V3 rules exist; only then may the ground around the
 * impact shift. After goes from terrain to tanks: trunks, boulders, cracks, damage, knock-back,
 * mudslides. Magnitude sets the strength of most of these steps, and damage amounts pass through
 * Scaled with one stack count per strike. The helpers read State.Env without a check, so an
 * environment must exist.
 */
#include "core/env/disasters/quake_v3.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/battle/state/deterministic_rng.h"
#include "core/battle/statuses/status_effects.h"
#include "core/battle/statuses/status_kinds.h"
#include "core/effects/boulder_motion.h"
#include "core/effects/effect_context.h"
#include "core/effects/tank_slide.h"
#include "core/env/disasters/mudslide_system.h"
#include "core/env/disasters/quake_system.h"
#include "core/env/forecast/forecast_item.h"
#include "core/env/queries/hazard_world.h"
#include "core/env/state/env_state.h"
#include "core/maps/map_bounds.h"
#include "core/rules/effect_def.h"
#include "core/rules/environment_rules.h"
#include "core/rules/ruleset.h"
#include "core/rules/weather_v3_rules.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/surface_query.h"

namespace tarvik::QuakeV3 {
namespace {

/// "QUAKESHF" in ASCII, read as one big-endian 64-bit number.
constexpr uint64_t ShellShiftTag = 0x5155414b45534846ull;
constexpr int32_t MaxShiftedCells = 4;
constexpr std::string_view Shaken = StatusKinds::Shaken;
constexpr std::string_view QuakeCause = "quake";

// Without a disaster balance the value comes back unchanged and stacks is ignored. The largest
// int32 is passed as the limit, so this code sets no tighter cap.
int32_t Scaled(const EffectContext& ctx, int32_t value, int32_t stacks) {
    const std::optional<tarvik::DisasterBalance>& balance = ctx.State.Env->DisasterBalance;
    return balance.has_value() ? balance->Scale(value, stacks, std::numeric_limits<int32_t>::max()) : value;
}

int32_t StacksAt(const EffectContext& ctx, const CellKey& epicentre) {
    if (!ctx.State.Env->DisasterBalance.has_value()) {
        return 0;
    }
    return HazardWorld::CountStacks(ctx, "quakeshell", epicentre.Up(1), ctx.DisasterExcludedLocalId);
}

// Going through uint32_t stops sign extension: -1 becomes 0x00000000FFFFFFFF. Widened directly it
// would fill the upper half too, and a negative R would wipe out Q when both are packed into one
// seed word.
uint64_t U32(int32_t value) {
    return static_cast<uint64_t>(static_cast<uint32_t>(value));
}

bool IsLooseMaterial(const WeatherV3Rules& v3, const TerrainCell& cell) {
    return WeatherV3Rules::Contains(v3.LooseGround, cell.MaterialId.Name());
}

}  // namespace

void Shell(EffectContext& ctx, const CellKey& impact, const EffectDef& def, int32_t tick) {
    if (!ctx.HasEnv()) {
        return;
    }
    ForecastItem quake;
    quake.Kind = "quakeShell";
    quake.Center = impact;
    quake.Radius = def.Radius;
    // Magnitude uses Value only when it is positive, so the floor of 1 keeps a shell's strength
    // tied to its own definition rather than to the weather mode.
    quake.Value = std::max(1, def.Magnitude);
    const int32_t damage = Scaled(ctx, ctx.EnvRules()->AftershockCellDamage, StacksAt(ctx, impact));
    QuakeSystem::Strike(ctx, quake, damage, tick);
    // Comes after the strike, so the candidates are picked from ground that has already been
    // damaged.
    ShiftShellGround(ctx, quake, tick);
}

void After(EffectContext& ctx, const ForecastItem& p, std::span<const CellKey> trunks,
           std::span<const CellKey> boulders, int32_t tick) {
    const WeatherV3Rules* v3 = ctx.V3();
    if (v3 == nullptr) {
        return;
    }
    const BattleState& s = ctx.State;
    const int32_t m = Magnitude(*s.Env, p);
    // Counted once before any damage, so trunks, cracks and tanks are all scaled by the same
    // number even if the strike changes what is standing there.
    const int32_t stacks = StacksAt(ctx, p.Center);
    for (const CellKey& trunk : trunks) {
        ctx.DamageCell(trunk, Scaled(ctx, m * v3->QuakeTrunkPerMagnitude, stacks), tick, -1, "quake");
    }
    // Magnitude 1 moves a boulder one step at most; 2 and 3 allow the full BoulderRollCells.
    const int32_t maxSteps = m < 2 ? 1 : ctx.EnvRules()->BoulderRollCells;
    for (const CellKey& boulder : boulders) {
        const int32_t dir = BoulderMotion::LowestDirection(ctx, boulder);
        if (dir >= 0) {
            BoulderMotion::Roll(ctx, boulder, dir, maxSteps, tick);
        }
    }
    const HexCoord center(p.Center.Q, p.Center.R);
    Crack(ctx, center, m, tick, stacks);
    // Seats are fixed before anyone is hurt, so effects of the damage cannot change who is in
    // range.
    std::vector<int32_t> inRange;
    for (const TankState& tank : s.Tanks) {
        if (tank.Alive && HexCoord::Distance(tank.Support.Q, tank.Support.R, center.Q, center.R) <= p.Radius) {
            inRange.push_back(tank.Seat);
        }
    }
    for (const int32_t seat : inRange) {
        // Relies on the seat number being the tank's index in Tanks.
        const TankState& tank = s.Tanks[static_cast<size_t>(seat)];
        const int32_t dist = HexCoord::Distance(tank.Support.Q, tank.Support.R, center.Q, center.R);
        ctx.EnvHurt(seat, Scaled(ctx, TankDamage(s, ctx.Rules, tank.Support, dist, m), stacks), tick, "quake");
        StatusEffects::Apply(ctx, seat, Shaken, 1, tick, false);
    }
    // A second pass, so this loop's slides begin only after every tank's damage has been worked
    // out from where it stood. Tanks are looked up again because the damage may have killed them
    // or changed their ground.
    for (const int32_t seat : inRange) {
        TankState* tank = ctx.State.Tank(seat);
        if (tank == nullptr || !tank->Alive || !IsLoose(s, ctx.Rules, tank->Support)) {
            continue;
        }
        const HexCoord column(tank->Support.Q, tank->Support.R);
        // Knock-back reaches only m hexes, at most 3, which can be much less than the quake's
        // radius.
        if (HexCoord::Distance(column.Q, column.R, center.Q, center.R) > m) {
            continue;
        }
        const int32_t dir = TankSlide::Outward(column, center);
        if (dir >= 0) {
            TankSlide::Try(ctx, *tank, dir, v3->QuakeKnockMaxDrop, QuakeCause, tick);
        }
    }
    MudslideSystem::Quake(ctx, center, p.Radius, tick);
}

// An explicit Value wins, capped at 3, so 5 gives 3. Without one, an aftershock is 1 and anything
// else is 2, or 3 in Chaos mode.
int32_t Magnitude(const EnvState& e, const ForecastItem& p) {
    if (p.Value > 0) {
        return std::min(3, p.Value);
    }
    if (p.Kind == ForecastKinds::Aftershock) {
        return 1;
    }
    return e.Mode == WeatherMode::Chaos ? 3 : 2;
}

void ShiftShellGround(EffectContext& ctx, const ForecastItem& quake, int32_t tick) {
    const WeatherV3Rules* v3 = ctx.V3();
    if (v3 == nullptr) {
        return;
    }
    const BattleState& s = ctx.State;
    const CellKey& impact = quake.Center;
    // The generator is seeded from the battle seed, the state version and the impact cell, so the
    // same state and impact give the same result on a replay. It is local, so its draws advance no
    // other random sequence.
    const uint64_t seed = DeterministicRng::Mix(s.Seed ^ DeterministicRng::Mix(static_cast<uint64_t>(s.Version)) ^
                                                DeterministicRng::Mix((U32(impact.Q) << 32) | U32(impact.R)) ^
                                                DeterministicRng::Mix(U32(impact.Layer)) ^ ShellShiftTag);
    DeterministicRng rng(seed, 0);
    const int32_t roll = rng.NextInt(0, 99);
    // The roll runs from 0 to 99, so a chance of 30 succeeds on 0 to 29.
    if (roll >= v3->QuakeShellGroundChancePct) {
        return;
    }
    const MapBounds& bounds = s.Bounds();
    std::vector<CellKey> candidates;
    const int32_t radius = quake.Radius;
    for (int64_t dq = -int64_t{radius}; dq <= radius; ++dq) {
        for (int64_t dr = -int64_t{radius}; dr <= radius; ++dr) {
            // The two loops cover a rhombus; this trims it to a hexagon. For radius 1, nine
            // offsets become seven, dropping (1, 1) and (-1, -1).
            if (HexCoord::Distance64(0, 0, static_cast<int32_t>(dq), static_cast<int32_t>(dr)) > radius) {
                continue;
            }
            const int64_t q = impact.Q + dq;
            const int64_t r = impact.R + dr;
            if (q < INT32_MIN || q > INT32_MAX || r < INT32_MIN || r > INT32_MAX ||
                !BoundsMath::ContainsColumn(bounds, static_cast<int32_t>(q), static_cast<int32_t>(r))) {
                continue;
            }
            // The search starts at the impact's layer and goes down, so ground higher than the
            // impact is not chosen.
            const std::optional<int32_t> layer = SurfaceQuery::FirstSolidAtOrBelow(
                s.Terrain, static_cast<int32_t>(q), static_cast<int32_t>(r), impact.Layer, bounds.MinLayer);
            if (!layer.has_value()) {
                continue;
            }
            const CellKey cell(static_cast<int32_t>(q), static_cast<int32_t>(r), *layer);
            const std::optional<TerrainCell> terrain = s.Terrain.TryGet(cell);
            // The cell must carry no object, have nothing solid on top and rest on solid ground,
            // so removing it lowers the surface by one layer without opening a gap beneath other
            // terrain.
            if (terrain->ObjectId != 0 || s.Terrain.IsSolid(cell.Up(1)) || !s.Terrain.IsSolid(cell.Up(-1))) {
                continue;
            }
            const bool occupied = std::any_of(s.Tanks.begin(), s.Tanks.end(), [&cell](const TankState& tank) {
                return tank.Alive && tank.Support == cell;
            });
            if (!occupied) {
                candidates.push_back(cell);
            }
        }
    }
    int32_t removed = 0;
    while (!candidates.empty() && removed < MaxShiftedCells) {
        const int32_t index = rng.NextInt(0, static_cast<int32_t>(candidates.size()) - 1);
        const CellKey cell = candidates[static_cast<size_t>(index)];
        // Each candidate is tried once. A failed removal does not count towards the limit, but the
        // shrinking list still ends the loop.
        candidates.erase(candidates.begin() + index);
        if (ctx.RemoveCell(cell, tick, -1, "quake_shift")) {
            ++removed;
        }
    }
}

// The radius is the magnitude, not the quake's radius, and only each column's top cell is
// considered.
void Crack(EffectContext& ctx, HexCoord center, int32_t m, int32_t tick, int32_t stacks) {
    const WeatherV3Rules* v3 = ctx.V3();
    if (v3 == nullptr) {
        return;
    }
    const BattleState& s = ctx.State;
    const MapBounds& bounds = s.Bounds();
    std::vector<CellKey> cells;
    for (int64_t dq = -int64_t{m}; dq <= m; ++dq) {
        for (int64_t dr = -int64_t{m}; dr <= m; ++dr) {
            if (HexCoord::Distance64(0, 0, static_cast<int32_t>(dq), static_cast<int32_t>(dr)) > m) {
                continue;
            }
            const auto q = static_cast<int32_t>(center.Q + dq);
            const auto r = static_cast<int32_t>(center.R + dr);
            if (!BoundsMath::ContainsColumn(bounds, q, r)) {
                continue;
            }
            const std::optional<int32_t> top = HazardWorld::TopSolid(s, q, r);
            if (!top.has_value()) {
                continue;
            }
            const CellKey cell(q, r, *top);
            const std::optional<TerrainCell> terrain = s.Terrain.TryGet(cell);
            if (terrain->ObjectId == 0 && IsLooseMaterial(*v3, *terrain)) {
                cells.push_back(cell);
            }
        }
    }
    // Key order decides which cells are hit when there are more than MaxQuakeCells; distance from
    // the centre plays no part.
    std::sort(cells.begin(), cells.end());
    const int32_t limit = ctx.EnvRules()->MaxQuakeCells;
    const int32_t damage = Scaled(ctx, v3->QuakeCrackDamage, stacks);
    for (size_t i = 0; i < cells.size() && static_cast<int64_t>(i) < limit; ++i) {
        ctx.DamageCell(cells[i], damage, tick, -1, "quake");
    }
}

int32_t TankDamage(const BattleState& s, const Ruleset& rules, const CellKey& support, int32_t dist, int32_t m) {
    if (!rules.HasWeatherV3()) {
        return 0;
    }
    const WeatherV3Rules& v3 = *rules.Environment->V3;
    const auto tier = static_cast<size_t>(std::clamp(m, 1, 3));
    const int32_t base = tier < v3.QuakeBase.size() ? v3.QuakeBase[tier] : 0;
    // The minimum applies before the bonuses. With base 20, step 4 and distance 3 the result is 8;
    // a minimum of 10 raises it to 10, and the loose and edge bonuses are then added on top.
    int32_t damage = std::max(v3.QuakeMin, base - dist * v3.QuakeDistanceStep);
    if (IsLoose(s, rules, support)) {
        damage += v3.QuakeLooseBonus;
    }
    if (IsEdge(s, v3, support)) {
        damage += v3.QuakeEdgeBonus;
    }
    return damage;
}

// Mud counts even when there are no V3 rules or the support cell is gone, since both cases fall
// through to the mud check.
bool IsLoose(const BattleState& s, const Ruleset& rules, const CellKey& support) {
    const std::optional<TerrainCell> cell = s.Terrain.TryGet(support);
    if (cell.has_value() && rules.HasWeatherV3() && IsLooseMaterial(*rules.Environment->V3, *cell)) {
        return true;
    }
    return HazardWorld::IsMud(s, rules, support);
}

bool IsEdge(const BattleState& s, const WeatherV3Rules& v3, const CellKey& support) {
    int32_t sides = 0;
    const HexCoord column(support.Q, support.R);
    for (int dir = 0; dir < 6; ++dir) {
        const HexCoord n = column.Neighbor(dir);
        const std::optional<int32_t> below =
            SurfaceQuery::FirstSolidAtOrBelow(s.Terrain, n.Q, n.R, support.Layer, s.Bounds().MinLayer);
        // A neighbour column with no ground at or below the support's layer counts as a drop of
        // any depth. Otherwise, support on layer 5 and ground on layer 3 make a drop of 2,
        // compared with QuakeEdgeDrop.
        if (!below.has_value() || static_cast<int64_t>(support.Layer) - *below >= v3.QuakeEdgeDrop) {
            ++sides;
        }
    }
    return sides >= v3.QuakeEdgeSides;
}

}  // namespace tarvik::QuakeV3
