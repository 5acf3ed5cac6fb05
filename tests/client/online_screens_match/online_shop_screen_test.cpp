// The online shop: what may be sent, purchases and the end of shopping as match commands, and its round line.
#include <gtest/gtest.h>

#include "client/ui/texts/texts.h"
#include "core/battle/economy/shop_rules.h"
#include "core/contracts/game_command.h"
#include "match_screens_fixture.h"

namespace tarvik {
namespace {

// Drives the shop screen over a battle model that the tests edit directly, then checks the command
// left pending on the battle client instead of a server's answer. Purchases and the end of
// shopping share that single pending slot, so a test that sends twice must clear it in between.
// `MakeMatch` comes before `MakeSession`, and wallets are edited only once the session exists. The
// last tests cover where the offers are laid out and the text of the round line.
class ShopTest : public test::MatchScreensTest {
protected:
    void SetUp() override {
        MatchScreensTest::SetUp();
        // The lambdas capture `this`, so `Shop` is looked up when a frame runs, not when they are
        // set.
        Draw = [this] { Shop->Draw(); };
        Keys = [this] { Shop->HandleKeys(); };
    }
    [[nodiscard]] const BuyCommand* PendingBuy() {
        // Null both when nothing is pending and when the pending command is of another type, such
        // as the end of shopping.
        const std::shared_ptr<PendingCommand>& p = Battle.Client().Pending;
        return p != nullptr ? dynamic_cast<const BuyCommand*>(p->Command.get()) : nullptr;
    }
};

TEST_F(ShopTest, OffersAreThoseOfAtLeastTwoPlayers) {
    MakeMatch(1);
    EXPECT_TRUE(Shop->Offers().empty()) << "nothing before the battle session exists";
    MakeSession();
    // The match has one player, yet the expected list is built for two: the player count is raised
    // to 2 before the rules are asked.
    const std::vector<ShopOffer> expected = ShopRules::Offers(*Ruleset::CreateDefault(), 2);
    ASSERT_EQ(Shop->Offers().size(), expected.size());
    EXPECT_EQ(Shop->Offers().front().Id, expected.front().Id);
}

TEST_F(ShopTest, AWatchingPlayerCanSendNothing) {
    MakeMatch(2);
    MakeSession();
    // The other player's wallet remains, so a null `Wallet()` shows that it is matched to the own
    // seat and not taken by position.
    Model().Wallets.erase(Model().Wallets.begin());
    EXPECT_EQ(Shop->Wallet(), nullptr);
    EXPECT_FALSE(Shop->CanSend());
    EXPECT_FALSE(Shop->Buy(&Shop->Offers().front()));
    EXPECT_FALSE(Shop->Finish());
    EXPECT_EQ(Battle.Client().Pending, nullptr);
}

TEST_F(ShopTest, ABuyIsOnePackOfTheOfferAndWaitsForItsReceipt) {
    MakeMatch(2, 0);
    MakeSession();
    // A local copy keeps `cheap` and `dear` valid for the whole test.
    std::vector<ShopOffer> offers = Shop->Offers();
    const auto cheap = std::min_element(offers.begin(), offers.end(),
                                        [](const ShopOffer& a, const ShopOffer& b) { return a.Price < b.Price; });
    const auto dear = std::max_element(offers.begin(), offers.end(),
                                       [](const ShopOffer& a, const ShopOffer& b) { return a.Price < b.Price; });
    ASSERT_LT(cheap->Price, dear->Price);
    // Credits equal to the price are enough to buy, while the dearer offer stays out of reach.
    Model().Wallets[0].Credits = cheap->Price;
    EXPECT_FALSE(Shop->Buy(&*dear)) << "too dear";
    EXPECT_TRUE(Shop->Buy(&*cheap));
    EXPECT_EQ(Shop->Buys(), 1);
    ASSERT_NE(PendingBuy(), nullptr);
    EXPECT_EQ(PendingBuy()->WeaponId, cheap->Id);
    EXPECT_EQ(PendingBuy()->Quantity, 1);
    EXPECT_EQ(PendingBuy()->Seat, 0);
    EXPECT_FALSE(Shop->CanSend()) << "one command at a time";
    EXPECT_FALSE(Shop->Buy(&*cheap));
    EXPECT_EQ(Shop->Buys(), 1);
}

TEST_F(ShopTest, FFinishesShoppingOnce) {
    MakeMatch(2);
    MakeSession();
    // A seat other than 0 shows that the command carries the player's own seat and not a default.
    Battle.Seat = 1;
    Press(Key::F);
    ASSERT_NE(Battle.Client().Pending, nullptr);
    EXPECT_EQ(Battle.Client().Pending->Command->Type(), CommandType::FinishShopping);
    EXPECT_EQ(Battle.Client().Pending->Command->Seat, 1);
    // The server's answer finishes the wallet; F does nothing more.
    Battle.Client().Pending.reset();
    // With the pending slot empty again, only the finished wallet can stop the second F.
    Model().Wallets[1].Finished = true;
    EXPECT_TRUE(Shop->Finished());
    Press(Key::F);
    EXPECT_EQ(Battle.Client().Pending, nullptr);
}

// Offers sit row by row in two columns, three where each stays 380 wide, at most 54 units apart; where they would
// shrink below a legible 40 units the rows keep 40 and the list scrolls.
TEST_F(ShopTest, OffersLayOutInColumnsAndNeverShrinkBelowALegibleRow) {
    MakeMatch(2, 100000);
    MakeSession();
    const std::vector<ShopOffer> offers = Shop->Offers();
    ASSERT_GE(offers.size(), 24u);
    struct Case {
        int W;
        int H;
        int Columns;
        bool Scrolls;
    };
    for (const Case c : {Case{1920, 1080, 3, false}, Case{844, 390, 2, true}}) {
        Width = c.W;
        Height = c.H;
        // A frame at the new size has to run before `UiSkin` is asked for its width and height
        // below.
        Gui();
        const float rows = std::ceil(static_cast<float>(offers.size()) / static_cast<float>(c.Columns));
        // With 24 offers, two columns make 12 rows and scroll below 220 + 12 * 40 = 700 units of
        // height; three columns make 8 rows and scroll below 540.
        const float fitted = (UiSkin::Height() - 220.0f) / rows;
        EXPECT_EQ(fitted < 40.0f, c.Scrolls);
        const float pitch = std::clamp(fitted, 40.0f, 54.0f);
        const float b = (UiSkin::Width() - 16.0f * static_cast<float>(c.Columns + 1)) / static_cast<float>(c.Columns);
        // Offer 4 is column 1 of row 1 with three columns, but column 0 of row 2 with two, so a
        // wrong column count hits another offer.
        for (const int i : {1, 2, 4, 5}) {
            SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H) + " offer " + std::to_string(i));
            // A purchase still pending would block the next click, and the check would read the
            // previous offer.
            Battle.Client().Pending.reset();
            const int column = i % c.Columns;
            const int row = i / c.Columns;
            // Aims 40 units into the column and at the middle of the row, whose height is the
            // pitch less a gap of 6.
            ClickAt(16.0f + (b + 16.0f) * static_cast<float>(column) + 40.0f,
                    120.0f + pitch * static_cast<float>(row) + (pitch - 6.0f) / 2.0f);
            ASSERT_NE(PendingBuy(), nullptr);
            EXPECT_EQ(PendingBuy()->WeaponId, offers[static_cast<std::size_t>(i)].Id);
        }
    }
}

