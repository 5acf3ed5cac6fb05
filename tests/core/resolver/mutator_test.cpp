/*
 * Tests the three jobs of Mutators: choosing a mutator from match seed and round, splitting one
 * off a ruleset id, and applying one to a ruleset. Applying yields a new ruleset, and weapons are
 * rewritten through RemapWeapons, so the tests check the source objects as well as the results.
 */
#include "core/battle/setup/mutator.h"

#include <gtest/gtest.h>

#include "core/rules/effect_def.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_catalog.h"
#include "core/rules/weapon_def.h"

namespace tarvik {
namespace {

TEST(Mutators, FirstRoundsHaveNoneAndLaterRoundsFollowTheSeed) {
    // Includes the smallest and largest seed, since the first two rounds must stay plain whatever
    // the seed is.
    for (const uint64_t seed : {0ull, 1ull, 0xFFFFFFFFFFFFFFFFull}) {
        EXPECT_EQ(Mutators::ForRound(seed, 0), Mutator::None);
        EXPECT_EQ(Mutators::ForRound(seed, 1), Mutator::None);
    }
    // The draws for seed 0 in rounds 2 to 7, so round r is at index r - 2. They pin the sequence,
    // and the same mutator may come up twice in a row, as in rounds 4 and 5.
    const Mutator expected[] = {Mutator::LightTank, Mutator::FeatherGravity, Mutator::OneShot,
                                Mutator::OneShot,   Mutator::LightTank,      Mutator::OneShot};
    for (int32_t round = 2; round <= 7; ++round) {
        EXPECT_EQ(Mutators::ForRound(0, round), expected[round - 2]) << round;
    }
}

TEST(Mutators, NamesAreExactAndSplitFromRulesetIds) {
    // A value without a name of its own falls back to "none".
    EXPECT_EQ(Mutators::Name(static_cast<Mutator>(9)), "none");
    EXPECT_EQ(Mutators::FromName("light_tank"), Mutator::LightTank);
    EXPECT_EQ(Mutators::FromName("Light_Tank"), Mutator::None);

    std::optional<std::string> base;
    Mutator mutator = Mutator::OneShot;
    EXPECT_TRUE(Mutators::TrySplitId("rules-v9+mut:strong_wind", base, mutator));
    EXPECT_EQ(base, "rules-v9");
    EXPECT_EQ(mutator, Mutator::StrongWind);
    // The outputs are written even when the split fails: base gets the whole id, and the mutator
    // left over from the call before is reset.
    EXPECT_FALSE(Mutators::TrySplitId("rules-v9", base, mutator));
    EXPECT_EQ(base, "rules-v9");
    EXPECT_EQ(mutator, Mutator::None);
    // An unknown mutator name also returns false, but the suffix is still cut from base.
    EXPECT_FALSE(Mutators::TrySplitId("rules-v9+mut:moon_boots", base, mutator));
    EXPECT_EQ(base, "rules-v9");
    EXPECT_EQ(mutator, Mutator::None);
    EXPECT_FALSE(Mutators::TrySplitId(std::nullopt, base, mutator));
}

TEST(Mutators, ApplyChangesACopyOnly) {
    const std::shared_ptr<Ruleset> base = Ruleset::CreateV9();
    const std::shared_ptr<Ruleset> wind = Mutators::Apply(*base, Mutator::StrongWind);
    EXPECT_EQ(wind->RulesetId, "rules-v9+mut:strong_wind");
    EXPECT_EQ(wind->WindMax, 20);
    EXPECT_EQ(base->WindMax, 10);

    const std::shared_ptr<Ruleset> none = Mutators::Apply(*base, Mutator::None);
    EXPECT_EQ(none->RulesetId, "rules-v9");
    // Even None gives a separate object, so a caller can change the result without touching the
    // base.
    EXPECT_NE(none.get(), base.get());

    const std::shared_ptr<Ruleset> feather = Mutators::Apply(*base, Mutator::FeatherGravity);
    EXPECT_EQ(feather->Gravity, 230.0);
    const std::shared_ptr<Ruleset> falls = Mutators::Apply(*base, Mutator::FallCaution);
    // The loop indexes both lists, so a difference in length has to stop the test first.
    ASSERT_EQ(falls->FallDamageByLayers.size(), base->FallDamageByLayers.size());
    for (size_t i = 0; i < falls->FallDamageByLayers.size(); ++i) {
        EXPECT_EQ(falls->FallDamageByLayers[i], 2 * base->FallDamageByLayers[i]);
    }
    EXPECT_TRUE(Mutators::GrantsNovaCore(Mutator::OneShot));
    EXPECT_FALSE(Mutators::GrantsNovaCore(Mutator::BigCaliber));
}

TEST(Mutators, BigCaliberAndLightTankRemapTopLevelAndFallbackEffects) {
    auto weapon = std::make_shared<WeaponDef>();
    weapon->WeaponId = "test";
    EffectDef r1;
    r1.Kind = EffectKind::Explode;
    r1.Radius = 1;
    // Already at the cap: min(4 + 1, 4) leaves the radius at 4.
    EffectDef r4 = r1;
    r4.Radius = 4;
    EffectDef r0 = r1;
    r0.Radius = 0;
    // Set by hand because the copied default is 1, and the test needs an effect that does not
    // push.
    r0.PushCells = 0;
    EffectDef other;
    other.Kind = EffectKind::Shockwave;
    other.Radius = 2;
    weapon->Effects = {r1, r4, r0, other};
    weapon->FallbackEffects = {r1};
    const WeaponCatalog catalog({weapon});

    // The callback edits copies and is run on main and fallback effects alike. Radius 0 and other
    // kinds are passed over by its own condition.
    const auto big = Mutators::RemapWeapons(catalog, [](EffectDef& e) {
        if (e.Kind == EffectKind::Explode && e.Radius > 0) {
            e.Radius = std::min(e.Radius + 1, 4);
        }
    });
    const WeaponDef& mutated = big->Get("test");
    EXPECT_EQ(mutated.Effects[0].Radius, 2);
    EXPECT_EQ(mutated.Effects[1].Radius, 4);
    EXPECT_EQ(mutated.Effects[2].Radius, 0);
    EXPECT_EQ(mutated.Effects[3].Radius, 2);
    EXPECT_EQ(mutated.FallbackEffects[0].Radius, 2);
    EXPECT_EQ(weapon->Effects[0].Radius, 1);

    Ruleset rules;
    rules.Weapons = std::make_shared<WeaponCatalog>(std::vector<std::shared_ptr<WeaponDef>>{weapon});
    const std::shared_ptr<Ruleset> light = Mutators::Apply(rules, Mutator::LightTank);
    const WeaponDef& pushed = light->Weapons->Get("test");
    EXPECT_EQ(pushed.Effects[0].PushCells, 2);
    EXPECT_EQ(pushed.Effects[2].PushCells, 0);
    // The catalog holds the same weapon object by pointer, so a change made in place would show up
    // here as 2.
    EXPECT_EQ(weapon->Effects[0].PushCells, 1);
}

}  // namespace
}  // namespace tarvik
