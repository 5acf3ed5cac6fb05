/*
 * Plays a scripted match in which seat 0 fires a fixed series of shells, and checks after each one
 * that the expected effect took place. WxShells drives the run: it reads a target cell, hands
 * WxShoot a function that scores a simulated result (a lower score is better), then judges the
 * outcome by _wxLast, by the live battle state or by the score in _wxScore. Small queries find the
 * nearest enemy, a buried tank and a kind of local weather. WxBlind is played within the series
 * and carries on into a turn of seat 1. The controller is fetched again and tested for null after
 * waits.
 */
#include <memory>
#include <optional>
#include <string>

#include "client/app/battle/battle_controller.h"
#include "client/app/battle/status_presenter.h"
#include "client/scenarios/smoke_runner.h"
#include "client/world/scene/battle_world.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/statuses/status_effects.h"
#include "core/battle/statuses/status_view.h"
#include "core/env/local_weather/local_weather.h"
#include "core/env/state/env_state.h"
#include "core/env/state/sky.h"
#include "core/hex/hex_coord.h"
#include "host/app/time.h"
#include "host/render/renderers/line_renderer.h"
#include "host/scene/scene_object.h"

namespace tarvik {

// Measures hex distance from seat 0's support cell to each living enemy's. Without a controller, a
// tank of seat 0 or a living enemy the answer is 1, so the caller gets a seat number in each case.
int SmokeRunner::WxNearestEnemy() const {
    BattleController* c = Controller();
    const TankState* self = c != nullptr ? c->State()->Tank(0) : nullptr;
    if (self == nullptr) {
        return 1;
    }
    int best = -1;
    int bestDistance = 0;
    for (const TankState& tank : c->State()->Tanks) {
        if (!tank.Alive || tank.Seat == 0) {
            continue;
        }
        const int d = HexCoord::Distance(tank.Support.Q, tank.Support.R, self->Support.Q, self->Support.R);
        // The test for a negative best lets the first enemy in whatever its distance; against the
        // initial 0 it could not win. The strict comparison keeps the earlier tank on a tie:
        // distances 5, 3, 3 choose the second.
        if (best < 0 || d < bestDistance) {
            best = tank.Seat;
            bestDistance = d;
        }
    }
    return best >= 0 ? best : 1;
}

// Gives the seat of the first living enemy that is buried, or -1. Seat 0 is passed over, so a
// shooter who buries himself does not count.
int SmokeRunner::WxBuried(const BattleState& s) {
    for (const TankState& tank : s.Tanks) {
        if (tank.Alive && tank.Seat != 0 && StatusView::IsBuried(s, &tank)) {
            return tank.Seat;
        }
    }
    return -1;
}

// Looks at the live battle state, not at the last shot's result. A missing controller or
// environment counts as no such weather.
bool SmokeRunner::WxLocal(std::string_view kind) const {
    BattleController* c = Controller();
    if (c == nullptr || c->State()->Env == nullptr) {
        return false;
    }
    for (const std::shared_ptr<LocalWeather>& item : c->State()->Env->Local) {
        if (item->Kind == kind) {
            return true;
        }
    }
    return false;
}

// The second weather match: seat 0 fires each weather, movement and status shell once, under a clear sky.
Routine SmokeRunner::WxShells() {
    co_await WxBegin();
    BattleController* c = Controller();
    if (c == nullptr) {
        co_return;
    }
    // The hook edits the state that it is handed: three clear entries in the forecast and nothing
    // pending, so that scheduled weather does not mix with what the shells bring. It needs a state
    // whose Env is set.
    _wxHold = [](BattleState& s) {
        s.Env->Forecast = {Sky::Clear, Sky::Clear, Sky::Clear};
        s.Env->Pending.clear();
    };
    // The doubled speed lasts until the reset to 1 near the end. No return lies between the two;
    // one added there would have to reset the scale itself.
    Time::SetScale(2.0f);
    // Reads _wxLast when it is called, so it speaks of the latest shot; without a result it is
    // false.
    const auto has = [this](std::string_view kind) {
        return _wxLast != nullptr && WxHas(*_wxLast, kind, AnySeat, std::nullopt);
    };
    // Scores that want the effect and, among those, the landing nearest the target.
    const auto nearWhen = [](const std::string& kind, CellKey t) {
        // Both values are captured by copy, because the inner function outlives this call and kind
        // may refer to a temporary string.
        return [kind, t](const ResolveResult& r) {
            return WxHas(r, kind, AnySeat, std::nullopt) ? WxNear(r, t) : NoScore;
        };
    };

    // The target cell is read anew before each shot, since shells of this series move tanks. Each
    // scoring function holds its own copy of the cell, so a later change of t does not reach it.
    CellKey t = WxTank(2);
    const auto damages = [t](const ResolveResult& r) { return WxHit(r, "TankDamaged", 2, std::nullopt, t); };
    co_await WxShoot(0, "quakeshell", t, damages, true, std::string("impact-quakeshell"));
    Check(has("QuakeStruck") && has("TankDamaged"), "quakeshell: local quake hurts a tank");

    t = WxTank(2);
    co_await WxShoot(0, "boltshell", t, nearWhen("LightningStruck", t), true, std::string("impact-boltshell"));
    Check(has("LightningStruck"), "boltshell: lightning called down");

    t = WxTank(1);
    co_await WxShoot(0, "twister", t, nearWhen("LocalWeatherAdded", t), true, std::string("impact-twister"));
    // The score accepted any added local weather; this check settles which kind it was.
    Check(WxLocal("tornado"), "twister: tornado spawned");

    t = WxTank(1);
    co_await WxShoot(0, "raincloud", t, nearWhen("LocalWeatherAdded", t), true, std::nullopt);
    Check(WxLocal("cloud"), "raincloud: rain cloud spawned");

    t = WxTank(2);
    co_await WxShoot(0, "floodshell", t, nearWhen("WaterPoured", t), true, std::string("impact-floodshell"));
    Check(has("WaterPoured"), "floodshell: water poured");

    // The dirt target: the first enemy that a simulated dirt burst can bury, else the nearest.
    co_await WxTurnOf(0);
    int dirtTarget = WxNearestEnemy();
    // A burial scores 0, and any other result its nearness plus 100: a landing that WxNear rates 3
    // scores 103. The search thus still prefers near landings while no burial turns up.
    const auto buries = [](CellKey cell) {
        return [cell](const ResolveResult& r) {
            return r.State != nullptr && WxBuried(*r.State) >= 0 ? 0 : WxNear(r, cell) + 100;
        };
    };
    if ((c = Controller()) != nullptr) {
        // Seats and cells are copied out first because WxAim suspends the routine; a loop directly
        // over the state's tanks would hold references across that wait.
        std::vector<std::pair<int, CellKey>> enemies;
        for (const TankState& tank : c->State()->Tanks) {
            if (tank.Alive && tank.Seat != 0) {
                enemies.emplace_back(tank.Seat, tank.Support);
            }
        }
        for (const auto& [seat, cell] : enemies) {
            co_await WxAim(0, "dirtburst", cell, buries(cell));
            // Zero is the score for a burial, so the first enemy that reaches it becomes the
            // target. If none does, the nearest enemy chosen above stays.
            if (_wxScore == 0) {
                dirtTarget = seat;
                break;
            }
        }
    }
    t = WxTank(dirtTarget);
    co_await WxShoot(0, "dirtburst", t, buries(t), false, std::string("impact-dirtburst"));
    c = Controller();
    const int buried = c != nullptr ? WxBuried(*c->State()) : -1;
    // Seat -1 in this text means that no living enemy was buried; the aim score then tells whether
    // the simulation had promised one.
    Check(buried >= 0,
          "dirtburst: seat " + std::to_string(buried) + " buried (aim score " + std::to_string(_wxScore) + ")");

    t = WxTank(1);
    co_await WxShoot(
        0, "swapshell", t,
        [](const ResolveResult& r) { return WxHas(r, "TankRelocated", AnySeat, "swap") ? 0 : NoScore; }, false,
        std::string("impact-swapshell"));
    // Stricter than the score, which took a swap of any seat: here seat 0 itself must have changed
    // places.
    Check(_wxLast != nullptr && WxHas(*_wxLast, "TankRelocated", 0, "swap"), "swapshell: places swapped");

    t = WxTank(1);
    const auto tethers = [t](const ResolveResult& r) { return WxHit(r, "TankPushed", 1, "tether", t); };
    co_await WxShoot(0, "tethershell", t, tethers, false, std::nullopt);
    Check(_wxLast != nullptr && WxHas(*_wxLast, "TankPushed", 1, "tether"), "tethershell: seat 1 pulled");

    t = WxTank(2);
    co_await WxShoot(
        0, "liftshell", t,
        [](const ResolveResult& r) { return WxHas(r, "TankRelocated", AnySeat, "lift") ? 0 : NoScore; }, false,
        std::string("impact-liftshell"));
    Check(_wxLast != nullptr && WxHas(*_wxLast, "TankRelocated", AnySeat, "lift"), "liftshell: a tank lifted");
    WxTanksOnTop("after lift");

    t = WxTank(1);
    // No reason is asked for here, unlike the tether's push above, so a push of seat 1 from any
    // cause fits.
    const auto pushes = [t](const ResolveResult& r) { return WxHit(r, "TankPushed", 1, std::nullopt, t); };
    co_await WxShoot(0, "shockwave", t, pushes, false, std::nullopt);
    Check(_wxLast != nullptr && WxHas(*_wxLast, "TankPushed", 1, std::nullopt), "push (shockwave): seat 1 pushed");

    co_await WxBlind();

    // Comes after the other shells because success removes seat 2, whose cell several earlier
    // shots aim at.
    t = WxTank(2);
    const auto throwsOff = [t](const ResolveResult& r) { return WxHit(r, "TankEliminated", 2, "fell_out", t); };
    co_await WxShoot(0, "hurlshell", t, throwsOff, false, std::string("hurl-fall"));
    Check(_wxLast != nullptr && WxHas(*_wxLast, "TankEliminated", 2, "fell_out"),
          "hurlshell: seat 2 thrown off the edge (fell_out)");

    Time::SetScale(1.0f);
    WxHudCheck("shell round");
    co_await SurrenderAllBut([](int seat) { return seat == 0; });
    co_await Shot("shells-result");
}

// Blinds seat 1 with seat 0's shell, then waits for seat 1's turn and compares what the rules let
// that seat see with what the presenter hides. If the turn is not seat 1's, the view checks are
// left out.
Routine SmokeRunner::WxBlind() {
    const CellKey t = WxTank(1);
    const auto blinds = [t](const ResolveResult& r) { return WxHit(r, "StatusApplied", 1, "blind", t); };
    co_await WxShoot(0, "fogshell", t, blinds, true, std::nullopt);
    BattleController* c = Controller();
    Check(c != nullptr && StatusEffects::Has(*c->State(), 1, "blind"), "fogshell: seat 1 blinded");
    co_await WxTurnOf(1);
    c = Controller();
    if (c == nullptr || c->State()->CurrentSeat != 1) {
        co_return;
    }
    co_await Wait(0.8f);
    if ((c = Controller()) == nullptr) {
        co_return;
    }
    // This reference is used up to the last check below. Keep waits out of that stretch, as the
    // controller is fetched afresh after each one.
    const BattleState& s = *c->State();
    int far = 0;
    int hidden = 0;
    for (const TankState& tank : s.Tanks) {
        if (!tank.Alive || tank.Seat == 1) {
            continue;
        }
        // The two counters come from separate sources: far from the rules' visibility, hidden from
        // the presenter. With three other tanks alive and two beyond sight, both must be 2.
        if (!StatusView::IsVisible(s, c->Rules(), 1, tank.Seat)) {
            ++far;
        }
        if (StatusPresenter::IsConcealed(tank.Seat)) {
            ++hidden;
        }
    }
    // Requiring at least one far tank keeps 0 of 0 from passing as agreement.
    Check(StatusPresenter::Viewer(*c) == 1 && far > 0 && far == hidden,
          "blinded seat 1 sees only near tanks (" + std::to_string(hidden) + " of " + std::to_string(far) +
              " far enemies hidden)");
    BattleWorld* world = World();
    // Each step passes a null on, so a missing world, object or renderer ends as a failed check.
    SceneObject* sight = world != nullptr ? world->Object().Find("StatusRings/Sight") : nullptr;
    LineRenderer* ring = sight != nullptr ? sight->Get<LineRenderer>() : nullptr;
    Check(ring != nullptr && ring->Enabled() && StatusView::WindHidden(s, 1),
          "blind view: sight circle drawn, wind readout hidden");
    co_await Shot("blind-view");
    co_await WxPass(nullptr, std::nullopt);
}

}  // namespace tarvik
