/*
 * Leaves a human turn unused against an easy AI and follows its clock through the countdown, a
 * pause, the automatic pass and the start of the next human turn. TimerCheck notes the seat, turn
 * number, history length and time once the first human turn is up, and compares later readings
 * with them. The controller is fetched again after waits, and the helpers read a null one as 0.
 * Synthetic keys are in force from before that first turn until just before the closing surrender.
 */
#include <cmath>

#include <fmt/format.h>

#include "client/app/battle/battle_controller.h"
#include "client/match/match_config.h"
#include "client/match/session/battle_session.h"
#include "client/match/session/turn_clock.h"
#include "client/scenarios/smoke_runner.h"
#include "client/ui/loc/loc.h"
#include "core/battle/resolver/local_battle.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/action_resolved.h"
#include "host/app/time.h"
#include "host/app/window.h"

namespace tarvik {

namespace {

std::string_view TrueFalse(bool value) {
    return value ? "True" : "False";
}

// A null controller or clock gives 0, which ends the countdown loop below at once instead of
// letting it run to its time limit.
float SecondsLeft(const BattleController* c) {
    const TurnClock* clock = c != nullptr ? c->Clock() : nullptr;
    return clock != nullptr ? clock->SecondsLeft() : 0.0f;
}

size_t HistoryLength(const BattleController* c) {
    return c != nullptr ? c->Session().Battle().History().size() : 0;
}

std::string Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    // The last index is inclusive, hence the + 1 in the length: for "  ab " first is 2 and last is
    // 3, so two characters are kept.
    const size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

Routine SmokeRunner::TimerCheck() {
    std::shared_ptr<MatchConfig> cfg = HumanAgainstEasyAi("three-islands");
    if (!cfg) {
        co_return;
    }
    cfg->TurnSeconds = TimerSeconds;
    BattleController::ClockIgnoresFocus = true;
    const Window* window = Window::Main();
    // The condition is constant, so this only puts the focus state into the check's text.
    Check(true, "window focused at start: " + std::string(TrueFalse(window != nullptr && window->Focused())));
    co_await Begin(cfg);

    GameInput::SetSynthetic(&_keys);
    co_await KeyTurn();

    BattleController* c = Controller();
    const TurnClock* clock = c != nullptr ? c->Clock() : nullptr;
    const int limit = clock != nullptr ? clock->LimitSeconds() : 0;
    Check(clock != nullptr && clock->Enabled() && limit == TimerSeconds,
          "local turn clock set to " + std::to_string(limit) + " s");
    const int seat = c != nullptr ? c->CurrentSeat() : -1;
    const int turn = c != nullptr ? c->State()->TurnNo : -1;
    const size_t history = HistoryLength(c);
    const float start = SmokeNow();

    // Normally ends at 5 s left; the 25 s limit and TimeUp stop a clock that does not run down.
    while (!TimeUp() && SecondsLeft(Controller()) > 5.0f && SmokeNow() - start < 25.0f) {
        co_await Wait::NextFrame();
    }
    c = Controller();
    float left = 0.0f;
    float total = 0.0f;
    const bool shown = c != nullptr && c->TryGetTurnTime(left, total);
    // The lower bound allows 1.5 s for a long frame between the loop's last reading and this one.
    Check(shown && total == static_cast<float>(TimerSeconds) && left > 3.5f && left <= 5.0f,
          fmt::format("countdown shown at about 5 s ({:.1f} / {} s)", left, static_cast<int>(total)));
    Check(HistoryLength(c) == history, "no command before the time ran out");
    co_await Shot("timer-5s");

    co_await Tap(Key::Escape, false);
    c = Controller();
    Check(c != nullptr && c->Session().Paused, "Esc pauses during the countdown");
    // Read once the pause has been checked, so that only time spent paused can show up as drift.
    const float noted = SecondsLeft(c);
    co_await Wait(5.0f);
    co_await Shot("timer-pause");
    c = Controller();
    const float drift = noted - SecondsLeft(c);
    Check(c != nullptr && c->Session().Paused && std::fabs(drift) < 0.01f && HistoryLength(c) == history,
          fmt::format("pause 5 s: the clock did not advance ({:.3f} s)", drift));
    co_await Tap(Key::Escape, false);
    c = Controller();
    Check(c != nullptr && !c->Session().Paused, "Esc resumes");

    // A null controller keeps the loop waiting. The 35 s limit counts from the same start as above
    // and so includes the pause.
    while (!TimeUp() && (Controller() == nullptr || Controller()->TurnTimeouts == 0) && SmokeNow() - start < 35.0f) {
        co_await Wait::NextFrame();
    }
    const float elapsed = SmokeNow() - start;
    c = Controller();
    // The min keeps the unsigned subtraction from wrapping: with 12 noted, a history of 13 gives 1
    // and one of 10 gives 0.
    const size_t grown = HistoryLength(c) - std::min(HistoryLength(c), history);
    const int timeouts = c != nullptr ? c->TurnTimeouts : 0;
    bool passed = false;
    if (c != nullptr && grown == 1) {
        // Growth of exactly one puts the new entry at index history, so the access stays in range.
        const std::shared_ptr<ActionResolved>& entry = c->Session().Battle().History()[history];
        passed = entry != nullptr && entry->CommandType == "Pass";
    }
    Check(passed && timeouts == 1,
          fmt::format("the turn ran out and was passed (timeouts {}, history +{})", timeouts, grown));
    // Includes the pause: 20.1 s passes, while a clock that had run on through those 5 s would
    // give about 15.1 s and fail.
    Check(elapsed >= 19.5f && elapsed < 23.0f, fmt::format("time out after {:.1f} s including the 5 s pause", elapsed));
    // The notice is built with an empty argument and trimmed, and the toast need only end with it,
    // so whatever text precedes it does not matter.
    const std::string notice = Trimmed(Loc::F("app.battle.timeout_pass", std::string()));
    const std::string toast = c != nullptr ? c->Toast : std::string();
    const bool showing = c != nullptr && static_cast<float>(Time::UnscaledNow()) < c->ToastUntil;
    Check(!toast.empty() && toast.ends_with(notice) && showing, "timeout notice: " + toast);
    co_await Wait(0.3f);
    co_await Shot("timer-timeout");

    co_await WaitReplay();
    c = Controller();
    const int seatNow = c != nullptr ? c->CurrentSeat() : -1;
    // Either change counts, as the next seat may play under the same turn number.
    Check(c != nullptr && (c->State()->TurnNo != turn || seatNow != seat),
          "the turn moved on (seat " + std::to_string(seatNow) + ")");

    co_await KeyTurn();
    co_await Wait::NextFrame();
    const float full = SecondsLeft(Controller());
    Check(full > 14.0f, fmt::format("next human turn starts a full window ({:.1f} s)", full));

    // The pointer set earlier leads to a member of this runner, so input must let go of it before
    // the runner is destroyed.
    GameInput::SetSynthetic(nullptr);
    co_await SurrenderAllBut([](int s) { return s == 0; });
    co_await Shot("result");
}

}  // namespace tarvik
