/*
 * Keeps the per-seat status entries in the environment state, each with its turns left and the
 * turn it was applied. Apply writes an entry, EndOfTurn counts it down and hands it to Expire, and
 * both ends emit an event. The application date decides whether a turn end counts: an entry dated
 * in the current turn is passed over, which is why Apply can back-date and MarkStarted re-dates.
 * Blindness also has a snapshot of the other tanks' positions, stored in Seen and removed together
 * with the status.
 */
#include "core/battle/statuses/status_effects.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/battle/state/tank_state.h"
#include "core/battle/statuses/status_kinds.h"
#include "core/battle/statuses/status_view.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/rules/ruleset.h"
#include "core/rules/weather_v3_rules.h"

namespace tarvik {
namespace {

// EndOfTurn deals its damage under this detail, and OnEnvironmentDamage recognises the same text.
constexpr std::string_view ShockDetail = "shock";
constexpr std::string_view LightningDetail = "lightning";

// Looks up without inserting, so a query leaves no empty seat map behind.
const StatusEntry* FindEntry(const BattleState& s, int32_t seat, std::string_view kind) {
    if (s.Env == nullptr) {
        return nullptr;
    }
    const auto seatMap = s.Env->Status.find(seat);
    if (seatMap == s.Env->Status.end()) {
        return nullptr;
    }
    const auto entry = seatMap->second.find(kind);
    return entry != seatMap->second.end() ? &entry->second : nullptr;
}

/// Drops every status and remembered position of the seat, without events.
void Forget(EnvState& env, int32_t seat) {
    env.Status.erase(seat);
    env.Seen.erase(seat);
}

// Seats without a tank are dropped like dead ones. Seen is cleared first because the seat number
// is read from the entry that is about to be erased.
void PurgeDeadSeats(const BattleState& s, EnvState& env) {
    for (auto it = env.Status.begin(); it != env.Status.end();) {
        const TankState* tank = s.Tank(it->first);
        if (tank != nullptr && tank->Alive) {
            ++it;
            continue;
        }
        env.Seen.erase(it->first);
        it = env.Status.erase(it);
    }
}

}  // namespace

int32_t StatusEffects::Turns(const BattleState& s, int32_t seat, std::string_view kind) {
    const StatusEntry* entry = FindEntry(s, seat, kind);
    return entry != nullptr ? entry->Turns : 0;
}

bool StatusEffects::Has(const BattleState& s, int32_t seat, std::string_view kind) {
    return Turns(s, seat, kind) > 0;
}

void StatusEffects::Apply(EffectContext& ctx, int32_t seat, std::string_view kind, int32_t turns, int32_t tick,
                          bool atTurnStart) {
    const WeatherV3Rules* v3 = ctx.V3();
    const TankState* tank = ctx.State.Tank(seat);
    // Every failed condition returns before anything is written, so a rejected status leaves no
    // entry and emits no event.
    if (v3 == nullptr || tank == nullptr || turns <= 0 || !tank->Alive || !StatusKinds::IsKnown(kind)) {
        return;
    }
    turns = std::min(turns, v3->MaxStatusTurns);
    EnvState& env = *ctx.Env();
    EnvState::StatusMap& statuses = env.Status.try_emplace(seat).first->second;
    // Must run before the entry is written, because afterwards the seat would already count as
    // blind. Renewing a running blindness keeps the first snapshot.
    if (kind == StatusKinds::Blind && Turns(ctx.State, seat, StatusKinds::Blind) <= 0) {
        RememberPositions(ctx, seat);
    }
    const auto existing = statuses.find(kind);
    // With 3 turns left, applying 2 keeps 3; applying 4 raises it to 4, if the cap allows.
    const int32_t stored = existing != statuses.end() ? std::max(turns, existing->second.Turns) : turns;
    // Re-applying never shortens a status, but it always re-dates it.
    const int32_t dated = atTurnStart ? ctx.State.TurnNo - 1 : ctx.State.TurnNo;
    statuses.insert_or_assign(std::string(kind), StatusEntry(stored, dated));
    EffectEvent& event = ctx.Emit(EffectKinds::StatusApplied, tick, -1, seat);
    event.Detail = std::string(kind);
    // Reports the turns now in force, which can differ from the number requested.
    event.Amount = stored;
    event.Cell = tank->Support;
}

void StatusEffects::OnEnvironmentDamage(EffectContext& ctx, int32_t seat, int32_t previousHp,
                                        std::optional<std::string_view> detail, int32_t tick) {
    const WeatherV3Rules* v3 = ctx.V3();
    const EnvironmentDamageRules* damage = ctx.Rules.EnvironmentDamage.get();
    const TankState* tank = ctx.State.Tank(seat);
    // Damage that left the hit points unchanged does not electrify, and neither does a hit that
    // killed the tank.
    if (v3 == nullptr || damage == nullptr || tank == nullptr || !tank->Alive || tank->Hp >= previousHp) {
        return;
    }
    // An absent detail equals neither text, so it ends here too.
    if (detail != LightningDetail && detail != ShockDetail) {
        return;
    }
    // Capped here as well so that the check below compares with what Apply stores. With a rule of
    // 5 and a cap of 3 the entry holds 3, and comparing it with 5 would apply the status again at
    // every strike.
    const int32_t turns = std::min(damage->ElectrifiedTurns, v3->MaxStatusTurns);
    if (turns <= 0 || damage->ElectrifiedDamage <= 0) {
        return;
    }
    // Struck twice in one turn: the first electrification already covers it.
    const StatusEntry* entry = FindEntry(ctx.State, seat, StatusKinds::Electrified);
    if (entry != nullptr && entry->AppliedTurn == ctx.State.TurnNo && entry->Turns >= turns) {
        return;
    }
    Apply(ctx, seat, StatusKinds::Electrified, turns, tick, false);
}

void StatusEffects::EndOfTurn(EffectContext& ctx, int32_t seat, int32_t tick) {
    EnvState* env = ctx.Env();
    if (ctx.V3() == nullptr || env == nullptr || env->Status.empty()) {
        return;
    }
    PurgeDeadSeats(ctx.State, *env);
    const auto found = env->Status.find(seat);
    if (found == env->Status.end()) {
        return;
    }
    // The names are copied because the loop erases entries, which would disturb an iteration over
    // the map itself.
    std::vector<std::string> kinds;
    for (const auto& [kind, entry] : found->second) {
        kinds.push_back(kind);
    }
    const int32_t turnNo = ctx.State.TurnNo;
    const EnvironmentDamageRules* damage = ctx.Rules.EnvironmentDamage.get();
    for (const std::string& kind : kinds) {
        // Looked up afresh each time: the shock damage below runs other rules in between.
        const auto seatMap = env->Status.find(seat);
        if (seatMap == env->Status.end()) {
            return;
        }
        EnvState::StatusMap& statuses = seatMap->second;
        const auto entry = statuses.find(kind);
        if (entry == statuses.end()) {
            continue;
        }
        // Shock starts only once the entry is older than this turn, and it strikes before the
        // countdown, so the last turn of the status still hurts.
        if (kind == StatusKinds::Electrified && entry->second.AppliedTurn < turnNo && damage != nullptr) {
            ctx.DamageTank(seat, damage->ElectrifiedDamage, tick, -1, ShockDetail);
            const TankState* tank = ctx.State.Tank(seat);
            if (tank == nullptr || !tank->Alive) {
                // Forgetting erases the map that the local reference names, so the function must
                // return at once. The dead tank's statuses go without StatusExpired events.
                Forget(*env, seat);
                return;
            }
        }
        // The damage may have removed this entry, so the earlier iterator is not reused.
        const auto current = statuses.find(kind);
        if (current == statuses.end()) {
            continue;
        }
        // Being buried follows the terrain and not the clock: its Turns are not reduced, and it
        // ends when the tank is no longer covered.
        if (kind == StatusKinds::Buried) {
            if (!StatusView::IsBuried(ctx.State, ctx.State.Tank(seat))) {
                Expire(ctx, seat, statuses, kind, tick);
            }
            continue;
        }
        if (current->second.AppliedTurn >= turnNo) {
            // Inflicted during this very turn: it starts counting at the seat's next turn end.
            continue;
        }
        // An entry with 2 turns drops to 1 at the first counted turn end and expires at the
        // second, so 0 is not stored here.
        if (current->second.Turns > 1) {
            current->second.Turns -= 1;
        } else {
            Expire(ctx, seat, statuses, kind, tick);
        }
    }
    // Expire leaves an emptied map in place; removing it lets the early exits on a missing seat or
    // an empty Status work.
    const auto seatMap = env->Status.find(seat);
    if (seatMap != env->Status.end() && seatMap->second.empty()) {
        env->Status.erase(seatMap);
    }
}

void StatusEffects::MarkStarted(EffectContext& ctx, int32_t seat) {
    EnvState* env = ctx.Env();
    if (ctx.V3() == nullptr || env == nullptr) {
        return;
    }
    const auto found = env->Status.find(seat);
    if (found == env->Status.end()) {
        return;
    }
    const int32_t turnNo = ctx.State.TurnNo;
    for (auto& [kind, entry] : found->second) {
        // Older dates stay as they are; only a status dated this turn or later is moved back by
        // the re-dating.
        if (entry.AppliedTurn >= turnNo) {
            entry.AppliedTurn = turnNo - 1;
        }
    }
}

// The kind is read again after the erase, so it must not be a view of the map's own key. EndOfTurn
// passes its copied name for that reason. The event is emitted even if no entry was found.
void StatusEffects::Expire(EffectContext& ctx, int32_t seat, EnvState::StatusMap& map, std::string_view kind,
                           int32_t tick) {
    const auto entry = map.find(kind);
    if (entry != map.end()) {
        map.erase(entry);
    }
    if (kind == StatusKinds::Blind && ctx.Env() != nullptr) {
        ctx.Env()->Seen.erase(seat);
    }
    EffectEvent& event = ctx.Emit(EffectKinds::StatusExpired, tick, -1, seat);
    event.Detail = std::string(kind);
}

// Replaces any earlier snapshot of the seat as a whole, so tanks that have died since do not
// linger in it.
void StatusEffects::RememberPositions(EffectContext& ctx, int32_t seat) {
    EnvState* env = ctx.Env();
    if (env == nullptr) {
        return;
    }
    std::map<int32_t, CellKey> seen;
    for (const TankState& tank : ctx.State.Tanks) {
        if (tank.Seat != seat && tank.Alive) {
            seen.emplace(tank.Seat, tank.Support);
        }
    }
    env->Seen.insert_or_assign(seat, std::move(seen));
}

// The scales multiply, so two active ones of 1.5 and 2 would give 3. Being buried or electrified
// has no influence.
double StatusEffects::AimErrorScale(const BattleState& s, const Ruleset& rules, int32_t seat) {
    if (rules.Environment == nullptr || rules.Environment->V3 == nullptr || s.Env == nullptr ||
        !s.Env->Status.contains(seat)) {
        return 1.0;
    }
    const WeatherV3Rules& v3 = *rules.Environment->V3;
    double scale = 1.0;
    if (Has(s, seat, StatusKinds::Blind)) {
        scale *= v3.BlindAimScale;
    }
    if (Has(s, seat, StatusKinds::Flash)) {
        scale *= v3.FlashAimScale;
    }
    if (Has(s, seat, StatusKinds::Jam)) {
        scale *= v3.JamAimScale;
    }
    if (Has(s, seat, StatusKinds::Shaken)) {
        scale *= v3.ShakenAimScale;
    }
    if (Has(s, seat, StatusKinds::Smoke)) {
        scale *= v3.SmokeAimScale;
    }
    return scale;
}

}  // namespace tarvik
