/*
 * Checks the content tables a match is stocked from: items, map objects and their cells, starting
 * ammunition and shop prices. The catalogues treat repeats differently, as item ids must be unique
 * while a repeated object type replaces the earlier one. Object shapes are worked out from a base
 * cell and a height. The loadout is compared with the weapon catalogue, whose start ammunition it
 * repeats, and price rules are tried in list order on top of a base price.
 */
#include <gtest/gtest.h>

#include "core/contracts/errors.h"
#include "core/rules/default_weapons.h"
#include "core/rules/item_catalog.h"
#include "core/rules/loadout.h"
#include "core/rules/object_catalog.h"
#include "core/rules/object_shapes.h"
#include "core/rules/object_types.h"
#include "core/rules/price_scale.h"
#include "core/rules/weapon_catalog.h"

namespace tarvik {
namespace {

TEST(ItemCatalogTest, SecondGenerationAddsTheStormrodLast) {
    std::shared_ptr<ItemCatalog> first = ItemCatalog::CreateDefault();
    std::shared_ptr<ItemCatalog> second = ItemCatalog::CreateV2();
    ASSERT_EQ(first->All().size(), 8u);
    ASSERT_EQ(second->All().size(), 9u);
    // Its place at the end matters: the earlier items keep their positions in the list.
    EXPECT_EQ(second->All().back()->ItemId, "stormrod");
    EXPECT_EQ(second->All().back()->IconKey, "icon_item_stormrod");
    EXPECT_EQ(first->TryGet("stormrod"), nullptr);
    EXPECT_EQ(first->TryGet(std::nullopt), nullptr);
    const ItemDef* jet = first->TryGet(ItemCatalog::JumpJet);
    ASSERT_NE(jet, nullptr);
    EXPECT_EQ(jet->UseKind, ItemUseKind::MoveFlag);
    // The catalogues do not share item objects, so changing one generation's airbrake leaves the
    // other's as it was.
    EXPECT_NE(first->TryGet("airbrake"), second->TryGet("airbrake"));

    std::vector<std::shared_ptr<ItemDef>> twice{first->All()[0], first->All()[0]};
    // The braces are needed: with parentheses the statement would declare a new variable called
    // twice instead of building a catalogue from the list.
    EXPECT_THROW(ItemCatalog{twice}, ArgumentError);
}

TEST(ObjectCatalogTest, LaterDefinitionsReplaceInPlace) {
    ObjectCatalog catalog({{.Type = "rod", .Height = 3}, {.Type = "bush"}, {.Type = "rod", .Height = 2}});
    // The second rod takes over the first one's slot and its height of 2 wins, so the order stays
    // that of first appearance.
    EXPECT_EQ(catalog.Types(), (std::vector<std::string>{"rod", "bush"}));
    EXPECT_EQ(catalog.TryGet("rod")->Height, 2);
    EXPECT_FALSE(catalog.Contains(std::nullopt));

    std::shared_ptr<ObjectCatalog> defaults = ObjectCatalog::CreateDefault();
    EXPECT_EQ(defaults->Types(), (std::vector<std::string>{"tree.s", "tree.m", "tree.l", "boulder", "bush", "rod"}));
    EXPECT_FALSE(defaults->TryGet(ObjectTypes::Bush)->Material.has_value());
    EXPECT_TRUE(defaults->TryGet(ObjectTypes::Boulder)->Loose);
    EXPECT_TRUE(ObjectTypes::IsTree("tree.m"));
    EXPECT_FALSE(ObjectTypes::IsTree("rod"));
    EXPECT_FALSE(ObjectTypes::IsTree(std::nullopt));
}

TEST(ObjectShapesTest, CanopiesAndColumns) {
    CellKey base(2, -1, 3);
    EXPECT_TRUE(ObjectShapes::Column(base, 0).empty());
    // The column starts at the base cell itself and grows upwards: height 3 from layer 3 covers
    // layers 3 to 5.
    EXPECT_EQ(ObjectShapes::Column(base, 3), (std::vector<CellKey>{{2, -1, 3}, {2, -1, 4}, {2, -1, 5}}));

    EXPECT_TRUE(ObjectShapes::Canopy("bush", base, 4).empty());
    EXPECT_TRUE(ObjectShapes::Canopy("rod", base, 4).empty());
    EXPECT_EQ(ObjectShapes::Canopy("tree.s", base, 2).size(), 7u);
    EXPECT_EQ(ObjectShapes::Canopy("tree.m", base, 3).size(), 13u);

    std::vector<CellKey> large = ObjectShapes::Canopy("tree.l", base, 4);
    ASSERT_EQ(large.size(), 14u);
    EXPECT_TRUE(std::is_sorted(large.begin(), large.end()));
    int perLayer[3] = {0, 0, 0};
    for (const CellKey& leaf : large) {
        // With base layer 3 and height 4 the trunk fills layers 3 to 6, so leaves may start beside
        // its top cell and end two layers above it.
        ASSERT_GE(leaf.Layer, 6);
        ASSERT_LE(leaf.Layer, 8);
        ++perLayer[leaf.Layer - 6];
    }
    // The ring beside the top trunk cell, the full ring above it, and the crown.
    EXPECT_EQ(perLayer[0], 6);
    EXPECT_EQ(perLayer[1], 7);
    EXPECT_EQ(perLayer[2], 1);
    EXPECT_EQ(large.back(), CellKey(3, -1, 7));  // largest Q first, then R, then layer
}

TEST(LoadoutTest, StartingAmmunition) {
    std::shared_ptr<WeaponCatalog> weapons = WeaponCatalog::CreateDefault();
    std::shared_ptr<Loadout> defaults = Loadout::CreateDefault();
    std::vector<std::string> order;
    for (const auto& [id, count] : defaults->Weapons) {
        order.push_back(id);
        // The counts are held in two places, and this keeps the default loadout in step with the
        // weapon catalogue.
        EXPECT_EQ(count, weapons->Get(id).StartAmmo) << id;
    }
    // The container hands its entries out sorted by id, not in the order they were added.
    EXPECT_EQ(order,
              (std::vector<std::string>{"dirt", "drill", "nova_small", "roller", "shockwave", "skipper", "split"}));
    EXPECT_EQ(defaults->AmmoFor(weapons->Get("standard")), -1);
    EXPECT_EQ(defaults->AmmoFor(weapons->Get("slicer")), 0);
    EXPECT_EQ(defaults->AmmoFor(*DefaultWeapons::CreateShieldShell()), 1);

    std::shared_ptr<Loadout> empty = Loadout::CreateEmpty("bare");
    EXPECT_EQ(empty->LoadoutId, "bare");
    for (const auto& w : weapons->All()) {
        // An empty loadout still answers -1 for the standard weapon, so a tank is never told that
        // it has 0 of it. The other weapons answer 0 whatever their own start ammunition says.
        EXPECT_EQ(empty->AmmoFor(*w), w->WeaponId == WeaponCatalog::Standard ? -1 : 0) << *w->WeaponId;
    }
    defaults->Weapons.find("drill")->second = 7;
    // The loadout's own entry decides, not the start ammunition in the weapon definition.
    EXPECT_EQ(defaults->AmmoFor(weapons->Get("drill")), 7);
}

TEST(PriceScaleTest, PricesLandOnTensRoundedDown) {
    std::vector<std::shared_ptr<PriceScale>> scales = PriceScale::CreateDefault();
    // Two rules cover the same ids for different player counts, so their lists have to stay equal.
    EXPECT_EQ(scales[0]->Ids, scales[1]->Ids);
    struct Case {
        std::string_view Id;
        int Base, Players, Price;
    };
    // For chainbolt, two players pay 80 percent, 450 to 360, and five to eight pay 110 percent,
    // 495 cut to 490. Hexshield at five players pays 90 percent, 315 cut to 310. Three, four, 0 or
    // 9 players, and ids no rule names, keep the base price.
    const Case cases[] = {
        {"chainbolt", 450, 2, 360},    {"chainbolt", 450, 5, 490},    {"chainbolt", 450, 8, 490},
        {"meteor_swarm", 900, 2, 720}, {"meteor_swarm", 900, 6, 990}, {"gale", 400, 2, 320},
        {"gale", 400, 7, 440},         {"hexshield", 350, 5, 310},    {"airbrake", 150, 8, 130},
        {"wingsail", 450, 5, 400},     {"chainbolt", 450, 3, 450},    {"chainbolt", 450, 4, 450},
        {"chainbolt", 450, 0, 450},    {"chainbolt", 450, 9, 450},    {"hexshield", 350, 2, 350},
        {"lance", 400, 2, 400},        {"chainbolt", 0, 2, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PriceScale::Apply(scales, c.Id, c.Base, c.Players), c.Price) << c.Id << " x" << c.Players;
    }
    // Null rules are skipped; the first rule that applies wins.
    std::vector<std::shared_ptr<PriceScale>> withGap{nullptr, scales[2], scales[0]};
    EXPECT_EQ(PriceScale::Apply(withGap, "gale", 400, 2), 320);
    // No 32-bit overflow on the way.
    EXPECT_EQ(PriceScale::Apply(scales, "gale", 20'000'000, 2), 16'000'000);
}

}  // namespace
}  // namespace tarvik
