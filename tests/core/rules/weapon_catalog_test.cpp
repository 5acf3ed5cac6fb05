/*
 * Checks the weapon definitions and the catalogue that holds them. The lists come from factory
 * functions, one for each generation, and are compared by position, because the order of weapons
 * is part of what is fixed. Other tests follow single effect factories from arguments to fields,
 * then look at which data a clone shares with its source. The last one covers failed lookups and a
 * repeated id, down to the text of the errors.
 */
#include "core/rules/weapon_catalog.h"

#include <gtest/gtest.h>

#include "core/contracts/errors.h"
#include "core/rules/default_weapons.h"
#include "core/rules/weapon_ids_v3.h"

namespace tarvik {
namespace {

// Keeps the list's order, which the caller compares. Each weapon must have an id, as the optional
// is read without a test.
std::vector<std::string> IdsOf(const DefaultWeapons::WeaponList& weapons) {
    std::vector<std::string> ids;
    for (const auto& w : weapons) {
        ids.push_back(*w->WeaponId);
    }
    return ids;
}

TEST(WeaponCatalogTest, FirstGenerationOrderAndKeys) {
    std::vector<std::string> expected{"standard",    "drill",        "dirt",      "split",        "roller",
                                      "shockwave",   "nova_small",   "slicer",    "gale",         "skystep",
                                      "deep_charge", "sinkhole",     "skipper",   "lance",        "swallow",
                                      "mole",        "rampart",      "nova_core", "landslide",    "keelbreaker",
                                      "chainbolt",   "meteor_swarm", "firespill", "sapper_charge"};
    DefaultWeapons::WeaponList weapons = DefaultWeapons::Create();
    // Vector equality is positional, so a weapon moved within the list fails just as a missing one
    // does.
    EXPECT_EQ(IdsOf(weapons), expected);
    for (const auto& w : weapons) {
        EXPECT_EQ(w->IconKey, "icon_" + *w->WeaponId);
        EXPECT_TRUE(w->FxKey.has_value()) << *w->WeaponId;
        // Only the standard shell is unlimited and free to fire.
        bool standard = w->WeaponId == WeaponCatalog::Standard;
        EXPECT_EQ(w->UnlimitedAmmo(), standard) << *w->WeaponId;
        EXPECT_EQ(w->AmmoCost, standard ? 0 : 1) << *w->WeaponId;
    }
}

TEST(WeaponCatalogTest, ThirdGenerationShellsFollowTheIdList) {
    DefaultWeapons::WeaponList shells = DefaultWeapons::CreateV3();
    // The loop indexes both lists with one counter, so unequal lengths have to stop the test
    // first.
    ASSERT_EQ(shells.size(), WeaponIdsV3::All.size());
    for (size_t i = 0; i < shells.size(); ++i) {
        const WeaponDef& w = *shells[i];
        EXPECT_EQ(w.WeaponId, WeaponIdsV3::All[i]);
        EXPECT_EQ(w.FxKey, "fx_" + *w.WeaponId);
        // No shell may sell more per set than a tank can hold, and here the two limits are equal.
        EXPECT_EQ(w.PerSetLimit, w.MaxHold) << *w.WeaponId;
        EXPECT_EQ(w.StartAmmo, 0);
        EXPECT_EQ(w.BuyQuantity, 1);
        // Only these two shells go off at the top of their flight; the others wait for contact.
        bool burst = w.WeaponId == WeaponIdsV3::DirtBurst || w.WeaponId == WeaponIdsV3::DustCloud;
        EXPECT_EQ(w.Trigger, burst ? TriggerKind::Apex : TriggerKind::Contact) << *w.WeaponId;
    }
    EXPECT_TRUE(WeaponIdsV3::IsV3("dustcloud"));
    EXPECT_FALSE(WeaponIdsV3::IsV3("standard"));
    EXPECT_FALSE(WeaponIdsV3::IsV3(std::nullopt));
}

TEST(WeaponCatalogTest, FactoriesFillTheirFields) {
    EffectDef line = EffectDef::AddLine(2, 3, "rock");
    EXPECT_EQ(line.Shape, EffectShape::Line);
    EXPECT_EQ(line.LayerFrom, 0);
    EXPECT_EQ(line.LayerTo, 2);

    // Heat and PushCells are not passed in: the factory fills them, and both are 1 even at radius
    // 0.
    EffectDef single = EffectDef::Explode(0, 10, 10);
    EXPECT_EQ(single.Radius, 0);
    EXPECT_EQ(single.Heat, 1);
    EXPECT_EQ(single.PushCells, 1);

    // With no steps there is no first damage to read, so the factory must yield zero targets and
    // zero damage.
    EffectDef empty = EffectDef::ArcChain(4, std::make_shared<const std::vector<int>>());
    EXPECT_EQ(empty.MaxTargets, 0);
    EXPECT_EQ(empty.TankDamage, 0);
    auto steps = std::make_shared<const std::vector<int>>(std::vector<int>{20, 14, 8});
    // The step list sets two fields: its length gives MaxTargets, here 3, and its first entry
    // gives TankDamage, here 20. The list is kept by pointer, not copied.
    EffectDef arc = EffectDef::ArcChain(4, steps);
    EXPECT_EQ(arc.MaxTargets, 3);
    EXPECT_EQ(arc.TankDamage, 20);
    EXPECT_EQ(arc.TankDamageSteps, steps);

    // Seven numbers in a row are easy to swap, so each is followed to its field. Heat has no
    // argument of its own and comes out as 3.
    EffectDef fire = EffectDef::FireSpill(12, 4, 3, 2, 15, 8, 15);
    EXPECT_EQ(fire.Kind, EffectKind::Hazard);
    EXPECT_EQ(fire.MaxCells, 12);
    EXPECT_EQ(fire.Radius, 4);
    EXPECT_EQ(fire.MaxDrop, 3);
    EXPECT_EQ(fire.Cycles, 2);
    EXPECT_EQ(fire.TankDamage, 15);
    EXPECT_EQ(fire.TickDamage, 8);
    EXPECT_EQ(fire.CellDamage, 15);
    EXPECT_EQ(fire.Heat, 3);

    EffectDef hurl = EffectDef::Hurl(1, 3, 5);
    EXPECT_EQ(hurl.Kind, EffectKind::Displace);
    EXPECT_EQ(hurl.PushCells, 3);
    EXPECT_EQ(hurl.TankDamage, 5);
}

TEST(WeaponCatalogTest, BuildsAreIndependentButClonesShareArcSteps) {
    std::shared_ptr<WeaponCatalog> a = WeaponCatalog::CreateDefault();
    std::shared_ptr<WeaponCatalog> b = WeaponCatalog::CreateDefault();
    EXPECT_NE(&a->Get("drill"), &b->Get("drill"));
    // Catalogues are built separately, so a price changed in one leaves the other at 300.
    a->Get("drill").Cost = 1;
    EXPECT_EQ(b->Get("drill").Cost, 300);

    const WeaponDef& chainbolt = b->Get(WeaponCatalog::Chainbolt);
    WeaponDef copy = chainbolt.Clone();
    ASSERT_EQ(copy.Effects.size(), 2u);
    // Clone copies the effects themselves, so a new radius in the copy leaves the source at 1.
    // What an effect holds by pointer, such as the damage steps, stays shared.
    copy.Effects[0].Radius = 3;
    EXPECT_EQ(chainbolt.Effects[0].Radius, 1);
    EXPECT_EQ(copy.Effects[1].TankDamageSteps, chainbolt.Effects[1].TankDamageSteps);

    const WeaponDef& sapper = b->Get(WeaponCatalog::SapperCharge);
    EXPECT_EQ(sapper.Clone().Effects[0].Payload, sapper.Effects[0].Payload);
}

TEST(WeaponCatalogTest, LookupsAndDuplicates) {
    std::shared_ptr<WeaponCatalog> catalog = WeaponCatalog::CreateDefault();
    EXPECT_EQ(catalog->TryGet("nothing"), nullptr);
    EXPECT_EQ(catalog->TryGet(std::nullopt), nullptr);
    EXPECT_NE(catalog->TryGet(std::string("mole")), nullptr);
    try {
        (void)catalog->Get("nothing");
        // Reached only if nothing was thrown. An exception of another type passes the handler and
        // fails the test as well.
        FAIL();
    } catch (const NotFoundError& e) {
        EXPECT_STREQ(e.what(), "Unknown weapon nothing");
    }

    DefaultWeapons::WeaponList twice = DefaultWeapons::CreateP3();
    // Adds a weapon whose id is already in the list. The constructor must refuse it, and the
    // message names the repeated id.
    twice.push_back(DefaultWeapons::CreateP3()[1]);
    try {
        WeaponCatalog duplicate(twice);
        FAIL();
    } catch (const ArgumentError& e) {
        EXPECT_STREQ(e.what(), "Duplicate weapon firespill");
    }
}

}  // namespace
}  // namespace tarvik
