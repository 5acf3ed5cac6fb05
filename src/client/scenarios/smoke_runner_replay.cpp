/*
 * Plays a two-seat battle in which seat 0 fires a fixed list of terrain weapons, then checks that
 * the HUD's replays agreed with the core. ReplayOrder sets up the match, starts it, and subscribes
 * CountReplay to the session's accepted results before the first shot. Each shot keeps one order:
 * wait for seat 0's turn, select the weapon, aim, fire, wait for the replay. The counters that
 * CountReplay fills feed the checks after the last shot.
 */
#include <array>

#include "client/app/battle/battle_controller.h"
#include "client/match/client_rules.h"
#include "client/match/match_config.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/smoke_runner.h"
#include "core/battle/economy/seat_inventory.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/effect_event.h"
#include "core/env/state/env_state.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_catalog.h"
#include "core/rules/weapon_def.h"
#include "host/app/time.h"

namespace tarvik {

namespace {

// Terrain-changing weapons, some of them fired again after a world phase has changed the ground.
constexpr std::array<std::string_view, 12> ReplayPlan = {"sapper_charge", "firespill",   "sinkhole",      "landslide",
                                                         "sapper_charge", "keelbreaker", "firespill",     "sinkhole",
                                                         "landslide",     "keelbreaker", "sapper_charge", "sinkhole"};
// Enough for the whole plan, where sapper_charge and sinkhole come up most often, three times
// each.
constexpr int ReplayShotsPerWeapon = 4;
constexpr float ReplayTimeScale = 3.0f;
// A full replay of every planned shot but the first few must be compared.
constexpr int MinComparedReplays = 10;

// An effect without a kind matches no name.
bool Is(const EffectEvent& e, std::string_view kind) {
    return e.Kind.has_value() && *e.Kind == kind;
}

}  // namespace

void SmokeRunner::CountReplay(const ResolveResult& result, const GameCommand& command) {
    (void)command;
    if (!result.Event) {
        return;
    }
    bool world = false;
    bool interleaved = false;
    for (const EffectEvent& e : result.Event->OrderedEffects) {
        const bool worldStage = e.Stage.has_value() && *e.Stage == EffectStages::World;
        if (worldStage) {
            // Only an effect after a world-stage one makes the result interleaved: World then
            // HazardTicked counts, HazardTicked then World does not. The result adds one to
            // _interleaved however many such effects it holds.
            world = true;
        } else if (world) {
            interleaved = true;
        }
        if (Is(e, "ChargeDetonated") || Is(e, "ChargeDudded")) {
            ++_charges;
        } else if (Is(e, "HazardTicked")) {
            ++_hazardTicks;
        } else if (Is(e, "Glided")) {
            ++_glides;
        } else if (Is(e, "TankFell")) {
            ++_falls;
        } else if (Is(e, "ItemConsumed")) {
            if (e.Detail == "airbrake") {
                ++_airbrakes;
            } else if (e.Detail == "wingsail") {
                ++_wingsails;
            }
        }
    }
    if (interleaved) {
        ++_interleaved;
    }
}

Routine SmokeRunner::ReplayOrder() {
    std::unique_ptr<MatchConfig> made = ConfigFor("sky-archipelago-wild-s");
    if (!made) {
        co_return;
    }
    std::shared_ptr<MatchConfig> cfg = std::move(made);
    cfg->PlayerCount = 2;
    cfg->Seats[0] = SeatKind::Human;
    cfg->Seats[1] = SeatKind::AiEasy;
    cfg->Weather = WeatherMode::Random;
    const std::shared_ptr<Ruleset> rules = ClientRules::For(cfg->Map.get(), true);
    std::vector<SeatInventory> inventories(2);
    for (std::string_view id : ReplayPlan) {
        const WeaponDef* weapon = rules->Weapons->TryGet(id);
        // Ids that these rules do not know and weapons with unlimited ammo get no entry. A weapon
        // listed several times is assigned 4 again, not 4 more.
        if (weapon != nullptr && !weapon->UnlimitedAmmo()) {
            inventories[0].Ammo.insert_or_assign(std::string(id), ReplayShotsPerWeapon);
        }
    }
    inventories[1].Items.insert_or_assign("airbrake", 2);
    inventories[1].Items.insert_or_assign("wingsail", 2);
    cfg->StartInventories = std::move(inventories);
    co_await Begin(cfg);

    BattleController* c = Controller();
    if (c == nullptr) {
        co_return;
    }
    // Set before the shots, because seat 1 is an AI seat and the loop below steers the turns
    // itself.
    c->Session().AiSuspended = true;
    Subscription counting = c->Session().Accepted.Subscribe(
        [this](const ResolveResult& result, const GameCommand& command) { CountReplay(result, command); });
    // The loop below has no co_return, so control reaches the line that puts the scale back to 1
    // for the final wait and shot.
    Time::SetScale(ReplayTimeScale);

    for (std::string_view id : ReplayPlan) {
        if (TimeUp()) {
            break;
        }
        co_await SeatZeroTurn();
        // Fetched again after the wait, since the battle may have ended while the coroutine was
        // suspended. A weapon that the rules lack is skipped.
        c = Controller();
        if (c == nullptr || c->Rules().Weapons->TryGet(id) == nullptr) {
            continue;
        }
        // Selection comes before Aim, which ignores the id passed to it and works on the
        // controller's current aim.
        c->SelectWeapon(id);
        Aim(id);
        c->Fire();
        co_await WaitReplay();
    }
    co_await SeatZeroTurn();
    Time::SetScale(1.0f);
    // Later commands, such as the surrenders at the end, no longer reach CountReplay.
    counting.Reset();

    c = Controller();
    const HudModel* hud = c != nullptr ? &c->Hud() : nullptr;
    const int compared = hud != nullptr ? hud->Compared : 0;
    std::string label = "HUD equals Core after " + std::to_string(compared) + " full replays";
    if (hud != nullptr && !hud->Mismatches.empty()) {
        label += ": " + hud->Mismatches.front();
    }
    // Needs a live battle, at least ten compared replays and no mismatch; without a controller the
    // count stays 0 and the check fails.
    Check(hud != nullptr && compared >= MinComparedReplays && hud->Mismatches.empty(), std::move(label));
    const EnvState* env = c != nullptr ? c->State()->Env.get() : nullptr;
    const int phase = env != nullptr ? env->PhaseNo : 0;
    Check(phase > 0, "world phase ran (phase " + std::to_string(phase) + ")");
    Check(_interleaved > 0, "turn-start effects after a world phase replayed in Core order (" +
                                std::to_string(_interleaved) + " replays)");
    Check(_charges + _hazardTicks > 0,
          "charges resolved " + std::to_string(_charges) + ", hazard ticks " + std::to_string(_hazardTicks));
    // Passes whatever the numbers are; it puts on record what the shots happened to cause.
    Check(true, "falls " + std::to_string(_falls) + ", airbrake " + std::to_string(_airbrakes) + ", wingsail " +
                    std::to_string(_wingsails) + ", glides " + std::to_string(_glides));

    co_await Wait(1.2f);
    CheckActiveInView("replay end");
    co_await Shot("replay-end");
    co_await SurrenderAllBut([](int seat) { return seat == 0; });
}

}  // namespace tarvik
