/*
 * Checks what every version in the chain of rulesets is, so that a change meant for one version
 * shows up when it reaches another. The tests walk the chain, find each version again by its id,
 * build it and compare the built object with a table of expected features. Lookups by id, the
 * predicates that need only an id, and the steps that alter an existing ruleset are checked
 * separately. Object addresses are compared in many places, since they tell a fresh build from
 * shared data. Each test holds its rulesets in locals, so the tests need no order among
 * themselves.
 */
#include "core/rules/ruleset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/rules/weapon_ids_v3.h"

namespace tarvik {
namespace {

TEST(RulesetTest, EveryRowOfTheChainIsNamedByItsGenerationAndChain) {
    std::set<std::string_view> ids;
    for (const RulesetVersion& version : Ruleset::Chain()) {
        SCOPED_TRACE(version.Id);
        // The expected id is rebuilt from the row's own fields: generation 9 with Classic set
        // gives "rules-v9-classic", so neither field can drift from the id.
        const std::string id = "rules-v" + std::to_string(version.Generation) + (version.Classic ? "-classic" : "");
        EXPECT_EQ(version.Id, id);
        EXPECT_TRUE(ids.insert(version.Id).second) << "twice in the chain";
        // Stops here on a null builder, because the next check calls it.
        ASSERT_NE(version.Build, nullptr);
        EXPECT_EQ(version.Build()->RulesetId, version.Id);
        EXPECT_EQ(Ruleset::ForId(version.Id)->RulesetId, version.Id);
        // Compares addresses, not contents: the lookup has to return the chain's own row, so
        // Chain() must expose the same storage on every call. The next line wants that same row
        // when a "+" suffix follows the id.
        EXPECT_EQ(Ruleset::VersionOf(version.Id), &version);
        EXPECT_EQ(Ruleset::VersionOf(std::string(version.Id) + "+mut:one_shot"), &version);
        EXPECT_LE(version.Generation, Ruleset::Newest(version.Classic).Generation);
    }
    EXPECT_FALSE(Ruleset::Newest(false).Classic);
    EXPECT_TRUE(Ruleset::Newest(true).Classic);
    EXPECT_EQ(Ruleset::VersionOf(std::nullopt), nullptr);
    // The classic line skips some generations, 7 among them, so a well-formed id can still name no
    // version. In the case below, nothing stands before the "+", which leaves an empty base id.
    EXPECT_EQ(Ruleset::VersionOf("rules-v7-classic"), nullptr);
    EXPECT_EQ(Ruleset::VersionOf("+rules-v1"), nullptr);
}

TEST(RulesetTest, ChainFeatures) {
    // One version's expected features. Tenth and the other flags each stand for a group of values
    // that change together, which the checks below spell out.
    struct Row {
        std::string_view Id;
        bool Env, V3, EnvDamage, BuriedFire, DrillOnly, Disasters;
        int CollapseMoves, ChargesPerSeat;
        bool Landslide, Tenth, Balance, WindZones;
        size_t Items, Weapons;
    };
    // Rows read as differences from the one above: rules-v7 turns Disasters on and raises
    // CollapseMoves from 48 to 96, and rules-v8 raises ChargesPerSeat from 1 to 3. The classic
    // rows keep 48 and 1 up to generation 13.
    const Row rows[] = {
        {"rules-v1", 0, 0, 0, 0, 0, 0, 48, 1, 0, 0, 0, 0, 8, 24},
        {"rules-v2", 1, 0, 0, 0, 0, 0, 48, 1, 0, 0, 0, 0, 9, 25},
        {"rules-v3", 1, 1, 0, 0, 0, 0, 48, 1, 0, 0, 0, 0, 9, 41},
        {"rules-v4", 1, 1, 1, 0, 0, 0, 48, 1, 0, 0, 0, 0, 9, 41},
        {"rules-v5", 1, 1, 1, 1, 0, 0, 48, 1, 0, 0, 0, 0, 9, 41},
        {"rules-v6", 1, 1, 1, 1, 1, 0, 48, 1, 0, 0, 0, 0, 9, 41},
        {"rules-v7", 1, 1, 1, 1, 1, 1, 96, 1, 0, 0, 0, 0, 9, 41},
        {"rules-v8", 1, 1, 1, 1, 1, 1, 96, 3, 0, 0, 0, 0, 9, 41},
        {"rules-v9", 1, 1, 1, 1, 1, 1, 96, 3, 1, 0, 0, 0, 9, 41},
        {"rules-v10", 1, 1, 1, 1, 1, 1, 96, 3, 1, 1, 0, 0, 9, 41},
        {"rules-v11", 1, 1, 1, 1, 1, 1, 96, 3, 1, 1, 1, 0, 9, 41},
        {"rules-v12", 1, 1, 1, 1, 1, 1, 96, 3, 1, 1, 1, 0, 9, 42},
        {"rules-v13", 1, 1, 1, 1, 1, 1, 96, 3, 1, 1, 1, 1, 9, 42},
        {"rules-v5-classic", 0, 0, 0, 1, 0, 0, 48, 1, 0, 0, 0, 0, 8, 24},
        {"rules-v6-classic", 0, 0, 0, 1, 1, 0, 48, 1, 0, 0, 0, 0, 8, 24},
        {"rules-v9-classic", 0, 0, 0, 1, 1, 0, 48, 1, 1, 0, 0, 0, 8, 24},
        {"rules-v10-classic", 0, 0, 0, 1, 1, 0, 48, 1, 1, 1, 0, 0, 8, 24},
        {"rules-v11-classic", 0, 0, 0, 1, 1, 0, 48, 1, 1, 1, 1, 0, 8, 24},
        {"rules-v12-classic", 0, 0, 0, 1, 1, 0, 48, 1, 1, 1, 1, 0, 8, 25},
        {"rules-v13-classic", 0, 0, 0, 1, 1, 0, 48, 1, 1, 1, 1, 1, 8, 25},
    };
    // The table holds every version of the chain, and nothing else.
    std::vector<std::string_view> tabled;
    for (const Row& row : rows) {
        tabled.push_back(row.Id);
    }
    std::vector<std::string_view> chained;
    for (const RulesetVersion& version : Ruleset::Chain()) {
        chained.push_back(version.Id);
    }
    // Both lists are sorted because the table need not follow the chain's order. Comparing whole
    // vectors also catches an id listed twice, which a set would hide.
    std::sort(tabled.begin(), tabled.end());
    std::sort(chained.begin(), chained.end());
    EXPECT_EQ(tabled, chained) << "a version of the chain needs its row of features here";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Id);
        std::shared_ptr<Ruleset> r = Ruleset::ForId(row.Id);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->RulesetId, row.Id);
        EXPECT_EQ(r->HasEnvironment(), row.Env);
        EXPECT_EQ(r->HasWeatherV3(), row.V3);
        EXPECT_EQ(r->EnvironmentDamage != nullptr, row.EnvDamage);
        // A feature that is off must leave its numbers at zero, not merely unused, so both states
        // are checked.
        EXPECT_EQ(r->BuriedFireDamage, row.BuriedFire ? 35 : 0);
        EXPECT_EQ(r->BuriedFireCellDamage, row.BuriedFire ? 60 : 0);
        EXPECT_EQ(r->DrillOnlyPenetrates, row.DrillOnly);
        EXPECT_EQ(r->DisasterInteractions, row.Disasters);
        EXPECT_EQ(r->MaxCollapseMoves, row.CollapseMoves);
        EXPECT_EQ(r->MaxChargesPerSeat, row.ChargesPerSeat);
        EXPECT_EQ(r->Weapons->Get("sapper_charge").MaxHold, row.ChargesPerSeat == 3 ? 3 : 1);
        EXPECT_EQ(r->LandslideFlow, row.Landslide);
        EXPECT_EQ(r->ThreeCellShells, row.Tenth);
        // From here to the deep_charge checks, one flag decides many values at once. With Tenth
        // set, mole takes 9 ticks per step instead of 3 and roller triggers at 3 instead of 4.
        EXPECT_EQ(r->FireTrailDrops, row.Tenth ? 6 : 0);
        EXPECT_EQ(r->FireTrailIntervalTicks, row.Tenth ? 8 : 0);
        EXPECT_EQ(r->DeepCavityDepth, row.Tenth ? 2 : 0);
        EXPECT_EQ(r->DeepCavityDelayTicks, row.Tenth ? 12 : 0);
        EXPECT_EQ(r->MoleBurrows, row.Tenth);
        EXPECT_EQ(r->Weapons->Get("mole").TunnelTicksPerStep, row.Tenth ? 9 : 3);
        EXPECT_EQ(r->Weapons->Get("roller").TriggerCount, row.Tenth ? 3 : 4);
        const WeaponDef& deep = r->Weapons->Get("deep_charge");
        EXPECT_EQ(deep.FlightKind, row.Tenth ? FlightKind::Ballistic : FlightKind::Drill);
        EXPECT_EQ(deep.TriggerCount, row.Tenth ? 0 : 2);
        // The next line indexes the first effect, so a wrong count has to end the test here.
        ASSERT_EQ(deep.Effects.size(), 1u);
        EXPECT_EQ(deep.Effects[0].CellDamage, row.Tenth ? 140 : 100);
        EXPECT_EQ(r->DisasterBalance != nullptr, row.Balance);
        EXPECT_EQ(r->Weapons->Get("swallow").SeekTurnDeg10, row.Balance ? 75 : 25);
        EXPECT_EQ(r->ProjectileWindZones, row.WindZones);
        EXPECT_EQ(r->Items->All().size(), row.Items);
        EXPECT_EQ(r->Weapons->All().size(), row.Weapons);
        EXPECT_EQ(r->Materials->Ids().size(), row.Env ? 14u : 4u);
        // TryGet gives null where the catalogue lacks the weapon, and such rows skip the check.
        // Get would throw instead.
        if (const WeaponDef* flood = r->Weapons->TryGet(WeaponIdsV3::Flood)) {
            EXPECT_EQ(flood->Effects.size(), row.Disasters ? 3u : 2u);
        }
        // The effect count follows the charge limit: 3 effects up to rules-v7, 4 from rules-v8 on.
        if (const WeaponDef* tide = r->Weapons->TryGet("tidebomb")) {
            EXPECT_EQ(tide->Effects.size(), row.ChargesPerSeat == 3 ? 4u : 3u);
        }
    }
}

