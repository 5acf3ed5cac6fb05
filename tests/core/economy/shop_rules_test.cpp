#include <gtest/gtest.h>

#include "core/battle/economy/ai_shopper.h"
#include "core/battle/economy/set_economy.h"
#include "core/battle/economy/shop_rules.h"
#include "economy_fixture.h"

namespace tarvik {
namespace {

TEST(ShopRulesTest, OffersListSoldWeaponsThenItemsWithScaledPrices) {
    const auto rules = testing::ShopRules();
    std::vector<std::string> ids;
    for (const ShopOffer& offer : ShopRules::Offers(*rules)) {
        ids.push_back(offer.Id + (offer.IsItem ? "*" : ""));
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"dirt", "lance", "meteor_swarm", "nova_core", "sinkhole", "hexshield*",
                                             "fuelcell*"}));
    const ShopOffer dirt = *ShopRules::TryOffer(*rules, "dirt");
    EXPECT_EQ(dirt.Price, 100);
    EXPECT_EQ(dirt.PackSize, 2);
    EXPECT_EQ(dirt.MaxHold, 4);
    EXPECT_EQ(ShopRules::TryOffer(*rules, "lance")->PerSetLimit, 6);
    // Two players pay 80 % for the swarm; no player count leaves the base price.
    EXPECT_EQ(ShopRules::TryOffer(*rules, "meteor_swarm", 2)->Price, 400);
    EXPECT_EQ(ShopRules::TryOffer(*rules, "meteor_swarm", 0)->Price, 500);
    EXPECT_EQ(ShopRules::Offers(*rules, 2)[2].Price, 400);
    EXPECT_FALSE(ShopRules::TryOffer(*rules, "standard").has_value());
    EXPECT_FALSE(ShopRules::TryOffer(*rules, std::nullopt).has_value());
}

struct CheckCase {
    std::string Id;
    int32_t Packs;
    std::optional<std::string> Code;
    std::optional<std::string> Detail;
};

TEST(ShopRulesTest, CheckAppliesItsRulesInOrder) {
    const auto rules = testing::ShopRules();
    SeatWallet wallet;
    wallet.Credits = 300;
    wallet.Inventory.Ammo = {{"dirt", 3}};
    wallet.PurchasedThisSet = {{"lance", 6}};
    const std::vector<CheckCase> cases = {
        {"hexshield", 0, "INVALID_QUANTITY", std::nullopt},   {"hexshield", -1, "INVALID_QUANTITY", std::nullopt},
        {"hexshield", 100, "INVALID_QUANTITY", std::nullopt}, {"hexshield", 99, "NO_CREDITS", "credits 300"},
        {"standard", 1, "NOT_FOR_SALE", std::nullopt},        {"relic", 1, "NOT_FOR_SALE", std::nullopt},
        {"trophy", 1, "NOT_FOR_SALE", std::nullopt},          {"nothing", 1, "UNKNOWN_WEAPON", std::nullopt},
        {"dirt", 1, "HOLD_LIMIT", "holding 3 of 4"},          {"lance", 1, "SET_LIMIT", "bought 6 of 6 this set"},
        {"hexshield", 1, std::nullopt, std::nullopt},         {"fuelcell", 2, std::nullopt, std::nullopt},
        {"fuelcell", 3, "NO_CREDITS", "credits 300"},
    };
    for (const CheckCase& c : cases) {
        const ShopRules::CheckResult result = ShopRules::Check(*rules, wallet, c.Id, c.Packs);
        EXPECT_EQ(result.Code, c.Code) << c.Id << " x" << c.Packs;
        EXPECT_EQ(result.Detail, c.Detail) << c.Id << " x" << c.Packs;
        EXPECT_EQ(result.Offer.has_value(), ShopRules::TryOffer(*rules, c.Id).has_value()) << c.Id;
    }
    EXPECT_EQ(ShopRules::Check(*rules, wallet, std::nullopt, 1).Code, "UNKNOWN_WEAPON");

    // Exactly the cost may buy; one credit less may not.
    wallet.Credits = 200;
    EXPECT_EQ(ShopRules::Check(*rules, wallet, "hexshield", 1).Code, std::nullopt);
    wallet.Credits = 199;
    EXPECT_EQ(ShopRules::Check(*rules, wallet, "hexshield", 1).Detail, "credits 199");

    // Costs and holdings beyond 32 bits are refused, not wrapped.
    rules->Weapons->TryGet("meteor_swarm")->Cost = 2'000'000'000;
    wallet.Credits = 2'147'483'647;
    EXPECT_EQ(ShopRules::Check(*rules, wallet, "meteor_swarm", 2).Code, "INVALID_QUANTITY");
    rules->Weapons->TryGet("nova_core")->BuyQuantity = 2'000'000'000;
    wallet.Inventory.Ammo = {{"nova_core", 200'000'000}};
    EXPECT_EQ(ShopRules::Check(*rules, wallet, "nova_core", 1).Code, "INVALID_QUANTITY");
}

/// An open shop after round 1 in which every seat holds the given credits and ammunition.
SetEconomy OpenShop(int players, int32_t credits, const TankState::CountMap& ammo = {}) {
    SetEconomy economy(testing::ShopRules(), players);
    economy.EndRound(testing::FinalState(players, ammo));
    for (int seat = 0; seat < players; ++seat) {
        economy.Wallet(seat)->Credits = credits;
    }
    return economy;
}

TEST(AiShopperTest, LeadPickByTheSeatThenTwoPasses) {
    SetEconomy economy = OpenShop(4, 100);
    economy.Wallet(2)->Credits = 500;
    EXPECT_EQ(AiShopper::ShopAll(economy, 0), (std::vector<std::string>{"nova_core"}));
    EXPECT_EQ(AiShopper::ShopAll(economy, 1), (std::vector<std::string>{"nova_core"}));
    EXPECT_EQ(AiShopper::ShopAll(economy, 2), (std::vector<std::string>{"meteor_swarm"}));
    EXPECT_TRUE(economy.Wallet(2)->FinishedShopping);

    // With credits for everything, seat 3 leads with the sinkhole and then goes through the list twice; the dirt
    // stops at its holding limit and the ids the ruleset lacks are skipped.
    SetEconomy rich = OpenShop(4, 100'000, {{"dirt", 1}});
    EXPECT_EQ(AiShopper::ShopAll(rich, 3),
              (std::vector<std::string>{"sinkhole", "hexshield", "fuelcell", "lance", "dirt", "nova_core", "sinkhole",
                                        "meteor_swarm", "hexshield", "fuelcell", "lance"}));
    EXPECT_EQ(rich.Wallet(3)->Inventory.AmmoCount("dirt"), 3);
    EXPECT_TRUE(rich.Wallet(3)->FinishedShopping);
    // A second round of shopping in the same phase buys nothing; a seat without a wallet buys nothing.
    EXPECT_TRUE(AiShopper::ShopAll(rich, 3).empty());
    EXPECT_TRUE(AiShopper::ShopAll(rich, 7).empty());

    // No credits: nothing bought, shopping still finished.
    SetEconomy poor = OpenShop(2, 0);
    EXPECT_TRUE(AiShopper::ShopAll(poor, 1).empty());
    EXPECT_TRUE(poor.Wallet(1)->FinishedShopping);
}

}  // namespace
}  // namespace tarvik
