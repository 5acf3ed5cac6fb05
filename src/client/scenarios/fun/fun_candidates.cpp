/*
 * Builds fire commands for a smoke run that tries to provoke particular battle outcomes.
 * FunCandidates collects planned moves, a pass and random shots, while FunAimedCandidates
 * simulates shots through FunSweep to find aims for double kills and fall kills, then combines
 * those aims with suitable weapons. The sweeps are coroutines that give up the frame between
 * batches of simulations, so the battle may move on meanwhile. Callers therefore fetch the
 * controller, state and tank again after each sweep before adding commands.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "client/app/battle/battle_controller.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/fun/smoke_fun.h"
#include "client/scenarios/smoke_runner.h"
#include "core/ai/ai_planner.h"
#include "core/ai/ai_profile.h"
#include "core/battle/resolver/battle_resolver.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/effect_event.h"
#include "core/contracts/game_command.h"
#include "core/hex/hex_coord.h"
#include "core/hex/hex_layout.h"
#include "core/math/rounding.h"
#include "core/projectiles/launch_math.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_catalog.h"
#include "core/rules/weapon_def.h"

namespace tarvik {

namespace {

constexpr int MaxDoubleWeapons = 6;
constexpr int MaxFallWeapons = 8;
constexpr int MinDoubleReach = 2;
constexpr int ArcReach = 9;
constexpr int MaxPairSpan = 6;
constexpr int MaxPairs = 3;
constexpr int MaxFallTargets = 2;
constexpr int MaxMiss = 2;
constexpr int KeptAims = 5;
constexpr int SweepFirstPower = 12;
constexpr int SweepPowerStep = 4;
constexpr int SimsPerFrame = 12;

int Hexes(const CellKey& a, const CellKey& b) {
    return HexCoord::Distance(a.Q, a.R, b.Q, b.R);
}

// Wraps a yaw in tenths of a degree into 0 to 3599. The remainder keeps the sign of its input in
// C++, so -50 stays -50 and needs the extra turn to become 3550.
int Yaw3600(int yaw) {
    yaw %= 3600;
    return yaw < 0 ? yaw + 3600 : yaw;
}

// Unlimited, or the tank holds at least one shot's worth.
bool Usable(const WeaponDef& weapon, const TankState& tank) {
    if (weapon.UnlimitedAmmo()) {
        return true;
    }
    auto held = tank.Ammo.find(weapon.WeaponId.value_or(""));
    return held != tank.Ammo.end() && held->second >= weapon.AmmoCost;
}

}  // namespace

// Leaves the living opponents of the actor with one hit point on a cloned state, so that a planner
// looking at it finds kills within easy reach. Dead tanks are skipped, since giving them hit
// points would make the state inconsistent.
std::shared_ptr<BattleState> SmokeFun::FunLowered(const BattleState& state, int actor) {
    std::shared_ptr<BattleState> clone = state.Clone();
    for (TankState& tank : clone->Tanks) {
        if (tank.Alive && tank.Seat != actor) {
            tank.Hp = 1;
        }
    }
    return clone;
}

std::shared_ptr<BattleState> SmokeFun::FunLoweredPair(const BattleState& state, int a, int b) {
    std::shared_ptr<BattleState> clone = state.Clone();
    for (TankState& tank : clone->Tanks) {
        if (tank.Alive && (tank.Seat == a || tank.Seat == b)) {
            tank.Hp = 1;
        }
    }
    return clone;
}

// Ranks weapons by the widest reach among their effects and returns the ids of the first six. A
// weapon with explosions of radius 1 and 3 has reach 3, while one whose widest explosion is 1 is
// left out.
std::vector<std::string> SmokeFun::FunDoubleWeapons(const Ruleset& rules) {
    std::vector<std::pair<int, std::string>> kept;
    for (const std::shared_ptr<WeaponDef>& weapon : rules.Weapons->All()) {
        int reach = 0;
        for (const EffectDef& effect : weapon->Effects) {
            if (effect.Kind == EffectKind::Explode || effect.Kind == EffectKind::Shockwave) {
                reach = std::max(reach, effect.Radius);
            } else if (effect.Kind == EffectKind::Arc) {
                // Arc effects are ranked by a fixed reach rather than by their Radius.
                reach = std::max(reach, ArcReach);
            }
        }
        if (reach >= MinDoubleReach && weapon->WeaponId.has_value()) {
            kept.emplace_back(reach, *weapon->WeaponId);
        }
    }
    // Stability keeps catalog order among weapons of equal reach, so the cut below gives a
    // repeatable choice.
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> ids;
    for (const auto& [reach, id] : kept) {
        if (static_cast<int>(ids.size()) >= MaxDoubleWeapons) {
            break;
        }
        ids.push_back(id);
    }
    return ids;
}

// Takes the first eight matches in catalog order, without ranking them.
std::vector<std::string> SmokeFun::FunFallWeapons(const Ruleset& rules) {
    std::vector<std::string> ids;
    for (const std::shared_ptr<WeaponDef>& weapon : rules.Weapons->All()) {
        if (static_cast<int>(ids.size()) >= MaxFallWeapons) {
            break;
        }
        const std::string id = weapon->WeaponId.value_or("");
        const bool moves = std::any_of(weapon->Effects.begin(), weapon->Effects.end(), [](const EffectDef& e) {
            return e.Kind == EffectKind::Shockwave || e.Kind == EffectKind::Collapse ||
                   e.Kind == EffectKind::Displace || e.Kind == EffectKind::Pull;
        });
        // Drill weapons and the two named ids qualify even if none of their effects is in the list
        // above.
        if (weapon->FlightKind == FlightKind::Drill || id == "sinkhole" || id == "slicer" || moves) {
            ids.push_back(id);
        }
    }
    return ids;
}

// Appends one shot per usable weapon and aim, so six weapons and five aims add up to 30 commands.
// Unknown weapons and those the tank lacks ammunition for are skipped, and existing entries in the
// list stay in place.
void SmokeFun::FunAddWeapons(const Ruleset& rules, int seat, const TankState& me, const std::vector<FunAim>& aims,
                             const std::vector<std::string>& weapons, std::vector<std::shared_ptr<GameCommand>>& list) {
    for (const std::string& id : weapons) {
        const WeaponDef* weapon = rules.Weapons->TryGet(id);
        if (weapon == nullptr || !Usable(*weapon, me)) {
            continue;
        }
        for (const FunAim& aim : aims) {
            list.push_back(std::make_shared<FireCommand>(seat, id, aim.Yaw, aim.Pitch, aim.Power));
        }
    }
}

// Puts the planner's choices first, then a pass, then random shots. Without a controller the list
// is empty; otherwise it holds at least the pass.
std::vector<std::shared_ptr<GameCommand>> SmokeFun::FunCandidates(int seat) {
    std::vector<std::shared_ptr<GameCommand>> list;
    BattleController* c = _r.Controller();
    if (c == nullptr) {
        return list;
    }
    const std::shared_ptr<BattleState> s = c->State();
    const Ruleset& rules = *c->Session().Rules;
    auto plan = [&](const std::shared_ptr<BattleState>& on) {
        // The seed advances on every call, even when no command comes back, so the two plans below
        // do not share one.
        std::unique_ptr<GameCommand> command = AiPlanner::Plan(on, rules, AiProfile::Hard(), _r._aiSeed++, -1);
        if (command) {
            list.push_back(std::move(command));
        }
    };
    // Planning on the lowered clone only shapes the choice of command; the live state keeps its
    // hit points.
    plan(FunLowered(*s, seat));
    plan(s);
    list.push_back(std::make_shared<PassCommand>(seat));

    const TankState* me = s->Tank(seat);
    std::vector<const TankState*> targets;
    for (const TankState& tank : s->Tanks) {
        if (tank.Alive && tank.Seat != seat) {
            targets.push_back(&tank);
        }
    }
    std::vector<std::string> weapons;
    if (me != nullptr) {
        for (const std::shared_ptr<WeaponDef>& weapon : rules.Weapons->All()) {
            if (Usable(*weapon, *me)) {
                weapons.push_back(weapon->WeaponId.value_or(""));
            }
        }
    }
    // The index distributions below run up to size() - 1, which would wrap to a huge value for an
    // empty vector.
    if (me == nullptr || targets.empty() || weapons.empty()) {
        return list;
    }
    for (int shot = 0; shot < FunRandomShots; ++shot) {
        const TankState& target = *targets[std::uniform_int_distribution<size_t>(0, targets.size() - 1)(_funRng)];
        // The offset spreads shots up to 6 degrees to either side of the direct line.
        const int offset = std::uniform_int_distribution<int>(-60, 60)(_funRng);
        const int pitch = std::uniform_int_distribution<int>(150, 800)(_funRng);
        // Raising the upper bound to at least 25 keeps the distribution's range valid when the
        // rules allow less power.
        const int power = std::uniform_int_distribution<int>(25, std::max(25, rules.PowerMax))(_funRng);
        const std::string& weapon = weapons[std::uniform_int_distribution<size_t>(0, weapons.size() - 1)(_funRng)];
        // A direct yaw of 3580 with an offset of 50 makes 3630, which wraps to 30.
        const int yaw = Yaw3600(
            LaunchMath::YawTowards(s->Layout(), me->Support.Q, me->Support.R, target.Support.Q, target.Support.R) +
            offset);
        list.push_back(std::make_shared<FireCommand>(seat, weapon, yaw, pitch, power));
    }
    return list;
}

// Simulates a grid of standard shots around the line to the midpoint of two targets and leaves the
// best few in aims. Passing the same seat twice aims at a single tank. The vector is cleared
// first, so an early exit cannot leave aims from a previous sweep.
Routine SmokeFun::FunSweep(int meSeat, int aSeat, int bSeat, std::shared_ptr<std::vector<FunAim>> aims) {
    aims->clear();
    BattleController* c = _r.Controller();
    if (c == nullptr) {
        co_return;
    }
    // These shared pointers keep one state and one rule set alive across the frame waits, so a
    // whole sweep is measured against the same position even if the controller moves on.
    const std::shared_ptr<BattleState> s = c->State();
    const std::shared_ptr<const Ruleset> rules = c->Session().Rules;
    const TankState* me = s->Tank(meSeat);
    const TankState* a = s->Tank(aSeat);
    const TankState* b = s->Tank(bSeat);
    if (me == nullptr || a == nullptr || b == nullptr) {
        co_return;
    }
    const CellKey mine = me->Support;
    const CellKey first = a->Support;
    const CellKey second = b->Support;
    const HexLayout& layout = s->Layout();
    const double aimX = (layout.CenterX(first.Q, first.R) + layout.CenterX(second.Q, second.R)) * 0.5;
    const double aimZ = (layout.CenterZ(first.R) + layout.CenterZ(second.R)) * 0.5;
    // With x as the first argument, the angle runs from the positive z axis towards positive x,
    // and the factor turns radians into tenths of a degree. A target straight along x gives 900.
    const double bearing =
        std::atan2(aimX - layout.CenterX(mine.Q, mine.R), aimZ - layout.CenterZ(mine.R)) * 1800.0 / std::numbers::pi;
    const int baseYaw = static_cast<int>(RoundHalfEven(static_cast<float>(bearing)));
    const int span = aSeat == bSeat ? 0 : Hexes(first, second);
    int sims = 0;
    for (const int offset : SmokeRunner::FunYawOffsets) {
        for (const int pitch : SmokeRunner::FunPitches) {
            // Power climbs 12, 16, 20 and so on while it is within PowerMax; a limit below 12
            // means no simulations at all.
            for (int power = SweepFirstPower; power <= rules->PowerMax; power += SweepPowerStep) {
                const FireCommand fire(meSeat, std::string("standard"), Yaw3600(baseYaw + offset), pitch, power);
                ResolveResult result = BattleResolver::Resolve(s, &fire, *rules, SmokeRunner::FunAimSim());
                ++_funSims;
                // The frame is given up after every twelfth simulation, counted whether or not the
                // shot was accepted, which spreads a large grid over many frames.
                if (++sims % SimsPerFrame == 0) {
                    co_await Wait::NextFrame();
                }
                if (!result.Accepted || !result.Event) {
                    continue;
                }
                for (const EffectEvent& e : result.Event->OrderedEffects) {
                    // The first explosion with a cell outside the world stage decides the shot.
                    // The break applies even when it missed, so a shot contributes at most one
                    // aim.
                    if (e.Kind == "Exploded" && e.Cell.has_value() && e.Stage != "world") {
                        // Measures the detour through the impact cell compared with going straight
                        // between the targets. For targets 4 apart, an impact 3 from one and 2
                        // from the other gives 3 + 2 - 4 = 1 and is kept. With a single target the
                        // span is 0 and the distance counts twice, so one cell off gives 2 and
                        // passes, while two cells off gives 4 and does not.
                        const int miss = Hexes(*e.Cell, first) + Hexes(*e.Cell, second) - span;
                        if (miss <= MaxMiss) {
                            aims->push_back({fire.Yaw10, pitch, power, miss});
                        }
                        break;
                    }
                }
            }
        }
    }
    // Equal misses stay in sweep order, so the aims that survive the cut do not vary between
    // identical sweeps.
    std::stable_sort(aims->begin(), aims->end(), [](const FunAim& x, const FunAim& y) { return x.Miss < y.Miss; });
    if (aims->size() > static_cast<size_t>(KeptAims)) {
        aims->resize(KeptAims);
    }
}

// Appends simulated shots to the caller's list: first at close pairs of enemies, then at the
// enemies farthest from the map origin. Either part is skipped when its callout is already
// scripted.
Routine SmokeFun::FunAimedCandidates(int seat, std::shared_ptr<std::vector<std::shared_ptr<GameCommand>>> list) {
    BattleController* c = _r.Controller();
    if (c == nullptr) {
        co_return;
    }
    std::shared_ptr<BattleState> s = c->State();
    const TankState* me = s->Tank(seat);
    // Seats are kept instead of tank pointers because the state is replaced after each sweep.
    std::vector<int> enemies;
    for (const TankState& tank : s->Tanks) {
        if (tank.Alive && tank.Seat != seat) {
            enemies.push_back(tank.Seat);
        }
    }
    if (me == nullptr || enemies.empty()) {
        co_return;
    }
    auto aims = std::make_shared<std::vector<FunAim>>();
    if (!Scripted(CalloutKind::DoubleKill) && enemies.size() >= 2) {
        struct Pair {
            int Distance;
            int Code;
        };
        std::vector<Pair> pairs;
        for (size_t i = 0; i < enemies.size(); ++i) {
            for (size_t j = i + 1; j < enemies.size(); ++j) {
                const int d = Hexes(s->Tank(enemies[i])->Support, s->Tank(enemies[j])->Support);
                if (d <= MaxPairSpan) {
                    // Packs two indices into enemies, not seats, into one number. Indices 2 and 5
                    // give 37, which splits back into 37 / 16 = 2 and 37 % 16 = 5; this holds only
                    // while the second index is below 16.
                    pairs.push_back({d, static_cast<int>(i * 16 + j)});
                }
            }
        }
        // Closest pairs come first, because only the first three are swept and one blast covers
        // them more easily.
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](const Pair& x, const Pair& y) { return x.Distance < y.Distance; });
        for (size_t p = 0; p < pairs.size() && p < static_cast<size_t>(MaxPairs); ++p) {
            const int first = enemies[static_cast<size_t>(pairs[p].Code / 16)];
            const int second = enemies[static_cast<size_t>(pairs[p].Code % 16)];
            co_await FunSweep(seat, first, second, aims);
            // The sweep may have spanned many frames, so the earlier controller, state and tank
            // pointer must not be used past this point.
            c = _r.Controller();
            if (c == nullptr) {
                co_return;
            }
            s = c->State();
            me = s->Tank(seat);
            if (me == nullptr) {
                co_return;
            }
            // Marks where this pair's shots begin, so the loop below tags only those and leaves
            // earlier entries alone.
            const size_t from = list->size();
            FunAddWeapons(*c->Session().Rules, seat, *me, *aims, FunDoubleWeapons(*c->Session().Rules), *list);
            for (size_t k = from; k < list->size(); ++k) {
                // Records the pair of seats each shot was meant for, packed like the indices
                // above. The key is the command's address, so an entry identifies its shot only
                // while that command is alive.
                _funPairOf[(*list)[k].get()] = first * 16 + second;
            }
        }
    }
    if (!Scripted(CalloutKind::FallKill)) {
        std::vector<int> far = enemies;
        // Sorts by distance from cell (0, 0), farthest first, so the two targets swept are the
        // outermost enemies.
        std::stable_sort(far.begin(), far.end(), [&](int x, int y) {
            const CellKey& cx = s->Tank(x)->Support;
            const CellKey& cy = s->Tank(y)->Support;
            return HexCoord::Distance(cx.Q, cx.R, 0, 0) > HexCoord::Distance(cy.Q, cy.R, 0, 0);
        });
        for (size_t k = 0; k < far.size() && k < static_cast<size_t>(MaxFallTargets); ++k) {
            // Passing one seat as both targets centres the sweep on that tank. The call also
            // clears aims, so those found for pairs are not reused here.
            co_await FunSweep(seat, far[k], far[k], aims);
            c = _r.Controller();
            if (c == nullptr) {
                co_return;
            }
            s = c->State();
            me = s->Tank(seat);
            if (me == nullptr) {
                co_return;
            }
            FunAddWeapons(*c->Session().Rules, seat, *me, *aims, FunFallWeapons(*c->Session().Rules), *list);
        }
    }
}

}  // namespace tarvik
