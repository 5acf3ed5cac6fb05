/*
 * Checks how ShapeCatalog picks the drawing settings of a shell. Get looks for the weapon's own
 * row, or its child row when the child flag is set, and otherwise goes to a fallback made from
 * family and tier. It returns references to stored specs, so several tests compare addresses to
 * show that two requests reach the same object. The last tests cover the string hash and the halo
 * colour, which takes its mode from the spec and its brightness from the weapon's colour.
 */
#include "client/world/shapes/shape_catalog.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "client/world/shapes/shape_recipes.h"

namespace tarvik {
namespace {

TEST(ShapeCatalog, ChildShellsUseTheirOwnRowOrTheirParents) {
    const ShapeSpec& wedge = ShapeCatalog::Get("split", std::nullopt, std::nullopt, true);
    // Child rows are stored under a "child:" prefix, and the parent names the same shape in
    // ChildShapeId.
    EXPECT_EQ(wedge.WeaponId, "child:split");
    EXPECT_EQ(wedge.ShapeId, "split_wedge");
    EXPECT_FLOAT_EQ(wedge.Size, 0.9f);
    EXPECT_EQ(ShapeCatalog::Get("split", std::nullopt, std::nullopt, false).ChildShapeId, "split_wedge");
    // A weapon without a child row gives the parent's row itself, not a copy.
    EXPECT_EQ(&ShapeCatalog::Get("lance", std::nullopt, std::nullopt, true),
              &ShapeCatalog::Get("lance", std::nullopt, std::nullopt, false));
    // The meteor rows agree on the child shape.
    EXPECT_EQ(ShapeCatalog::Get("meteor_swarm", std::nullopt, std::nullopt, false).ChildShapeId,
              ShapeCatalog::Get("meteor_swarm", std::nullopt, std::nullopt, true).ShapeId);
}

TEST(ShapeCatalog, RowsKeepTheirOwnSettingsOverTheTabDefaults) {
    const ShapeSpec& meteor = ShapeCatalog::Get("meteor_swarm", std::nullopt, std::nullopt, false);
    EXPECT_EQ(meteor.Muzzle, MuzzleKind::F4);
    EXPECT_EQ(meteor.Muzzle2, MuzzleKind::F11);
    EXPECT_FLOAT_EQ(meteor.MinPx, 22.0f);
    const ShapeSpec& bolt = ShapeCatalog::Get("boltshell", std::nullopt, std::nullopt, false);
    EXPECT_EQ(bolt.Tab, ShapeTab::Disaster);
    EXPECT_EQ(bolt.Halo, HaloMode::Dark);
    const ShapeSpec& drop = ShapeCatalog::Get("firespill", std::nullopt, std::nullopt, true);
    EXPECT_FLOAT_EQ(drop.MinPx, 14.0f);
    EXPECT_EQ(drop.Halo, HaloMode::Weapon);
    // A child row names no child shape of its own.
    EXPECT_TRUE(drop.ChildShapeId.empty());
    const ShapeSpec& warp = ShapeCatalog::Get("warpshell", std::nullopt, std::nullopt, false);
    EXPECT_EQ(warp.Halo, HaloMode::Weapon);
    EXPECT_FLOAT_EQ(warp.MinPx, 18.0f);
    const ShapeSpec& standard = ShapeCatalog::Get("standard", std::nullopt, std::nullopt, false);
    EXPECT_FLOAT_EQ(standard.RibbonWidth, 0.6f);
    EXPECT_FLOAT_EQ(standard.RibbonTime, 0.5f);
    EXPECT_TRUE(ShapeCatalog::Get("lance", std::nullopt, std::nullopt, false).Has(ShapeFlags::BeamTip));
    EXPECT_FALSE(standard.Has(ShapeFlags::BeamTip));
    EXPECT_TRUE(
        ShapeCatalog::Get("mole", std::nullopt, std::nullopt, false).Has(ShapeFlags::DigWobble | ShapeFlags::Bank));
    EXPECT_EQ(ShapeCatalog::Get("shield_shell", std::nullopt, std::nullopt, false).ShapeId, "hex_shield");
}

TEST(ShapeCatalog, IdsListTheWeaponRowsInOrderAndEveryShapeIsARecipe) {
    const std::vector<std::string>& ids = ShapeCatalog::Ids();
    ASSERT_EQ(ids.size(), 42u);
    EXPECT_EQ(ids.front(), "standard");
    EXPECT_EQ(ids.back(), "dustcloud");
    EXPECT_TRUE(std::none_of(ids.begin(), ids.end(), [](const std::string& id) { return id.starts_with("child:"); }));
    // Child rows can be found by their full key although Ids leaves them out. The lookup is exact:
    // an empty id or another letter case finds nothing.
    EXPECT_TRUE(ShapeCatalog::Has("child:split"));
    EXPECT_TRUE(ShapeCatalog::Has("dustcloud"));
    EXPECT_FALSE(ShapeCatalog::Has(""));
    EXPECT_FALSE(ShapeCatalog::Has("Standard"));

    const std::vector<std::string>& recipes = ShapeRecipes::ShapeIds();
    for (const std::string& id : ids) {
        for (bool child : {false, true}) {
            const ShapeSpec& spec = ShapeCatalog::Get(id, std::nullopt, std::nullopt, child);
            // A shape id without a recipe would still be drawn, as the standard shell with Known
            // false, so a misspelt row has to be caught here.
            EXPECT_NE(std::find(recipes.begin(), recipes.end(), spec.ShapeId), recipes.end()) << spec.ShapeId;
        }
    }
}

TEST(ShapeCatalog, WeaponsWithoutARowFallBackByFamilyAndTier) {
    // The fallback joins a base shape chosen by family with a mark chosen by tier: fire gives
    // flask and heavy adds +hazard. Its WeaponId is empty because any weapon with this family and
    // tier shares it.
    const ShapeSpec& heavyFire = ShapeCatalog::Get("no_such_gun", "fire", "heavy", false);
    EXPECT_EQ(heavyFire.ShapeId, "flask+hazard");
    EXPECT_EQ(heavyFire.WeaponId, "");
    EXPECT_EQ(heavyFire.Tab, ShapeTab::Heavy);
    EXPECT_FLOAT_EQ(heavyFire.Size, 1.2f);
    EXPECT_EQ(heavyFire.Muzzle, MuzzleKind::F4);
    EXPECT_FLOAT_EQ(heavyFire.MinPx, 22.0f);
    EXPECT_EQ(heavyFire.Trail, ShellTrail::Smoke);
    EXPECT_FLOAT_EQ(heavyFire.Rate, 1.0f);
    // Neither the weapon id nor the child flag takes part in the fallback's key.
    EXPECT_EQ(&ShapeCatalog::Get("another_gun", "fire", "heavy", true), &heavyFire);

    // Family names are case sensitive: "Fire" is not "fire" and gets the standard shape. With no
    // tier, no mark is added.
    EXPECT_EQ(ShapeCatalog::Get("x", "Fire", std::nullopt, false).ShapeId, "ogive_fins");
    EXPECT_EQ(ShapeCatalog::Get("x", "guided", "basic", false).ShapeId, "swallow_dart");

    const ShapeSpec& disaster = ShapeCatalog::Get("x", std::nullopt, "disaster", false);
    EXPECT_EQ(disaster.ShapeId, "ogive_fins+hoop");
    EXPECT_EQ(disaster.Orient, OrientMode::U);
    EXPECT_FLOAT_EQ(disaster.Rate, 0.5f);
    EXPECT_EQ(disaster.Halo, HaloMode::Weapon);
    // A missing family is "blast": the same key, the same object.
    EXPECT_EQ(&ShapeCatalog::Fallback("blast", "disaster"), &disaster);

    const ShapeSpec& mobility = ShapeCatalog::Get("x", "warp", "mobility", false);
    EXPECT_EQ(mobility.ShapeId, "ring_capsule+glowring");
    EXPECT_FLOAT_EQ(mobility.Size, 1.0f);
    EXPECT_FLOAT_EQ(mobility.MinPx, 18.0f);
    EXPECT_EQ(mobility.Trail, ShellTrail::Ring);
    EXPECT_EQ(mobility.Muzzle, MuzzleKind::F8);
    EXPECT_EQ(mobility.Halo, HaloMode::Weapon);
}

TEST(ShapeCatalog, StableHashIsFnvOverUtf16Units) {
    // With no input the hash is the FNV offset basis 2166136261 with its top bit cleared,
    // 2166136261 - 2147483648 = 18652613. Clearing that bit keeps the result from being negative
    // as an int.
    EXPECT_EQ(ShapeCatalog::StableHash(""), 18652613);
    EXPECT_EQ(ShapeCatalog::StableHash("abc"), 440920331);
    // A character beyond the basic plane counts as its two surrogate units, not as four bytes.
    std::uint32_t h = 2166136261u;
    for (std::uint32_t unit : {0xD83Du, 0xDE80u}) {
        // Each 16-bit unit is mixed in whole, xor before multiply. The unsigned product wraps at
        // 32 bits, as the hash requires.
        h = (h ^ unit) * 16777619u;
    }
    EXPECT_EQ(ShapeCatalog::StableHash("\xF0\x9F\x9A\x80"), static_cast<int>(h & 0x7fffffffu));
}

TEST(ShapeCatalog, HaloColourFollowsTheSpecOrTheWeaponsBrightness) {
    const Color dark{32.0f / 255.0f, 32.0f / 255.0f, 42.0f / 255.0f, 0.35f};
    const Color white{1.0f, 1.0f, 1.0f, 0.3f};
    // Without a spec the weapon's brightness decides: a dark halo behind a bright colour and a
    // white one behind a dark colour.
    EXPECT_EQ(ShapeCatalog::HaloColor(nullptr, Color::White()), dark);
    EXPECT_EQ(ShapeCatalog::HaloColor(nullptr, Color::Black()), white);
    const ShapeSpec& bolt = ShapeCatalog::Get("boltshell", std::nullopt, std::nullopt, false);
    // A spec set to HaloMode::Dark wins over brightness, since black would otherwise get the white
    // halo.
    EXPECT_EQ(ShapeCatalog::HaloColor(&bolt, Color::Black()), dark);
    const ShapeSpec& twister = ShapeCatalog::Get("twister", std::nullopt, std::nullopt, false);
    Color orange{1.0f, 0.5f, 0.1f, 1.0f};
    // This spec takes the weapon's own colour and replaces only its alpha, 1.0 becoming 0.42.
    EXPECT_EQ(ShapeCatalog::HaloColor(&twister, orange), (Color{1.0f, 0.5f, 0.1f, 0.42f}));
    // Mid grey 0.5 in sRGB is about 0.21 linear: a dark weapon, so a white halo.
    EXPECT_NEAR(ShapeCatalog::Luminance({0.5f, 0.5f, 0.5f, 1.0f}), 0.214f, 1e-3f);
    EXPECT_EQ(ShapeCatalog::HaloColor(&ShapeCatalog::Get("standard", std::nullopt, std::nullopt, false),
                                      Color{0.5f, 0.5f, 0.5f, 1.0f}),
              white);
}

}  // namespace
}  // namespace tarvik
