/*
 * Runs sets of rounds without playing a battle: hand-made end states go into MatchSet, and points,
 * wallets, rules and the next setup are read back. A round passes through CreateRoundSetup,
 * RecordRound, shopping and Finish where there is a shop, then BeginNextRound, which moves RoundNo
 * on and clears RoundRecorded. The set shares its MatchConfig with the test and can write to it,
 * so the order of changes matters. Sets of several rounds have an economy whose wallets carry
 * goods and credits onwards; a single round has none.
 */
#include "client/match/match_set.h"

#include <array>
#include <memory>
#include <vector>

#include "client/match/match_config.h"
#include "client/support/app_test_fixture.h"
#include "core/battle/economy/combat_ledger.h"
#include "core/battle/economy/set_economy.h"
#include "core/battle/setup/battle_setup.h"
#include "core/battle/setup/test_arsenal.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/state/deterministic_rng.h"
#include "core/battle/state/tank_state.h"
#include "core/contracts/errors.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_catalog.h"
#include "core/rules/weapon_def.h"

namespace tarvik {
namespace {

class MatchSetTest : public test::AppTest {
protected:
    // Sets the player count after SetMap, which would clamp an earlier one. With humansOnly no
    // first seat is drawn at random, and with the test arsenal off no extra ammo hides what the
    // wallets hold.
    std::shared_ptr<MatchConfig> Config(int players, int rounds, bool humansOnly = true) {
        auto config = std::make_shared<MatchConfig>();
        config->SetMap("m", "M", MapWith(2, 8, 8));
        config->PlayerCount = players;
        config->Rounds = rounds;
        config->TestArsenal = false;
        if (humansOnly) {
            config->Seats.fill(SeatKind::Human);
        }
        return config;
    }

    /// An ended battle of `points.size()` seats with these placement points.
    static std::unique_ptr<BattleState> Ended(const std::vector<double>& points, int extraSeat = 0) {
        auto state = std::make_unique<BattleState>();
        auto result = std::make_shared<MatchResult>();
        for (std::size_t seat = 0; seat < points.size(); ++seat) {
            TankState tank;
            tank.Seat = static_cast<int32_t>(seat);
            state->Tanks.push_back(tank);
            result->Placements.push_back({static_cast<int32_t>(seat), 0, 1, points[seat]});
        }
        // Adds 100 points for a seat that has no tank, to show that such a placement is not
        // counted. Zero means no extra seat.
        if (extraSeat != 0) {
            result->Placements.push_back({extraSeat, 0, 1, 100.0});
        }
        state->Result = result;
        // In another phase RecordRound would ignore the state.
        state->Phase = "Ended";
        return state;
    }

    /// Plays the current round to its end and opens the next one.
    static void NextRound(MatchSet& set) {
        // Nobody scores, so the totals stay as they were; SeatPoints supplies the number of seats.
        // Recording comes before Finish because it opens the shop that the seats then leave.
        auto final = Ended(std::vector<double>(set.SeatPoints.size(), 0.0));
        set.RecordRound(final.get());
        for (int seat = 0; seat < static_cast<int>(set.SeatPoints.size()); ++seat) {
            set.Finish(seat);
        }
        set.BeginNextRound();
    }

