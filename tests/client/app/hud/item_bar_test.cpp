/*
 * Checks how the item bar turns the tank's item counts into numbered slots and how it marks
 * passive items. The bar is built before the counts change and still has to answer from the
 * current ones.
 */
#include "client/app/hud/item_bar.h"

#include <gtest/gtest.h>

#include "core/rules/item_catalog.h"
#include "core/rules/ruleset.h"
#include "hud_fixture.h"

namespace tarvik {
namespace {

class ItemBarTest : public test::HudTest {};

TEST_F(ItemBarTest, HeldItemsAreNumberedInCatalogueOrderInRowsOfFour) {
    StartBattle();
    ItemBar bar(*Controller);
    TankState* tank = Controller->State()->Tank(0);
    ASSERT_NE(tank, nullptr);
    tank->Items.clear();
    EXPECT_EQ(bar.Rows(), 0);
    EXPECT_FALSE(bar.ItemAt(1).has_value());

    const auto& all = Controller->Rules().Items->All();
    ASSERT_GE(all.size(), 6u);
    // Given out of order and with one empty entry: the catalogue's order decides the slots.
    for (size_t i : {5u, 0u, 3u, 1u, 2u}) {
        tank->Items[*all[i]->ItemId] = 1;
    }
    // An entry with count 0 is not held: index 4 gets no slot, so index 5 moves up into slot 5.
    tank->Items[*all[4]->ItemId] = 0;
    EXPECT_EQ(ItemBar::RowCount(*Controller), 2);
    EXPECT_EQ(bar.ItemAt(1), *all[0]->ItemId);
    EXPECT_EQ(bar.ItemAt(4), *all[3]->ItemId);
    EXPECT_EQ(bar.ItemAt(5), *all[5]->ItemId);
    // Slots count from 1, so with five items held both 6 and 0 are empty.
    EXPECT_FALSE(bar.ItemAt(6).has_value());
    EXPECT_FALSE(bar.ItemAt(0).has_value());
}

TEST_F(ItemBarTest, PassiveTagIsTheLocalisedTextInGreen) {
    EXPECT_EQ(ItemBar::PassiveText(), "<color=#7dff9a>" + Loc::T("item.use.passive") + "</color>");
    Loc::SetLanguage(GameLanguage::Ko, false);
    // The text must follow a language change.
    EXPECT_EQ(ItemBar::PassiveText(), "<color=#7dff9a>" + Loc::T("item.use.passive") + "</color>");
}

}  // namespace
}  // namespace tarvik
