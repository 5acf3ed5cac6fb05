/*
 * Plays a four-seat, two-team match set of three rounds through the running game and checks that
 * rounds are recorded, that the shop works between them and that the set ends. Teams drives the
 * rounds and, after each one but the last, hands over to Shop, which trades for seat 0, closes the
 * shop and attaches to the next round. In round 2 Shop also runs LowCreditItems, after its own
 * purchase and transfer, because that routine spends what those two need. The app, match, shop and
 * controller are looked up again at the later stages instead of being held throughout.
 */
#include "client/app/battle/battle_controller.h"
#include "client/app/screens/shop_screen.h"
#include "client/match/match_config.h"
#include "client/match/match_set.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/smoke_runner.h"
#include "core/battle/economy/set_economy.h"
#include "core/battle/economy/shop_result.h"
#include "core/battle/economy/shop_rules.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/state/tank_state.h"
#include "core/rules/item_catalog.h"
#include "core/rules/item_def.h"
#include "core/rules/ruleset.h"
#include "host/app/time.h"

namespace tarvik {

namespace {

constexpr int TeamRounds = 3;
constexpr int ActionsPerRound = 12;
constexpr float TeamTimeScale = 3.0f;
constexpr int TransferCredits = 100;
// Buying passes over the whole item catalogue until the credits run out.
constexpr int MaxSpendingPasses = 30;

// Empty for an accepted result, so the check's text stays plain. A refusal with the code
// NO_CREDITS gives " (NO_CREDITS)", and one without a code gives " ()".
std::string Refusal(const ShopResult& result) {
    return result.Accepted ? std::string() : " (" + result.ErrorCode.value_or("") + ")";
}

}  // namespace

Routine SmokeRunner::Teams() {
    std::unique_ptr<MatchConfig> made = ConfigFor("twin-plateaus-wild-m");
    if (!made) {
        co_return;
    }
    std::shared_ptr<MatchConfig> cfg = std::move(made);
    cfg->PlayerCount = 4;
    cfg->Mode = MatchMode::Teams;
    cfg->TeamCount = 2;
    // Later steps count on seats 0 and 2 sharing a team: the surrender spares the even seats, and
    // Shop transfers credits from 0 to 2.
    cfg->AlternateTeams();
    cfg->Rounds = TeamRounds;
    cfg->Weather = WeatherMode::Random;
    cfg->Seats[0] = SeatKind::Human;
    for (int seat = 1; seat < 4; ++seat) {
        cfg->Seats[static_cast<size_t>(seat)] = SeatKind::AiEasy;
    }
    co_await Begin(cfg);

    for (int round = 1; round <= TeamRounds && !TimeUp(); ++round) {
        // The raised speed covers Play alone. It goes back to 1 before the surrender, the replay
        // and the shots, and would otherwise carry on into the shop.
        Time::SetScale(TeamTimeScale);
        co_await Play(ActionsPerRound);
        Time::SetScale(1.0f);
        BattleController* c = Controller();
        // A round that already ended within its actions needs no surrender.
        if (c != nullptr && !c->Session().IsOver()) {
            // The side of seats 0 and 2 wins.
            co_await SurrenderAllBut([](int seat) { return seat % 2 == 0; });
        }
        co_await WaitReplay();
        co_await Wait::NextFrame();
        GameApp* app = App();
        MatchSet* match = app != nullptr ? app->Match() : nullptr;
        Check(match != nullptr && match->RoundRecorded, "round " + std::to_string(round) + " recorded");
        co_await Shot("result-r" + std::to_string(round));
        // Rounds 1 and 2 lead into the shop; after round 3 there is no next round for Shop to
        // attach to.
        if (round == TeamRounds) {
            break;
        }
        co_await Shop(round);
    }
    GameApp* app = App();
    MatchSet* match = app != nullptr ? app->Match() : nullptr;
    // These checks also run when TimeUp ends the loop early, so a set with two results fails the
    // second one.
    Check(match != nullptr && match->SetOver(), "set over after 3 rounds");
    Check(match != nullptr && match->RoundResults.size() == TeamRounds, "3 round results");
}

Routine SmokeRunner::Shop(int round) {
    GameApp* app = App();
    if (app != nullptr) {
        app->OpenShop();
    }
    ShopScreen* shop = app != nullptr ? app->Shop() : nullptr;
    Check(shop != nullptr && shop->CurrentSeat() == 0,
          "shop open for the human seat after round " + std::to_string(round));
    // Covers a null app too, since shop is null in that case; app can therefore be dereferenced
    // below.
    if (shop == nullptr) {
        co_return;
    }
    MatchSet* match = app->Match();
    const ShopResult bought = match->Buy(0, "fuelcell", 1);
    Check(bought.Accepted, "human bought fuelcell" + Refusal(bought));
    const ShopResult moved = match->Transfer(0, 2, TransferCredits);
    Check(moved.Accepted, "credit transfer to teammate" + Refusal(moved));
    co_await Wait(0.4f);

    // Round 1 pictures the shop with an offer selected, round 2 with the wallet spent.
    if (round == 1) {
        if (ShopScreen* open = App() != nullptr ? App()->Shop() : nullptr) {
            open->SelectOffer("sinkhole");
        }
        co_await Wait(0.2f);
        co_await Shot("shop");
    }
    if (round == 2) {
        co_await LowCreditItems();
    }
    app = App();
    shop = app != nullptr ? app->Shop() : nullptr;
    if (shop != nullptr) {
        shop->FinishSeat();
    }
    // The frame lets the game act on the finished seat before AttachRound, and the checks below
    // read the controller only after that.
    co_await Wait::NextFrame();
    AttachRound();

    app = App();
    match = app != nullptr ? app->Match() : nullptr;
    BattleController* c = Controller();
    Check(c != nullptr && match != nullptr && match->RoundNo == round + 1,
          "round " + std::to_string(round + 1) + " started after the shop");
    // At least one, not exactly one, because the spending in LowCreditItems may have added more of
    // the same item.
    const TankState* tank = c != nullptr ? c->State()->Tank(0) : nullptr;
    Check(tank != nullptr && tank->ItemCount("fuelcell") >= 1, "bought item carried into the next round");
}

Routine SmokeRunner::LowCreditItems() {
    GameApp* app = App();
    MatchSet* match = app != nullptr ? app->Match() : nullptr;
    // Reports under the same text as the check further down, so this early exit shows up as that
    // check failing.
    if (match == nullptr || match->Economy() == nullptr) {
        Check(false, "an item row shows the not-enough-credits note after spending");
        co_return;
    }
    const std::vector<std::shared_ptr<ItemDef>>& items = match->Rules()->Items->All();
    // Each pass buys at most one of every item. A pass with any accepted purchase is followed by
    // another, as cheaper items may still be affordable; the cap bounds the loop if purchases keep
    // being accepted.
    for (int pass = 0; pass < MaxSpendingPasses; ++pass) {
        bool any = false;
        for (const std::shared_ptr<ItemDef>& item : items) {
            if (item->ItemId.has_value() && match->Buy(0, *item->ItemId, 1).Accepted) {
                any = true;
            }
        }
        if (!any) {
            break;
        }
    }
    bool noCredits = false;
    const SeatWallet* wallet = match->Economy()->Wallet(0);
    for (const std::shared_ptr<ItemDef>& item : items) {
        if (wallet == nullptr) {
            break;
        }
        // Asks the rules without buying. One item refused with NO_CREDITS is enough, other codes
        // do not count, and a null wallet leaves the result false.
        const ShopRules::CheckResult check =
            ShopRules::Check(*match->Rules(), *wallet, item->ItemId, 1, match->Config().PlayerCount);
        if (check.Code == "NO_CREDITS") {
            noCredits = true;
        }
    }
    Check(noCredits, "an item row shows the not-enough-credits note after spending");
    if (ShopScreen* shop = App() != nullptr ? App()->Shop() : nullptr) {
        shop->SetTab(ShopScreen::ItemTab());
        shop->SelectOffer("repair_drone");
    }
    co_await Wait(0.4f);
    co_await Shot("shop-items");
}

}  // namespace tarvik
