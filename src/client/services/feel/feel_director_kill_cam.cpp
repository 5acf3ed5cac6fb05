// The feel director's time-driven work while an action plays: kill cam, landings, warning rings and the finale.
#include <algorithm>

#include "client/match/session/battle_session.h"
#include "client/services/feel/feel_director.h"
#include "client/services/feel/feel_settings.h"
#include "client/services/feel/feel_signals.h"
#include "client/ui/kit/seat_colors.h"
#include "client/ui/loc/loc.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/fx/ring_fx.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/tank_view.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_event.h"
#include "core/contracts/match_result.h"
#include "host/math/random.h"
#include "host/scene/scene_object.h"

namespace tarvik {

namespace {

// World up axis, used here to raise a telegraph ring above the face of its cell.
constexpr glm::vec3 Up{0.0f, 1.0f, 0.0f};
// Keeps the ring's plane apart from the top face it marks; with no lift the two surfaces would
// coincide.
constexpr float RingLift = 0.06f;
/// Seconds of flight before and after the lethal moment that the kill cam covers, at the unslowed rate.
constexpr float KillCamLead = 0.6f;
constexpr float KillCamTrail = 0.4f;
/// The camera's steady push-in while the kill cam is on.
constexpr float KillCamHold = 0.1f;
/// An impact further ahead than this many seconds is announced later.
constexpr float TelegraphLead = 1.0f;
/// Threat marks last this long past the impact.
constexpr float ThreatAfter = 0.25f;
/// The velocity kick of a threatened tank's flinch (0.35 of a full one).
constexpr float ThreatFlinch = 0.35f;

bool InSeats(int seat) {
    return seat >= 0 && seat < FeelDirector::MaxSeats;
}

}  // namespace

// Decides on each call whether the kill cam is on and how far it slows playback. The replay window
// or a running plunge can ask for it; the budget test comes after both and can overrule them.
void FeelDirector::UpdateKillCam(float dt, float now) {
    BattleWorld* world = World();
    if (world == nullptr) {
        return;
    }
    const float tick = world->ReplayTick();
    const int focus = _scan.Finale && _scan.FinaleFocusTick >= 0 ? _scan.FinaleFocusTick : _scan.FirstLethalTick;
    // Leaves ReplayScale out, unlike UpdateTelegraph, so the window keeps its width in ticks while
    // playback is slowed. With 30 ticks a second, speed 1 and a focus tick of 90 it runs from 90 -
    // 18 = 72 to 90 + 12 = 102. A negative focus or replay tick means no window.
    const float rate = _tps * _speed;
    const auto f = static_cast<float>(focus);
    bool on = focus >= 0 && tick >= 0.0f && f - KillCamLead * rate <= tick && tick <= f + KillCamTrail * rate;
    if (now < _plungeUntil) {
        TankView* view = world->Tank(_plungeSeat);
        if (view != nullptr && view->Object().ActiveInScene() && world->Rig() != nullptr) {
            world->Rig()->Follow(view->Center());
        }
        on = true;
    }
    if (!_slowOk || _killCamExtra >= MaxKillCamExtra) {
        on = false;
    }
    if (FeelSettings::Intensity() == 0) {
        _killCamScale = 0.5f;
    } else {
        _killCamScale = _scan.Finale ? 0.2f : 0.3f;
    }
    if (on) {
        // Counts the time added by slow motion: at a scale of 0.3 a frame of 0.1 s adds 0.07 s
        // towards MaxKillCamExtra.
        _killCamExtra += (1.0f - _killCamScale) * dt;
    }
    SetKillCam(on);
}

// UpdateKillCam calls this whether or not anything changed, so the early return is what gives
// listeners one signal per switch.
void FeelDirector::SetKillCam(bool on) {
    if (_killCam == on) {
        return;
    }
    _killCam = on;
    if (CameraPunch* punch = Punch()) {
        punch->Hold = on ? KillCamHold : 0.0f;
    }
    if (on) {
        ScreenFx.LetterboxTarget = _scan.Finale ? 1.0f : 0.0f;
        // The kill cam can go off and on again in one finale, for example when a plunge follows
        // the window; the flag stops a second callout.
        if (_scan.Finale && !_finaleShown) {
            _finaleShown = true;
            Push(CalloutKind::Finale, _scan.Actor, 1);
        }
    } else {
        ScreenFx.LetterboxTarget = 0.0f;
    }
    FeelSignals::RaiseKillCam(on);
}

// Splits on whether the fall has a landing cell. With one, a countdown is queued that
// UpdateLandings turns into the squash and the landed signal. Without one the tank tumbles, the
// signal carries 0 layers and no landing is queued.
void FeelDirector::OnFell(const EffectEvent& e, float now) {
    if (e.Amount > 0) {
        _bFall += e.Amount;
    }
    const int seat = e.Seat;
    if (e.ToCell.has_value()) {
        const bool chute = _scan.IsChuteFall(e);
        FeelSignals::RaiseTankFall(seat, e.Amount, chute);
        // Estimated fall time: 3 layers give 0.2 + 0.21 = 0.41 s, or 0.656 s with a chute. From 13
        // layers on the clamp holds it at 1.1 s before the chute factor, and an amount of 0 counts
        // as one layer.
        float seconds =
            (chute ? 1.6f : 1.0f) *
            std::clamp(0.2f + 0.07f * static_cast<float>(std::max(static_cast<int>(e.Amount), 1)), 0.25f, 1.1f);
        AddLanding(seat, e.Amount, chute, seconds, true);
        return;
    }
    if (TankJuice* springs = Juice(seat)) {
        springs->StartTumble();
    }
    FeelSignals::RaiseTankFall(seat, 0, false);
    if (_scan.Dies(seat)) {
        _plungeSeat = seat;
        _plungeUntil = now + PlungeSeconds;
    }
}

// Holds one pending landing per seat; a second call replaces the first.
void FeelDirector::AddLanding(int seat, int layers, bool chute, float seconds, bool scaled) {
    if (!InSeats(seat)) {
        return;
    }
    const auto i = static_cast<size_t>(seat);
    // Zero or less means that nothing is pending, so the floor lets an instant landing still fire
    // in UpdateLandings.
    _landLeft[i] = std::max(seconds, 0.01f);
    _landLayers[i] = layers;
    _landChute[i] = chute;
    _landScaled[i] = scaled;
}

void FeelDirector::UpdateLandings(float dt) {
    BattleWorld* world = World();
    const float replayScale = world != nullptr ? world->ReplayScale : 1.0f;
    for (int seat = 0; seat < MaxSeats; ++seat) {
        const auto i = static_cast<size_t>(seat);
        if (_landLeft[i] <= 0.0f) {
            continue;
        }
        // A scaled landing runs on replay time: at a scale of 0.3, a fall of 0.41 s takes about
        // 1.37 s of dt.
        _landLeft[i] -= dt * (_landScaled[i] ? replayScale : 1.0f);
        if (_landLeft[i] > 0.0f) {
            continue;
        }
        _landLeft[i] = 0.0f;
        if (TankJuice* springs = Juice(seat)) {
            springs->Squash(std::clamp(0.25f + 0.25f * static_cast<float>(_landLayers[i]), 0.0f, 1.0f));
        }
        FeelSignals::RaiseTankLanded(seat, _landLayers[i], _landChute[i]);
        if (_closeLanding[i] > 0) {
            const int step = _closeLanding[i];
            _closeLanding[i] = 0;
            Push(CalloutKind::CloseLanding, seat, step);
        }
    }
}

void FeelDirector::UpdateTelegraph(float now) {
    BattleWorld* world = World();
    if (world == nullptr) {
        return;
    }
    const float tick = world->ReplayTick();
    if (tick < 0.0f || _scan.Impacts.empty()) {
        return;
    }
    // Includes ReplayScale, so the lead is in seconds as watched. A gap of 30 ticks at 30 ticks a
    // second is 1 s and gets announced; at a scale of 0.3 it is about 3.3 s and waits. The floor
    // keeps a replay scale of zero from making the rate zero.
    const float rate = _tps * _speed * std::max(world->ReplayScale, 0.05f);
    const float r = WorldSpace::HexRadius(world->Layout());
    for (ReplayScan::Impact& impact : _scan.Impacts) {
        if (impact.Telegraphed || !(tick < static_cast<float>(impact.Tick))) {
            continue;
        }
        const float lead = (static_cast<float>(impact.Tick) - tick) / rate;
        if (lead > TelegraphLead) {
            continue;
        }
        // Set before the ring limit is checked, so an impact over the limit is dropped along with
        // its threat marks instead of being tried again.
        impact.Telegraphed = true;
        if (_rings >= MaxTelegraphRings) {
            continue;
        }
        ++_rings;
        if (RingFx* rings = world->Rings()) {
            glm::vec3 at = WorldSpace::TopFace(world->Layout(), impact.Cell) + Up * RingLift;
            rings->Ring(at, r * (static_cast<float>(impact.Radius) + 1.6f), r * 0.35f, ThreatColor,
                        std::max(lead, 0.2f), 1.0f);
        }
        MarkThreats(impact, now + lead + ThreatAfter);
    }
}

// Tests the tanks as they stand in the session's previous state. Each close impact passes on a new
// end time for the mark, but a seat whose bit is set in _threatSeen doesn't flinch or raise the
// signal again.
void FeelDirector::MarkThreats(const ReplayScan::Impact& impact, float until) {
    BattleSession* session = Session();
    const BattleState* before = session != nullptr ? session->PreviousState().get() : nullptr;
    if (before == nullptr) {
        return;
    }
    for (const TankState& tank : before->Tanks) {
        if (!tank.Alive || tank.Seat < 0 || tank.Seat > 7 ||
            !NearMissRule::IsClose(tank.Support, impact.Cell, impact.Radius)) {
            continue;
        }
        Threats.Mark(tank.Seat, until);
        const uint64_t bit = 1ull << tank.Seat;
        if ((_threatSeen & bit) != 0) {
            continue;
        }
        _threatSeen |= bit;
        if (TankJuice* springs = Juice(tank.Seat)) {
            springs->Flinch(ThreatFlinch);
        }
        FeelSignals::RaiseThreatStarted(tank.Seat, impact.Cell);
    }
}

std::string FeelDirector::FinaleLine() const {
    BattleSession* session = Session();
    const BattleState* state = session != nullptr ? session->State().get() : nullptr;
    const MatchResult* result = state != nullptr ? state->Result.get() : nullptr;
    if (result == nullptr || result->IsDraw()) {
        return Loc::T("match.draw");
    }
    // A negative winning seat stands for a team win here, so the test for a draw has to come
    // first.
    if (result->WinnerSeat < 0) {
        return Loc::F("feel.finale.team_win", SeatColors::TeamName(result->WinnerTeam));
    }
    return Loc::F("feel.finale.win", NameOf(result->WinnerSeat));
}

void FeelDirector::CelebrateWinners(const BattleState* state) {
    if (state == nullptr || state->Result == nullptr) {
        return;
    }
    const MatchResult& result = *state->Result;
    for (const TankState& tank : state->Tanks) {
        // The guard on WinnerTeam keeps a negative team number from counting as a match when no
        // team has won.
        const bool winner = tank.Seat == result.WinnerSeat ||
                            (result.WinnerTeam >= 0 && state->TeamOfSeat(tank.Seat) == result.WinnerTeam);
        if (!winner || !tank.Alive) {
            continue;
        }
        if (TankJuice* springs = Juice(tank.Seat)) {
            springs->SpinTurret();
        }
        Say(tank.Seat, QuipTrigger::Win);
    }
}

}  // namespace tarvik
