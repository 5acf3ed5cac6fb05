/*
 * Plays three rounds and tests where the camera looks between the last shell of a shot and the
 * next turn. Two routines share the _cf fields: CamFocusRound drives a battle, while CamFocusWatch
 * samples the camera once a frame. An accepted shot arms _cfWatching; when its replay ends, the
 * sampler hands over to _cfAwaitTurn, and CamFocusTurnCheck settles the turn. The totals run on
 * over all rounds and are judged once at the end, whereas the per-shot fields are set anew with
 * each accepted shot.
 */
#include <cmath>

#include "client/app/battle/battle_controller.h"
#include "client/match/match_config.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/smoke_runner.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/playback/env_playback_director.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/tank_view.h"
#include "core/ai/ai_profile.h"
#include "core/battle/resolver/local_battle.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/effect_event.h"
#include "core/contracts/game_command.h"
#include "core/rules/weapon_def.h"
#include "host/app/time.h"
#include "host/scene/scene_object.h"

namespace tarvik {

namespace {

constexpr float CamFocusTimeScale = 3.0f;
// A point closer than this many hex radii (horizontally) to a tank's centre is on that tank.
constexpr float NearTankRadii = 0.75f;
// Squared distance in scene units above which the camera counts as having moved.
constexpr float MovedSquared = 0.0001f;

// Left squared to spare the root: against MovedSquared, 0.0001, a point has moved once it is more
// than 0.01 units away.
float DistanceSquared(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d);
}

}  // namespace

// Length over the ground only; height is dropped, so a focus above or below a tank's centre still
// counts as on it.
float SmokeRunner::Flat(const glm::vec3& d) {
    return std::sqrt(d.x * d.x + d.z * d.z);
}

// Zero without a world, which makes the strict "closer than" tests built on it fail.
float SmokeRunner::Hex() const {
    BattleWorld* world = World();
    return world != nullptr ? WorldSpace::HexRadius(world->Layout()) : 0.0f;
}

// A negative seat stands for no next turn and is near nothing. With a hex radius of 2, a point
// counts when it is less than 1.5 units from the centre over the ground.
bool SmokeRunner::NearTank(const glm::vec3& p, int seat) const {
    if (seat < 0) {
        return false;
    }
    BattleWorld* world = World();
    TankView* tank = world != nullptr ? world->Tank(seat) : nullptr;
    return tank != nullptr && tank->Object().ActiveInScene() && Flat(p - tank->Center()) < NearTankRadii * Hex();
}

// Takes the first usable split weapon in the controller's order; with none, the caller keeps the
// weapon already planned.
std::optional<std::string> SmokeRunner::SplitWeapon(const TankState* tank) const {
    BattleController* c = Controller();
    if (c == nullptr) {
        return std::nullopt;
    }
    for (const WeaponDef* weapon : c->Weapons()) {
        if (weapon->FlightKind == FlightKind::Split && BattleController::CanUse(tank, weapon)) {
            return weapon->WeaponId;
        }
    }
    return std::nullopt;
}

