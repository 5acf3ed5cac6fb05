/*
 * Checks the weapon picker on a real battle: moving between tiers, picking by slot, and the
 * summary texts beside the weapons. The picker works on the controller, reading the current aim
 * and the tank's ammunition from it and writing back the chosen weapon or an error toast. A
 * successful pick closes the picker and a refused one leaves it open, so the tests read Open as
 * the outcome. The summary part is static and caches its wrapped texts, so its test resets it
 * before and after.
 */
#include "client/app/hud/weapon_picker.h"

#include <string>

#include <gtest/gtest.h>

#include "client/app/hud/picker_summary.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"

#include "client/services/texts/catalog_texts.h"
#include "client/services/texts/texts.h"
#include "core/battle/state/tank_state.h"
#include "core/rules/weapon_def.h"
#include "hud_fixture.h"

namespace tarvik {
namespace {

class WeaponPickerTest : public test::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        StartBattle();
        Picker = std::make_unique<WeaponPicker>(*Controller);
    }
    void TearDown() override {
        Picker.reset();
        HudTest::TearDown();
    }

    /// The weapons of a tier in catalogue order.
    [[nodiscard]] std::vector<const WeaponDef*> Tier(std::string_view tier) const {
        // The list borrows its pointers from the controller, so it must not be used after the
        // battle is gone.
        std::vector<const WeaponDef*> list;
        for (const WeaponDef* w : Controller->Weapons()) {
            if (w->Tier == tier) {
                list.push_back(w);
            }
        }
        return list;
    }

    std::unique_ptr<WeaponPicker> Picker;
};

TEST_F(WeaponPickerTest, OpensOnTheCurrentWeaponAndWrapsTiers) {
    const int k = static_cast<int>(CatalogTexts::Tiers.size());
    Picker->Show();
    EXPECT_TRUE(Picker->Open);
    EXPECT_EQ(Picker->Tier(), CatalogTexts::TierIndex(Controller->CurrentTier()));
    // Tiers and weapons share one focus numbering: 0 to k - 1 are the tiers and the weapon slots
    // follow from k.
    EXPECT_EQ(Picker->Nav().Focus(), k + Picker->SlotOf(Controller->CurrentAim().WeaponId));
    // No keyboard yet: no focused weapon.
    EXPECT_FALSE(Picker->FocusedId().has_value());
    Picker->SetTier(0);
    // One below the first tier wraps to the last, and k wraps back to 0. Changing the tier puts
    // the focus on k, its first weapon.
    Picker->SetTier(Picker->Tier() - 1);
    EXPECT_EQ(Picker->Tier(), k - 1);
    EXPECT_EQ(Picker->Nav().Focus(), k);
    Picker->SetTier(k);
    EXPECT_EQ(Picker->Tier(), 0);
    // Two quick taps of ] between two frames: two tiers on.
    for (int tap = 0; tap < 2; ++tap) {
        // Both presses and releases arrive before the next frame, when the key is already up
        // again. Reading only whether it is held would miss them, so the presses themselves must
        // be counted. The remainder keeps the expected tier valid for any k.
        InputFeed::KeyChanged(Key::RightBracket, true);
        InputFeed::KeyChanged(Key::RightBracket, false);
    }
    Frames(1);
    Picker->HandleKeys();
    EXPECT_EQ(Picker->Tier(), 2 % k);
    Picker->Hide();
    EXPECT_FALSE(Picker->Open);
}

TEST_F(WeaponPickerTest, PicksBySlotOnlyWhatTheTankCanFire) {
    std::vector<const WeaponDef*> basic = Tier("basic");
    ASSERT_GE(basic.size(), 2u);
    TankState* tank = Controller->State()->Tank(0);
    const WeaponDef* second = basic[1];
    // Emptying the ammunition proves nothing for a weapon that never runs out, so the test stops
    // if the second one is of that kind.
    ASSERT_FALSE(second->UnlimitedAmmo());
    tank->Ammo[*second->WeaponId] = 0;

    Picker->Show();
    Picker->SetTier(0);
    // Slots count from 1, so size + 1 is the first one past the end. It is ignored and the picker
    // stays open.
    Picker->PickSlot(static_cast<int>(basic.size()) + 1);
    EXPECT_TRUE(Picker->Open);
    // Slot 2 is basic[1], which has no ammunition left: the toast gives the reason and the aim
    // keeps its old weapon.
    Picker->PickSlot(2);
    EXPECT_TRUE(Picker->Open);
    EXPECT_EQ(Controller->Toast, Texts::Error("NO_AMMO"));
    EXPECT_NE(Controller->CurrentAim().WeaponId, *second->WeaponId);

    tank->Ammo[*second->WeaponId] = 3;
    Picker->PickSlot(2);
    EXPECT_FALSE(Picker->Open);
    EXPECT_EQ(Controller->CurrentAim().WeaponId, *second->WeaponId);
}

TEST_F(WeaponPickerTest, LongDescriptionsDropToTheTinyStyleAndSummariesShowUnlimited) {
    PickerSummary::ResetForTests();
    const UiStyles& styles = UiSkin::Styles();
    std::shared_ptr<const GuiStyle> style;
    const std::string shortText = "A shell.";
    EXPECT_EQ(PickerSummary::Wrap(shortText, 400.0f, style), shortText);
    EXPECT_EQ(style, styles.SmallWrap);

    std::string longText;
    // Forty repeats of six characters make 240, too much for the normal style at a width of 200
    // but not at 2000.
    for (int i = 0; i < 40; ++i) {
        longText += "blast ";
    }
    std::string wrapped = PickerSummary::Wrap(longText, 200.0f, style);
    ASSERT_NE(style, nullptr);
    EXPECT_NE(style, styles.SmallWrap);
    EXPECT_TRUE(style->WordWrap);
    // The smaller style must be a real step down in size and still wrap, not merely be a different
    // object.
    EXPECT_LT(style->PixelSize(), styles.SmallWrap->PixelSize());
    // A wider box is wrapped anew, not served from the cache.
    std::shared_ptr<const GuiStyle> wide;
    EXPECT_NE(PickerSummary::Wrap(longText, 2000.0f, wide), wrapped);
    EXPECT_EQ(wide, styles.SmallWrap);

    // An amount of -1 stands for unlimited and goes through the ammunition text, while a real
    // count is shown as a number.
    EXPECT_EQ(PickerSummary::SummaryText(0, 7, -1), Loc::F("ui.picker.summary", 7, Texts::Ammo(-1)));
    EXPECT_EQ(PickerSummary::SummaryText(0, 7, 12), Loc::F("ui.picker.summary", 7, Texts::Num(12)));
    PickerSummary::ResetForTests();
}

}  // namespace
}  // namespace tarvik
