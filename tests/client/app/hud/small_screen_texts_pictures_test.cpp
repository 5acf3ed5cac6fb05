// Texts of the battle HUD on small screens (two phones' browsers and a small desktop window), in English and Korean,
// drawn over a real battle into build/test-pictures/hud/: the item details keep their text inside their box and
// clear of the aim panel, the item-key hint stands on a plate, and on a touch screen the pause menu and the sound
// panel name no keys.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "client/app/audio/sound_panel.h"
#include "client/app/hud/battle_hud.h"
#include "client/app/hud/battle_keys.h"
#include "client/app/hud/control_panel.h"
#include "client/app/hud/feel_options_panel.h"
#include "client/app/hud/item_bar.h"
#include "client/services/texts/catalog_texts.h"
#include "client/ui/kit/text_wrap.h"
#include "core/battle/state/tank_state.h"
#include "core/rules/item_catalog.h"
#include "core/rules/item_def.h"
#include "core/rules/ruleset.h"
#include "host/input/input_feed.h"
#include "host/system/platform.h"
#include "hud_picture_fixture.h"
#include "support/key_words.h"

namespace tarvik {
namespace {

class SmallScreenTexts : public test::HudPictureTest {
protected:
    void SetUp() override {
        HudPictureTest::SetUp();
        StartBattle(ResourceMap("three-islands"));
        Hud = std::make_unique<BattleHud>(*App, *Controller);
        Seconds(1.0f);
    }

    void Picture(const std::string& scene) {
        DrawPicture(scene, [this] { Hud->Draw(); });
    }
};

// Each item alone in the bar, the pointer resting on its tile: its name and its whole description, wrapped as drawn,
// lie inside the details box, and the box lies clear of the aim panel and on the screen.
TEST_P(SmallScreenTexts, ItemDetailsKeepTheirTextInTheirBoxBesideTheAimPanel) {
    TankState* tank = Controller->State()->Tank(0);
    ASSERT_NE(tank, nullptr);
    Picture("item_details_none");
    const float top = ControlPanel::ColumnTop(*Controller) + 118.0f;
    const Rect tile = UiSkin::V(8.0f, top, ItemBar::Tile, ItemBar::Tile);
    PicturePointer = {tile.X + tile.Width / 2.0f, tile.Y + tile.Height / 2.0f};
    for (const auto& item : Controller->Rules().Items->All()) {
        const std::string& id = *item->ItemId;
        tank->Items.clear();
        tank->Items[id] = 1;
        Picture("item_details_" + id);
        const Rect box = Hud->Items().DetailsBox();
        ASSERT_GT(box.Width, 0.0f) << id << ": no details drawn";
        const GuiStyle& style = *UiSkin::Styles().SmallWrap;
        const float textWidth = box.Width - UiSkin::V(0, 0, 10.0f, 0).Width;
        const std::string description = CatalogTexts::ItemDescription(id);
        const float textHeight = style.CalcSize(TextWrap::Wrap(description, &style, textWidth)).y;
        const float nameHeight = UiSkin::V(0, 0, 0, 22.0f).Height;
        EXPECT_LE(nameHeight + textHeight, box.Height + 0.5f)
            << id << ": \"" << description << "\" runs below its box (" << textHeight << " px of text)";
        const Rect aim = ControlPanel::ModePanel(Controller->Mode, UiSkin::Width(), UiSkin::Height());
        EXPECT_FALSE(box.Overlaps(UiSkin::V(aim.X, aim.Y, aim.Width, aim.Height))) << id << ": under the aim panel";
        EXPECT_LE(box.Y + box.Height, static_cast<float>(GetParam().H * std::max(GetParam().Ratio, 1)) + 0.5f)
            << id << ": below the screen";
    }
}

// On a touch screen the paused battle's feel buttons and the sound panel's last line speak of no keys.
TEST_P(SmallScreenTexts, OnATouchScreenThePauseMenuAndTheSoundPanelNameNoKeys) {
    Platform::SetHasTouch(true);
    Platform::SetHasMouse(false);
    FeelOptionsPanel::ResetForTests();
    Controller->SetPaused(true);
    Picture("pause_touch");
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(test::SpeaksOfKeys(FeelOptionsPanel::Text(i))) << FeelOptionsPanel::Text(i);
    }
    SoundPanel panel;
    panel.Open(nullptr);
    DrawPicture("sound_panel_touch", [&panel] { panel.Draw(); });
    EXPECT_FALSE(test::SpeaksOfKeys(SoundPanel::HintText())) << SoundPanel::HintText();
    // With a mouse the keys are named again.
    Platform::SetHasMouse(true);
    FeelOptionsPanel::Refresh();
    EXPECT_TRUE(test::SpeaksOfKeys(FeelOptionsPanel::Text(0)));
    EXPECT_TRUE(test::SpeaksOfKeys(SoundPanel::HintText()));
    FeelOptionsPanel::ResetForTests();
}

// With the item-key window open, the hint to press a digit stands on a plate that holds its whole text.
TEST_P(SmallScreenTexts, TheItemKeyHintStandsOnAPlate) {
    TankState* tank = Controller->State()->Tank(0);
    ASSERT_NE(tank, nullptr);
    tank->Items["repair_drone"] = 1;
    // The I key opens the window.
    InputFeed::KeyChanged(Key::I, true);
    Frames(1);
    Hud->HandleInput();
    InputFeed::KeyChanged(Key::I, false);
    Frames(1);
    Hud->HandleInput();
    ASSERT_TRUE(Hud->Keys().ItemArmed());
    Picture("item_keys");
    const Rect plate = Hud->ItemHintPlate();
    const std::string& hint = Loc::T("ui.b.hud.item_number");
    EXPECT_GE(plate.Width, UiSkin::Styles().Small->CalcSize(hint).x) << hint;
    EXPECT_GT(plate.Height, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Screens, SmallScreenTexts, test::SmallPictureScreens());

}  // namespace
}  // namespace tarvik
