// Aimed effect shots: a seat fires for one visual effect and the screenshots catch the moment the battle view
// presents it; a tornado-bent shell is searched by simulating each aim with and without the tornadoes.

#include <limits>
#include <string>

#include "client/app/battle/battle_controller.h"
#include "client/app/hud/aim_state.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/smoke_runner.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/scene/battle_world.h"
#include "core/battle/resolver/battle_resolver.h"
#include "core/battle/resolver/local_battle.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_event.h"
#include "core/contracts/game_command.h"
#include "core/env/local_weather/local_weather.h"
#include "core/env/state/env_state.h"
#include "core/hex/hex_coord.h"
#include "core/projectiles/launch_math.h"
#include "core/rules/ruleset.h"
#include "host/app/log.h"
#include "host/app/time.h"

namespace tarvik {

namespace {

// Selects the weapon and puts the command's aim on the HUD, the camera looking along it.
void AimHud(BattleController& c, std::string_view weapon, const FireCommand& cmd) {
    // The weapon is selected before CurrentAim is fetched, so the values are written to the aim
    // that is current after the switch.
    c.SelectWeapon(weapon);
    AimState& aim = c.CurrentAim();
    aim.Yaw10 = cmd.Yaw10;
    aim.Pitch10 = cmd.Pitch10;
    aim.Power = cmd.Power;
    if (CameraRig* rig = c.Rig()) {
        rig->LookAlong(aim.YawDeg());
    }
}

}  // namespace

// Finds the cell of the first explosion in effect order, leaving out those of the world stage. An
// explosion without a stage counts, one without a cell is passed over, and a result without an
// event gives nullopt.
std::optional<CellKey> SmokeRunner::GfxBlast(const ResolveResult& result) {
    if (!result.Event) {
        return std::nullopt;
    }
    for (const EffectEvent& e : result.Event->OrderedEffects) {
        if (e.Kind && *e.Kind == "Exploded" && !(e.Stage && *e.Stage == EffectStages::World) && e.Cell) {
            return e.Cell;
        }
    }
    return std::nullopt;
}

// Halves each coordinate sum on its own: Q values 3 and 6 give 4, while -3 and 0 give -1.
CellKey SmokeRunner::GfxMid() const {
    const CellKey a = WxTank(0);
    const CellKey b = WxTank(1);
    // Integer division truncates toward zero.
    return {(a.Q + b.Q) / 2, (a.R + b.R) / 2, (a.Layer + b.Layer) / 2};
}

// Waits for the seat's turn, stocks the weapon, lets WxAim search for an aim at the target, and
// passes on to GfxSubmit, which reads the command and score from _wxCmd and _wxScore.
Routine SmokeRunner::GfxFire(int seat, std::string weapon, CellKey target, ShotScore score, std::string kind,
                             std::string name, bool aimShot, bool recoilShot) {
    co_await WxTurnOf(seat);
    BattleController* c = Controller();
    if (c == nullptr || c->Session().IsOver() || c->State()->CurrentSeat != seat) {
        Check(false, name + ": seat " + std::to_string(seat) + " got no turn");
        co_return;
    }
    if (TankState* tank = c->State()->Tank(seat)) {
        // Writes the live battle state directly, adding the weapon if the tank had no entry for
        // it, so that a lack of ammunition does not spoil the shot.
        tank->Ammo[weapon] = 2;
    }
    co_await WxAim(seat, weapon, target, score);
    co_await GfxSubmit(weapon, kind, name, aimShot, recoilShot);
}

Routine SmokeRunner::GfxSubmit(std::string weapon, std::string kind, std::string name, bool aimShot, bool recoilShot) {
    BattleController* c = Controller();
    if (!_wxCmd || c == nullptr) {
        Check(false, name + ": no accepted aim");
        co_return;
    }
    // A score of zero is the exact hit. Any other value is only logged, and the closest aim is
    // still fired.
    if (_wxScore != 0) {
        Log::Warning("[smoke] " + name + ": closest aim score " + std::to_string(_wxScore));
    }
    AimHud(*c, weapon, *_wxCmd);
    if (aimShot) {
        co_await Wait(0.6f);
        co_await Shot("aim-" + name);
    }

    bool fired = false;
    bool seen = false;
    // Declared after the flags it writes to, so it is destroyed before them on an early return.
    Subscription observer;
    if (BattleWorld* world = World()) {
        // Subscribed before Submit so that effects presented right after the shot are not missed.
        // Without a world there is no observer, and the check on seen fails.
        observer = world->EffectPresented.Subscribe([&fired, &seen, &kind](const EffectEvent& e) {
            if (e.Kind && *e.Kind == "Fired") {
                fired = true;
            }
            if (e.Kind && *e.Kind == kind) {
                seen = true;
            }
        });
    }
    c = Controller();
    if (c == nullptr) {
        co_return;
    }
    ResolveResult result = c->Session().Submit(*_wxCmd);
    // Copied out first because result is moved into _wxLast on the next line. A rejected result is
    // stored as well.
    const bool accepted = result.Accepted;
    _wxLast = std::make_shared<ResolveResult>(std::move(result));
    Check(accepted, name + ": shot accepted");

    // One deadline covers both the recoil wait and the wait for the effect, so time spent on the
    // first is taken from the second.
    const double deadline = Time::RealSinceStartup() + GfxPresentSeconds;
    const auto playing = [this] { return World() != nullptr && World()->IsPlaying(); };
    if (recoilShot) {
        while (!fired && playing() && Time::RealSinceStartup() < deadline) {
            co_await Wait::NextFrame();
        }
        co_await Wait(0.05f);
        co_await Shot(name + "-recoil");
    }
    while (!seen && playing() && Time::RealSinceStartup() < deadline && !TimeUp()) {
        co_await Wait::NextFrame();
    }
    Check(seen, name + ": " + kind + " presented");
    if (seen) {
        co_await Shot(name);
        co_await Wait(0.7f);
        co_await Shot(name + "-after");
    }
    co_await WaitReplay();
    // Released only after the replay, when the flags are no longer needed.
    observer.Reset();
}

// Searches yaw, pitch and power for a shot whose impact the tornadoes shift, by resolving each
// accepted aim in the real state and in a copy without tornadoes. The best aim is then fired and
// photographed in flight and at impact.
Routine SmokeRunner::GfxDeflect(int seat, CellKey target) {
    co_await WxTurnOf(seat);
    BattleController* c = Controller();
    if (c == nullptr || c->Session().IsOver() || c->State()->CurrentSeat != seat) {
        Check(false, "deflect: no turn");
        co_return;
    }
    const std::shared_ptr<BattleState> s = c->State();
    // The copy must have its own weather list, or the erase below would also take the tornadoes
    // out of the running battle.
    const std::shared_ptr<BattleState> calm = s->Clone();
    if (calm->Env) {
        std::erase_if(calm->Env->Local, [](const std::shared_ptr<LocalWeather>& w) {
            return w != nullptr && w->Kind && *w->Kind == "tornado";
        });
    }
    const std::shared_ptr<const Ruleset> rules = c->Session().Battle().RulesPtr();
    const TankState* tank = s->Tank(seat);
    const CellKey from = tank != nullptr ? tank->Support : CellKey{};
    const int base = LaunchMath::YawTowards(s->Layout(), from.Q, from.R, target.Q, target.R);
    _wxCmd = nullptr;
    _wxScore = std::numeric_limits<int>::max();
    int bestBend = 0;
    int simulated = 0;
    for (const int dy : GfxDeflectYaws) {
        for (const int pitch : WxPitches) {
            for (int power = 10; power <= rules->PowerMax; power += 3) {
                // Yaw is in tenths of a degree and must end up in 0 to 3599. A base of 3590 plus
                // 50 gives 40; a base of 10 minus 50 leaves -40, which becomes 3560.
                int yaw = (base + dy) % 3600;
                if (yaw < 0) {
                    yaw += 3600;
                }
                auto command = std::make_shared<FireCommand>(seat, std::string("standard"), yaw, pitch, power);
                const ResolveResult a = BattleResolver::Resolve(s, command.get(), *rules, ResolveOptions::Simulation());
                // Gives up a frame after every twelfth aim so the long search does not block the
                // program. Rejected aims count too.
                if (++simulated % 12 == 0) {
                    co_await Wait::NextFrame();
                }
                if (!a.Accepted) {
                    continue;
                }
                const ResolveResult still =
                    BattleResolver::Resolve(calm, command.get(), *rules, ResolveOptions::Simulation());
                const std::optional<CellKey> bent = GfxBlast(a);
                const std::optional<CellKey> straight = GfxBlast(still);
                // Without an explosion cell in both runs there is no shift to measure.
                if (!bent || !straight) {
                    continue;
                }
                const int bend = HexCoord::Distance(bent->Q, bent->R, straight->Q, straight->R);
                // A shift below two hexes scores 1000 or 999, which keeps such aims behind a bent
                // shot that lands near the target. From two hexes on, only WxNear decides, so a
                // larger shift earns nothing extra.
                const int score = bend < 2 ? 1000 - bend : WxNear(a, target);
                // The strict comparison keeps the first of equally good aims.
                if (score < _wxScore) {
                    _wxScore = score;
                    _wxCmd = std::move(command);
                    bestBend = bend;
                }
            }
        }
    }
    // A search without a real bend fails here, yet the best aim found is still fired.
    Check(bestBend > 1, "deflect: tornado moves the impact by " + std::to_string(bestBend) + " hexes");
    c = Controller();
    if (!_wxCmd || c == nullptr) {
        co_return;
    }
    AimHud(*c, "standard", *_wxCmd);
    co_await Wait(0.6f);
    co_await Shot("aim-deflect");
    c = Controller();
    if (c == nullptr) {
        co_return;
    }
    Check(c->Session().Submit(*_wxCmd).Accepted, "deflect: shot accepted");
    co_await Wait(0.45f);
    co_await Shot("deflect-flight-1");
    co_await Wait(0.45f);
    co_await Shot("deflect-flight-2");
    // A negative replay tick ends the wait even if the world still reports playing, so the impact
    // screenshot comes before WaitReplay.
    while (World() != nullptr && World()->IsPlaying() && World()->ReplayTick() >= 0.0f && !TimeUp()) {
        co_await Wait::NextFrame();
    }
    co_await Wait(0.1f);
    co_await Shot("deflect-impact");
    co_await WaitReplay();
}

}  // namespace tarvik
