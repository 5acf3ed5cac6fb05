#include "client/world/weapons/weapon_presentation.h"

#include <algorithm>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "client/world/fx/weapon_styles.h"
#include "client/world/shapes/shape_catalog.h"
#include "client/world/shapes/shape_recipes.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_def.h"

namespace tarvik {
namespace {

bool IsRecipe(std::string_view shape) {
    const std::vector<std::string>& recipes = ShapeRecipes::ShapeIds();
    return std::find(recipes.begin(), recipes.end(), shape) != recipes.end();
}

// A weapon that a ruleset brings and the client has no row for would fly as a made-up shape in the default orange,
// vanish from the archive's codex and react like a standard shell: every weapon of every version needs its row, and
// the shape catalogue and the styles must answer from it.
TEST(WeaponPresentations, EveryWeaponOfEveryRulesetHasItsRow) {
    std::set<std::string, std::less<>> weapons;
    for (const RulesetVersion& version : Ruleset::Chain()) {
        const std::shared_ptr<Ruleset> rules = version.Build();
        for (const std::shared_ptr<WeaponDef>& weapon : rules->Weapons->All()) {
            const std::string& id = *weapon->WeaponId;
            SCOPED_TRACE(std::string(version.Id) + " " + id);
            weapons.insert(id);
            const WeaponPresentation* row = WeaponPresentations::Find(id);
            ASSERT_NE(row, nullptr) << "no presentation row";
            EXPECT_TRUE(IsRecipe(row->Shell.Shape)) << row->Shell.Shape;
            EXPECT_TRUE(row->Shell.ChildShape.empty() || IsRecipe(row->Shell.ChildShape)) << row->Shell.ChildShape;
            EXPECT_TRUE(!row->Child || IsRecipe(row->Child->Shape));
            // A shell that names its children's shape names the shape its child row draws.
            if (!row->Shell.ChildShape.empty()) {
                ASSERT_TRUE(row->Child.has_value()) << "names a child shape but has no child row";
                EXPECT_EQ(row->Shell.ChildShape, row->Child->Shape);
            }
            EXPECT_TRUE(ShapeCatalog::Has(id));
            EXPECT_EQ(ShapeCatalog::Get(id, std::nullopt, std::nullopt, false).ShapeId, row->Shell.Shape);
            EXPECT_EQ(ShapeCatalog::Has("child:" + id), row->Child.has_value());
            EXPECT_EQ(WeaponStyles::Get(id), row->Style);
            EXPECT_EQ(WeaponStylesV3::Get(id).has_value(), row->LaterShell);
            EXPECT_FALSE(row->Archive.Page.empty());
            EXPECT_FALSE(row->Archive.Role.empty());
        }
    }
    // And no row stands for a weapon that no ruleset has, under a misspelt id say; each id has one row.
    std::set<std::string_view> rows;
    for (const WeaponPresentation& row : WeaponPresentations::All()) {
        EXPECT_TRUE(rows.insert(row.WeaponId).second) << row.WeaponId << " twice";
        EXPECT_TRUE(weapons.contains(row.WeaponId)) << row.WeaponId << " is no weapon of any ruleset";
    }
}

TEST(WeaponPresentations, LookupsAreExact) {
    ASSERT_NE(WeaponPresentations::Find("standard"), nullptr);
    EXPECT_EQ(WeaponPresentations::Find("standard"), &WeaponPresentations::All().front());
    EXPECT_EQ(WeaponPresentations::Find("Standard"), nullptr);
    EXPECT_EQ(WeaponPresentations::Find(""), nullptr);
    EXPECT_EQ(WeaponPresentations::Find("child:split"), nullptr);
}

}  // namespace
}  // namespace tarvik