// The watcher starts before the first round so that no shot goes unsampled. It has to be stopped
// by _cfStop, as its loop has no other end.
Routine SmokeRunner::CameraFocusScenario() {
    StartRoutine(CamFocusWatch());
    co_await CamFocusRound("cloud-fortress-wild-l", 8, -1, 80);
    co_await CamFocusRound("twin-plateaus-wild-m", 4, -1, 48);
    co_await CamFocusRound("sky-archipelago-wild-s", 2, 0, 24);
    _cfStop = true;
    Time::SetScale(1.0f);

    // Exempt shots are included in _cfShots; they are left out only of the test for moves onto the
    // shooter.
    Check(_cfShots >= 60, "camera focus: " + std::to_string(_cfShots) + " shots watched (" + std::to_string(_cfExempt) +
                              " skipped: the shooter itself was hit / moved, or fired again)");
    Check(_cfMulti > 0, "camera focus: " + std::to_string(_cfMulti) + " multi-shell shots");
    Check(_cfWorld > 0, "camera focus: " + std::to_string(_cfWorld) + " shots closed by a world phase (" +
                            std::to_string(_cfOwnerEvents) + " world events credited to the shooter)");
    Check(_cfBad == 0, "camera focus: no move onto the shooter between the last shell and the next turn (" +
                           std::to_string(_cfBad) + " moves" +
                           (_cfFirstBad.empty() ? std::string() : ", first: " + _cfFirstBad) + ")");
    Check(_cfEarly == 0,
          "camera focus: the turn focus waits for the replay to end (" + std::to_string(_cfEarly) + " early)");
    Check(_cfTurns > 0 && _cfTurnMiss == 0,
          "camera focus: " + std::to_string(_cfTurns - _cfTurnMiss) + "/" + std::to_string(_cfTurns) +
              " turns start on the next seat's tank" +
              (_cfFirstMiss.empty() ? std::string() : " (first miss: " + _cfFirstMiss + ")"));
}

// The slug is taken by value, so the routine's own frame keeps it alive across the waits.
Routine SmokeRunner::CamFocusRound(std::string slug, int players, int humanSeat, int actions) {
    std::shared_ptr<MatchConfig> cfg = ConfigFor(slug);
    if (!cfg) {
        co_return;
    }
    cfg->PlayerCount = players;
    // A humanSeat of -1 matches no index, which leaves all the seats to the AI.
    for (int i = 0; i < players; ++i) {
        cfg->Seats[static_cast<size_t>(i)] = i == humanSeat ? SeatKind::Human : SeatKind::AiEasy;
    }
    cfg->Weather = WeatherMode::Chaos;
    co_await Begin(cfg);

    BattleController* c = Controller();
    // Declared outside the loop so that the handle, and with it the callback, lasts for the whole
    // round.
    Subscription accepted;
    if (c != nullptr) {
        accepted = c->Session().Accepted.Subscribe(
            [this](const ResolveResult& r, const GameCommand& cmd) { CamFocusAccepted(r, cmd); });
        // CamFocusTurnCheck counts no turn while the overview is open, so it is closed before
        // play.
        if (c->InOverview()) {
            c->ToggleOverview();
        }
    }
    Time::SetScale(CamFocusTimeScale);
    _cfRoundActions = 0;
    bool settleShot = false;
    int shotNo = 0;
    const int shotsBefore = _cfShots;

    while (true) {
        c = Controller();
        if (c == nullptr || c->Session().IsOver() || TimeUp() || _cfRoundActions >= actions) {
            // The AI is suspended before the last replay runs out, so it starts no further turn
            // while the picture is taken.
            if (c != nullptr) {
                c->Session().AiSuspended = true;
            }
            const bool over = c == nullptr || c->Session().IsOver();
            const size_t history = c != nullptr ? c->Session().Battle().History().size() : 0;
            Check(_cfRoundActions >= actions || over, "camera focus " + slug + ": " + std::to_string(players) +
                                                          " seats, " + std::to_string(_cfRoundActions) +
                                                          " actions (history " + std::to_string(history) + "), " +
                                                          std::to_string(_cfShots - shotsBefore) + " shots");
            co_await WaitReplay();
            co_await Wait(0.3f);
            co_await Shot("camfocus-turn-" + std::to_string(players) + "p");
            if ((c = Controller()) != nullptr && !c->Session().IsOver()) {
                co_await SurrenderAllBut([](int seat) { return seat == 0; });
            }
            accepted.Reset();
            // Clears what the round left pending, or the watcher would judge an old turn against
            // the next round's battle.
            _cfAwaitTurn = false;
            _cfWatching = false;
            co_return;
        }
        // One picture a round, in the first settling phase seen. The controller may be gone after
        // the shot is taken; continuing then leads to the closing block above, which copes with
        // null.
        if (!settleShot && _cfSettling && World() != nullptr && World()->IsPlaying()) {
            settleShot = true;
            co_await Shot("camfocus-settle-" + std::to_string(players) + "p");
            if ((c = Controller()) == nullptr) {
                continue;
            }
        }
        if (c->CanAct() && c->CurrentSeat() == humanSeat) {
            CamFocusHumanTurn(shotNo);
            ++shotNo;
        }
        co_await Wait::NextFrame();
    }
}

