// The online shop: what may be sent, purchases and the end of shopping as match commands, and its round line.
#include <gtest/gtest.h>

#include "client/services/texts/texts.h"
#include "core/battle/economy/shop_rules.h"
#include "core/contracts/game_command.h"
#include "match_screens_fixture.h"

namespace tarvik {
namespace {

// Draw and Keys point the shared match fixture at the shop, so the base's Gui, Press and ClickAt
// helpers reach this screen. They are set after the base SetUp, in each test anew.
class ShopTest : public test::MatchScreensTest {
protected:
    void SetUp() override {
        MatchScreensTest::SetUp();
        Draw = [this] { Shop->Draw(); };
        Keys = [this] { Shop->HandleKeys(); };
    }
    [[nodiscard]] const BuyCommand* PendingBuy() {
        // The cast gives null for an empty slot and also for a pending command of another type,
        // such as the end of shopping. The pointer belongs to the pending command, so it must not
        // be kept past a reset of Pending.
        const std::shared_ptr<PendingCommand>& p = Battle.Client().Pending;
        return p != nullptr ? dynamic_cast<const BuyCommand*>(p->Command.get()) : nullptr;
    }
};

TEST_F(ShopTest, OffersAreThoseOfAtLeastTwoPlayers) {
    MakeMatch(1);
    EXPECT_TRUE(Shop->Offers().empty()) << "nothing before the battle session exists";
    MakeSession();
    // The match has one seat, yet the expected list is the one for two players: a smaller count is
    // raised to two before the rules are asked.
    const std::vector<ShopOffer> expected = ShopRules::Offers(*Ruleset::CreateDefault(), 2);
    ASSERT_EQ(Shop->Offers().size(), expected.size());
    EXPECT_EQ(Shop->Offers().front().Id, expected.front().Id);
}

TEST_F(ShopTest, AWatchingPlayerCanSendNothing) {
    MakeMatch(2);
    MakeSession();
    // Seat 0 is the local player here. Without its wallet Wallet() is null, and buying and
    // finishing are both refused with nothing left pending.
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
    // This copy outlives the calls below, so the iterators to the cheapest and the dearest offer
    // stay valid.
    std::vector<ShopOffer> offers = Shop->Offers();
    const auto cheap = std::min_element(offers.begin(), offers.end(),
                                        [](const ShopOffer& a, const ShopOffer& b) { return a.Price < b.Price; });
    const auto dear = std::max_element(offers.begin(), offers.end(),
                                       [](const ShopOffer& a, const ShopOffer& b) { return a.Price < b.Price; });
    ASSERT_LT(cheap->Price, dear->Price);
    // The credits equal the lowest price exactly: a price that uses up the whole balance may be
    // bought, and a higher one is refused.
    Model().Wallets[0].Credits = cheap->Price;
    EXPECT_FALSE(Shop->Buy(&*dear)) << "too dear";
    EXPECT_TRUE(Shop->Buy(&*cheap));
    // Buys() counts accepted purchases. The refused dear offer before this and the refused repeat
    // below leave it at 1.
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
    // A seat other than 0 shows that the command takes its seat from Battle.Seat and not from a
    // default.
    Battle.Seat = 1;
    Press(Key::F);
    ASSERT_NE(Battle.Client().Pending, nullptr);
    EXPECT_EQ(Battle.Client().Pending->Command->Type(), CommandType::FinishShopping);
    EXPECT_EQ(Battle.Client().Pending->Command->Seat, 1);
    // The server's answer finishes the wallet; F does nothing more.
    Battle.Client().Pending.reset();
    // Pending is already empty at this point, so if the second F sends nothing, the finished
    // wallet is the reason and not the limit of one command at a time.
    Model().Wallets[1].Finished = true;
    EXPECT_TRUE(Shop->Finished());
    Press(Key::F);
    EXPECT_EQ(Battle.Client().Pending, nullptr);
}

// Offers sit row by row in two columns right of the match chat, at most 54 units apart; with many offers on a short
// screen the rows shrink until the last one ends above the done button, so no offer is cut or out of reach.
TEST_F(ShopTest, OffersLayOutInTwoColumnsAndShrinkToFitAboveTheDoneButton) {
    MakeMatch(2, 100000);
    MakeSession();
    const std::vector<ShopOffer> offers = Shop->Offers();
    ASSERT_GE(offers.size(), 24u);
    const int last = static_cast<int>(offers.size()) - 1;
    struct Case {
        int W;
        int H;
        float Reserve;
    };
    for (const Case c : {Case{1920, 1080, 0.0f}, Case{1280, 720, 368.0f}, Case{844, 390, 0.0f}}) {
        Width = c.W;
        Height = c.H;
        Shop->LeftReserve = c.Reserve;
        Gui();
        const float rows = std::ceil(static_cast<float>(offers.size()) / 2.0f);
        // Either branch keeps pitch * rows within the height less 220, so the last row ends at the
        // height less 106 or higher. With 24 offers on a height of 720, 12 rows get 500 / 12 =
        // 41.7 units each and end at 614, above 650.
        const float pitch = std::min(54.0f, (UiSkin::Height() - 220.0f) / rows);
        EXPECT_LE(120.0f + pitch * rows - 6.0f, UiSkin::Height() - 70.0f) << "the last row ends above the done button";
        const float left = c.Reserve + 16.0f;
        const float b = (UiSkin::Width() - left - 32.0f) / 2.0f;
        // Offer 1 is the right cell of the first row and offer 2 the left cell of the second, so a
        // mix-up of rows and columns shows. The last two show that the bottom of the list can be
        // reached.
        for (const int i : {1, 2, last - 1, last}) {
            SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H) + " offer " + std::to_string(i));
            // A purchase still waiting from the click before would block this one.
            Battle.Client().Pending.reset();
            const int row = i / 2;
            ClickAt(left + (b + 16.0f) * static_cast<float>(i % 2) + 40.0f,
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
    // Two totals for three seats: the seat without one counts as 0. 1.5 becomes 150, and 0.125
    // becomes 12 because 12.5 rounds to the even number.
    Battle.Round->SetPoints = std::vector<double>{1.5, 0.125};
    Model().BountySeat = 1;
    Model().BountyAmount = 40;
    // Seats come in seat order, not by place. The local seat 2 goes by the chat's word for oneself
    // instead of its name, and a name with markup is made literal.
    const std::string parts = Loc::F("ui.b.oshop.place_total", LiteralText::Of("<b>Bo"), Texts::Place(2), 150) + " · " +
                              Loc::F("ui.b.oshop.place_total", "Cy", Texts::Place(1), 12) + " · " +
                              Loc::F("ui.b.oshop.place_total", Loc::T("chat.ui.me"), Texts::Place(3), 0);
    EXPECT_EQ(Shop->RoundLine(),
              Loc::F("ui.b.oshop.round_result", 2, parts) + " · " + Loc::F("shop.bounty.line", "Cy", 40));
    // Others() leaves out the local seat and tells the finished seat 1 from seat 0, which is still
    // shopping.
    Model().Wallets[1].Finished = true;
    EXPECT_EQ(Shop->Others(), Loc::F("ui.b.oshop.other_shopping", LiteralText::Of("<b>Bo")) + " · " +
                                  Loc::F("ui.b.oshop.other_done", "Cy"));
}

}  // namespace
}  // namespace tarvik
