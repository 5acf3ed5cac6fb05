/*
 * Drives one SetEconomy through the phases of a set and reads the wallets after each step.
 * EndRound takes the final state of a round, pays the seats and opens the shop; Buy, Transfer and
 * FinishShopping work while it is open; StartNextRound closes it and raises the round number.
 * Calls out of that order throw or answer SHOP_CLOSED. The ruleset is shared with the economy, so
 * some tests change it midway and expect the next call to notice.
 */
#include <gtest/gtest.h>

#include "core/battle/economy/combat_ledger.h"
#include "core/battle/economy/economy_modes.h"
#include "core/battle/economy/set_economy.h"
#include "core/battle/setup/battle_setup.h"
#include "core/contracts/errors.h"
#include "core/contracts/game_command.h"
#include "economy_fixture.h"

namespace tarvik {
namespace {

TEST(SetEconomyTest, NewSetAndItsArguments) {
    const auto rules = testing::ShopRules();
    const SetEconomy economy(rules, 3);
    ASSERT_EQ(economy.Wallets().size(), 3u);
    for (int32_t seat = 0; seat < 3; ++seat) {
        const SeatWallet& wallet = economy.Wallets()[static_cast<size_t>(seat)];
        EXPECT_EQ(wallet.Seat, seat);
        EXPECT_EQ(wallet.Credits, 0);
        EXPECT_EQ(
            wallet.Inventory.Ammo,
            (SeatInventory::CountMap{
                {"dirt", 2}, {"lance", 0}, {"meteor_swarm", 0}, {"nova_core", 0}, {"relic", 0}, {"sinkhole", 0}}));
        EXPECT_EQ(wallet.Inventory.Items, (SeatInventory::CountMap{{"fuelcell", 1}}));
    }
    EXPECT_EQ(economy.Wallet(3), nullptr);
    EXPECT_EQ(economy.Wallet(-1), nullptr);
    EXPECT_EQ(economy.RoundNo(), 1);
    EXPECT_FALSE(economy.ShopOpen());
    EXPECT_FALSE(economy.SetOver());
    EXPECT_FALSE(economy.TeamOf().has_value());
    EXPECT_FALSE(economy.AllFinished());
    EXPECT_THROW(SetEconomy(rules, 1), ArgumentError);
    EXPECT_THROW(SetEconomy(rules, 9), ArgumentError);
    EXPECT_THROW(SetEconomy(nullptr, 2), ArgumentError);

    // A team map only for a team set.
    BattleSetup teams = BattleSetup::Teams(std::vector<int32_t>{0, 1, 0, 1}, 0, 0);
    EXPECT_EQ(SetEconomy(rules, teams).TeamOf(), (std::vector<int32_t>{0, 1, 0, 1}));
    // The team map stays in the setup, yet the economy goes by the mode and leaves it out.
    teams.Mode = MatchMode::FreeForAll;
    EXPECT_FALSE(SetEconomy(rules, teams).TeamOf().has_value());

    BattleSetup setup = BattleSetup::FreeForAll(3, 0, 0);
    EXPECT_EQ(&economy.Prepare(setup), &setup);
    ASSERT_TRUE(setup.Inventories.has_value());
    EXPECT_EQ(setup.Inventories->at(2).Ammo.at("dirt"), 2);

    EXPECT_EQ(EconomyModes::Parse("flat"), EconomyModes::Flat);
    EXPECT_EQ(EconomyModes::Parse("payroll"), EconomyModes::Payroll);
    EXPECT_EQ(EconomyModes::Parse("Payroll"), std::nullopt);
    EXPECT_EQ(EconomyModes::Parse(std::nullopt), std::nullopt);
}

TEST(SetEconomyTest, FlatRoundsUntilTheSetIsOver) {
    const auto rules = testing::ShopRules();
    SetEconomy economy(rules, 2);
    economy.Wallet(1)->Credits = 70;
    // The ammunition left in the final state replaces the wallet's: dirt goes from 2 to 1, lance
    // at -3 is stored as 0, and the standard entry is not carried over.
    economy.EndRound(testing::FinalState(2, {{"dirt", 1}, {"standard", -1}, {"lance", -3}}));
    EXPECT_TRUE(economy.ShopOpen());
    EXPECT_EQ(economy.Wallet(0)->Credits, 1000);
    EXPECT_EQ(economy.Wallet(1)->Credits, 1070);
    EXPECT_EQ(economy.Wallet(0)->Inventory.Ammo, (SeatInventory::CountMap{{"dirt", 1}, {"lance", 0}}));
    EXPECT_THROW(economy.EndRound(testing::FinalState(2)), InvalidOperationError);

    economy.StartNextRound();
    EXPECT_EQ(economy.RoundNo(), 2);
    EXPECT_FALSE(economy.ShopOpen());
    EXPECT_THROW(economy.StartNextRound(), InvalidOperationError);
    // A final state for three seats does not fit this set. The throw leaves the round open, so the
    // matching state is still accepted and pays 1070 + 1000 = 2070.
    EXPECT_THROW(economy.EndRound(testing::FinalState(3)), ArgumentError);
    economy.EndRound(testing::FinalState(2));
    EXPECT_EQ(economy.Wallet(1)->Credits, 2070);
    economy.StartNextRound();

    // The length of the set is read from the shared ruleset when a round ends.
    rules->RoundsPerSet = 4;
    economy.EndRound(testing::FinalState(2));
    EXPECT_TRUE(economy.ShopOpen());
    economy.StartNextRound();
    // Round 4 is running when the limit drops to 3, so the end of the set has to be tested as
    // reached or passed; a test for equality would let it run on.
    rules->RoundsPerSet = 3;
    economy.EndRound(testing::FinalState(2, {{"dirt", 5}}));
    EXPECT_TRUE(economy.SetOver());
    EXPECT_FALSE(economy.ShopOpen());
    // The end of the set empties the wallets: the last round brings no pay, and the 5 dirt in its
    // final state are dropped too.
    for (const SeatWallet& wallet : economy.Wallets()) {
        EXPECT_EQ(wallet.Credits, 0);
        EXPECT_TRUE(wallet.Inventory.Ammo.empty());
        EXPECT_TRUE(wallet.Inventory.Items.empty());
        EXPECT_TRUE(wallet.PurchasedThisSet.empty());
    }
    try {
        economy.StartNextRound();
        FAIL();
    } catch (const InvalidOperationError& error) {
        EXPECT_STREQ(error.what(), "Shop is not open");
    }
    try {
        economy.EndRound(testing::FinalState(2));
        FAIL();
    } catch (const InvalidOperationError& error) {
        EXPECT_STREQ(error.what(), "Round already ended");
    }
}

TEST(SetEconomyTest, PayrollPaysLedgerTotals) {
    SetEconomy economy(testing::ShopRules(), 3);
    // Only 647 below the 32-bit maximum, so a pay of 1800 would pass it and has to be cut off
    // there.
    economy.Wallet(2)->Credits = 2'147'483'000;
    LedgerLine first;
    first.Seat = 1;
    first.Total = 640;
    LedgerLine repeated = first;
    repeated.Total = 999;
    LedgerLine other;
    other.Seat = 2;
    other.Total = 1800;
    try {
        // One line for three seats is refused before anyone is paid, and the round stays open for
        // the next call.
        economy.EndRound(testing::FinalState(3), std::vector<LedgerLine>{first});
        FAIL();
    } catch (const ArgumentError& error) {
        EXPECT_STREQ(error.what(), "Ledger does not match the set");
    }
    // Three lines are accepted for three seats although seat 1 appears twice and seat 0 not at
    // all. The first line of a seat counts, so seat 1 gets 640 and not 999 or 1639.
    economy.EndRound(testing::FinalState(3), std::vector<LedgerLine>{first, repeated, other});
    EXPECT_EQ(economy.Wallet(0)->Credits, 0);
    EXPECT_EQ(economy.Wallet(1)->Credits, 640);
    // Pay never wraps a full wallet into debt.
    EXPECT_EQ(economy.Wallet(2)->Credits, 2'147'483'647);
}

TEST(SetEconomyTest, CommandsRunOncePerCommandId) {
    SetEconomy economy(testing::ShopRules(), 2);
    const BuyCommand buy(0, std::string("hexshield"), 2);
    EXPECT_EQ(economy.Buy("c1", &buy).ErrorCode, "SHOP_CLOSED");
    economy.EndRound(testing::FinalState(2));
    // The closed-shop answer above was remembered in the previous phase only.
    const ShopResult first = economy.Buy("c1", &buy);
    ASSERT_TRUE(first.Accepted);
    EXPECT_EQ(first.Id, "hexshield");
    EXPECT_EQ(first.UnitsAdded, 2);
    EXPECT_EQ(first.Charged, 400);
    EXPECT_EQ(first.CreditsAfter, 600);
    EXPECT_EQ(economy.Wallet(0)->Inventory.Items.at("hexshield"), 2);
    EXPECT_EQ(economy.Wallet(0)->PurchasedThisSet.at("hexshield"), 2);

    // Five extra credits tell a stored answer from a fresh one: the repeat still reports 600 while
    // the wallet holds 605, and nothing more was charged.
    economy.Wallet(0)->Credits += 5;
    const ShopResult again = economy.Buy("c1", &buy);
    EXPECT_TRUE(again.Duplicate);
    EXPECT_TRUE(again.Accepted);
    EXPECT_EQ(again.CreditsAfter, 600);
    EXPECT_EQ(economy.Wallet(0)->Credits, 605);
    // The same id from another seat is another command.
    const BuyCommand other(1, std::string("hexshield"), 2);
    EXPECT_FALSE(economy.Buy("c1", &other).Duplicate);

    // The same seat and id with 3 packs in place of 2 is a clash, not a repeat. The refusal must
    // not overwrite the stored answer, so the first command still gets 600 afterwards.
    const BuyCommand more(0, std::string("hexshield"), 3);
    const ShopResult clash = economy.Buy("c1", &more);
    EXPECT_EQ(clash.ErrorCode, "DUPLICATE_COMMAND");
    EXPECT_EQ(clash.Detail, "commandId already used for another command");
    EXPECT_EQ(economy.Buy("c1", &buy).CreditsAfter, 600);

    // A rejection is remembered as well; without an id nothing is.
    const BuyCommand expensive(0, std::string("lance"), 3);
    EXPECT_EQ(economy.Buy("c2", &expensive).ErrorCode, "NO_CREDITS");
    economy.Wallet(0)->Credits = 5000;
    const ShopResult remembered = economy.Buy("c2", &expensive);
    EXPECT_EQ(remembered.ErrorCode, "NO_CREDITS");
    EXPECT_TRUE(remembered.Duplicate);
    // Without an id each call runs afresh: two purchases of 3 reach the lance limit of 6 per set,
    // and the next one is refused.
    EXPECT_TRUE(economy.Buy(std::nullopt, &expensive).Accepted);
    EXPECT_TRUE(economy.Buy(std::nullopt, &expensive).Accepted);
    EXPECT_EQ(economy.Buy(std::nullopt, &expensive).ErrorCode, "SET_LIMIT");

    EXPECT_EQ(economy.Buy("c3", nullptr).Detail, "null command");
    EXPECT_EQ(economy.FinishShopping("c3", nullptr).ErrorCode, "UNKNOWN_COMMAND");
    const BuyCommand nobody(5, std::string("hexshield"), 1);
    EXPECT_EQ(economy.Buy("c4", &nobody).Detail, "seat 5");

    // After the next shop opens the ids may be used again.
    economy.StartNextRound();
    economy.EndRound(testing::FinalState(2));
    const ShopResult reused = economy.Buy("c1", &more);
    EXPECT_TRUE(reused.Accepted);
    EXPECT_FALSE(reused.Duplicate);
}

TEST(SetEconomyTest, FinishingAndTransfers) {
    const auto rules = testing::ShopRules();
    SetEconomy free(rules, 2);
    free.EndRound(testing::FinalState(2));
    const TransferCreditsCommand toOne(0, 1, 100);
    EXPECT_EQ(free.Transfer("t", &toOne).Detail, "transfers need a team set");

    SetEconomy economy(rules, BattleSetup::Teams(std::vector<int32_t>{0, 1, 0, 1}, 0, 0));
    FinishShoppingCommand finish;
    finish.Seat = 2;
    EXPECT_EQ(economy.FinishShopping("f", &finish).ErrorCode, "SHOP_CLOSED");
    economy.EndRound(testing::FinalState(4));
    EXPECT_TRUE(economy.FinishShopping("f", &finish).Accepted);
    EXPECT_TRUE(economy.FinishShopping(std::nullopt, &finish).Accepted);
    EXPECT_EQ(economy.FinishShopping("f", &finish).CreditsAfter, 1000);
    const BuyCommand late(2, std::string("hexshield"), 1);
    // Finishing holds for the rest of this shop: the seat can neither buy nor send, though it can
    // still receive credits.
    EXPECT_EQ(economy.Buy("b", &late).Detail, "seat finished shopping");
    const TransferCreditsCommand fromFinished(2, 0, 1);
    EXPECT_EQ(economy.Transfer("t0", &fromFinished).Detail, "seat finished shopping");

    struct Case {
        TransferCreditsCommand Cmd;
        std::optional<std::string> Code;
        std::optional<std::string> Detail;
    };
    // Seat 1 sits 47 credits below the 32-bit maximum. A transfer of 100 to it is refused whole,
    // unlike round pay, which is cut off at the maximum.
    economy.Wallet(1)->Credits = 2'147'483'600;
    // Seats 0 and 2 form one team, 1 and 3 the other. A sender may not choose itself, the other
    // team or a seat that does not exist. The rejected rows must leave the balance alone, or the
    // last one could not send exactly 1000.
    const std::vector<Case> cases = {
        {{0, 1, 100}, "INVALID_TARGET", "target is not a teammate"},
        {{0, 0, 100}, "INVALID_TARGET", "target is not a teammate"},
        {{0, 4, 100}, "INVALID_TARGET", "target is not a teammate"},
        {{7, 2, 100}, "INVALID_SEAT", "seat 7"},
        {{0, 2, 0}, "INVALID_QUANTITY", std::nullopt},
        {{3, 1, 100}, "INVALID_QUANTITY", "credits overflow"},
        {{0, 2, 1001}, "NO_CREDITS", "credits 1000"},
        {{0, 2, 1000}, std::nullopt, std::nullopt},
    };
    int id = 0;
    for (const Case& c : cases) {
        const ShopResult result = economy.Transfer("t" + std::to_string(++id), &c.Cmd);
        EXPECT_EQ(result.ErrorCode, c.Code) << id;
        EXPECT_EQ(result.Detail, c.Detail) << id;
    }
    // The last one reached the finished teammate.
    EXPECT_EQ(economy.Wallet(0)->Credits, 0);
    EXPECT_EQ(economy.Wallet(2)->Credits, 2000);
    // Sending t8 again returns the stored charge of 1000; run afresh it would fail, as seat 0 now
    // has no credits.
    EXPECT_EQ(economy.Transfer("t8", &cases.back().Cmd).Charged, 1000);

    // The switch takes effect in the running shop. Seat 2 has finished, and that is checked first,
    // so t9 gets SHOP_CLOSED; seat 3 has not, so t10 meets the switched-off rule and gets the same
    // message as a set without teams.
    rules->TeamCreditTransfer = false;
    const TransferCreditsCommand allowedBefore(2, 0, 1);
    EXPECT_EQ(economy.Transfer("t9", &allowedBefore).ErrorCode, "SHOP_CLOSED");
    const TransferCreditsCommand teammate(3, 1, 1);
    EXPECT_EQ(economy.Transfer("t10", &teammate).Detail, "transfers need a team set");

    for (int32_t seat = 0; seat < 4; ++seat) {
        finish.Seat = seat;
        (void)economy.FinishShopping(std::nullopt, &finish);
    }
    EXPECT_TRUE(economy.AllFinished());
}

}  // namespace
}  // namespace tarvik