// Plays the human seat with an AI plan. An empty plan leaves the turn as it was, and the round
// loop asks again on a later frame with the next seed.
void SmokeRunner::CamFocusHumanTurn(int shotNo) {
    BattleController* c = Controller();
    if (c == nullptr) {
        return;
    }
    BattleSession& session = c->Session();
    std::unique_ptr<GameCommand> plan = session.Battle().PlanAi(AiProfile::Normal(), _aiSeed++, -1);
    if (!plan) {
        return;
    }
    const int seat = plan->Seat;
    if (auto* fire = dynamic_cast<FireCommand*>(plan.get())) {
        // Turns 1, 3, 5 and so on switch to a split weapon if the tank can use one; turns 0, 2, 4
        // keep the planned weapon.
        if (shotNo % 2 == 1) {
            if (std::optional<std::string> split = SplitWeapon(session.State()->Tank(seat))) {
                fire->WeaponId = split;
            }
        }
        ShowAim(*fire);
        // Fire goes through the controller, and its outcome is read from the state's version: if
        // that has not changed, no shot was taken, and a pass keeps the turn from stalling.
        const std::int64_t version = session.State()->Version;
        c->Fire();
        if (session.State()->Version == version) {
            (void)session.Submit(PassCommand(seat));
        }
        return;
    }
    if (!session.Submit(*plan).Accepted) {
        (void)session.Submit(PassCommand(seat));
    }
}

// Runs for each accepted command and first closes the previous shot, then arms the watch for a new
// one. That order matters: CamFocusTurnCheck still needs the old _cfNext and _cfShooter, which are
// overwritten further down.
void SmokeRunner::CamFocusAccepted(const ResolveResult& r, const GameCommand& cmd) {
    ++_cfRoundActions;
    // The next command came before the sampler saw the replay end, so the handover it would have
    // made happens here.
    if (_cfWatching) {
        _cfWatching = false;
        _cfAwaitTurn = _cfNext >= 0;
        if (_cfAwaitTurn) {
            CamFocusTurnCheck();
        }
    } else if (_cfAwaitTurn) {
        CamFocusTurnCheck();
    }
    // Other commands count as actions of the round but start no watch.
    if (cmd.Type() != CommandType::Fire || !r.Event) {
        return;
    }
    ++_cfShots;
    _cfShooter = cmd.Seat;
    // After the final shot there is no next seat; -1 keeps a turn check from being awaited.
    _cfNext = r.State->IsEnded() ? -1 : r.State->CurrentSeat;
    // If the shooter moves again, the camera belongs on its tank, so a move there proves nothing.
    // The same holds below when an effect concerns the shooter's own tank.
    _cfExemptNow = _cfNext == _cfShooter;
    bool worldPhase = false;
    for (const EffectEvent& e : r.Event->OrderedEffects) {
        const bool tankSubject = EventFocus::IsTankSubject(e.Kind.value_or(""));
        if (e.Seat == _cfShooter && tankSubject) {
            _cfExemptNow = true;
        }
        if (e.Stage == EffectStages::World) {
            worldPhase = true;
            if (e.Seat == _cfShooter && !tankSubject) {
                ++_cfOwnerEvents;
            }
        }
    }
    if (_cfExemptNow) {
        ++_cfExempt;
    }
    if (worldPhase) {
        ++_cfWorld;
    }
    if (r.Trajectories.size() > 1) {
        ++_cfMulti;
    }
    _cfFlight = false;
    _cfSettling = false;
    _cfWatching = true;
    BattleController* c = Controller();
    CameraRig* rig = c != nullptr ? c->Rig() : nullptr;
    // Starting points for the sampler: _cfLast then follows from frame to frame, while
    // _cfTurnFocus stays fixed until the next shot.
    _cfLast = rig != nullptr ? rig->FocusTarget() : glm::vec3(0.0f);
    _cfTurnFocus = rig != nullptr ? rig->GameplayFocus() : glm::vec3(0.0f);
}

