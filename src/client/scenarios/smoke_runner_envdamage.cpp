/*
 * Checks that fire, floodwater and lightning hurt a tank by the amounts in the rules and that the
 * HUD badges appear and vanish with them. The scenario writes a hazard into the live state, lets
 * EnvDamagePass submit two passes, and looks for the damage in _envDamageLast. That field holds
 * only the latest pass, so the damage has to fall in the second one. Hazards run in sequence on
 * the same victim, and fire and flood are cleared before the next begins so that their badges and
 * damage do not mix. The controller is fetched again after waits.
 */
#include <memory>
#include <string_view>

#include "client/app/battle/battle_controller.h"
#include "client/app/battle/hud_model.h"
#include "client/app/hud/status_hud.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/smoke_runner.h"
#include "client/world/env/env_view.h"
#include "client/world/env/sea_view.h"
#include "client/world/scene/battle_world.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/statuses/status_effects.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/game_command.h"
#include "core/env/forecast/forecast_item.h"
#include "core/env/queries/env_query.h"
#include "core/env/state/env_state.h"
#include "core/rules/environment_damage_rules.h"
#include "core/rules/environment_rules.h"
#include "core/rules/ruleset.h"
#include "core/terrain/fire_cell.h"

namespace tarvik {

namespace {

// The seat that takes the damage; the helpers below and the checks refer to it.
constexpr int Victim = 1;

// The status badges the HUD draws for the victim on the state it shows.
int Badges(const BattleController& c) {
    return StatusHud::Count(c.Shown().get(), &c.Rules(), Victim);
}

int VictimHp(const BattleController& c) {
    const TankState* tank = c.State()->Tank(Victim);
    // A missing tank reads as zero hit points, so it also counts as a loss of health; the check on
    // the damage effect is what ties the loss to its cause.
    return tank != nullptr ? tank->Hp : 0;
}

CellKey VictimSupport(const BattleController& c) {
    const TankState* tank = c.State()->Tank(Victim);
    return tank != nullptr ? tank->Support : CellKey{};
}

}  // namespace

// Looks for a single effect that matches seat, cause and exact amount. If the rules say 10, two
// effects of 5 do not count. A null, rejected or eventless result gives false.
bool SmokeRunner::EnvDamageHit(const ResolveResult* result, int seat, std::string_view kind, int amount) {
    if (result == nullptr || !result->Accepted || result->Event == nullptr) {
        return false;
    }
    for (const EffectEvent& effect : result->Event->OrderedEffects) {
        if (effect.Kind == "TankDamaged" && effect.Seat == seat && effect.Detail == kind && effect.Amount == amount) {
            return true;
        }
    }
    return false;
}

// Passes for whichever seat is to move, with the replay finished before and after, so callers can
// compare hit points and badges on a settled battle.
Routine SmokeRunner::EnvDamagePass() {
    co_await WaitReplay();
    BattleController* c = Controller();
    if (c == nullptr) {
        // Dropping the old result keeps a later check from finding damage that belongs to an
        // earlier pass.
        _envDamageLast = nullptr;
        Check(false, "environment damage turn advances");
        co_return;
    }
    const int seat = c->State()->CurrentSeat;
    _envDamageLast = std::make_shared<const ResolveResult>(c->Session().Submit(PassCommand(seat)));
    Check(_envDamageLast->Accepted, "environment damage turn advances");
    if (!_envDamageLast->Accepted) {
        co_return;
    }
    co_await WaitReplay();
}

// Fire, floodwater and lightning written straight into the battle, each left to the world phase of one lap of
// passes, and the damage compared with the rules.
Routine SmokeRunner::EnvironmentalDamageScenario() {
    if (!StartSkyIslands("random battlefield is available", "environment damage battle starts")) {
        co_return;
    }
    BattleController* c = Controller();
    if (c == nullptr) {
        co_return;
    }
    // Checked once here because the steps below dereference the environment without testing it
    // again.
    if (c->State()->Env == nullptr) {
        Check(false, "battle has an environment");
        co_return;
    }
    c->Session().AiSuspended = true;
    // A disaster balance would strike again at later turn starts and spoil the exact hit points compared below.
    c->State()->Env->DisasterBalance.reset();
    co_await Wait(0.6f);

    const Ruleset& rules = c->Rules();
    // The amounts are copied out now, so the checks after later waits do not need the rules
    // reference. A missing rules section gives -1.
    const int burnOnFire = rules.Environment != nullptr ? rules.Environment->BurnOnFire : -1;
    const int lightningDirect = rules.Environment != nullptr ? rules.Environment->LightningDirect : -1;
    const int wading = rules.EnvironmentDamage != nullptr ? rules.EnvironmentDamage->FloodWadingDamage : -1;
    const int electrified = rules.EnvironmentDamage != nullptr ? rules.EnvironmentDamage->ElectrifiedDamage : -1;

    // Fire on the victim's cell.
    c = Controller();
    if (c == nullptr) {
        co_return;
    }
    {
        // The fire goes one layer above the support, not into the support cell itself.
        const CellKey burning = VictimSupport(*c).Up(1);
        c->State()->Env->Fire.Set(burning, FireCell(4, FireKind::Surface, -1));
        if (BattleWorld* world = c->World(); world != nullptr && world->Env() != nullptr) {
            // The fire was written past the normal command path, so the view is given the same
            // fire by hand.
            world->Env()->SetFire(burning, 4, FireKind::Surface, -1);
        }
    }
    co_await Wait::NextFrame();
    if ((c = Controller()) == nullptr) {
        co_return;
    }
    Check(Badges(*c) > 0, "burning tank has a hazard indicator");
    // Read before the passes, as the health the world phase must lower.
    int before = VictimHp(*c);
    co_await EnvDamagePass();
    co_await EnvDamagePass();
    if ((c = Controller()) == nullptr) {
        co_return;
    }
    Check(EnvDamageHit(_envDamageLast.get(), Victim, "burn", burnOnFire) && VictimHp(*c) < before,
          "fire drains health in the world phase");
    {
        FireGrid& fire = c->State()->Env->Fire;
        EnvView* env = c->World() != nullptr ? c->World()->Env() : nullptr;
        // Clears every burning cell, not just the one lit above, since a leftover fire could keep
        // a badge alive or burn into the next check.
        for (const CellKey& cell : fire.SortedKeys()) {
            fire.Remove(cell);
            if (env != nullptr) {
                env->ClearFire(cell);
            }
        }
    }
    co_await Wait::NextFrame();
    if ((c = Controller()) == nullptr) {
        co_return;
    }
    Check(Badges(*c) == 0, "fire indicator clears when the fire is gone");

    // Floodwater one layer deep over the victim's support.
    {
        EnvState& env = *c->State()->Env;
        // The sea is placed relative to the victim: with a support on layer 3, the base is 3,
        // level and target are 4 and the maximum is 6, which gives the depth of 1 checked below.
        // Level and target are equal, so the water has no further height to reach.
        const int d = VictimSupport(*c).Layer;
        env.SeaBase = d;
        env.SeaTarget = d + 1;
        env.SeaLevel = d + 1;
        env.FloodMax = d + 3;
        env.FloodStage = 3;
        env.FloodHold = 8;
        if (BattleWorld* world = c->World(); world != nullptr && world->Env() != nullptr) {
            if (SeaView* sea = world->Env()->Sea()) {
                // The sea view gets the same level as the state, as with the fire.
                sea->SetLevel(d + 1, false);
            }
        }
    }
    co_await Wait::NextFrame();
    if ((c = Controller()) == nullptr) {
        co_return;
    }
    Check(EnvQuery::WaterDepth(*c->State(), VictimSupport(*c)) == 1 && Badges(*c) > 0,
          "shallow flood shows a hazard indicator");
    before = VictimHp(*c);
    co_await EnvDamagePass();
    co_await EnvDamagePass();
    if ((c = Controller()) == nullptr) {
        co_return;
    }
    // Checks the exact amount in the effect but only a drop in hit points, so other damage in the
    // same lap would not fail it.
    Check(EnvDamageHit(_envDamageLast.get(), Victim, "drown", wading) && VictimHp(*c) < before,
          "floodwater drains health in the world phase");
    {
        EnvState& env = *c->State()->Env;
        // Hold, stage and all three sea heights are reset together, so no part of the flood is
        // left to act during the lightning laps.
        env.FloodHold = 0;
        env.SeaLevel = EnvState::NoSea;
        env.SeaBase = EnvState::NoSea;
        env.SeaTarget = EnvState::NoSea;
        env.FloodStage = 0;
        if (BattleWorld* world = c->World(); world != nullptr && world->Env() != nullptr) {
            if (SeaView* sea = world->Env()->Sea()) {
                sea->SetLevel(EnvState::NoSea, false);
            }
        }
    }
    co_await Wait::NextFrame();
    if ((c = Controller()) == nullptr) {
        co_return;
    }
    // Also proves that a badge seen after the strike does not come from the flood.
    Check(Badges(*c) == 0, "flood indicator clears when the water is gone");

    // A lightning strike announced over the victim, then its electrical aftereffect.
    {
        EnvState& env = *c->State()->Env;
        // Drops forecasts already waiting, so the strike added below is the only one pending when
        // the passes begin.
        env.Pending.clear();
        auto strike = std::make_shared<ForecastItem>();
        strike->Kind = "strikeZone";
        strike->Center = VictimSupport(*c);
        strike->Radius = 1;
        env.Pending.push_back(std::move(strike));
    }
    co_await EnvDamagePass();
    co_await EnvDamagePass();
    if ((c = Controller()) == nullptr) {
        co_return;
    }
    // The lap that brings the strike must leave two turns of the aftereffect, which the next two
    // laps use up.
    Check(StatusEffects::Turns(*c->State(), Victim, "electrified") == 2 &&
              EnvDamageHit(_envDamageLast.get(), Victim, "lightning", lightningDirect),
          "lightning damages the tank and starts the electrical aftereffect");
    co_await Wait::NextFrame();
    if ((c = Controller()) == nullptr) {
        co_return;
    }
    Check(Badges(*c) > 0, "electrical aftereffect has a status indicator");
    // Taken after the strike, so the direct lightning damage is not part of the comparison.
    before = VictimHp(*c);
    co_await EnvDamagePass();
    co_await EnvDamagePass();
    if ((c = Controller()) == nullptr) {
        co_return;
    }
    // Unlike the fire and flood checks, this one demands the exact remainder. With 80 hit points
    // and a shock of 5, this lap must leave 75 and the next 70, so any other damage or healing
    // fails it.
    Check(EnvDamageHit(_envDamageLast.get(), Victim, "shock", electrified) && VictimHp(*c) == before - electrified,
          "electrical aftereffect drains health on the affected turn");
    co_await EnvDamagePass();
    co_await EnvDamagePass();
    if ((c = Controller()) == nullptr) {
        co_return;
    }
    // Still measured from the health before the first shock, hence twice the amount, and the turn
    // counter must have reached zero.
    Check(EnvDamageHit(_envDamageLast.get(), Victim, "shock", electrified) &&
              VictimHp(*c) == before - 2 * electrified && StatusEffects::Turns(*c->State(), Victim, "electrified") == 0,
          "electrical aftereffect ticks twice and expires");
    co_await Wait::NextFrame();
    if ((c = Controller()) == nullptr) {
        co_return;
    }
    Check(Badges(*c) == 0, "electrical indicator clears after the effect expires");
    // An empty mismatch list proves nothing if no comparison took place, so at least one is
    // required.
    Check(c->Hud().Compared >= 1 && c->Hud().Mismatches.empty(), "health and replay HUD stay synchronized");
}

}  // namespace tarvik
