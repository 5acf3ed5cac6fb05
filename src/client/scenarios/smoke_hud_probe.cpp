/*
 * Checks that the HUD lags behind the resolved battle while an action is replayed, by comparing
 * the state it shows with the one kept from before the action. WaitMidFlight picks a moment
 * halfway to impact, then RecordFlight stores what the HUD, the earlier state and the
 * authoritative state say about one target seat. RecordImpact reads that seat and the hit flag
 * back from the report, so RecordFlight must have run first for the same action. PauseCheck,
 * SkipCheck and CheckAfterReplay cover frozen, skipped and finished replays. Failures become
 * report entries and the run goes on.
 */
#include "client/scenarios/smoke_hud_probe.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "client/app/battle/battle_controller.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/smoke_report.h"
#include "client/scenarios/smoke_runner.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/fx/projectile_view.h"
#include "client/world/scene/battle_world.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/state/tank_state.h"
#include "core/contracts/game_command.h"
#include "host/render/cameras/camera.h"

namespace tarvik {

namespace {

// An event without a kind matches nothing, so callers need no test of their own before comparing.
bool IsKind(const EffectEvent& e, std::string_view kind) {
    return e.Kind && *e.Kind == kind;
}

// Equal within one millionth of the larger magnitude, with a tiny floor for values near zero.
bool Approximately(float a, float b) {
    // The comparison below is strict, so the floor must stay above zero for 0 to equal 0. At tick
    // 50 the tolerance is 0.00005, far less than a visible step of the replay.
    float tolerance =
        std::max(1e-6f * std::max(std::abs(a), std::abs(b)), std::numeric_limits<float>::denorm_min() * 8.0f);
    return std::abs(b - a) < tolerance;
}

// A missing state or seat reads as 0, which callers cannot tell from a tank with no hit points
// left.
int HpOf(const BattleState* state, int seat) {
    const TankState* tank = state != nullptr ? state->Tank(seat) : nullptr;
    return tank != nullptr ? tank->Hp : 0;
}

}  // namespace

SmokeHudProbe::SmokeHudProbe(SmokeReport& report, BattleController& controller) : _report(report), _c(controller) {}

// Takes the first match in list order, not the smallest tick, so it relies on the effects being
// ordered. With "Fired" at 0 and another kind at 40 the result is 40, and WaitMidFlight then aims
// for tick 20.
int SmokeHudProbe::ImpactTick(const ResolveResult& result) {
    if (result.Event) {
        for (const EffectEvent& e : result.Event->OrderedEffects) {
            if (e.Tick > 0 && !IsKind(e, "Fired")) {
                return e.Tick;
            }
        }
    }
    if (!result.Trajectories.empty()) {
        return result.Trajectories.front().EndTick;
    }
    return 1;
}

// The fallback seats give a miss someone to watch: their hit points should stay as they were. The
// seat of a damage event may be the shooter's own.
int SmokeHudProbe::TargetSeat(const ResolveResult& result, int shooter, const BattleState& before) {
    if (result.Event) {
        for (const EffectEvent& e : result.Event->OrderedEffects) {
            if (IsKind(e, "TankDamaged")) {
                return e.Seat;
            }
        }
    }
    for (const TankState& tank : before.Tanks) {
        if (tank.Alive && tank.Seat != shooter) {
            return tank.Seat;
        }
    }
    return shooter;
}

// For a seat chosen by TargetSeat this is true exactly when the action has a damage event, because
// that choice prefers the first damaged seat.
bool SmokeHudProbe::Damages(const ResolveResult& result, int seat) {
    if (!result.Event) {
        return false;
    }
    return std::any_of(result.Event->OrderedEffects.begin(), result.Event->OrderedEffects.end(),
                       [seat](const EffectEvent& e) { return IsKind(e, "TankDamaged") && e.Seat == seat; });
}

// Wind is compared exactly, without a tolerance, since the shown state should hold the very same
// values until the replay is over.
std::optional<std::string> SmokeHudProbe::PreImpactMismatch(const BattleState& shown, const BattleState& before) {
    if (shown.TurnNo != before.TurnNo) {
        return "turn " + std::to_string(shown.TurnNo) + " != pre " + std::to_string(before.TurnNo);
    }
    if (shown.CurrentSeat != before.CurrentSeat) {
        return "seat " + std::to_string(shown.CurrentSeat) + " != pre " + std::to_string(before.CurrentSeat);
    }
    if (shown.WindX != before.WindX || shown.WindZ != before.WindZ) {
        return "wind changed";
    }
    if (shown.Phase != before.Phase) {
        return "phase " + shown.Phase;
    }
    // The index doubles as the seat number, so tank i of the earlier state must sit in seat i.
    // Tanks that exist just in the shown state are not looked at.
    for (size_t i = 0; i < before.Tanks.size(); ++i) {
        const TankState& pre = before.Tanks[i];
        const TankState* now = shown.Tank(static_cast<int32_t>(i));
        // A tank missing from the shown state counts as 0 hit points and not alive, so it is
        // reported unless the earlier tank was already in that condition.
        const int nowHp = now != nullptr ? now->Hp : 0;
        const bool nowAlive = now != nullptr && now->Alive;
        if (nowHp != pre.Hp) {
            return "seat " + std::to_string(i) + " hp " + std::to_string(nowHp) + " != pre " + std::to_string(pre.Hp);
        }
        if (nowAlive != pre.Alive) {
            return "seat " + std::to_string(i) + " alive changed";
        }
    }
    return std::nullopt;
}

Routine SmokeHudProbe::WaitMidFlight(ResolveResult result) {
    // Halving rounds down, so an impact at 41 waits for tick 20. An impact at tick 1 would give 0,
    // and the lower bound lifts it to 1 so that the replay has to move first.
    const int target = std::max(1, ImpactTick(result) / 2);
    const float deadline = SmokeRunner::SmokeNow() + 8.0f;
    while (true) {
        // The world is fetched again each frame because it may have gone or been replaced while
        // the routine was suspended.
        BattleWorld* world = _c.World();
        if (world == nullptr || !world->IsPlaying() || world->ReplayTick() >= static_cast<float>(target) ||
            SmokeRunner::SmokeNow() >= deadline) {
            co_return;
        }
        co_await Wait::NextFrame();
    }
}

bool SmokeHudProbe::CheckPreImpact(const BattleState& before, const std::string& label) {
    // Counted before comparing, so failed checks are part of the total. The comparison made by
    // PauseCheck is counted here too.
    _report.hudChecks++;
    std::shared_ptr<const BattleState> shown = _c.Shown();
    std::optional<std::string> mismatch =
        shown ? PreImpactMismatch(*shown, before) : std::optional<std::string>("no shown state");
    if (mismatch) {
        _report.hudFailures.push_back(label + ": " + *mismatch);
        return false;
    }
    return true;
}

// The authoritative state already holds the outcome while the shell still flies. If a hit takes a
// target from 100 to 70, the HUD must show 100 and the authoritative state 70; on a miss both must
// show the same number.
void SmokeHudProbe::RecordFlight(const ResolveResult& result, const FireCommand& fire, const BattleState& before) {
    const int target = TargetSeat(result, fire.Seat, before);
    std::shared_ptr<const BattleState> shown = _c.Shown();
    const std::shared_ptr<BattleState>& auth = _c.State();
    _report.flightShooterSeat = fire.Seat;
    _report.flightTargetSeat = target;
    _report.flightWillHit = Damages(result, target);
    _report.flightPreShotHp = HpOf(&before, target);
    _report.flightHudHp = HpOf(shown.get(), target);
    _report.flightAuthHp = HpOf(auth.get(), target);
    _report.flightPreShotTurn = before.TurnNo;
    _report.flightHudTurn = shown ? shown->TurnNo : 0;
    _report.flightAuthTurn = auth ? auth->TurnNo : 0;
    BattleWorld* world = _c.World();
    // A tick of -1 marks a missing world, which keeps it apart from a replay standing at tick 0.
    _report.flightReplayTick = world != nullptr ? world->ReplayTick() : -1.0f;
    _report.flightImpactTick = ImpactTick(result);
    ProjectileView* shell = world != nullptr ? world->ActiveShell() : nullptr;
    _report.flightShellPx = shell != nullptr ? shell->ScreenPx() : 0.0f;
    _report.flightShellOnScreen = shell != nullptr && OnScreen(shell->Object().Transform().Position());
    const bool hpAsExpected = _report.flightWillHit ? _report.flightHudHp != _report.flightAuthHp
                                                    : _report.flightHudHp == _report.flightAuthHp;
    _report.flightHudOk = _report.flightPreShotHp == _report.flightHudHp && hpAsExpected &&
                          _report.flightPreShotTurn == _report.flightHudTurn && _report.flightShellOnScreen;
}

bool SmokeHudProbe::OnScreen(const glm::vec3& point) const {
    CameraRig* rig = _c.Rig();
    Camera* camera = rig != nullptr ? rig->Camera() : nullptr;
    if (camera == nullptr) {
        return false;
    }
    // The depth test is needed because a point behind the camera can still project to x and y
    // between 0 and 1.
    glm::vec3 v = camera->WorldToViewportPoint(point);
    return v.z > 0.0f && v.x > 0.0f && v.x < 1.0f && v.y > 0.0f && v.y < 1.0f;
}

void SmokeHudProbe::RecordImpact(const BattleState& before) {
    // A negative seat means that no flight was recorded, so there is nothing to compare the
    // landing with.
    if (_report.flightTargetSeat < 0) {
        return;
    }
    BattleWorld* world = _c.World();
    std::shared_ptr<const BattleState> shown = _c.Shown();
    _report.impactReplaying = world != nullptr && world->IsPlaying() && _c.Hud().IsReplaying();
    _report.impactHudHp = HpOf(shown.get(), _report.flightTargetSeat);
    _report.impactHudTurn = shown ? shown->TurnNo : 0;
    const int preHp = HpOf(&before, _report.flightTargetSeat);
    // A hit needs a drop below the earlier hit points, not an exact amount: from 100, both 70 and
    // 40 pass. The turn number must still be the old one, as the replay has not ended yet.
    const bool hpAsExpected = _report.flightWillHit ? _report.impactHudHp < preHp : _report.impactHudHp == preHp;
    _report.impactHudOk = hpAsExpected && _report.impactReplaying && _report.impactHudTurn == before.TurnNo;
}

// Must start before impact, because the HUD is compared with the state from before the action. The
// shared pointer keeps that state alive across the waits.
Routine SmokeHudProbe::PauseCheck(std::shared_ptr<const BattleState> before) {
    _c.SetPaused(true);
    // One frame passes before the tick is noted, so a replay step already under way is not
    // mistaken for movement during the pause.
    co_await Wait::NextFrame();
    BattleWorld* world = _c.World();
    const float noted = world != nullptr ? world->ReplayTick() : -1.0f;
    co_await Wait::RealSeconds(0.7);
    world = _c.World();
    std::optional<std::string> failure;
    // The first failing test decides the text. The HUD comparison runs last and is counted just
    // when the replay itself stood still.
    if (world == nullptr || !world->IsPlaying()) {
        failure = "replay ended while paused";
    } else if (!Approximately(world->ReplayTick(), noted)) {
        failure = "replay advanced while paused";
    } else if (!CheckPreImpact(*before, "paused")) {
        failure = "HUD changed while paused";
    }
    _c.SetPaused(false);
    _report.pauseCheck = failure.value_or("ok");
}

// Looks at the HUD straight after the skip, with no frame in between, so the skip has to take
// effect at once.
void SmokeHudProbe::SkipCheck() {
    _c.Skip();
    BattleWorld* world = _c.World();
    if (world != nullptr && world->IsPlaying()) {
        _report.skipCheck = "still playing after skip";
    } else if (_c.Hud().IsReplaying() || _c.Shown() != _c.State()) {
        _report.skipCheck = "HUD not on authoritative state";
    } else {
        _report.skipCheck = "ok";
    }
}

void SmokeHudProbe::CheckAfterReplay(const std::string& label) {
    // Uses the same pointer identity as SkipCheck. A failure is added to the list, but hudChecks
    // does not count this comparison.
    if (_c.Hud().IsReplaying() || _c.Shown() != _c.State()) {
        _report.hudFailures.push_back(label + ": HUD still replaying after replay end");
    }
}

}  // namespace tarvik