Routine SmokeRunner::CamFocusWatch() {
    while (!_cfStop) {
        if (Controller() != nullptr) {
            if (_cfWatching) {
                CamFocusSample();
            } else if (_cfAwaitTurn) {
                // The count starts at 0 when the replay ends, so the check falls on the third
                // frame after it, unless another command is accepted first.
                if (++_cfWaitFrames > 2) {
                    CamFocusTurnCheck();
                }
            }
        }
        co_await Wait::NextFrame();
    }
}

void SmokeRunner::CamFocusSample() {
    BattleController* c = Controller();
    BattleWorld* world = World();
    CameraRig* rig = c != nullptr ? c->Rig() : nullptr;
    if (rig == nullptr || world == nullptr) {
        return;
    }
    const glm::vec3 t = rig->FocusTarget();
    // Two latches mark the phases: a tick of zero or more sets flight, and the first negative tick
    // after that sets settling. A negative tick before any flight changes nothing.
    if (world->ReplayTick() >= 0.0f) {
        _cfFlight = true;
    } else if (_cfFlight) {
        _cfSettling = true;
    }
    const bool playing = world->IsPlaying();
    // Compared with the focus at the moment of acceptance, so a focus that moves early and stays
    // there adds one for each further frame of the replay.
    if (playing && DistanceSquared(rig->GameplayFocus(), _cfTurnFocus) > MovedSquared) {
        ++_cfEarly;
    }
    // Only a fresh move counts, not a camera that rests on the shooter. Where the two tanks stand
    // so close that the point is on both, the next seat's tank wins and nothing is counted.
    if (_cfSettling && playing && !_cfExemptNow && DistanceSquared(t, _cfLast) > MovedSquared &&
        NearTank(t, _cfShooter) && !NearTank(t, _cfNext)) {
        if (++_cfBad == 1) {
            const std::shared_ptr<const BattleState> shown = c->Shown();
            _cfFirstBad = "turn " + std::to_string(shown ? shown->TurnNo : 0) + ", shooter " +
                          std::to_string(_cfShooter) + ", next " + std::to_string(_cfNext);
        }
    }
    _cfLast = t;
    if (!playing) {
        _cfWatching = false;
        _cfAwaitTurn = _cfNext >= 0 && !c->Session().IsOver();
        _cfWaitFrames = 0;
    }
}

// The flag drops first, so a turn is judged once whichever caller gets here, even when the
// overview makes it return uncounted.
void SmokeRunner::CamFocusTurnCheck() {
    _cfAwaitTurn = false;
    BattleController* c = Controller();
    if (c == nullptr || c->InOverview()) {
        return;
    }
    ++_cfTurns;
    BattleWorld* world = World();
    CameraRig* rig = c->Rig();
    // A missing world, rig or tank, an inactive tank and a focus too far away all end as a miss.
    TankView* next = world != nullptr && _cfNext >= 0 ? world->Tank(_cfNext) : nullptr;
    if (next != nullptr && rig != nullptr && next->Object().ActiveInScene() &&
        Flat(rig->GameplayFocus() - next->Center()) < NearTankRadii * Hex()) {
        return;
    }
    if (++_cfTurnMiss == 1) {
        const std::shared_ptr<const BattleState> shown = c->Shown();
        _cfFirstMiss = "next " + std::to_string(_cfNext) + ", shooter " + std::to_string(_cfShooter) + ", turn " +
                       std::to_string(shown ? shown->TurnNo : 0);
    }
}

}  // namespace tarvik