    /// A set seed whose second round carries the mutator.
    static std::uint64_t SeedWithRoundTwo(Mutator mutator) {
        // Tries seeds from 1 upwards, so each run finds the same one. The search has no limit: a
        // mutator that ForRound never gives to round two would keep it looping.
        std::uint64_t seed = 1;
        while (Mutators::ForRound(seed, 2) != mutator) {
            ++seed;
        }
        return seed;
    }
};

TEST_F(MatchSetTest, NeedsAConfigurationAndPicksRulesForTheMap) {
    EXPECT_THROW(MatchSet(nullptr, 1), ArgumentError);

    auto classic = Config(2, 1);
    classic->FriendlyFire = false;
    MatchSet single(classic, 1);
    // The versions that local play takes, named: a new version is played locally only when this test says so.
    EXPECT_EQ(single.Rules()->RulesetId, "rules-v13-classic");
    EXPECT_FALSE(single.Rules()->FriendlyFire);

    auto wild = Config(2, 3);
    // The last argument of MapWith is what moves this set from the classic rules to the others;
    // the number of rounds goes into the rules as well.
    wild->SetMap("w", "W", MapWith(2, 8, 8, 2));
    MatchSet set(wild, 1);
    EXPECT_EQ(set.Rules()->RulesetId, "rules-v13");
    EXPECT_EQ(set.Rules()->RoundsPerSet, 3);
    EXPECT_TRUE(set.IsSet());
}

TEST_F(MatchSetTest, TheFirstSeatMovesOnEachRound) {
    auto config = Config(4, 3);
    config->FirstSeat = 3;
    MatchSet set(config, 99);
    std::vector<int> firstSeats;
    for (int round = 1; round <= 3; ++round) {
        // With four seats the start at 3 wraps round: (3 + 1) % 4 = 0, then 1. No seat calls
        // Finish here, and BeginNextRound moves on all the same.
        firstSeats.push_back(set.CreateRoundSetup(1000 + round).FirstSeat);
        auto final = Ended({1, 2, 3, 4});
        set.RecordRound(final.get());
        set.BeginNextRound();
    }
    EXPECT_EQ(firstSeats, (std::vector<int>{3, 0, 1}));
    EXPECT_TRUE(set.SetOver());
}

TEST_F(MatchSetTest, AgainstTheComputerTheFirstSeatIsDrawnOncePerSet) {
    auto config = Config(3, 1, false);
    const std::uint64_t seed = 123456789;
    // Repeats the formula of the draw, which uses the seed given to CreateRoundSetup and not the
    // set's own 5. Changing the mixing or its constant breaks this check.
    const int drawn = static_cast<int>(DeterministicRng::Mix(seed ^ 0x4649525354534541ULL) % 3);

    MatchSet set(config, 5);
    EXPECT_EQ(set.CreateRoundSetup(seed).FirstSeat, drawn);
    EXPECT_EQ(config->FirstSeat, drawn);
    // Moves the seat off the drawn one, so that a second draw would be noticed. The set, not the
    // configuration, remembers having drawn, which is why the rematch below draws afresh from the
    // same configuration.
    config->FirstSeat = (drawn + 1) % 3;
    EXPECT_EQ(set.CreateRoundSetup(seed).FirstSeat, (drawn + 1) % 3);  // not drawn again

    MatchSet rematch(config, 5);
    EXPECT_EQ(rematch.CreateRoundSetup(seed).FirstSeat, drawn);

    auto fixed = Config(3, 1, false);
    // A fixed seed replaces the constructor's 5 and turns the draw off, so the configured first
    // seat stays.
    fixed->FixedSeed = 42;
    fixed->FirstSeat = 2;
    MatchSet seeded(fixed, 5);
    EXPECT_EQ(seeded.SetSeed, 42u);
    EXPECT_EQ(seeded.CreateRoundSetup(seed).FirstSeat, 2);
}

TEST_F(MatchSetTest, RecordingCountsARoundOnce) {
    MatchSet set(Config(4, 1), 1);
    auto running = Ended({1, 1, 1, 1});
    running->Phase = "Aim";
    // A null state and one that has not ended are skipped without an error.
    set.RecordRound(nullptr);
    set.RecordRound(running.get());
    EXPECT_FALSE(set.RoundRecorded);

    // The 100 points of seat -1 are dropped and the second call changes nothing; counted twice,
    // the points would be 6, 10, 10 and 2.
    auto final = Ended({3, 5, 5, 1}, -1);
    set.RecordRound(final.get());
    set.RecordRound(final.get());
    EXPECT_TRUE(set.RoundRecorded);
    ASSERT_EQ(set.RoundResults.size(), 1u);
    EXPECT_EQ(set.SeatPoints, (std::vector<double>{3, 5, 5, 1}));
    EXPECT_EQ(set.Points(7), 0.0);
    EXPECT_EQ(set.Points(-1), 0.0);

    // Seats 1 and 2 tie on 5 points and the lower seat leads, then come seat 0 with 3 and seat 3
    // with 1. The nines mark entries past the last seat, which Standings must leave alone.
    std::array<int, 6> order{9, 9, 9, 9, 9, 9};
    set.Standings(order);
    EXPECT_EQ(order, (std::array<int, 6>{1, 2, 0, 3, 9, 9}));
}

TEST_F(MatchSetTest, ASingleRoundHasNoEconomy) {
    MatchSet set(Config(2, 1), 1);
    EXPECT_FALSE(set.IsSet());
    EXPECT_FALSE(set.ShopOpen());
    EXPECT_EQ(set.NextMutator(), Mutator::None);
    EXPECT_EQ(set.RulesForRound(2), set.Rules());
    // Bounties are accepted without an economy, but the empty id is dropped. The hexshield stays
    // pending after the round is recorded, as there is no wallet to take it.
    set.QueueBountyItem(0, "hexshield");
    set.QueueBountyItem(0, "");
    set.GrantBountyCredits(0, 50);
    EXPECT_FALSE(set.SetOver());
    auto final = Ended({1, 0});
    set.RecordRound(final.get());
    EXPECT_TRUE(set.SetOver());
    ASSERT_EQ(set.PendingBountyItems.size(), 1u);
    // Without an economy a purchase throws, whereas a closed shop in a set returns a refusal.
    EXPECT_THROW(set.Buy(0, "drill", 1), InvalidOperationError);
    EXPECT_TRUE(AiShopper::Shop(set, 1).empty());
}

TEST_F(MatchSetTest, StartInventoriesReplaceOnlyTheFirstRounds) {
    auto config = Config(2, 3);
    SeatInventory start;
    start.Ammo["drill"] = 7;
    config->StartInventories = std::vector<SeatInventory>{start, start};
    MatchSet set(config, 0);

    BattleSetup first = set.CreateRoundSetup(11);
    ASSERT_TRUE(first.Inventories.has_value());
    EXPECT_EQ((*first.Inventories)[1].AmmoCount("drill"), 7);

    auto final = Ended({1, 0});
    set.RecordRound(final.get());
    set.BeginNextRound();
    ASSERT_EQ(set.RoundNo, 2);
    BattleSetup second = set.CreateRoundSetup(12);
    ASSERT_TRUE(second.Inventories.has_value());
    // The second round carries what the wallets hold: here what the tanks left the first one with.
    EXPECT_EQ((*second.Inventories)[1].AmmoCount("drill"), set.Economy()->Wallet(1)->Inventory.AmmoCount("drill"));
}

TEST_F(MatchSetTest, ShopCommandsBountiesAndPayrollGoThroughTheEconomy) {
    MatchSet set(Config(2, 3), 1);
    // One counter numbers the commands: this call takes local-1, the refused purchase uses up
    // local-2, and the next call gets local-3.
    EXPECT_EQ(set.NextCommandId(), "local-1");
    EXPECT_FALSE(set.Buy(0, "drill", 1).Accepted);  // the shop is closed during a round
    EXPECT_EQ(set.NextCommandId(), "local-3");

    set.QueueBountyItem(1, "hexshield");
    std::vector<LedgerLine> ledger(2);
    ledger[0].Seat = 0;
    ledger[0].Total = 700;
    ledger[1].Seat = 1;
    ledger[1].Total = 300;
    // Payroll and the bounty item wait in the set until RecordRound pays them out, so both must be
    // in place before it.
    set.PendingPayroll = ledger;
    auto final = Ended({1, 0});
    set.RecordRound(final.get());

    ASSERT_TRUE(set.ShopOpen());
    EXPECT_FALSE(set.PendingPayroll.has_value());
    ASSERT_TRUE(set.LastPayouts.has_value());
    EXPECT_EQ(set.LastPayouts->size(), 2u);
    EXPECT_EQ(set.Economy()->Wallet(0)->Credits, 700);
    EXPECT_EQ(set.Economy()->Wallet(1)->Inventory.ItemCount("hexshield"), 1);
    EXPECT_TRUE(set.PendingBountyItems.empty());

    // Payroll's 300 plus 150 makes 450; there is no seat 5, so its grant is ignored.
    set.GrantBountyCredits(1, 150);
    set.GrantBountyCredits(5, 150);
    EXPECT_EQ(set.Economy()->Wallet(1)->Credits, 450);
    EXPECT_TRUE(set.Finish(0).Accepted);
    EXPECT_TRUE(set.Finish(1).Accepted);
    set.BeginNextRound();
    EXPECT_EQ(set.RoundNo, 2);
    EXPECT_FALSE(set.RoundRecorded);
}

TEST_F(MatchSetTest, TheTestArsenalFillsEveryRoundButAGivenStart) {
    auto config = Config(2, 1);
    config->TestArsenal = true;
    MatchSet set(config, 1);
    BattleSetup setup = set.CreateRoundSetup(7);
    ASSERT_TRUE(setup.Inventories.has_value());
    ASSERT_EQ(setup.Inventories->size(), 2u);
    // Counts the weapons checked, so the loop cannot pass by finding none with limited ammo and an
    // id.
    int limited = 0;
    for (const auto& weapon : set.Rules()->Weapons->All()) {
        if (!weapon->UnlimitedAmmo() && weapon->WeaponId.has_value()) {
            ++limited;
            EXPECT_EQ((*setup.Inventories)[1].AmmoCount(*weapon->WeaponId), TestArsenal::AmmoPerWeapon);
        }
    }
    EXPECT_GT(limited, 0);

    SeatInventory start;
    start.Ammo["drill"] = 7;
    // A given start replaces the arsenal instead of adding to it, so drill remains the single ammo
    // entry.
    config->StartInventories = std::vector<SeatInventory>{start, start};
    MatchSet given(config, 1);
    BattleSetup first = given.CreateRoundSetup(7);
    EXPECT_EQ((*first.Inventories)[0].AmmoCount("drill"), 7);
    EXPECT_EQ((*first.Inventories)[0].Ammo.size(), 1u);
}

TEST_F(MatchSetTest, RoundsOfASetCarryTheSeedsMutator) {
    auto config = Config(2, 3);
    // Mutators follow from SetSeed, so the seed found must be in FixedSeed before the set is
    // built; the constructor's 1 then gives way to it.
    config->FixedSeed = SeedWithRoundTwo(Mutator::OneShot);
    MatchSet set(config, 1);
    EXPECT_EQ(set.MutatorForRound(1), Mutator::None);
    EXPECT_EQ(set.NextMutator(), Mutator::OneShot);
    EXPECT_EQ(set.RulesForRound(1), set.Rules());
    // The mutator goes into a separate ruleset, marked by the suffix of its id, and leaves the
    // base rules unchanged for rounds without one.
    std::shared_ptr<const Ruleset> mutated = set.RulesForRound(2);
    EXPECT_EQ(mutated->RulesetId, "rules-v13-classic+mut:one_shot");
    EXPECT_EQ(set.RulesForRound(2), mutated);  // built once per round
    EXPECT_EQ(set.Rules()->RulesetId, "rules-v13-classic");
    EXPECT_EQ(set.MutatorForRound(3), Mutators::ForRound(set.SetSeed, 3));

    BattleSetup first = set.CreateRoundSetup(5);
    int novaBefore = (*first.Inventories)[1].AmmoCount("nova_core");
    NextRound(set);
    ASSERT_EQ(set.RoundNo, 2);
    // The mutated round hands out one nova_core on top of the wallet's stock, so the wallet is
    // read first and the setup must hold one more.
    int walletNova = set.Economy()->Wallet(1)->Inventory.AmmoCount("nova_core");
    BattleSetup second = set.CreateRoundSetup(6);
    EXPECT_EQ((*second.Inventories)[1].AmmoCount("nova_core"), walletNova + 1);
    EXPECT_GE(walletNova, novaBefore);

    // The switch is read from the shared configuration on these calls, so turning it off overrides
    // even the rules already built for round two.
    config->MutatorsEnabled = false;
    EXPECT_EQ(set.MutatorForRound(2), Mutator::None);
    EXPECT_EQ(set.RulesForRound(2), set.Rules());
}

}  // namespace
}  // namespace tarvik