TEST(RulesetTest, CatalogueOrderEndsAsEachGenerationAppends) {
    // Joins the last two weapon ids of a version. The id must be in the chain and its catalogue
    // must hold at least two weapons, since neither is tested before use.
    auto lastTwo = [](std::string_view id) {
        std::shared_ptr<Ruleset> rules = Ruleset::ForId(id);
        const auto& all = rules->Weapons->All();
        return *all[all.size() - 2]->WeaponId + "," + *all.back()->WeaponId;
    };
    EXPECT_EQ(lastTwo("rules-v2"), "sapper_charge,tidebomb");
    EXPECT_EQ(lastTwo("rules-v3"), "dirtburst,dustcloud");
    // Index 25 is the first place after the 25 weapons of rules-v2, so this shows that the third
    // generation appends and leaves earlier positions alone.
    EXPECT_EQ(Ruleset::ForId("rules-v3")->Weapons->All()[25]->WeaponId, "quakeshell");
    EXPECT_EQ(lastTwo("rules-v12"), "dustcloud,shield_shell");
    // The classic line has no tidebomb or third-generation shells, so the new shell directly
    // follows the 24 first weapons.
    EXPECT_EQ(lastTwo("rules-v12-classic"), "sapper_charge,shield_shell");
}

TEST(RulesetTest, IdsAndPredicates) {
    for (std::optional<std::string_view> unknown :
         {std::optional<std::string_view>(), std::optional<std::string_view>("rules-v7-classic"),
          std::optional<std::string_view>("rules-v8-classic"), std::optional<std::string_view>("RULES-V1"),
          std::optional<std::string_view>("rules-v13+mut:strong_wind"), std::optional<std::string_view>("")}) {
        // ForId wants an exact id: it is case-sensitive and refuses a "+" suffix, although
        // VersionOf accepts one.
        EXPECT_EQ(Ruleset::ForId(unknown), nullptr) << unknown.value_or("(none)");
    }
    EXPECT_EQ(Ruleset::BaseIdOf("rules-v13+mut:strong_wind"), "rules-v13");
    // An id that starts with "+" has an empty base, which differs from the absent id below: that
    // one stays absent.
    EXPECT_EQ(Ruleset::BaseIdOf("+x"), "");
    EXPECT_EQ(Ruleset::BaseIdOf("rules-v2"), "rules-v2");
    EXPECT_EQ(Ruleset::BaseIdOf(std::nullopt), std::nullopt);

    EXPECT_TRUE(Ruleset::HasDisasterInteractions("rules-v13+mut:one_shot"));
    // Generation 8 is the first with proximity charges, so these two lines test both sides of the
    // limit with a suffix attached.
    EXPECT_TRUE(Ruleset::HasProximityCharges("rules-v8+mut:one_shot"));
    EXPECT_FALSE(Ruleset::HasProximityCharges("rules-v7+mut:one_shot"));
    // An id outside the chain has neither, however close it is to one of the chain's.
    for (std::optional<std::string_view> unknown :
         {std::optional<std::string_view>(), std::optional<std::string_view>(""),
          std::optional<std::string_view>("rules-v99"), std::optional<std::string_view>("RULES-V13"),
          std::optional<std::string_view>("rules-v8-classic"), std::optional<std::string_view>("+rules-v13"),
          std::optional<std::string_view>("rules-v13 ")}) {
        SCOPED_TRACE(unknown.value_or("(none)"));
        EXPECT_EQ(Ruleset::VersionOf(unknown), nullptr);
        EXPECT_FALSE(Ruleset::HasDisasterInteractions(unknown));
        EXPECT_FALSE(Ruleset::HasProximityCharges(unknown));
    }
}

