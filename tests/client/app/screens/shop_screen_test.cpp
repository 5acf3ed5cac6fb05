// The shop between rounds: the computer's seats, the order of the people and their clocks, tabs, purchases and
// transfers; and pictures of its panels in English and Korean (build/test-pictures/screens/).
#include "client/app/screens/shop_screen.h"

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "client/app/game_app.h"
#include "client/match/match_config.h"
#include "client/match/match_set.h"
#include "client/services/feel/shop_juice.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/app_text.h"
#include "client/ui/loc/loc.h"
#include "core/battle/economy/set_economy.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/state/tank_state.h"
#include "core/contracts/match_result.h"
#include "core/maps/compiled_map.h"
#include "host/app/launch_options.h"
#include "host/app/time.h"
#include "host/gui/gui.h"
#include "host/gui/gui_render_fixture.h"
#include "host/render/gpu/texture.h"
#include "host/system/folders.h"
#include "host/system/platform.h"
#include "host/system/preferences.h"
#include "support/ui_picture_fixture.h"
#include "support/ui_screen_pictures.h"

namespace tarvik {
namespace {

using Size = test::PictureSize;
constexpr const auto& Sizes = test::PictureSizes;

// Each test runs against a set whose first round is already recorded, on a clock that moves only
// when the test calls Tick. GetParam holds the language code, so expected texts have to come from
// Loc rather than from literals.
class ShopScreenTest : public test::UiScreenPictureTest {
protected:
    void SetUp() override {
        GuiRenderFixture::SetUp();
        _data = test::BeginUiLanguage("tarvik-shop-", GetParam());
        // AppText takes its strings through Loc, so they follow the language chosen on the line
        // above.
        AppText::SetLookup([](std::string_view key) { return Loc::T(key); });
        // Every BeginFrame now advances time by half a second, whatever the real time. The frame
        // counts in the tests rest on this: 48 ticks are 24 s.
        Time::SetCaptureStep(0.5f);
        // The tests step the clock themselves.
        TicksEachFrame = false;
        // The clock starts again at 0, so the feedback of a purchase in an earlier test would still show.
        ShopJuice::ResetForTests();
    }
    void TearDown() override {
        // The capture step is static state and would otherwise stay in force for whichever test
        // runs next.
        Time::SetCaptureStep(std::nullopt);
        test::EndUiLanguage();
        GuiRenderFixture::TearDown();
    }

    /// A set of three rounds whose first round has just ended, its shop open.
    std::unique_ptr<MatchSet> ShopOpen(std::vector<SeatKind> seats, bool teams = false) {
        // Eight spawns and a range of 2 to 8 players let one map serve every seat list the tests
        // pass in.
        auto map = std::make_shared<CompiledMap>();
        map->Players = MapPlayers(2, 8);
        for (int seat = 0; seat < 8; ++seat) {
            map->Spawns.push_back({seat, CellKey(seat, 0, 0), 0});
        }
        auto cfg = std::make_shared<MatchConfig>();
        cfg->SetMap("m", "M", map);
        cfg->PlayerCount = static_cast<int>(seats.size());
        for (std::size_t i = 0; i < seats.size(); ++i) {
            cfg->Seats[i] = seats[i];
        }
        // Teams are dealt out after PlayerCount and TeamCount are set. With four seats and two
        // teams, seats 0 and 2 are mates, which the transfer test relies on.
        if (teams) {
            cfg->Mode = MatchMode::Teams;
            cfg->TeamCount = 2;
            cfg->AlternateTeams();
        }
        cfg->Rounds = 3;
        cfg->TestArsenal = false;
        auto set = std::make_unique<MatchSet>(cfg, 7);
        BattleState ended;
        auto result = std::make_shared<MatchResult>();
        // Every playing seat gets both a tank and a placement, so the recorded round covers the
        // whole set of wallets.
        for (int seat = 0; seat < cfg->PlayerCount; ++seat) {
            TankState tank;
            tank.Seat = seat;
            ended.Tanks.push_back(tank);
            result->Placements.push_back({seat, 0, 1, 0.0});
        }
        ended.Result = result;
        ended.Phase = "Ended";
        set->RecordRound(&ended);
        // EXPECT rather than ASSERT: a fatal assertion can only stand in a function returning
        // void, and this one returns the set.
        EXPECT_TRUE(set->ShopOpen());
        return set;
    }

