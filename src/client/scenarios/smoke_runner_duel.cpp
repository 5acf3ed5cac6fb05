/*
 * Plays a seeded hot-seat battle to its end with AI-planned commands, taking screenshots and
 * filling a report on the way. Duel starts the battle and loops over turns; PlayTurn plans and
 * submits a command, then hands a fire to WatchFlight and a fall to WatchFall while the replay
 * runs. The shot flags persist between turns, so a screenshot already taken is not repeated and
 * later fires serve the pause and skip checks. App, controller and world can vanish during a wait,
 * so the routines fetch them again after suspending.
 */
#include "client/app/battle/battle_controller.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/smoke_checks.h"
#include "client/scenarios/smoke_hud_probe.h"
#include "client/scenarios/smoke_runner.h"
#include "client/world/scene/battle_world.h"
#include "core/ai/ai_profile.h"
#include "core/battle/resolver/local_battle.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/game_command.h"
#include "host/app/time.h"

namespace tarvik {

Routine SmokeRunner::Duel() {
    GameApp* app = _app.Get();
    if (app == nullptr) {
        co_return;
    }
    app->OpenSetup();
    co_await Wait(0.5f);
    co_await Shot("setup");
    app = _app.Get();
    if (app == nullptr) {
        co_return;
    }
    app->ExitToTitle();
    // Set before StartBattle so that the battle starts from MatchSeed, the same value the report
    // records for replaying the run.
    app->SeedOverride = MatchSeed;
    app->StartBattle(BattleMode::HotSeat);
    if (app->Battle() == nullptr) {
        Finish("duel battle did not start");
        co_return;
    }
    AttachDuel(*app->Battle());
    _report.seed = std::to_string(MatchSeed);
    _report.map = app->MapName;
    SmokeChecks::CollectMaterialIssues(_report);

    while (true) {
        BattleController* c = Controller();
        if (c == nullptr || c->Session().IsOver()) {
            break;
        }
        if (SmokeNow() > TimeLimitSeconds) {
            // A timeout is only flagged in the report; the routine still takes the result
            // screenshot and finishes without an error text.
            _report.timedOut = true;
            break;
        }
        if (c->CanAct()) {
            co_await PlayTurn();
        } else {
            co_await Wait::NextFrame();
        }
    }
    while (true) {
        BattleWorld* world = World();
        // The last replay gets ten seconds beyond the battle limit: with a limit of 300 it could
        // run until 310.
        if (world == nullptr || !world->IsPlaying() || SmokeNow() >= TimeLimitSeconds + 10.0f) {
            break;
        }
        co_await Wait::NextFrame();
    }
    // PlayTurn may have left the clock at triple speed, which would shorten the wait before the
    // result screenshot.
    Time::SetScale(1.0f);
    co_await Wait(1.2f);
    co_await Shot("result");
    SmokeChecks::CollectMaterialIssues(_report);
    Finish(std::nullopt);
}

void SmokeRunner::AttachDuel(BattleController& controller) {
    _c = &controller;
    _probe = std::make_unique<SmokeHudProbe>(_report, controller);
}

Routine SmokeRunner::PlayTurn() {
    BattleController* c = Controller();
    if (c == nullptr) {
        co_return;
    }
    std::shared_ptr<const GameCommand> command = c->Session().Battle().PlanAi(AiProfile::Normal(), _aiSeed, -1);
    // Advances even when no command was planned, so the next attempt does not plan from the same
    // seed.
    ++_aiSeed;
    if (!command) {
        co_return;
    }
    auto fire = std::dynamic_pointer_cast<const FireCommand>(command);
    if (fire) {
        ShowAim(*fire);
    }
    co_await Wait::Seconds(0.35);
    if (!_aimShot && fire) {
        co_await Wait(0.8f);
        _aimShot = true;
        CheckActiveInView("duel aim");
        co_await Shot("aim");
    }
    c = Controller();
    if (c == nullptr || !c->CanAct()) {
        co_return;
    }
    BattleSession& session = c->Session();
    ResolveResult result = session.Submit(*command);
    if (!result.Accepted) {
        _report.commandsRejected++;
        // A refused plan becomes a pass by the same seat, so the turn can still move on. Clearing
        // fire below keeps WatchFlight from waiting for a shell that was not launched.
        auto pass = std::make_shared<const PassCommand>(command->Seat);
        result = session.Submit(*pass);
        if (!result.Accepted) {
            co_return;
        }
        command = pass;
        fire = nullptr;
    }
    SmokeChecks::Record(_report, result, command.get());
    std::shared_ptr<const BattleState> before = session.PreviousState();
    if (fire && before) {
        co_await WatchFlight(result, fire, before);
    }
    BattleWorld* world = World();
    // The fall is watched only once the flight screenshot exists, and only while its replay is
    // still running.
    if (_flightShot && !_fallShot && world != nullptr && world->IsPlaying() &&
        SmokeChecks::Count(result, "TankFell") > 0) {
        co_await WatchFall();
    }
    while (true) {
        world = World();
        if (world == nullptr || !world->IsPlaying()) {
            break;
        }
        co_await Wait::NextFrame();
    }
    if (Controller() != nullptr && before) {
        _probe->CheckAfterReplay("turn " + std::to_string(before->TurnNo));
    }
    // Speeds up the remaining turns once the aim, flight and impact screenshots are done. The fall
    // screenshot is not waited for, since a battle may contain no fall.
    if (_aimShot && _flightShot && _impactShot) {
        Time::SetScale(3.0f);
    }
}

Routine SmokeRunner::WatchFlight(ResolveResult result, std::shared_ptr<const FireCommand> fire,
                                 std::shared_ptr<const BattleState> before) {
    // Bounds the wait for a shell to appear, so a fire that shows none cannot stall the turn.
    const float deadline = SmokeNow() + 4.0f;
    while (!SmokeChecks::AnyShellActive(World()) && World() != nullptr && World()->IsPlaying() &&
           SmokeNow() < deadline) {
        co_await Wait::NextFrame();
    }
    if (!SmokeChecks::AnyShellActive(World()) || Controller() == nullptr) {
        co_return;
    }
    const int target = SmokeHudProbe::TargetSeat(result, fire->Seat, *before);
    // Prefers a fire that damages the target seat, but settles for any fire once the count reaches
    // FlightFallbackFires. Decided before the mid-flight wait, and reused for the impact below.
    const bool capture =
        !_flightShot && (SmokeHudProbe::Damages(result, target) || _report.fires >= FlightFallbackFires);
    co_await _probe->WaitMidFlight(result);
    BattleWorld* world = World();
    if (world == nullptr || !world->IsPlaying()) {
        co_return;
    }
    _probe->CheckPreImpact(*before, "fire " + std::to_string(_report.fires) + " mid-flight");
    if (capture) {
        _probe->RecordFlight(result, *fire, *before);
        _flightShot = true;
        co_await Shot("flight");
    } else if (_flightShot && !_report.pauseCheck) {
        co_await _probe->PauseCheck(before);
    } else if (!_report.pauseCheck || _report.skipCheck) {
        // Nothing more to measure on this fire.
    } else {
        // Reached on a fire after the pause check has been done. It returns at once because no
        // impact is photographed on this fire.
        _probe->SkipCheck();
        co_return;
    }
    const bool changedTerrain = result.Event && !result.Event->ChangedCells.empty();
    if (!_flightShot || _impactShot || !(capture || changedTerrain)) {
        co_return;
    }
    while (true) {
        world = World();
        if (world == nullptr || !world->IsPlaying() || !SmokeChecks::AnyShellActive(world)) {
            break;
        }
        co_await Wait::NextFrame();
    }
    co_await Wait::Seconds(0.15);
    // The impact is recorded only for the fire whose flight was recorded, so both measurements
    // describe the same shot.
    if (capture && Controller() != nullptr) {
        _probe->RecordImpact(*before);
    }
    _impactShot = true;
    co_await Shot("impact");
}

Routine SmokeRunner::WatchFall() {
    // Set before the first wait, so PlayTurn starts this routine at most once.
    _fallShot = true;
    while (true) {
        BattleWorld* world = World();
        if (world == nullptr || !world->IsPlaying() || !SmokeChecks::AnyShellActive(world)) {
            break;
        }
        co_await Wait::NextFrame();
    }
    // Gives the fall 0.6 seconds after the last shell is gone; a replay that ends earlier cuts the
    // wait short.
    const double deadline = Time::Now() + 0.6;
    while (true) {
        BattleWorld* world = World();
        if (world == nullptr || !world->IsPlaying() || Time::Now() >= deadline) {
            break;
        }
        co_await Wait::NextFrame();
    }
    co_await Shot("after-fall");
}

}  // namespace tarvik
