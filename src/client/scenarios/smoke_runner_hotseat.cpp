/*
 * Plays a device-sharing match of two humans through one round, the shop and the start of the
 * next, checking when the hand-over prompt appears. Keys are fed in through a synthetic input,
 * while the turn itself is planned by the easy AI and submitted for the human seat. Each step
 * depends on the screen left by the one before: the hand-over, its pause menu, the result, the
 * ceremony and then the shop. AttachRound has to run again once round 2 exists, because the round
 * has a session of its own.
 */
#include <fmt/format.h>

#include "client/app/battle/battle_controller.h"
#include "client/app/screens/controls_guide.h"
#include "client/app/screens/shop_screen.h"
#include "client/match/match_config.h"
#include "client/match/match_set.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/smoke_runner.h"
#include "client/services/archive/award_ceremony.h"
#include "core/battle/state/battle_state.h"

namespace tarvik {

namespace {

// Escapes that may be needed to get through the ceremony's stages.
constexpr int CeremonySkips = 4;

bool Paused(const BattleController* c) {
    return c != nullptr && c->Session().Paused;
}

// A negative value means that no hand-over is waiting. A missing controller looks the same, so
// checks that need a battle also test the pointer.
int Handoff(const BattleController* c) {
    return c != nullptr ? c->HandoffSeat : -1;
}

}  // namespace

Routine SmokeRunner::HumanAct() {
    while (!TimeUp()) {
        BattleController* c = Controller();
        if (c != nullptr && c->CanAct()) {
            break;
        }
        co_await Wait::NextFrame();
    }
    PlanAndSubmit();
    co_await WaitReplay();
    // The replay's end alone is not enough: two more frames pass so that the turn change can show
    // before the caller looks at it.
    co_await Wait::NextFrame();
    co_await Wait::NextFrame();
}

Routine SmokeRunner::Hotseat() {
    std::unique_ptr<MatchConfig> made = ConfigFor("three-islands");
    if (!made) {
        co_return;
    }
    std::shared_ptr<MatchConfig> cfg = std::move(made);
    cfg->PlayerCount = 2;
    cfg->Seats[0] = SeatKind::Human;
    cfg->Seats[1] = SeatKind::Human;
    cfg->Rounds = 3;
    // Overrides the default from ConfigFor, which turns the prompt off.
    cfg->PassDevicePrompt = true;
    cfg->ShopTimer = true;
    co_await Begin(cfg);

    GameInput::SetSynthetic(&_keys);
    Check(Handoff(Controller()) < 0, "no hand-over before the very first turn");

    co_await HumanAct();
    BattleController* c = Controller();
    // The prompt must name the seat now on turn. If seat 0 has just acted and seat 1 is next, both
    // values are 1.
    const int next = c != nullptr ? c->CurrentSeat() : -1;
    Check(c != nullptr && next == c->HandoffSeat,
          "hand-over prompt for seat " + std::to_string(next) + " (shown " + std::to_string(Handoff(c)) + ")");
    co_await Wait(0.3f);
    co_await Shot("handoff");

    // The first Escape must open the pause menu over the prompt and the second close only that
    // menu, so both checks also compare the hand-over seat with the one noted before.
    co_await Tap(Key::Escape, false);
    c = Controller();
    Check(Paused(c) && Handoff(c) == next, "Esc on the hand-over opens the pause menu");
    co_await Wait(0.2f);
    co_await Shot("handoff-pause");

    co_await Tap(Key::Escape, false);
    c = Controller();
    Check(c != nullptr && !Paused(c) && Handoff(c) == next, "Esc closes that pause menu, the hand-over stays");

    co_await Tap(Key::F1, false);
    GameApp* app = App();
    Check(app != nullptr && (app->Guide() == nullptr || !app->Guide()->Visible()),
          "the guide stays closed during the hand-over");

    co_await Tap(Key::Return, false);
    c = Controller();
    Check(c != nullptr && Handoff(c) < 0 && c->CanAct(), "Enter confirms the hand-over");

    // With two seats, seat 1's surrender ends the round and leaves seat 0 as the survivor.
    co_await SurrenderAllBut([](int seat) { return seat == 0; });
    co_await WaitReplay();
    co_await Wait::NextFrame();
    c = Controller();
    Check(c != nullptr && c->Session().IsOver(), "round 1 over");

    // Stops as soon as the ceremony has gone, so that no spare Escape reaches the result screen,
    // which needs the Enter below.
    for (int i = 0; i < CeremonySkips && AwardCeremony::Active(); ++i) {
        co_await Tap(Key::Escape, false);
    }
    Check(!AwardCeremony::Active(), "Esc skips the award ceremony");
    co_await Tap(Key::Return, false);
    co_await Wait::NextFrame();

    app = App();
    ShopScreen* shop = app != nullptr ? app->Shop() : nullptr;
    Check(shop != nullptr, "Enter on the result opens the shop");
    if (shop == nullptr) {
        co_return;
    }
    Check(!shop->InHandoff() && shop->SecondsLeft() > 18.0f, "first shopper starts without a hand-over");
    shop->FinishSeat();
    co_await Wait::NextFrame();

    app = App();
    shop = app != nullptr ? app->Shop() : nullptr;
    Check(shop != nullptr && shop->InHandoff(), "shop hand-over prompt for the second human");
    if (shop == nullptr) {
        co_return;
    }
    co_await Wait(1.5f);
    co_await Shot("shop-handoff");

    app = App();
    shop = app != nullptr ? app->Shop() : nullptr;
    // The prompt has been up for at least 1.5 seconds by now. A clock started at 20 and left
    // running would show 18.5 or less and fail the bound of 19.9.
    Check(shop != nullptr && shop->SecondsLeft() >= 19.9f, "shop timer waits during the hand-over");
    co_await Tap(Key::Return, false);

    app = App();
    shop = app != nullptr ? app->Shop() : nullptr;
    // Read once, so that the check and its message show the same number.
    const float left = shop != nullptr ? shop->SecondsLeft() : 0.0f;
    Check(shop != nullptr && left > 19.0f && !shop->InHandoff(),
          fmt::format("shop time after the hand-over: {:.1f} s", left));
    if (shop == nullptr) {
        co_return;
    }
    // Must be read before FinishSeat, because finishing the last shopper closes the shop and
    // starts the next round.
    const int holder = shop->LastShopper();
    shop->FinishSeat();
    co_await Wait::NextFrame();

    AttachRound();
    c = Controller();
    app = App();
    Check(c != nullptr && app != nullptr && app->Match() != nullptr && app->Match()->RoundNo == 2,
          "round 2 started after the shop");
    if (c != nullptr) {
        const int seat = c->CurrentSeat();
        // Exactly one of the two must hold: a prompt for the seat on turn, or that seat already
        // holding the device. Seat 0 with holder 1 needs a prompt for 0; seat 1 with holder 1 must
        // have none.
        Check((seat == c->HandoffSeat) != (seat == holder),
              fmt::format("round 2 first turn (seat {}, device with {}): hand-over {}", seat, holder,
                          c->HandoffSeat >= 0 ? "True" : "False"));
    }

    GameInput::SetSynthetic(nullptr);
    if (GameApp* now = App()) {
        now->ExitToTitle();
    }
    co_await Wait::NextFrame();
}

}  // namespace tarvik
