/*
 * Plays a running battle towards the wanted callouts until real actions have produced them or a
 * limit is reached. HuntCallouts works turn by turn: it may first move the current seat nearer an
 * enemy, then resolves candidate commands on altered states and submits the first one that would
 * raise a kind not scripted yet. FunWantedIn judges both the simulated and the real result, and
 * only a match between the two adds the kind to _funScripted. The loop suspends often, so the
 * controller is fetched again after waits and tested for null.
 */
#include <chrono>
#include <limits>

#include <fmt/format.h>

#include "client/app/battle/battle_controller.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/fun/smoke_fun.h"
#include "client/scenarios/smoke_runner.h"
#include "client/services/archive/chronicle_data.h"
#include "client/services/archive/match_chronicle.h"
#include "core/battle/moves/move_rules.h"
#include "core/battle/resolver/battle_resolver.h"
#include "core/battle/resolver/local_battle.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/effect_event.h"
#include "core/contracts/game_command.h"
#include "core/hex/hex_coord.h"
#include "host/app/time.h"

namespace tarvik {

namespace {

constexpr int CandidatesPerFrame = 4;
constexpr int MinTanksToHunt = 3;
// Gathering stops once some pair of living tanks is closer than this: a gap of 2 ends it, a gap of
// 3 does not.
constexpr int ClusterClose = 3;
constexpr int MinEnemyGap = 2;

int Hexes(const CellKey& a, const CellKey& b) {
    return HexCoord::Distance(a.Q, a.R, b.Q, b.R);
}

}  // namespace

// A kind enters _funScripted only after the real result confirmed it, so one that was merely
// simulated still counts as open here.
bool SmokeFun::Scripted(CalloutKind kind) const {
    return std::find(_funScripted.begin(), _funScripted.end(), kind) != _funScripted.end();
}

// Returns a move that brings the seat closer to its nearest living enemy, or null when no move is
// wanted or none helps. Once a double kill is scripted the answer is null, which ends gathering
// for the rest of the run.
std::unique_ptr<MoveCommand> SmokeFun::FunGather(const BattleState& s, const Ruleset& rules, int seat,
                                                 bool doubleKillDone) {
    const TankState* me = s.Tank(seat);
    if (me == nullptr || !me->Alive || s.MovedThisTurn || doubleKillDone) {
        return nullptr;
    }
    // Smallest gap between two living tanks, the seat's own included. With fewer than two alive it
    // stays at the int maximum, and the null enemy then ends the method.
    int cluster = std::numeric_limits<int>::max();
    for (size_t i = 0; i < s.Tanks.size(); ++i) {
        for (size_t j = i + 1; j < s.Tanks.size(); ++j) {
            if (s.Tanks[i].Alive && s.Tanks[j].Alive) {
                cluster = std::min(cluster, Hexes(s.Tanks[i].Support, s.Tanks[j].Support));
            }
        }
    }
    const TankState* enemy = nullptr;
    int nearest = std::numeric_limits<int>::max();
    for (const TankState& tank : s.Tanks) {
        if (tank.Alive && tank.Seat != seat) {
            const int d = Hexes(me->Support, tank.Support);
            if (d < nearest) {
                nearest = d;
                enemy = &tank;
            }
        }
    }
    if (cluster < ClusterClose || enemy == nullptr || nearest < MinEnemyGap) {
        return nullptr;
    }
    // Points into options, so the path has to be handed to the command while that vector still
    // exists.
    const MoveOption* choice = nullptr;
    // Starting from the present gap means only a strictly closer cell can become the first choice.
    // With nearest 5 and options at gap 4, gap 3 for fuel 3 and gap 3 for fuel 1, best goes 5, 4,
    // 3 and the fuel tie-break takes the last one.
    int best = nearest;
    const std::vector<MoveOption> options = MoveRules::Reachable(s, rules, seat);
    for (const MoveOption& option : options) {
        const int d = Hexes(option.Destination, enemy->Support);
        // Gap 0 is the enemy's own support cell, which would otherwise win as the closest of all.
        if (d == 0) {
            continue;
        }
        if (d < best) {
            choice = &option;
            best = d;
        } else if (choice != nullptr && d == best && option.FuelCost < choice->FuelCost) {
            choice = &option;
        }
    }
    if (choice == nullptr) {
        return nullptr;
    }
    return std::make_unique<MoveCommand>(seat, choice->Path);
}

// Takes the first hit, in the order of _funHits, whose mapped kind is still open. Scripted kinds
// are passed over, so an action with several callouts can still serve for a later one.
CalloutKind SmokeFun::FunWantedIn(const ActionResolved* event, const BattleState* before) {
    // A missing chronicle counts as no kill so far, the same as a total of 0.
    const ChronicleData* round = MatchChronicle::Round();
    const bool firstKillDone = round != nullptr && round->TotalKills > 0;
    ComboRules::Evaluate(event, before, firstKillDone, nullptr, _funHits);
    for (const CalloutHit& hit : _funHits) {
        const CalloutKind wanted = FunWantedKind(hit);
        if (wanted != CalloutKind::None && !Scripted(wanted)) {
            return wanted;
        }
    }
    return CalloutKind::None;
}

// The wanted list is searched first, so a listed kind comes back unchanged and the mapping to
// DoubleKill applies only to the others.
CalloutKind SmokeFun::FunWantedKind(const CalloutHit& hit) {
    if (std::find(SmokeRunner::FunWanted.begin(), SmokeRunner::FunWanted.end(), hit.Kind) !=
        SmokeRunner::FunWanted.end()) {
        return hit.Kind;
    }
    // Of the trick tags only the multi-kill sits on an elimination with a value above 1.
    const bool multiKill = hit.Kind == CalloutKind::TrickShot && hit.Step >= 2 && hit.Trigger != nullptr &&
                           hit.Trigger->Kind == "TankEliminated";
    return multiKill ? CalloutKind::DoubleKill : CalloutKind::None;
}

std::string SmokeFun::FunDescribe(const GameCommand& command) {
    if (const auto* fire = dynamic_cast<const FireCommand*>(&command)) {
        return fmt::format("{} yaw {} pitch {} power {}", fire->WeaponId.value_or(""), fire->Yaw10, fire->Pitch10,
                           fire->Power);
    }
    return std::string(CommandTypeName(command.Type()));
}

// maxActions counts history entries added from here on: with 12 at the start and a limit of 140,
// the loop ends at 152. maxSeconds is real time, so a raised time scale fits more play into it.
Routine SmokeFun::HuntCallouts(int maxActions, float maxSeconds) {
    BattleController* c = _r.Controller();
    const size_t start = c != nullptr ? c->Session().Battle().History().size() : 0;
    const double deadline = Time::RealSinceStartup() + maxSeconds;
    using Clock = std::chrono::steady_clock;
    while (true) {
        c = _r.Controller();
        // Comparing the two sizes works because a kind enters _funScripted at most once:
        // FunWantedIn does not return one that is already there.
        if (c == nullptr || c->Session().IsOver() || _r.TimeUp() || Time::RealSinceStartup() >= deadline ||
            c->Session().Battle().History().size() >= start + static_cast<size_t>(maxActions) ||
            _funScripted.size() >= SmokeRunner::FunWanted.size()) {
            break;
        }
        co_await _r.WaitReplay();
        c = _r.Controller();
        if (c == nullptr || c->Session().IsOver() || c->State()->AliveCount() < MinTanksToHunt) {
            break;
        }
        BattleSession& session = c->Session();
        const int seat = c->State()->CurrentSeat;
        if (std::unique_ptr<MoveCommand> gather =
                FunGather(*c->State(), *session.Rules, seat, Scripted(CalloutKind::DoubleKill))) {
            if (session.Submit(*gather).Accepted) {
                ++_funGathers;
                co_await _r.WaitReplay();
                c = _r.Controller();
                // The candidates below are built for this seat, so they are of use only while it
                // is still the current one. If the move ended its turn, the loop starts over with
                // the new seat.
                if (c == nullptr || c->Session().IsOver() || c->State()->CurrentSeat != seat) {
                    continue;
                }
            }
        }

        // The map is keyed by raw command addresses. Entries of the last turn have to go, since a
        // new command may be allocated at an old address and would pick up the wrong pair.
        _funPairOf.clear();
        auto cands = std::make_shared<std::vector<std::shared_ptr<GameCommand>>>(FunCandidates(seat));
        co_await FunAimedCandidates(seat, cands);

        std::shared_ptr<GameCommand> pick;
        ResolveResult picked;
        CalloutKind kind = CalloutKind::None;
        for (size_t i = 0; i < cands->size(); ++i) {
            c = _r.Controller();
            if (c == nullptr) {
                break;
            }
            const std::shared_ptr<BattleState> state = c->State();
            const GameCommand* candidate = (*cands)[i].get();
            auto pair = _funPairOf.find(candidate);
            // A pair is packed as first * 16 + second, so 37 gives 2 and 5. This holds while the
            // second number stays below 16.
            const std::shared_ptr<BattleState> base = pair != _funPairOf.end()
                                                          ? FunLoweredPair(*state, pair->second / 16, pair->second % 16)
                                                          : FunLowered(*state, seat);
            const Clock::time_point begin = Clock::now();
            ResolveResult result = BattleResolver::Resolve(base, candidate, *c->Session().Rules, SmokeRunner::FunSim());
            _funSimMs += std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
            ++_funSims;
            if (result.Accepted) {
                // Judged against base, the state this simulation started from, and not against the
                // live one.
                const CalloutKind wanted = FunWantedIn(result.Event.get(), base.get());
                if (wanted != CalloutKind::None) {
                    pick = (*cands)[i];
                    picked = std::move(result);
                    kind = wanted;
                    break;
                }
            }
            // Hands back a frame after indexes 3, 7, 11 and so on, which spreads a long list over
            // several frames. The battle may be gone afterwards, hence the null test at the top of
            // the loop.
            if (i % CandidatesPerFrame == CandidatesPerFrame - 1) {
                co_await Wait::NextFrame();
            }
        }
        c = _r.Controller();
        if (c == nullptr) {
            break;
        }
        // No candidate raises an open kind, so the turn is left to the runner and the hunt goes on
        // from the position that follows.
        if (!pick) {
            _r.PlanAndSubmit();
            co_await Wait::NextFrame();
            continue;
        }

        // The pick was found on a lowered state. Each tank eliminated there is set to 1 Hp in the
        // live battle, so that the same command can eliminate it for real.
        const std::shared_ptr<BattleState> live = c->State();
        if (picked.Event) {
            for (const EffectEvent& e : picked.Event->OrderedEffects) {
                if (e.Kind == "TankEliminated") {
                    if (TankState* tank = live->Tank(e.Seat)) {
                        tank->Hp = 1;
                    }
                }
            }
        }
        const std::shared_ptr<BattleState> before = c->State();
        ResolveResult real = c->Session().Submit(*pick);
        // Being accepted is not enough: the real result has to give the same kind as the
        // simulation. On a mismatch the kind stays open and a later turn can try again.
        const bool ok = real.Accepted && FunWantedIn(real.Event.get(), before.get()) == kind;
        _r.Check(ok, "scripted " + KindName(kind) + " by seat " + std::to_string(seat) + " (" + FunDescribe(*pick) +
                         ") reproduced in the real result");
        if (ok) {
            _funScripted.push_back(kind);
        }
        co_await Wait::NextFrame();
    }
    // Avoids a division by zero when the loop ended before the first simulation. The check after
    // it is constantly true and serves as a report line.
    const double average = _funSims > 0 ? _funSimMs / _funSims : 0.0;
    _r.Check(true, fmt::format("callout hunt: {} simulations, {:.1f} ms each, {} gathering moves, scripted {}",
                               _funSims, average, _funGathers, KindList(_funScripted)));
}

}  // namespace tarvik
