/*
 * Picks one command for the current seat from a fixed order of answers, the first that applies
 * winning: pass, dig out, escape, rod, then a random search over shots that an item can still
 * replace. Targets and trials are judged on the seat's belief view, not on the state passed in.
 * Each candidate is resolved in a shared working state, scored by harm, later effects and miss
 * distance, and charged for its ammunition. One seeded generator feeds the candidates and then the
 * aim error, so the number and order of draws are part of the result.
 */
#include "core/ai/ai_planner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "core/ai/ai_belief.h"
#include "core/ai/ai_env_items.h"
#include "core/ai/ai_future.h"
#include "core/ai/ai_hazards.h"
#include "core/ai/ai_items.h"
#include "core/ai/ai_profile.h"
#include "core/ai/ai_targeting.h"
#include "core/ai/ai_v3.h"
#include "core/battle/moves/move_rules.h"
#include "core/battle/resolver/battle_resolver.h"
#include "core/battle/resolver/resolve_options.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/state/deterministic_rng.h"
#include "core/battle/statuses/status_effects.h"
#include "core/contracts/game_command.h"
#include "core/effects/dirt_burial.h"
#include "core/env/weather/fog_rules.h"
#include "core/hex/hex_layout.h"
#include "core/math/rounding.h"
#include "core/projectiles/launch_math.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_catalog.h"
#include "core/rules/weapon_def.h"