// The two predicates go by id, and every id of the chain gets the answer of its generation, behind a "+" suffix too.
// Their answers agree with the features that each version's own chain gives it.
TEST(RulesetTest, IdPredicatesFollowTheGenerationOfEveryVersion) {
    for (const RulesetVersion& version : Ruleset::Chain()) {
        SCOPED_TRACE(version.Id);
        // The limits are written out here, apart from the code under test. Generation 7 has
        // disasters but no proximity charges, and a classic version has neither, even at 13.
        const bool disasters = !version.Classic && version.Generation >= 7;
        const bool proximity = !version.Classic && version.Generation >= 8;
        for (const std::string& id : {std::string(version.Id), std::string(version.Id) + "+mut:strong_wind"}) {
            EXPECT_EQ(Ruleset::HasDisasterInteractions(id), disasters) << id;
            EXPECT_EQ(Ruleset::HasProximityCharges(id), proximity) << id;
        }
        // Builds the version as well, so an answer given from the id alone cannot disagree with
        // what the ruleset really holds.
        const std::shared_ptr<Ruleset> rules = version.Build();
        EXPECT_EQ(rules->DisasterInteractions, disasters);
        EXPECT_EQ(rules->MaxChargesPerSeat > 1, proximity);
    }
}

TEST(RulesetTest, BuildsShareNothingButShallowClonesShareEverything) {
    std::shared_ptr<Ruleset> a = Ruleset::ForId("rules-v12");
    std::shared_ptr<Ruleset> b = Ruleset::ForId("rules-v12");
    // The pointers themselves are compared: two builds of one id must own separate catalogues, and
    // separate weapons inside them.
    EXPECT_NE(a->Weapons, b->Weapons);
    EXPECT_NE(&a->Weapons->Get("lance"), &b->Weapons->Get("lance"));
    EXPECT_NE(a->Environment, b->Environment);
    EXPECT_NE(a->Materials, b->Materials);
    EXPECT_NE(a->Loadout, b->Loadout);
    EXPECT_NE(a->DisasterBalance, b->DisasterBalance);
    // Changing a price in one build must leave the other at 400. Shared weapon objects would carry
    // the change across.
    a->Weapons->Get("lance").Cost = 1;
    EXPECT_EQ(b->Weapons->Get("lance").Cost, 400);

    // A shallow clone copies the pointers, so changing a weapon through the clone would change the
    // original too. Plain values such as WindMax are the clone's own, which is why 20 there leaves
    // 10 here.
    std::shared_ptr<Ruleset> clone = a->ShallowClone();
    EXPECT_NE(clone, a);
    EXPECT_EQ(clone->Weapons, a->Weapons);
    EXPECT_EQ(clone->Environment, a->Environment);
    EXPECT_EQ(clone->Objects, a->Objects);
    EXPECT_EQ(clone->PriceScales[0], a->PriceScales[0]);
    clone->WindMax = 20;
    EXPECT_EQ(a->WindMax, 10);
}

