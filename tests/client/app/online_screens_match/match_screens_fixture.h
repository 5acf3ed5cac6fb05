#pragma once

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "client/app/online_screens/online_screens_fixture.h"
#include "client/app/screens/online/i_online_battle_view.h"
#include "client/app/screens/online/online_battle_overlay.h"
#include "client/app/screens/online/online_result_screen.h"
#include "client/app/screens/online/online_shop_screen.h"
#include "client/match/maps/map_catalog.h"
#include "client/match/maps/map_entry.h"
#include "client/match/match_config.h"
#include "client/match/match_set.h"
#include "client/match/session/battle_session.h"
#include "client/services/online/match/match_model.h"
#include "client/services/online/match/match_sync_records.h"
#include "client/services/online/match/online_match_client.h"
#include "client/ui/kit/literal_text.h"
#include "core/battle/state/battle_state.h"
#include "core/rules/ruleset.h"
#include "core/text/utf16.h"

namespace tarvik::test {

/// The online battle driver as the match screens read it: a real match client that never starts (its model, seats
/// and flags set by the test) and what the test says has been presented.
class FakeBattle : public IOnlineBattleView {
public:
    [[nodiscard]] OnlineMatchClient& Client() const override { return *ClientPtr; }
    [[nodiscard]] const MatchModel* Model() const override { return ClientPtr->Model.get(); }
    [[nodiscard]] int MySeat() const override { return Seat; }
    [[nodiscard]] BattleSession* Session() const override { return SessionPtr.get(); }
    [[nodiscard]] BattleController* Controller() const override { return nullptr; }
    [[nodiscard]] bool Spectating() const override { return Model() != nullptr && Model()->IsForfeited(Seat); }
    [[nodiscard]] bool CaughtUp() const override { return IsCaughtUp; }
    [[nodiscard]] const RoundView* PresentedRound() const override { return Round.get(); }
    [[nodiscard]] const FinalView* PresentedFinal() const override { return Final.get(); }
    [[nodiscard]] double DeadlineSeconds() const override { return Deadline; }
    [[nodiscard]] std::string SeatName(int seat) const override {
        if (seat == Seat) {
            return Loc::T("chat.ui.me");
        }
        const std::string nick = FullNick(seat);
        return Utf16::Length(nick) > 8 ? std::string(Utf16::Cut(nick, 7)) + "…" : nick;
    }
    [[nodiscard]] std::string FullSeatName(int seat) const override {
        return seat == Seat ? FullNick(seat) + " (" + Loc::T("chat.ui.me") + ")" : FullNick(seat);
    }
    [[nodiscard]] std::string FullNick(int seat) const {
        return seat >= 0 && static_cast<std::size_t>(seat) < Names.size() ? Names[static_cast<std::size_t>(seat)]
                                                                          : "P" + std::to_string(seat + 1);
    }

    std::shared_ptr<OnlineMatchClient> ClientPtr;
    std::shared_ptr<BattleSession> SessionPtr;
    int Seat = 0;
    bool IsCaughtUp = true;
    std::shared_ptr<RoundView> Round;
    std::shared_ptr<FinalView> Final;
    double Deadline = std::numeric_limits<double>::quiet_NaN();
    std::vector<std::string> Names;
};

/// The overlay, the online shop and the online result screen over a fake driver whose match client has a model of
/// `seats` seats with a battle and a wallet each; `Draw` says which of them the GUI callback draws.
class MatchScreensTest : public OnlineScreensTest {
protected:
    void SetUp() override {
        OnlineScreensTest::SetUp();
        MakeHub(NoServer());
    }

    void TearDown() override {
        Overlay.reset();
        Shop.reset();
        Result.reset();
        if (Battle.ClientPtr != nullptr) {
            Battle.ClientPtr->Stop();
        }
        Battle.SessionPtr.reset();
        Battle.ClientPtr.reset();
        OnlineScreensTest::TearDown();
    }

    /// A match of `seats` seats, every seat with a tank, a seat record and a wallet of `credits`.
    void MakeMatch(int seats, int credits = 500) {
        Battle.ClientPtr = OnlineMatchClient::Create(Session, "0f8fad5b-d9cb-469f-a165-70867728950e");
        auto model = std::make_shared<MatchModel>(nullptr);
        auto state = std::make_shared<BattleState>();
        for (int seat = 0; seat < seats; ++seat) {
            TankState tank;
            tank.Seat = seat;
            tank.Hp = 100;
            state->Tanks.push_back(std::move(tank));
            SeatInfo info;
            info.Seat = seat;
            Battle.ClientPtr->Seats.push_back(info);
            WalletView wallet;
            wallet.Seat = seat;
            wallet.Credits = credits;
            model->Wallets.push_back(wallet);
            model->Forfeited.push_back(false);
            model->SetPoints.push_back(0.0);
        }
        model->Battle = state;
        model->Version = 5;
        Battle.ClientPtr->Model = model;
        Battle.ClientPtr->Link = LinkState::Live;
        Battle.ClientPtr->MySeat = 0;
        Overlay = std::make_unique<OnlineBattleOverlay>(Host, Battle);
        Shop = std::make_unique<OnlineShopScreen>(Battle);
        Result = std::make_unique<OnlineResultScreen>(Host, Battle);
    }

    /// A driven battle session over the model's state, for the shop's offers.
    void MakeSession() {
        auto config = std::make_shared<MatchConfig>();
        config->Map = MapCatalog::Compile(MapCatalog::Find("three-islands").get());
        config->PlayerCount = std::max(2, static_cast<int>(Battle.ClientPtr->Seats.size()));
        auto match = std::make_shared<MatchSet>(config, 1);
        Battle.SessionPtr =
            std::make_shared<BattleSession>(match, Battle.ClientPtr->Model->Battle, Ruleset::CreateDefault(), nullptr);
    }

    [[nodiscard]] MatchModel& Model() { return *Battle.ClientPtr->Model; }

    FakeBattle Battle;
    std::unique_ptr<OnlineBattleOverlay> Overlay;
    std::unique_ptr<OnlineShopScreen> Shop;
    std::unique_ptr<OnlineResultScreen> Result;
};

}  // namespace tarvik::test
