/*
 * Pins down the contents of the two built-in material catalogues and the rules for looking
 * materials up, validating them and converting durability between them. Most tests build a
 * catalogue, from a factory or from a short list of hand-made definitions, and then ask it by id.
 * Lookups come in two kinds: TryGet answers null for an unknown id, while Get, NewCell and an
 * unknown conversion target throw NotFoundError. The last test covers the interned ids that cells
 * and catalogues use as names.
 */
#include "core/terrain/material_catalog.h"

#include <gtest/gtest.h>

#include "core/contracts/errors.h"

namespace tarvik {
namespace {

TEST(MaterialCatalogTest, TheTwoShippedCatalogues) {
    MaterialCatalog first = MaterialCatalog::CreateDefault();
    EXPECT_EQ(first.Ids(), (std::vector<std::string>{"sand", "soil", "rock", "metal"}));
    EXPECT_EQ(first.Get("metal").Durability, 120);
    EXPECT_EQ(first.Get("sand").CushionPct, 100);
    EXPECT_FALSE(first.Get("sand").ColorKey.has_value());

    MaterialCatalog later = MaterialCatalog::CreateV2();
    EXPECT_EQ(later.Ids(), (std::vector<std::string>{"sand", "soil", "turf", "clay", "gravel", "ash", "rock", "granite",
                                                     "metal", "bedrock", "wood", "ice", "crystal", "brick"}));
    // The shader slice of a material is its position in Ids(), so gravel, fifth in the list, must
    // carry slice 4. A material inserted in the middle therefore needs the slice of each one after
    // it moved up by one.
    for (size_t slot = 0; slot < later.Ids().size(); ++slot) {
        const MaterialDef& def = later.Get(later.Ids()[slot]);
        EXPECT_EQ(def.ShaderSlice, static_cast<int32_t>(slot));
        EXPECT_EQ(def.ColorKey, "mat_" + def.Id);
    }
    EXPECT_FALSE(later.Get("sand").Granular);
    EXPECT_TRUE(later.Get("gravel").Granular);
    EXPECT_TRUE(later.Get("bedrock").Indestructible());
    EXPECT_EQ(later.Get("wood").BurnsTo, "ash");
    EXPECT_TRUE(later.Get("wood").Flammable());
    EXPECT_EQ(later.Get("clay").HeatTransformTo, "brick");
    EXPECT_EQ(later.Get("ice").HeatDamagePct, 200);
    EXPECT_TRUE(later.Get("ice").MeltsToWater);
    EXPECT_EQ(later.Get("metal").AttractBonus, 8);
    EXPECT_EQ(later.Get("crystal").Conductivity, 1);
    EXPECT_TRUE(first.Validate().empty());
    EXPECT_TRUE(later.Validate().empty());
}

TEST(MaterialCatalogTest, LookupsAndFailures) {
    MaterialCatalog catalog = MaterialCatalog::CreateV2();
    EXPECT_TRUE(catalog.Contains("soil"));
    // Ids are case sensitive, and an absent id counts as not contained instead of raising an
    // error.
    EXPECT_FALSE(catalog.Contains("Soil"));
    EXPECT_FALSE(catalog.Contains(std::nullopt));
    EXPECT_EQ(catalog.TryGet(std::nullopt), nullptr);
    EXPECT_EQ(catalog.TryGet("never-seen-anywhere"), nullptr);
    EXPECT_EQ(catalog.TryGet(MaterialId("granite"))->DrillCost, 2);
    // The message is checked as well as the type, hence the try block instead of EXPECT_THROW.
    // FAIL is reached when Get returns without throwing.
    try {
        (void)catalog.Get("lava");
        FAIL();
    } catch (const NotFoundError& error) {
        EXPECT_STREQ(error.what(), "Unknown material lava");
    }
    EXPECT_THROW((void)catalog.NewCell("lava"), NotFoundError);
    // A new cell starts with the full durability its material has in the catalogue, 35 for wood,
    // and with zero as its last value.
    EXPECT_EQ(catalog.NewCell("wood"), TerrainCell("wood", 35, 0));
}

TEST(MaterialCatalogTest, ALaterDefinitionReplacesInPlace) {
    // The second "a" overwrites the first but keeps its place, so the ids stay a, b while the
    // durability becomes 3.
    MaterialCatalog catalog({MaterialDef("a", 1), MaterialDef("b", 2), MaterialDef("a", 3)});
    EXPECT_EQ(catalog.Ids(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(catalog.Get("a").Durability, 3);
}

TEST(MaterialCatalogTest, ValidationReportsInByteOrder) {
    // a and b burn into each other, which makes a cycle reported once for each of them. a also has
    // a burn phase, so its ignite heat adds no second message.
    MaterialDef a("a", 10);
    a.BurnsTo = "b";
    a.IgniteHeat = 1;
    a.BurnPhases = 1;
    MaterialDef b("b", 10);
    b.BurnsTo = "a";
    MaterialDef z("Z", 10);
    // z can ignite but has no burn phases, and its heat target does not exist, so it gives two
    // messages.
    z.IgniteHeat = 2;
    z.HeatTransformTo = "nowhere";
    MaterialDef c("c", 10);
    c.BurnsTo = "missing";
    MaterialCatalog catalog({a, b, z, c});
    // Upper case sorts before lower case in bytes, so Z comes first although it was defined third.
    // The order goes by id and not by the whole text: within Z the "unknown" message stands before
    // the "flammable" one.
    EXPECT_EQ(catalog.Validate(), (std::vector<std::string>{
                                      "material Z: unknown HeatTransformTo nowhere",
                                      "material Z: flammable without burn phases",
                                      "material a: conversion cycle",
                                      "material b: conversion cycle",
                                      "material c: unknown BurnsTo missing",
                                  }));

    // A chain into a cycle that does not return to the start still stops.
    MaterialDef d("d", 10);
    d.BurnsTo = "a";
    MaterialCatalog tail({a, b, d});
    // One message each for a and b, and a third for d, which leads into their cycle without being
    // part of it.
    EXPECT_EQ(tail.Validate().size(), 3u);
}

TEST(MaterialCatalogTest, ConvertDurabilityKeepsTheShareRoundedUp) {
    MaterialCatalog catalog = MaterialCatalog::CreateV2();
    struct Case {
        std::optional<std::string_view> From;
        int32_t Durability;
        std::string_view To;
        int32_t Expected;
    };
    // The result is durability * target full / source full, rounded up. Sand is full at 15 and
    // rock at 60, so 8 gives 8 * 60 / 15 = 32. The share is held between a minimum of 1 and the
    // target's full value: 0 gives 1 and 500 gives 60. An unknown, absent or indestructible source
    // yields a full target, and bedrock as target gives -1.
    const Case cases[] = {
        {"sand", 15, "rock", 60},      {"sand", 8, "rock", 32},
        {"sand", 1, "granite", 7},     {"sand", 5, "bedrock", -1},
        {"unknown", 10, "rock", 60},   {"bedrock", -1, "rock", 60},
        {"sand", 0, "rock", 1},        {"sand", 500, "rock", 60},
        {std::nullopt, 5, "soil", 30}, {"metal", 2'000'000'000, "metal", 120},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(catalog.ConvertDurability(c.From, c.Durability, c.To), c.Expected)
            << c.From.value_or("<none>") << " " << c.Durability << " " << c.To;
    }
    // A source whose full durability is 0 has no share to compute, so the target comes out full
    // instead of dividing by zero.
    MaterialCatalog zero({MaterialDef("dust", 0), MaterialDef("rock", 60)});
    EXPECT_EQ(zero.ConvertDurability("dust", 0, "rock"), 60);
    EXPECT_THROW((void)catalog.ConvertDurability("sand", 5, "lava"), NotFoundError);
}

TEST(MaterialCatalogTest, NextPrefersBurningOverHeat) {
    MaterialDef def("x", 1);
    EXPECT_FALSE(MaterialCatalog::Next(def).has_value());
    // With both targets set, BurnsTo wins, so the heat target shows up only while BurnsTo is
    // empty.
    def.HeatTransformTo = "glass";
    EXPECT_EQ(MaterialCatalog::Next(def), "glass");
    def.BurnsTo = "ash";
    EXPECT_EQ(MaterialCatalog::Next(def), "ash");
}

TEST(MaterialIdTest, InternedNamesCompareByValue) {
    // The second name is put together at run time, so equality cannot come from both sides using
    // the same literal.
    EXPECT_EQ(MaterialId("soil"), MaterialId(std::string("so") + "il"));
    EXPECT_NE(MaterialId("soil"), MaterialId("Soil"));
    EXPECT_EQ(MaterialId().Name(), "");
    EXPECT_EQ(MaterialId("turf").Name(), "turf");
    EXPECT_TRUE(MaterialId("turf") == std::string_view("turf"));
    // Find looks a name up without adding it. This check holds only as long as no code in the test
    // program makes a MaterialId from that text.
    EXPECT_FALSE(MaterialId::Find("a name nobody interns").has_value());
    EXPECT_EQ(MaterialId::Find("turf"), MaterialId("turf"));
}

}  // namespace
}  // namespace tarvik
