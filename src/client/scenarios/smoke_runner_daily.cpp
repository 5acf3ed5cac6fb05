/*
 * Walks the title menu with synthetic keys into the daily challenge, restarts the battle to
 * compare it with the first, and leaves for the match setup. DailyScenario owns the synthetic
 * input from start to end, so DailyRetry runs inside it and returns before the keys are released.
 */
#include "client/app/battle/battle_controller.h"
#include "client/app/screens/setup_screen.h"
#include "client/app/screens/title_screen.h"
#include "client/match/match_config.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/smoke_runner.h"
#include "client/ui/kit/ui_skin.h"
#include "core/battle/setup/battle_setup.h"
#include "core/battle/state/battle_state.h"
#include "host/gui/rect.h"

namespace tarvik {

namespace {

// The daily challenge is the fifth entry of the title menu.
constexpr int DownsToDaily = 4;

}  // namespace

Routine SmokeRunner::DailyScenario() {
    GameInput::SetSynthetic(&_keys);
    // Focus starts on entry 0, so four presses of Down land on index 4 wherever the focus was
    // before.
    if (GameApp* app = App(); app != nullptr && app->Title() != nullptr) {
        app->Title()->SetFocus(0);
    }
    co_await Wait::NextFrame();
    for (int i = 0; i < DownsToDaily; ++i) {
        co_await Tap(Key::Down, false);
    }
    co_await Tap(Key::Return, false);

    co_await Shot("daily-objectives");
    Rect first;
    Check(UiSkin::CountOffscreen(1.0f, first) == 0, "briefing controls inside the display");
    co_await Tap(Key::Return, false);

    AttachRound();
    BattleController* c = Controller();
    Check(c != nullptr && c->Config().ChallengeDay != 0, "daily menu enters a challenge");
    if (c != nullptr) {
        co_await DailyRetry();
    }
    // Input must stop reading _keys, and the keys must be let go, or later scenarios would inherit
    // them.
    GameInput::SetSynthetic(nullptr);
    _keys.ReleaseAll();
}

Routine SmokeRunner::DailyRetry() {
    BattleController* c = Controller();
    if (c == nullptr) {
        co_return;
    }
    // Keeps the AI from taking a turn, so the seat noted below can be compared with the one that
    // opens the rematch.
    c->Session().AiSuspended = true;
    const BattleSetup* setup = c->Session().Setup().get();
    // Copied out before the rematch, since the setup pointer belongs to the session that is about
    // to be replaced.
    const std::uint64_t seed = setup != nullptr ? setup->Seed : 0;
    const int seat = c->CurrentSeat();
    Check(setup != nullptr && setup->PlayerCount == 2 && c->Session().IsAiSeat(1), "solo challenge against AI");
    co_await Wait(0.8f);
    co_await Shot("daily-battle");

    if (GameApp* app = App()) {
        app->Rematch();
    }
    AttachRound();
    c = Controller();
    if (c != nullptr) {
        c->Session().AiSuspended = true;
    }
    const BattleSetup* again = c != nullptr ? c->Session().Setup().get() : nullptr;
    Check(again != nullptr && again->Seed == seed && c->CurrentSeat() == seat, "daily retry keeps seed and turn order");

    GameApp* app = App();
    if (app != nullptr) {
        app->OpenSetup();
    }
    co_await Wait::NextFrame();
    app = App();
    Check(app != nullptr && app->Setup() != nullptr && app->Setup()->Visible(), "can return to standard match setup");
}

}  // namespace tarvik
