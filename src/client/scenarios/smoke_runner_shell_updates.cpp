// The shell updates scenario: shells that reshape the terrain or the fire each find a shot with their own effect,
// fire it, and the battle view presents that effect.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "client/app/battle/battle_controller.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/smoke_runner.h"
#include "client/world/scene/battle_world.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_event.h"
#include "core/contracts/game_command.h"
#include "host/app/time.h"

namespace tarvik {

namespace {

// The kind is compared twice: with the events of each computed result while a shot is searched
// for, and again with the events the battle view presents.
struct DistinctShell {
    std::string_view Weapon;
    std::string_view Kind;
    /// The effect's detail that marks the shell; none when any detail does.
    std::optional<std::string_view> Detail;
};

/// Real seconds a shot's replay may take to present its effect.
constexpr double PresentSeconds = 20.0;

// Only the drill names a detail, so a CellRemoved event with another detail does not count for it;
// the other rows match on kind alone.
constexpr std::array<DistinctShell, 6> Shells = {{
    {"drill", "CellRemoved", "drilled"},
    {"roller", "Rolled", std::nullopt},
    {"mole", "Tunneled", std::nullopt},
    {"firespill", "FireIgnited", std::nullopt},
    {"deep_charge", "CavityPrimed", std::nullopt},
    {"nova_core", "Exploded", std::nullopt},
}};

}  // namespace

Routine SmokeRunner::ShellUpdates() {
    for (const DistinctShell& row : Shells) {
        if (TimeUp()) {
            break;
        }
        const std::string weapon(row.Weapon);
        co_await BeginHumanPair();
        BattleController* c = Controller();
        if (c == nullptr) {
            co_return;
        }
        BattleState& live = *c->State();
        // Wind and ammunition are set before the search, so the search and the submitted shot work
        // from the same edited state.
        live.WindX = 0;
        live.WindZ = 0;
        if (TankState* tank = live.Tank(0)) {
            tank->Ammo[weapon] = 1;
        }
        const CellKey target = WxTank(1);
        const DistinctShell shell = row;
        // Zero is kept for a result with the wanted effect. Otherwise the distance gets 100 added:
        // a near value of 3 scores 103, and even a hit on the target without the effect scores 100
        // and cannot pass as found.
        const ShotScore score = [shell, target](const ResolveResult& r) {
            return WxHas(r, shell.Kind, AnySeat, shell.Detail) ? 0 : WxNear(r, target) + 100;
        };
        co_await WxAim(0, weapon, target, score);
        const bool found = _wxCmd != nullptr && _wxScore == 0;
        Check(found, weapon + ": found its distinctive effect");
        // One shell without a shot fails its own check and the next one still runs, while a
        // missing controller ends the whole scenario.
        if (!found) {
            continue;
        }

        bool presented = false;
        BattleWorld* world = World();
        Subscription observer;
        if (world != nullptr) {
            // Subscribed before the shot is submitted, so an effect presented at once is counted
            // too. The handler writes to this pass's flag by reference, so the subscription must
            // not outlive it.
            observer = world->EffectPresented.Subscribe([&presented, shell](const EffectEvent& e) {
                if (e.Kind && *e.Kind == shell.Kind && (!shell.Detail || (e.Detail && *e.Detail == *shell.Detail))) {
                    presented = true;
                }
            });
        }
        c = Controller();
        if (c == nullptr) {
            co_return;
        }
        const ResolveResult result = c->Session().Submit(*_wxCmd);
        Check(result.Accepted, weapon + ": shot accepted");

        const double deadline = Time::RealSinceStartup() + PresentSeconds;
        // The world is looked up on each pass because it can go away between frames. Leaving the
        // loop for any reason but the effect itself fails the check below.
        while (!presented && World() != nullptr && World()->IsPlaying() && Time::RealSinceStartup() < deadline &&
               !TimeUp()) {
            co_await Wait::NextFrame();
        }
        Check(presented, weapon + ": effect reaches visual replay");
        if (presented) {
            co_await Shot("shell-" + weapon);
        }
        co_await WaitReplay();
        observer.Reset();
    }
}

}  // namespace tarvik