    // Moves the clock one step but does not run the shop; callers follow it with Update so that
    // the screen sees the time pass.
    static void Tick() { Time::BeginFrame(); }

    std::filesystem::path _data;
};

TEST_P(ShopScreenTest, WithoutPeopleTheComputerShopsAndTheNextRoundStartsByItself) {
    GameApp app;
    auto set = ShopOpen({SeatKind::AiNormal, SeatKind::AiHard});
    ShopScreen shop(app, *set);
    // The computer's seats shop while the screen is being built: the log and the finished wallets
    // are there before any Update. With nobody to wait for, the current seat and the last shopper
    // are both -1.
    EXPECT_EQ(shop.AiLog().size(), 2u);
    EXPECT_EQ(shop.CurrentSeat(), -1);
    EXPECT_EQ(shop.LastShopper(), -1);
    EXPECT_TRUE(set->Economy()->Wallet(0)->FinishedShopping);
    for (int frame = 0; frame < 4; ++frame) {
        Tick();
        shop.Update();
    }
    Picture("shop_ai", Sizes[0], [&] { shop.Draw(); });
    EXPECT_TRUE(shop.Done());
}

TEST_P(ShopScreenTest, PeopleShopInTurnWithAHandOffAndAClockThatWaitsForReady) {
    GameApp app;
    auto set = ShopOpen({SeatKind::Human, SeatKind::AiEasy, SeatKind::Human});
    set->Config().ShopTimer = true;
    ShopScreen shop(app, *set);
    EXPECT_EQ(shop.Humans(), (std::vector<int>{0, 2}));
    EXPECT_EQ(shop.LastShopper(), 2);
    EXPECT_EQ(shop.CurrentSeat(), 0);
    EXPECT_FALSE(shop.InHandoff());
    shop.FinishSeat();
    EXPECT_EQ(shop.CurrentSeat(), 2);
    EXPECT_TRUE(shop.InHandoff());
    // 30 s pass here, longer than the 20 s clock, yet no time is lost: the clock stands still
    // until the hand-off is acknowledged.
    for (int frame = 0; frame < 60; ++frame) {
        Tick();
        shop.Update();
    }
    EXPECT_TRUE(shop.InHandoff());
    EXPECT_FLOAT_EQ(shop.SecondsLeft(), 20.0f);
    shop.AcknowledgeHandoff();
    shop.HoldTimer(5);
    for (int frame = 0; frame < 48; ++frame) {  // 24 s: the 5 s held keep the seat going
        Tick();
        shop.Update();
    }
    EXPECT_EQ(shop.CurrentSeat(), 2);
    // Held time adds to the clock: 20 + 5 = 25 s. The 24 s above fall short of it, and these four
    // ticks bring the total to 26 s, which ends the last person's turn and the shop.
    for (int frame = 0; frame < 4; ++frame) {
        Tick();
        shop.Update();
    }
    EXPECT_EQ(shop.CurrentSeat(), -1);
    EXPECT_TRUE(shop.Done());
}

TEST_P(ShopScreenTest, WithoutThePromptTheSecondClockStartsAtOnceAndWithoutTheTimerItNeverRuns) {
    GameApp app;
    auto set = ShopOpen({SeatKind::Human, SeatKind::Human});
    set->Config().PassDevicePrompt = false;
    ShopScreen shop(app, *set);
    shop.FinishSeat();
    EXPECT_FALSE(shop.InHandoff());
    // 50 s go by, more than twice the 20 s a timed seat gets, and seat 1 is still shopping.
    for (int frame = 0; frame < 100; ++frame) {
        Tick();
        shop.Update();
    }
    EXPECT_EQ(shop.CurrentSeat(), 1);
}

TEST_P(ShopScreenTest, TabsWrapAndOffersOpenTheirTab) {
    GameApp app;
    auto set = ShopOpen({SeatKind::Human, SeatKind::AiNormal});
    ShopScreen shop(app, *set);
    ASSERT_EQ(ShopScreen::TabCount(), 7);
    // One step left of tab 0 wraps to the item tab, the last of the seven, and one step right of
    // it wraps back to 0. Keyboard focus moves along, with the tab's number as the control's
    // index.
    shop.SetTab(-1);
    EXPECT_EQ(shop.Tab(), ShopScreen::ItemTab());
    EXPECT_EQ(shop.Nav().Focus(), ShopScreen::ItemTab());
    shop.SetTab(shop.Tab() + 1);
    EXPECT_EQ(shop.Tab(), 0);
    ASSERT_FALSE(shop.Offers().empty());
    int item = -1;
    for (int i = 0; i < static_cast<int>(shop.Offers().size()); ++i) {
        if (shop.Offers()[static_cast<std::size_t>(i)].IsItem) {
            item = i;
            break;
        }
    }
    ASSERT_GE(item, 0);
    // The item is picked from tab 0, so the selection itself has to switch tabs. Selected is an
    // index into the whole offer list, not into the open tab.
    shop.SelectOffer(shop.Offers()[static_cast<std::size_t>(item)].Id);
    EXPECT_EQ(shop.Tab(), ShopScreen::ItemTab());
    EXPECT_EQ(shop.Selected(), item);
    // An unknown id leaves the selection as it was.
    shop.SelectOffer("no-such-offer");
    EXPECT_EQ(shop.Selected(), item);
}

TEST_P(ShopScreenTest, PurchasesAndTransfersGoThroughTheSet) {
    GameApp app;
    auto set = ShopOpen({SeatKind::Human, SeatKind::Human, SeatKind::Human, SeatKind::Human}, true);
    SeatWallet& wallet = *set->Economy()->Wallet(0);
    wallet.Credits = 0;
    ShopScreen shop(app, *set);
    // The checks run parallel to the offers: an empty entry means the offer can be bought,
    // otherwise it holds the reason code. The wallet was changed directly, so the rows are
    // refreshed before they are read.
    shop.RefreshRows(0, wallet);
    ASSERT_TRUE(shop.Checks()[0].has_value());
    EXPECT_EQ(*shop.Checks()[0], "NO_CREDITS");
    EXPECT_FALSE(shop.Buy(0, 0));
    EXPECT_TRUE(shop.ToastText().has_value());
    wallet.Credits = 99;
    EXPECT_FALSE(shop.Transfer(0, 2));
    wallet.Credits = 5000;
    shop.RefreshRows(0, wallet);
    EXPECT_FALSE(shop.Checks()[0].has_value());
    // The price is read before the purchase, and the wallet is a reference into the set's economy,
    // so the debit shows in it directly.
    const int price = shop.Offers()[0].Price;
    EXPECT_TRUE(shop.Buy(0, 0));
    EXPECT_EQ(wallet.Credits, 5000 - price);
    // Only the difference is checked, so the test does not depend on what the first round paid
    // seat 2.
    const int mate = set->Economy()->Wallet(2)->Credits;
    EXPECT_TRUE(shop.Transfer(0, 2));
    EXPECT_EQ(set->Economy()->Wallet(2)->Credits, mate + ShopScreen::TransferStep);
    EXPECT_EQ(ShopScreen::ReasonText("HOLD_LIMIT"), "<color=#c8d2dc>" + Loc::T("ui.b.shop.hold_limit") + "</color>");
    // A code without a text of its own falls back to the general "unavailable" line.
    EXPECT_EQ(ShopScreen::ReasonText("WHATEVER"), "<color=#c8d2dc>" + Loc::T("ui.b.shop.unavailable") + "</color>");
}

TEST_P(ShopScreenTest, Pictures) {
    GameApp app;
    auto set = ShopOpen({SeatKind::Human, SeatKind::Human, SeatKind::Human, SeatKind::AiNormal}, true);
    set->Economy()->Wallet(0)->Credits = 450;
    ShopScreen shop(app, *set);
    for (const Size& size : Sizes) {
        shop.SetTab(0);
        Picture("shop", size, [&] { shop.Draw(); });
        shop.SetTab(ShopScreen::ItemTab());
        shop.SelectOffer(shop.Offers().back().Id);
        Picture("shop_items", size, [&] { shop.Draw(); });
    }
    shop.FinishSeat();
    // Fatal on purpose: without the hand-off the pictures below would show a different panel under
    // this name.
    ASSERT_TRUE(shop.InHandoff());
    for (const Size& size : Sizes) {
        Picture("shop_handoff", size, [&] { shop.Draw(); });
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ShopScreenTest, ::testing::Values("en", "ko"));

}  // namespace
}  // namespace tarvik