TEST_F(ShopTest, TheRoundLineShowsSetPointsAsHundredthsAndNamesAsWritten) {
    MakeMatch(3);
    Battle.Seat = 2;
    Battle.Names = {"<b>Bo", "Cy", "Me"};
    EXPECT_EQ(Shop->RoundLine(), "");
    Battle.Round = std::make_shared<RoundView>();
    Battle.Round->RoundNo = 2;
    Battle.Round->Placements = std::vector<int32_t>{2, 1, 3};
    // One entry short on purpose: seat 2 has no set points and shows 0.
    Battle.Round->SetPoints = std::vector<double>{1.5, 0.125};
    Model().BountySeat = 1;
    Model().BountyAmount = 40;
    // Parts follow seat order, not placement. 1.5 becomes 150, and 0.125 becomes 12 because the
    // half is not rounded up.
    const std::string parts = Loc::F("ui.b.oshop.place_total", LiteralText::Of("<b>Bo"), Texts::Place(2), 150) + " · " +
                              Loc::F("ui.b.oshop.place_total", "Cy", Texts::Place(1), 12) + " · " +
                              Loc::F("ui.b.oshop.place_total", Loc::T("chat.ui.me"), Texts::Place(3), 0);
    EXPECT_EQ(Shop->RoundLine(),
              Loc::F("ui.b.oshop.round_result", 2, parts) + " · " + Loc::F("shop.bounty.line", "Cy", 40));
    // The own seat 2 is left out of `Others()`, which lists seat 0 as still shopping and seat 1 as
    // done.
    Model().Wallets[1].Finished = true;
    EXPECT_EQ(Shop->Others(), Loc::F("ui.b.oshop.other_shopping", LiteralText::Of("<b>Bo")) + " · " +
                                  Loc::F("ui.b.oshop.other_done", "Cy"));
}

}  // namespace
}  // namespace tarvik