TEST(RulesetTest, ShieldShellStepKeepsTheWeaponObjects) {
    std::shared_ptr<Ruleset> rules = Ruleset::CreateV11();
    // Holds on to the old catalogue, because the step below puts a new one in its place.
    std::shared_ptr<WeaponCatalog> before = rules->Weapons;
    Ruleset::AddShieldShell(*rules, "custom");
    EXPECT_EQ(rules->RulesetId, "custom");
    EXPECT_NE(rules->Weapons, before);
    ASSERT_EQ(rules->Weapons->All().size(), before->All().size() + 1);
    // The new catalogue is one entry longer but points to the same weapon objects, so editing a
    // weapon through either list affects both. The old list itself gains nothing.
    EXPECT_EQ(rules->Weapons->All()[5], before->All()[5]);
    EXPECT_EQ(before->TryGet("shield_shell"), nullptr);

    // This step edits the ruleset it is given and returns that same object. A caller who needs the
    // earlier rules has to copy them first.
    Ruleset& same = Ruleset::WithProjectileWind(*rules, "windy");
    EXPECT_EQ(&same, rules.get());
    EXPECT_EQ(rules->RulesetId, "windy");
    EXPECT_TRUE(rules->ProjectileWindZones);
}

TEST(RulesetTest, FallDamageAndTurnLimits) {
    Ruleset rules;
    struct Case {
        int Layers, Damage;
    };
    // Damage is 5 for one layer and 40 for eight, then jumps to 50 at nine and stays there, so 20
    // layers cost no more. Zero and negative heights cost nothing.
    for (Case c : {Case{-1, 0}, Case{0, 0}, Case{1, 5}, Case{8, 40}, Case{9, 50}, Case{20, 50}}) {
        EXPECT_EQ(rules.FallDamage(c.Layers), c.Damage) << c.Layers;
    }
    // The expected limits fit 15 for each one counted, with a floor of 30: 2 gives 30, 3 gives 45
    // and 8 gives 120.
    EXPECT_EQ(rules.TurnLimitFor(0), 30);
    EXPECT_EQ(rules.TurnLimitFor(1), 30);
    EXPECT_EQ(rules.TurnLimitFor(2), 30);
    EXPECT_EQ(rules.TurnLimitFor(3), 45);
    EXPECT_EQ(rules.TurnLimitFor(4), 60);
    EXPECT_EQ(rules.TurnLimitFor(8), 120);
    // With an empty table any lookup would have no entry to read, so the result has to be 0.
    rules.FallDamageByLayers.clear();
    EXPECT_EQ(rules.FallDamage(3), 0);
}

}  // namespace
}  // namespace tarvik