namespace tarvik::AiPlanner {

namespace {

constexpr std::string_view StandardWeapon = "standard";
constexpr int32_t FullTurn10 = 3600;
/// A buried tank that cannot drive out fires straight up through its cover.
constexpr int32_t DigOutYaw10 = 0;
constexpr int32_t DigOutPitch10 = 450;
constexpr int32_t DigOutPower = 50;
/// The search aims at the best two targets.
constexpr size_t AimedTargets = 2;
constexpr int32_t YawSpread10 = 150;
constexpr int32_t LowestPitch10 = 50;
constexpr int32_t HighestPitch10 = 800;
constexpr int32_t LowestPower = 30;
/// Score lost per hex radius of miss distance, negative.
constexpr double MissPerRadius = -10.0;

// Lower than any finite score. The search replaces its best only on a strictly greater score, so a
// rejected shot never becomes the best.
constexpr double NoScore = -std::numeric_limits<double>::infinity();

std::unique_ptr<GameCommand> Pass(int32_t seat) {
    return std::make_unique<PassCommand>(seat);
}

/// Dig out: drive away along the first reachable path, else fire out when the tank survives it, else wait.
std::unique_ptr<GameCommand> DigOut(const BattleState& view, const Ruleset& rules, const TankState& me) {
    const std::vector<MoveOption> options = MoveRules::Reachable(view, rules, me.Seat);
    if (!options.empty()) {
        return std::make_unique<MoveCommand>(me.Seat, options.front().Path);
    }
    // Strictly less: with a damage of 20, a tank at 20 hit points waits and one at 21 fires.
    if (rules.BuriedFireDamage < me.Hp) {
        return std::make_unique<FireCommand>(me.Seat, std::string(StandardWeapon), DigOutYaw10, DigOutPitch10,
                                             DigOutPower);
    }
    return Pass(me.Seat);
}

/// The weapon of candidate i: a random special on every fourth, the target's favoured weapon on every eighth. The
/// special's draw is made whenever the fourth comes round, even when the favoured weapon replaces it.
std::string CandidateWeapon(int32_t i, const std::vector<std::string>& specials,
                            const std::optional<std::string>& favoured, DeterministicRng& rng) {
    // Candidates 3, 11 and 19 take a random special; 7, 15 and 23 take the favoured weapon, or the
    // random special when there is no favoured one. The others stay with the standard weapon. An
    // empty list makes no draw.
    std::string weapon(StandardWeapon);
    if (i % 4 == 3 && !specials.empty()) {
        const int32_t pick = rng.NextInt(0, static_cast<int32_t>(specials.size()) - 1);
        weapon = specials[static_cast<size_t>(pick)];
    }
    if (i % 8 == 7 && favoured.has_value()) {
        weapon = *favoured;
    }
    return weapon;
}

}  // namespace

std::unique_ptr<GameCommand> Plan(const std::shared_ptr<BattleState>& state, const Ruleset& rules,
                                  const AiProfile& profile, uint64_t seed, int32_t bountySeat) {
    return Plan(state, rules, profile, seed, bountySeat, std::make_shared<BattleState>());
}

std::unique_ptr<GameCommand> Plan(const std::shared_ptr<BattleState>& state, const Ruleset& rules,
                                  const AiProfile& profile, uint64_t seed, int32_t bountySeat,
                                  const std::shared_ptr<BattleState>& work) {
    const std::shared_ptr<BattleState> view = AiBelief::For(state, rules, state->CurrentSeat);
    const int32_t seat = view->CurrentSeat;
    const TankState* me = view->Tank(seat);
    if (view->IsEnded() || me == nullptr || !me->Alive) {
        return Pass(seat);
    }
    if (DirtBurial::IsTrapped(*view, rules, *me)) {
        return DigOut(*view, rules, *me);
    }
    const int32_t focus = bountySeat >= 0 && profile.BountyFocus ? bountySeat : -1;
    const std::vector<const TankState*> targets = AiTargeting::RankTargets(*view, *me, focus);
    if (targets.empty()) {
        return Pass(seat);
    }
    if (std::unique_ptr<MoveCommand> escape = AiHazards::Escape(*view, rules)) {
        return escape;
    }
    if (std::unique_ptr<GameCommand> rod = AiEnvItems::Stormrod(view, rules, profile, *me)) {
        return rod;
    }

    // Mixing in the version gives the same seed different draws as the state moves on, while
    // planning the same state again repeats the plan.
    DeterministicRng rng(seed ^ DeterministicRng::Mix(static_cast<uint64_t>(view->Version)), 0);
    const std::vector<std::string> specials = Specials(*me, rules, profile);
    const size_t aimed = std::min(AimedTargets, targets.size());
    std::array<int32_t, AimedTargets> baseYaw{};
    std::array<std::optional<std::string>, AimedTargets> favoured;
    // Bearing and favoured weapon depend on the target and not on the candidate, so they are
    // worked out once, before the loop.
    for (size_t i = 0; i < aimed; ++i) {
        const CellKey& from = me->Support;
        const CellKey& to = targets[i]->Support;
        baseYaw[i] = LaunchMath::YawTowards(view->Layout(), from.Q, from.R, to.Q, to.R);
        favoured[i] = AiEnvItems::Favoured(*view, rules, specials, targets[i]);
    }

    const int32_t count = AiTargeting::CandidateBudget(*view, profile);
    std::optional<FireCommand> best;
    double bestScore = NoScore;
    for (int32_t i = 0; i < count; ++i) {
        // Candidates 2, 6, 10 and so on aim at the second target when there is one, the rest at
        // the first: 12 candidates split 9 to 3.
        const size_t k = i % 4 == 2 && aimed == AimedTargets ? 1 : 0;
        const TankState& target = *targets[k];
        const std::string weapon = CandidateWeapon(i, specials, favoured[k], rng);
        // The draws must stay in this order (weapon, yaw, pitch, power), or the same seed gives
        // other shots.
        const int32_t offset = rng.NextInt(-YawSpread10, YawSpread10);
        const int32_t pitch = rng.NextInt(LowestPitch10, HighestPitch10);
        const int32_t power = rng.NextInt(LowestPower, rules.PowerMax);
        const FireCommand cmd(seat, weapon, Wrap(baseYaw[k] + offset), pitch, power);
        const double score =
            Evaluate(view, rules, cmd, *me, target, work) - AiTargeting::ShotCost(&rules.Weapons->Get(weapon));
        if (score > bestScore) {
            best = cmd;
            bestScore = score;
        }
    }

    // The item competes with the best shot as scored before its aim is spoiled.
    if (std::unique_ptr<GameCommand> item = AiItems::Consider(view, rules, profile, *me, bestScore)) {
        return item;
    }
    // Every candidate was rejected: there is no shot to spoil, and the seat passes rather than try an illegal one.
    if (!best.has_value()) {
        return Pass(seat);
    }
    ApplyAimError(*view, *best, rules, profile, rng);
    return std::make_unique<FireCommand>(*best);
}

double Evaluate(const std::shared_ptr<BattleState>& state, const Ruleset& rules, const FireCommand& cmd,
                const TankState& me, const TankState& target) {
    return Evaluate(state, rules, cmd, me, target, std::make_shared<BattleState>());
}

double Evaluate(const std::shared_ptr<BattleState>& state, const Ruleset& rules, const FireCommand& cmd,
                const TankState& me, const TankState& target, const std::shared_ptr<BattleState>& scratch) {
    // The trial overwrites scratch, so everything needed from the result is read here, before the
    // next candidate runs. The input state serves as the "before" side of the comparisons and must
    // stay untouched.
    const ResolveResult result = BattleResolver::Resolve(state, &cmd, rules, ResolveOptions::Trial(), scratch);
    if (!result.Accepted) {
        return NoScore;
    }
    const BattleState& before = *state;
    const BattleState& after = *result.State;
    double score = AiFuture::HarmScore(before, after, me.Seat);
    // Delayed effects are priced while charges or hazards remain after the shot; ones that were
    // there before it also open this branch.
    if (!after.Charges.empty() || !after.Hazards.empty()) {
        score += AiFuture::DeferredScore(before, after, rules, me.Seat);
    }
    if (after.Env != nullptr) {
        const double hazards = AiHazards::DeferredScore(before, after, rules, me.Seat);
        const double weather = AiV3::Score(before, after, rules, me.Seat);
        score += hazards + weather;
    }
    const HexLayout& layout = before.Layout();
    const Vec3 aim = layout.TopFaceCenter(target.Support);
    // The projectile that ended nearest to the target's old position counts, so a shot that splits
    // is not punished for its strays. When no trace has samples, the miss stays empty and costs
    // nothing.
    std::optional<double> miss;
    for (const ProjectileTrace& trace : result.Trajectories) {
        if (trace.Samples.empty()) {
            continue;
        }
        const double distance = (trace.Last().Position() - aim).Length();
        if (!miss.has_value() || distance < *miss) {
            miss = distance;
        }
    }
    if (miss.has_value()) {
        // A miss of 2 radii gives 2 / -10 = -0.2, enough to rank shots that do equal harm.
        score += *miss / (layout.Radius() * MissPerRadius);
    }
    return score;
}

void ApplyAimError(const BattleState& state, FireCommand& cmd, const Ruleset& rules, const AiProfile& profile,
                   DeterministicRng& rng) {
    // Fog and statuses multiply, and they widen yaw and pitch only; the power error is not scaled.
    const double scale =
        FogRules::AimErrorScale(&state, rules) * StatusEffects::AimErrorScale(state, rules, state.CurrentSeat);
    const double u = rng.NextDouble();
    // The draw from 0 to 1 becomes a factor from -1 to 1: with an amplitude of 6 degrees, scale 1
    // and u = 0.75, the error is 0.5 * 6 * 10 = 30 tenths. Reordering these floating-point factors
    // can change the last bit, and with it a rounding.
    const auto yawError = static_cast<int32_t>(RoundHalfEven(scale * ((2.0 * u - 1.0) * profile.AimErrorDeg * 10.0)));
    const double v = rng.NextDouble();
    const auto pitchError = static_cast<int32_t>(RoundHalfEven(scale * (profile.AimErrorDeg * (2.0 * v - 1.0) * 10.0)));
    const int32_t powerError = rng.NextInt(-profile.PowerError, profile.PowerError);
    // Yaw wraps round, while pitch and power stop at the ruleset's limits, so the spoiled shot
    // stays in range.
    cmd.Yaw10 = Wrap(cmd.Yaw10 + yawError);
    cmd.Pitch10 = Clamp(cmd.Pitch10 + pitchError, rules.Pitch10Min, rules.Pitch10Max);
    cmd.Power = Clamp(cmd.Power + powerError, rules.PowerMin, rules.PowerMax);
}

std::vector<std::string> Specials(const TankState& me, const Ruleset& rules, const AiProfile& profile) {
    std::vector<std::string> specials;
    if (!profile.UseSpecialWeapons) {
        return specials;
    }
    // Catalogue order matters, because the search picks from this list by a random index.
    for (const std::shared_ptr<WeaponDef>& weapon : rules.Weapons->All()) {
        if (weapon->UnlimitedAmmo() || !weapon->WeaponId.has_value() || !AiTargeting::IsOffensive(*weapon)) {
            continue;
        }
        const auto held = me.Ammo.find(*weapon->WeaponId);
        const int32_t ammo = held != me.Ammo.end() ? held->second : 0;
        if (ammo >= weapon->AmmoCost) {
            specials.push_back(*weapon->WeaponId);
        }
    }
    return specials;
}

int32_t Wrap(int32_t yaw10) {
    // The remainder keeps the sign of the dividend: -50 gives -50 and becomes 3550, while 3600
    // becomes 0.
    const int32_t rest = yaw10 % FullTurn10;
    return rest < 0 ? rest + FullTurn10 : rest;
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) {
    if (v < lo) {
        return lo;
    }
    return v < hi ? v : hi;
}

}  // namespace tarvik::AiPlanner
