/*
 * Feeds mutated economy JSON to SetEconomyCodec::Decode and encodes whatever comes back, so one
 * run exercises both directions. The seeds are the starting texts, the lambda is the round trip,
 * and the error predicate tells a stated refusal from any other exception.
 */
#include "core/battle/economy/set_economy.h"
#include "core/battle/economy/set_economy_codec.h"
#include "core/contracts/errors.h"
#include "core/rules/ruleset.h"
#include "support/mutation.h"

namespace tarvik {
namespace {

std::vector<std::string> EconomySeeds() {
    // Adjacent raw literals join into one string, so the list holds three seeds: a closed shop, an
    // open team shop with a negative balance, and a finished set without wallets.
    return {
        R"({"format":1,"roundNo":1,"shopOpen":false,"setOver":false,"playerCount":2,"teamOf":null,"wallets":[)"
        R"({"seat":0,"credits":0,"finished":false,"ammo":{"dirt":2,"lance":0},"items":{"fuelcell":1},"purchased":{}},)"
        R"({"seat":1,"credits":0,"finished":false,"ammo":{"dirt":2,"lance":0},"items":{},"purchased":{}}]})",
        R"({"format":1,"roundNo":2,"shopOpen":true,"setOver":false,"playerCount":4,"teamOf":[0,1,0,1],"wallets":[)"
        R"({"seat":0,"credits":1500,"finished":true,"ammo":{"dirt":1},"items":{"hexshield":2},"purchased":)"
        R"({"hexshield":2}},{"seat":3,"credits":-4,"finished":false,"ammo":{},"items":{},"purchased":{}}]})",
        R"({"format":1,"roundNo":3,"shopOpen":false,"setOver":true,"playerCount":8,"teamOf":null,"wallets":[]})",
    };
}

// Bad text is a format error; a player count or team map that cannot make a set is the economy's argument error.
TEST(ReaderMutationTest, SetEconomy) {
    const auto rules = std::make_shared<const Ruleset>();
    testing::MutationTarget target =
        testing::ReaderTarget<FormatError>("SetEconomy", EconomySeeds(), [rules](std::string_view text) {
            const SetEconomy economy = SetEconomyCodec::Decode(text, rules);
            (void)SetEconomyCodec::Encode(economy);
        });
    // Must be set before RunMutations; the FormatError named above would not cover ArgumentError.
    target.IsStatedError = [](const std::exception& error) {
        return dynamic_cast<const FormatError*>(&error) != nullptr ||
               dynamic_cast<const ArgumentError*>(&error) != nullptr;
    };
    testing::RunMutations(target);
}

}  // namespace
}  // namespace tarvik
