/*
 * Checks the computer player's helpers against numbers worked out by hand: preset values, target
 * order, candidate budgets, weapon selection and the price of a round. Helpers that need a battle
 * get one from AiWorld, which a test fills with tanks or terrain before passing its state on; the
 * others run on plain values. Each test builds its own data, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include "ai_fixture.h"
#include "core/ai/ai_planner.h"
#include "core/ai/ai_profile.h"
#include "core/ai/ai_targeting.h"
#include "core/rules/effect_def.h"
#include "core/rules/weapon_catalog.h"
#include "core/rules/weapon_def.h"

namespace tarvik {
namespace {

using testing::AiWorld;

TEST(AiProfileTest, PresetsChangeOnlyTheirColumns) {
    struct Row {
        AiProfile profile;
        std::string name;
        int32_t candidates;
        double aimError;
        int32_t powerError;
        bool specials;
        bool bounty;
        int32_t largeCap;
    };
    // The initialisers are positional and must follow the field order of Row. A largeCap of 0
    // stands for no cap, as the budget test shows with Easy.
    const Row rows[] = {
        {AiProfile(), "custom", 40, 2.5, 4, true, false, 0},
        {AiProfile::Easy(), "easy", 12, 6.0, 8, false, false, 0},
        {AiProfile::Normal(), "normal", 40, 2.5, 4, true, true, 40},
        {AiProfile::Hard(), "hard", 120, 0.0, 0, true, true, 60},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.profile.Name, row.name);
        EXPECT_EQ(row.profile.CandidateCount, row.candidates);
        EXPECT_EQ(row.profile.AimErrorDeg, row.aimError);
        EXPECT_EQ(row.profile.PowerError, row.powerError);
        EXPECT_EQ(row.profile.UseSpecialWeapons, row.specials);
        EXPECT_EQ(row.profile.BountyFocus, row.bounty);
        EXPECT_EQ(row.profile.MaxCandidatesLargeMap, row.largeCap);
        EXPECT_EQ(row.profile.LargeMapCells, 20000);
    }
}

// A full turn is 3600 units and results stay in 0..3599, so -30 becomes 3570 and 3605 becomes 5.
// The negative inputs matter because the C++ remainder keeps the sign of the dividend; -3600 must
// give 0, not 3600.
TEST(AiPlannerTest, WrapAndClamp) {
    const std::pair<int32_t, int32_t> wraps[] = {{-30, 3570}, {3605, 5}, {-1, 3599}, {7200, 0}, {0, 0}, {-3600, 0}};
    for (const auto& [in, out] : wraps) {
        EXPECT_EQ(AiPlanner::Wrap(in), out) << in;
    }
    EXPECT_EQ(AiPlanner::Clamp(-5, 0, 10), 0);
    EXPECT_EQ(AiPlanner::Clamp(5, 0, 10), 5);
    EXPECT_EQ(AiPlanner::Clamp(10, 0, 10), 10);
    EXPECT_EQ(AiPlanner::Clamp(11, 0, 10), 10);
}

TEST(AiTargetingTest, RanksBountyThenCostThenSeat) {
    AiWorld world;
    world.Plateau();
    world.AddTank({0, 0, 0});
    world.AddTank({3, 0, 0}, 100);  // cost 5 + 3 = 8
    world.AddTank({0, 3, 0}, 40);   // 2 + 3 = 5
    world.AddTank({-3, 0, 0}, 40);  // 5, a later seat
    // This tank stands nearest and has the lowest cost, so it would lead every ranking if dead
    // tanks were not left out.
    world.AddTank({1, 0, 0}, 0).Alive = false;
    const TankState& me = world.state->Tanks[0];

    auto seats = [&](int32_t bounty) {
        std::vector<int32_t> order;
        for (const TankState* t : AiTargeting::RankTargets(*world.state, me, bounty)) {
            order.push_back(t->Seat);
        }
        return order;
    };
    // A bounty of -1 matches no seat, so cost alone decides: seats 2 and 3 tie at 5 and the lower
    // seat goes first, then seat 1 at 8.
    EXPECT_EQ(seats(-1), (std::vector<int32_t>{2, 3, 1}));
    // The bounty seat comes first although it costs the most; the rest keep their order by cost.
    EXPECT_EQ(seats(1), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_DOUBLE_EQ(AiTargeting::TargetCost(world.state->Tanks[2], me), 5.0);
    EXPECT_DOUBLE_EQ(AiTargeting::TargetCost(world.state->Tanks[1], me), 8.0);

    // Seat 2 now shares team 0 with the ranking tank and drops out, which leaves seat 3 (cost 5)
    // before seat 1 (cost 8).
    world.Teams({0, 1, 0, 1, 1});
    EXPECT_EQ(seats(-1), (std::vector<int32_t>{3, 1}));
}

TEST(AiTargetingTest, CandidateBudgetFloorsAtOneAndCapsLargeMaps) {
    AiWorld world;
    world.Plateau(2);
    AiProfile none = AiProfile::Hard();
    none.CandidateCount = 0;
    EXPECT_EQ(AiTargeting::CandidateBudget(*world.state, none), 1);
    EXPECT_EQ(AiTargeting::CandidateBudget(*world.state, AiProfile::Hard()), 120);

    // Adds a block of 250 x 100 = 25000 cells, shifted along q, to lift the map over the
    // LargeMapCells threshold of 20000.
    for (int32_t q = 0; q < 250; ++q) {
        for (int32_t r = 0; r < 100; ++r) {
            world.state->Terrain.Set({q + 100, r, 0}, TerrainCell("rock", 60));
        }
    }
    ASSERT_GT(world.state->Terrain.Count(), 25000);
    EXPECT_EQ(AiTargeting::CandidateBudget(*world.state, AiProfile::Hard()), 60);
    // Normal's cap equals its own count of 40, and Easy's cap of 0 leaves its 12 untouched.
    EXPECT_EQ(AiTargeting::CandidateBudget(*world.state, AiProfile::Normal()), 40);
    EXPECT_EQ(AiTargeting::CandidateBudget(*world.state, AiProfile::Easy()), 12);
}

// Builds a weapon with a single effect. Damage defaults to zero, so a case that passes only a kind
// tests whether that kind counts as offensive by itself.
WeaponDef WeaponWith(EffectKind kind, int32_t tankDamage = 0, int32_t cellDamage = 0) {
    WeaponDef weapon;
    weapon.WeaponId = "w";
    EffectDef effect;
    effect.Kind = kind;
    effect.TankDamage = tankDamage;
    effect.CellDamage = cellDamage;
    weapon.Effects.push_back(effect);
    return weapon;
}

TEST(AiTargetingTest, OffensiveWeapons) {
    const std::pair<WeaponDef, bool> cases[] = {
        {WeaponWith(EffectKind::Explode), false},
        {WeaponWith(EffectKind::Explode, 10), true},
        {WeaponWith(EffectKind::Beam, 0, 5), true},
        {WeaponWith(EffectKind::Status), true},
        {WeaponWith(EffectKind::DirtRain), true},
        {WeaponWith(EffectKind::AddWater), true},
        {WeaponWith(EffectKind::TidalWave), false},
        {WeaponWith(EffectKind::Ignite), false},
        {WeaponWith(EffectKind::AddCells), false},
        {WeaponWith(EffectKind::FriendlyShield), false},
        {WeaponDef(), false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(AiTargeting::IsOffensive(cases[i].first), cases[i].second) << i;
    }
}

// The expected values are the price of one round divided by 50: 150 / 2 = 75 gives 1.5. A
// BuyQuantity of 0 counts as 1, so 150 gives 3.0.
TEST(AiTargetingTest, ShotCostIsThePriceOfOneRound) {
    WeaponDef weapon = WeaponWith(EffectKind::Explode, 10);
    weapon.StartAmmo = 2;
    weapon.Cost = 150;
    weapon.BuyQuantity = 2;
    EXPECT_DOUBLE_EQ(AiTargeting::ShotCost(&weapon), 1.5);
    weapon.BuyQuantity = 0;
    EXPECT_DOUBLE_EQ(AiTargeting::ShotCost(&weapon), 3.0);
    weapon.Cost = 0;
    EXPECT_EQ(AiTargeting::ShotCost(&weapon), 0.0);
    // The price is restored so that the zero below can come only from the StartAmmo of -1.
    weapon.Cost = 150;
    weapon.StartAmmo = -1;
    EXPECT_EQ(AiTargeting::ShotCost(&weapon), 0.0);
    EXPECT_EQ(AiTargeting::ShotCost(nullptr), 0.0);
}

TEST(AiPlannerTest, SpecialsAreLimitedOffensiveWeaponsInCatalogueOrder) {
    AiWorld world;
    TankState& me = world.AddTank({0, 0, 0});
    std::vector<std::string> expected;
    for (const auto& weapon : world.rules->Weapons->All()) {
        // Each limited weapon gets exactly enough ammo for one shot, the smallest amount that
        // still qualifies.
        me.Ammo[*weapon->WeaponId] = weapon->UnlimitedAmmo() ? -1 : weapon->AmmoCost;
        if (!weapon->UnlimitedAmmo() && AiTargeting::IsOffensive(*weapon)) {
            expected.push_back(*weapon->WeaponId);
        }
    }
    // With two or more entries the comparison also checks order, and the list is still not empty
    // after the first is erased below.
    ASSERT_GE(expected.size(), 2u);
    EXPECT_EQ(AiPlanner::Specials(me, *world.rules, AiProfile::Hard()), expected);
    EXPECT_TRUE(AiPlanner::Specials(me, *world.rules, AiProfile::Easy()).empty());

    // One round short of a shot drops the weapon.
    const WeaponDef& first = world.rules->Weapons->Get(expected.front());
    me.Ammo[expected.front()] = first.AmmoCost - 1;
    expected.erase(expected.begin());
    EXPECT_EQ(AiPlanner::Specials(me, *world.rules, AiProfile::Hard()), expected);
}

}  // namespace
}  // namespace tarvik
