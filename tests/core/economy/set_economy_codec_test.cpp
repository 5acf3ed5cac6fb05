/*
 * Pins the text form in which a set's economy is stored and how it is restored. Decode does not
 * simply copy the round and shop flags: it replays the rounds with blank final states, then lays
 * the stored wallets over the result. Most tests take the text of a new set, change one part and
 * check the restored state or the exact error. The weapons, prices and three-round set come from
 * ShopRules, so a change there also changes the expected text.
 */
#include <gtest/gtest.h>

#include "core/battle/economy/set_economy.h"
#include "core/battle/economy/set_economy_codec.h"
#include "core/battle/setup/battle_setup.h"
#include "core/contracts/errors.h"
#include "core/contracts/game_command.h"
#include "economy_fixture.h"

namespace tarvik {
namespace {

// Keys of the ammunition are in alphabetical order and include weapons with a count of 0, but the
// unlimited "standard" is left out. The 2 dirt and the 1 fuelcell match the loadout of ShopRules.
const std::string NewSet =
    R"({"format":1,"roundNo":1,"shopOpen":false,"setOver":false,"playerCount":2,"teamOf":null,"wallets":[)"
    R"({"seat":0,"credits":0,"finished":false,"ammo":{"dirt":2,"lance":0,"meteor_swarm":0,"nova_core":0,)"
    R"("relic":0,"sinkhole":0},"items":{"fuelcell":1},"purchased":{}},)"
    R"({"seat":1,"credits":0,"finished":false,"ammo":{"dirt":2,"lance":0,"meteor_swarm":0,"nova_core":0,)"
    R"("relic":0,"sinkhole":0},"items":{"fuelcell":1},"purchased":{}}]})";

// Changes only the first match, so a fragment found in both wallets alters seat 0. A fragment that
// is not found is reported here, as the unchanged text would otherwise fail later with a
// misleading message. The function goes on after that, since the fatal ASSERT macros need a void
// function.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Catches only the given error type. Another exception passes through and fails the test, so
// callers check the kind of error as well as its message.
template <typename Error>
std::string Failure(const std::string& text) {
    try {
        (void)SetEconomyCodec::Decode(text, testing::ShopRules());
    } catch (const Error& error) {
        return error.what();
    }
    return "no error";
}

TEST(SetEconomyCodecTest, NewSetTextAndRoundTrips) {
    const auto rules = testing::ShopRules();
    const SetEconomy fresh(rules, 2);
    EXPECT_EQ(SetEconomyCodec::Encode(fresh), NewSet);
    EXPECT_EQ(SetEconomyCodec::Encode(SetEconomyCodec::Decode(NewSet, rules)), NewSet);

    // A team set in its shop after round 2, with purchases and a finished seat.
    SetEconomy economy(rules, BattleSetup::Teams(std::vector<int32_t>{0, 1, 0}, 0, 0));
    economy.EndRound(testing::FinalState(3));
    economy.StartNextRound();
    economy.EndRound(testing::FinalState(3, {{"dirt", 1}}));
    const BuyCommand buy(1, std::string("lance"), 2);
    // Two rounds have paid 1000 each, enough for two lances at 300. The purchase must succeed,
    // because the count of 2 is read back from the decoded wallet below.
    ASSERT_TRUE(economy.Buy("b", &buy).Accepted);
    FinishShoppingCommand finish;
    finish.Seat = 2;
    (void)economy.FinishShopping("f", &finish);
    // A debt cannot come from the purchases above, so it is set by hand to check that the sign
    // survives the text.
    economy.Wallet(0)->Credits = -5;
    const std::string text = SetEconomyCodec::Encode(economy);
    const SetEconomy decoded = SetEconomyCodec::Decode(text, rules);
    EXPECT_EQ(SetEconomyCodec::Encode(decoded), text);
    EXPECT_EQ(decoded.RoundNo(), 2);
    EXPECT_TRUE(decoded.ShopOpen());
    EXPECT_EQ(decoded.TeamOf(), (std::vector<int32_t>{0, 1, 0}));
    EXPECT_EQ(decoded.Wallet(1)->PurchasedThisSet.at("lance"), 2);
    EXPECT_TRUE(decoded.Wallet(2)->FinishedShopping);
    EXPECT_EQ(decoded.Wallet(0)->Credits, -5);
    // The memory of commands is not stored: the same command runs again.
    SetEconomy restored = SetEconomyCodec::Decode(text, rules);
    // The id "b" was already used in the economy that was encoded, so a stored memory would mark
    // this purchase as a duplicate.
    EXPECT_FALSE(restored.Buy("b", &buy).Duplicate);
}

TEST(SetEconomyCodecTest, RoundAndShopStateComeFromTheReplay) {
    // Round 2 with the shop open: two pays of 1000 made, then the text's credits replace them where it says so.
    const std::string onlySeatOne =
        R"({"format":1,"roundNo":2,"shopOpen":true,"setOver":false,"playerCount":2,"teamOf":null,"wallets":[)"
        R"({"seat":1,"credits":77,"finished":true,"ammo":{},"items":{},"purchased":{"dirt":2}}]})";
    SetEconomy economy = SetEconomyCodec::Decode(onlySeatOne, testing::ShopRules());
    EXPECT_EQ(economy.RoundNo(), 2);
    EXPECT_TRUE(economy.ShopOpen());
    EXPECT_EQ(economy.Wallet(0)->Credits, 2000);
    EXPECT_EQ(economy.Wallet(1)->Credits, 77);
    EXPECT_TRUE(economy.Wallet(1)->FinishedShopping);
    // Purchases are taken from the text as they stand; the replay itself buys nothing.
    EXPECT_EQ(economy.Wallet(1)->PurchasedThisSet.at("dirt"), 2);
    // The blank rounds carried nothing, so the wallet the text leaves out has an empty inventory.
    EXPECT_TRUE(economy.Wallet(0)->Inventory.Ammo.empty());
    EXPECT_FALSE(economy.Wallet(0)->FinishedShopping);

    // With the shop closed in round 2, only round 1 has been played to its end, so the replay ends
    // one round and starts the next.
    const SetEconomy playing =
        SetEconomyCodec::Decode(Replace(NewSet, R"("roundNo":1)", R"("roundNo":2)"), testing::ShopRules());
    EXPECT_EQ(playing.RoundNo(), 2);
    EXPECT_FALSE(playing.ShopOpen());
    // The set has three rounds, so it can be over only in round 3; the same flag in round 1 is an
    // error in the cases below.
    const SetEconomy over = SetEconomyCodec::Decode(Replace(NewSet, R"("roundNo":1,"shopOpen":false,"setOver":false)",
                                                            R"("roundNo":3,"shopOpen":false,"setOver":true)"),
                                                    testing::ShopRules());
    EXPECT_TRUE(over.SetOver());
}

TEST(SetEconomyCodecTest, Failures) {
    struct Case {
        std::string From;
        std::string To;
        std::string Message;
    };
    // Each case damages one fragment. A missing format gives the same message as an unknown one.
    // The shop may not be open in round 3, since no round follows it, nor together with a finished
    // set. The last case moves the old array under the spare key x, so the text stays valid JSON
    // and only the type of wallets is wrong.
    const std::vector<Case> formatCases = {
        {R"("format":1)", R"("format":2)", "Unsupported economy format"},
        {R"("format":1,)", "", "Unsupported economy format"},
        {R"("roundNo":1)", R"("roundNo":0)", "Economy round out of range"},
        {R"("roundNo":1)", R"("roundNo":4)", "Economy round out of range"},
        {R"("roundNo":1,)", R"("roundNo":"1",)", "Field 'roundNo' must be a 32-bit integer"},
        {R"("playerCount":2,)", "", "Missing integer 'playerCount'"},
        {R"("teamOf":null)", R"("teamOf":[0,true])", "teamOf must contain integers"},
        {R"("roundNo":1,"shopOpen":false)", R"("roundNo":3,"shopOpen":true)", "Economy flags are inconsistent"},
        {R"("shopOpen":false,"setOver":false)", R"("shopOpen":true,"setOver":true)", "Economy flags are inconsistent"},
        {R"("setOver":false)", R"("setOver":true)", "Economy flags are inconsistent"},
        {R"({"seat":1,)", R"({"seat":5,)", "wallet seat out of range"},
        {R"({"seat":1,)", R"({)", "Missing integer 'seat'"},
        {R"(,"purchased":{}}])", R"(}])", "Missing object 'purchased'"},
        {R"("items":{"fuelcell":1})", R"("items":{"fuelcell":1.5})", "count 'fuelcell' must be an integer"},
        {R"("wallets":[)", R"("wallets":7,"x":[)", "Field 'wallets' must be an array"},
    };
    for (const Case& c : formatCases) {
        EXPECT_EQ(Failure<FormatError>(Replace(NewSet, c.From, c.To)), c.Message) << c.From << " -> " << c.To;
    }
    EXPECT_EQ(Failure<FormatError>("[]"), "Economy must be an object");
    // Only the error type matters here, as the wording for broken JSON comes from the parser.
    EXPECT_NE(Failure<FormatError>("{"), "no error");

    // Player counts and team maps are checked before the replay sizes anything by them.
    const std::vector<Case> seatCases = {
        {R"("playerCount":2)", R"("playerCount":9)", "playerCount must be between 2 and 8, was 9"},
        {R"("playerCount":2)", R"("playerCount":1)", "playerCount must be between 2 and 8, was 1"},
        {R"("playerCount":2,"teamOf":null)", R"("playerCount":2000000000,"teamOf":[0,1])",
         "playerCount must be between 2 and 8, was 2000000000"},
        {R"("playerCount":2,"teamOf":null)", R"("playerCount":2,"teamOf":[0,1,0,1,0,1,0,1,0])",
         "playerCount must be between 2 and 8, was 9"},
        // A team map of another length meets the blank state of the first round already played.
        {R"("roundNo":1,"shopOpen":false,"setOver":false,"playerCount":2,"teamOf":null)",
         R"("roundNo":2,"shopOpen":false,"setOver":false,"playerCount":2,"teamOf":[0,1,0])",
         "State does not match the set"},
        {R"("shopOpen":false,"setOver":false,"playerCount":2,"teamOf":null)",
         R"("shopOpen":true,"setOver":false,"playerCount":2,"teamOf":[0,1,0])", "State does not match the set"},
    };
    // These failures are ArgumentError, not FormatError: the text is well formed, but its values
    // do not make a set. A huge playerCount is refused even when a valid team map stands beside
    // it.
    for (const Case& c : seatCases) {
        EXPECT_EQ(Failure<ArgumentError>(Replace(NewSet, c.From, c.To)), c.Message) << c.From << " -> " << c.To;
    }
    // With no round played yet nothing is replayed, and the team map gives the seats.
    const SetEconomy teams =
        SetEconomyCodec::Decode(Replace(NewSet, R"("teamOf":null)", R"("teamOf":[0,1,0])"), testing::ShopRules());
    // The map of three wins over the playerCount of 2. Seat 2 has no wallet in the text, so it
    // keeps the 2 dirt of a new set. The same map fails above as soon as a finished round has to
    // be replayed.
    EXPECT_EQ(teams.PlayerCount(), 3);
    EXPECT_EQ(teams.Wallet(2)->Inventory.Ammo.at("dirt"), 2);
    EXPECT_THROW((void)SetEconomyCodec::Decode(NewSet, nullptr), ArgumentError);
    EXPECT_TRUE(SetEconomyCodec::BlankState(0).Tanks.empty());
    // The blank tanks need their seat numbers and must be alive, although they carry no ammunition
    // into the replay.
    EXPECT_EQ(SetEconomyCodec::BlankState(3).Tanks.at(2).Seat, 2);
    EXPECT_TRUE(SetEconomyCodec::BlankState(3).Tanks.at(2).Alive);
}

}  // namespace
}  // namespace tarvik
