/*
 * Fixes the numbers behind map-size tables, weather material lists and disaster settings. A map
 * radius picks one of three tiers, and the tier picks an entry from a table. Disaster settings
 * travel as colon-separated text that must survive a round trip and be refused when malformed.
 * Their duration roll and damage scaling are checked down to the number of random draws, because a
 * draw too many or too few would shift whatever the same generator yields next.
 */
#include "core/rules/environment_rules.h"

#include <gtest/gtest.h>

#include "core/battle/state/deterministic_rng.h"
#include "core/contracts/errors.h"
#include "core/rules/disaster_balance.h"
#include "core/rules/weather_v3_rules.h"

namespace tarvik {
namespace {

TEST(EnvironmentRulesTest, TiersAndTables) {
    struct Case {
        int Radius, Tier;
    };
    // The borders are inclusive: tier 0 ends at 8, tier 1 at 14, and tier 2 has no upper end. A
    // negative radius lands in tier 0.
    for (Case c : {Case{-5, 0}, Case{8, 0}, Case{9, 1}, Case{14, 1}, Case{15, 2}, Case{1000, 2}}) {
        EXPECT_EQ(EnvironmentRules::Tier(c.Radius), c.Tier) << c.Radius;
    }
    EnvironmentRules rules;
    EXPECT_EQ(EnvironmentRules::ByRadius(rules.MaxBurningCells, 8), 64);
    EXPECT_EQ(EnvironmentRules::ByRadius(rules.MaxBurningCells, 9), 96);
    EXPECT_EQ(EnvironmentRules::ByRadius(rules.MaxBurningCells, 15), 128);
    EXPECT_EQ(EnvironmentRules::ByRadius({7}, 20), 7);
    // A table shorter than the tier reuses its last entry: radius 20 is tier 2, but only entries 0
    // and 1 exist, so it gives 9. An empty table gives 0.
    EXPECT_EQ(EnvironmentRules::ByRadius({7, 9}, 20), 9);
    EXPECT_EQ(EnvironmentRules::ByRadius({}, 3), 0);
    EXPECT_EQ(rules.MaxPoolCells(8), 600);
    EXPECT_EQ(rules.MaxPoolCells(14), 1200);
    EXPECT_EQ(rules.MaxPoolCells(15), 2000);
    EXPECT_EQ(rules.V3, nullptr);
    // Each call makes its own object, so editing one set of rules leaves another alone.
    EXPECT_NE(EnvironmentRules::CreateDefault(), EnvironmentRules::CreateDefault());
}

TEST(EnvironmentRulesTest, MaterialListsCompareExactly) {
    WeatherV3Rules v3;
    EXPECT_TRUE(WeatherV3Rules::Contains(v3.LooseGround, "gravel"));
    EXPECT_FALSE(WeatherV3Rules::Contains(v3.LooseGround, "rock"));
    // The comparison is case-sensitive, so a capital letter is enough to miss.
    EXPECT_FALSE(WeatherV3Rules::Contains(v3.LooseGround, "Sand"));
    EXPECT_FALSE(WeatherV3Rules::Contains({}, "sand"));
}

TEST(DisasterBalanceTest, TextFormRoundTrips) {
    DisasterBalance defaults;
    EXPECT_EQ(defaults.ToString(), "3:10:60:200:8:50:4:8:25");
    // The short form of six numbers is accepted too; the last three then take their defaults 4, 8
    // and 25, and writing it back yields all nine.
    EXPECT_EQ(DisasterBalance::Parse("3:10:60:200:8:50").ToString(), "3:10:60:200:8:50:4:8:25");
    DisasterBalance custom = DisasterBalance::Parse("4:6:0:100:1:0:100:0:7");
    EXPECT_EQ(custom.MaxTurns, 6);
    EXPECT_EQ(custom.RainTurnDamage, 100);
    EXPECT_EQ(custom.WetFissureBonusPercent, 7);
    EXPECT_EQ(custom.ToString(), "4:6:0:100:1:0:100:0:7");

    // Six or nine fields are accepted, not 8 or 10. Signs, blanks, empty fields and numbers too
    // large for an int fail, as do values out of range: a minimum of 2, a minimum of 5 above a
    // maximum of 4, 0 stacks or a multiplier of 301.
    for (std::string_view bad :
         {"", "2:10:60:200:8:50", "3:10:60:200:0:50", "3:10:60:200:8:50:4:8", "3:10:+60:200:8:50",
          "3:10:60:200:8:50:4:8:25:1", "3:10:60:200:8: 50", "3:10:60:200:8:", "3:10:60:200:8:50:4:8:99999999999",
          "5:4:60:200:8:50", "3:10:60:200:8:-5", "3:10:60:301:8:50", "3::60:200:8:50"}) {
        try {
            (void)DisasterBalance::Parse(bad);
            ADD_FAILURE() << bad;
        } catch (const FormatError& e) {
            // One message covers every failure, so callers cannot learn from it which field was
            // wrong.
            EXPECT_STREQ(e.what(), "Invalid disaster balance snapshot") << bad;
        }
    }
}

TEST(DisasterBalanceTest, DurationDrawsUntilTheChanceFails) {
    struct Case {
        int MinTurns, MaxTurns, Chance;
        int Turns;
        uint64_t Draws;
    };
    // Each draw that succeeds adds a turn. At 0 percent the first draw fails: 3 turns, 1 draw. At
    // 100 percent 7 draws lead from 3 to 10, and none is made at the maximum. With minimum and
    // maximum both 5 nothing is drawn.
    for (Case c : {Case{3, 10, 0, 3, 1}, Case{3, 10, 100, 10, 7}, Case{5, 5, 100, 5, 0}}) {
        DisasterBalance balance;
        balance.MinTurns = c.MinTurns;
        balance.MaxTurns = c.MaxTurns;
        balance.ContinueChancePercent = c.Chance;
        DeterministicRng rng(42, 0);
        EXPECT_EQ(balance.RollDuration(&rng), c.Turns);
        EXPECT_EQ(rng.Counter(), c.Draws);
    }
    // With the defaults the turns added are one fewer than the draws, unless the maximum ends the loop.
    DeterministicRng rng(7, 0);
    int turns = DisasterBalance().RollDuration(&rng);
    // A roll of 5 turns took 3 draws, two that added a turn and one that failed. At 10 the maximum
    // stopped the loop, so the failing draw is absent.
    EXPECT_EQ(rng.Counter(), turns == 10 ? 7u : static_cast<uint64_t>(turns - 3 + 1));

    EXPECT_THROW((void)DisasterBalance().RollDuration(nullptr), ArgumentError);
    DisasterBalance invalid;
    invalid.MaxStacks = 0;
    DeterministicRng untouched(1, 5);
    EXPECT_THROW((void)invalid.RollDuration(&untouched), ArgumentError);
    // The settings are checked before the first draw, so a refused call leaves the generator where
    // it was.
    EXPECT_EQ(untouched.Counter(), 5u);
}

TEST(DisasterBalanceTest, ScaleDoublesPerStackUpToTheCap) {
    DisasterBalance balance;
    struct Case {
        int Value, Stacks, Cap, Result;
    };
    // Four stacks turn 10 into 160, which the cap cuts to 100. Values and stack counts of zero or
    // less change nothing. Of 99 stacks only 8 count, so 1 becomes 256. Doubling 2,000,000,000
    // passes the int range before the cap applies, so the product needs a wider type.
    for (Case c : {Case{10, 1, 100, 20}, Case{10, 3, 100, 80}, Case{10, 4, 100, 100}, Case{150, 2, 100, 100},
                   Case{0, 5, 100, 0}, Case{-3, 5, 100, -3}, Case{7, 0, 100, 7}, Case{7, -2, 100, 7},
                   Case{1, 99, 1000, 256}, Case{2'000'000'000, 1, 2'100'000'000, 2'100'000'000}}) {
        EXPECT_EQ(balance.Scale(c.Value, c.Stacks, c.Cap), c.Result) << c.Value << " x" << c.Stacks;
    }
    DisasterBalance flat;
    flat.StackMultiplierPercent = 100;
    EXPECT_EQ(flat.Scale(33, 9, 100), 33);
    DisasterBalance half;
    half.StackMultiplierPercent = 150;
    EXPECT_EQ(half.Scale(3, 1, 100), 5);  // 4.5 rounds half up
    EXPECT_THROW((void)balance.Scale(1, 1, -1), ArgumentError);
}

}  // namespace
}  // namespace tarvik
