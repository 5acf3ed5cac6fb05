// Where the random-input run starts: the title, or screens that random input alone hardly ever reaches.
#include <memory>
#include <string>

#include "client/app/battle/battle_controller.h"
#include "client/app/game_app.h"
#include "client/match/match_config.h"
#include "client/match/match_set.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/smoke_runner.h"

namespace tarvik {

namespace {

// A set of three rounds: two people on one screen and the computer, so the shop has two shoppers, and the starting
// ammunition without the test arsenal, so it has something to sell.
constexpr std::string_view ShopMap = "twin-plateaus-wild-m";
constexpr int ShopRounds = 3;
constexpr int ShopSeats = 3;

}  // namespace

Routine SmokeRunner::ShakeStart(std::string start) {
    if (start == "title") {
        co_return;
    }
    if (start == "shop") {
        std::unique_ptr<MatchConfig> made = ConfigFor(ShopMap);
        if (made == nullptr) {
            co_return;
        }
        const std::shared_ptr<MatchConfig> cfg = std::move(made);
        cfg->PlayerCount = ShopSeats;
        cfg->Rounds = ShopRounds;
        cfg->TestArsenal = false;
        cfg->Seats[0] = SeatKind::Human;
        cfg->Seats[1] = SeatKind::Human;
        cfg->Seats[2] = SeatKind::AiEasy;
        GameApp* app = App();
        const bool started = app != nullptr && app->StartMatch(*cfg);
        Check(started, "shake: a set of three rounds starts");
        if (!started) {
            co_return;
        }
        AttachRound();
        // The first round ends at once: the others give up.
        co_await SurrenderAllBut([](int seat) { return seat == 0; });
        co_await WaitReplay();
        co_await Wait::NextFrame();
        app = App();
        const MatchSet* match = app != nullptr ? app->Match() : nullptr;
        if (match != nullptr && match->RoundRecorded) {
            app->OpenShop();
        }
        Check(app != nullptr && app->Shop() != nullptr, "shake: the shop opens after the first round");
        co_return;
    }
    if (start != "lobby" && start != "online") {
        Check(false, "shake: no start called \"" + start + "\" (title, shop, lobby or online)");
        co_return;
    }
    co_await SignInOnline();
    GameApp* app = App();
    if (!_onlineSignedIn || app == nullptr) {
        co_return;
    }
    app->OpenOnlineLobby(false);
    co_await WaitLobby();
    app = App();
    Check(app != nullptr && app->LobbyVisible(), "shake: the online lobby opens");
    if (start == "lobby") {
        co_return;
    }
    co_await CreateOnlineRoom();
    if (_onlineInvite.empty()) {
        co_return;
    }
    HandOutInvite();
    co_await AwaitOnlineMatch(true);
    // The battle is built from the match's first sync.
    const auto battleShown = [this] {
        const GameApp* now = App();
        return now == nullptr || now->OnlineMatch() == nullptr || now->Battle() != nullptr;
    };
    co_await WaitUntil(battleShown, DefaultTimeLimitSeconds);
    app = App();
    Check(app != nullptr && app->OnlineMatch() != nullptr && app->Battle() != nullptr,
          "shake: the online match's battle is shown");
}

}  // namespace tarvik
