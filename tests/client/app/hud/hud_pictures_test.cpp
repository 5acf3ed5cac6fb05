// The battle HUD over a real battle on three-islands, in English and Korean, at a desktop's 1280 x 720 and
// 1920 x 1080 and a phone's 844 x 390, written into build/test-pictures/hud/ for a person to look at. The checks catch
// rectangles that leave the screen.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "client/app/game_app.h"
#include "client/app/hud/battle_hud.h"
#include "client/app/hud/hud_panels.h"
#include "client/app/hud/move_mode.h"
#include "client/app/hud/weapon_picker.h"
#include "client/world/scene/world_space.h"
#include "core/battle/state/tank_state.h"
#include "core/contracts/game_command.h"
#include "host/gui/gui.h"
#include "host/gui/gui_runner.h"
#include "host/render/cameras/view_math.h"
#include "host/render/gpu/render_texture.h"
#include "host/system/platform.h"
#include "hud_picture_fixture.h"

namespace tarvik {
namespace {

class HudPictures : public test::HudPictureTest {
protected:
    void SetUp() override {
        HudPictureTest::SetUp();
        StartBattle(Map());
        Hud = std::make_unique<BattleHud>(*App, *Controller);
    }

    /// A frame of the battle, then the world and the HUD drawn into a picture of the screen's size.
    void Picture(const std::string& scene) {
        DrawPicture(scene, [this] { Hud->Draw(); });
    }

    /// The island of the battle.
    virtual std::shared_ptr<const CompiledMap> Map() { return ResourceMap("three-islands"); }
};

TEST_P(HudPictures, EveryModeOfATurn) {
    Seconds(1.0f);
    Picture("aim");

    Hud->Picker().Show();
    Picture("picker");
    Hud->Picker().Hide();

    Controller->SetMode(InputMode::Move);
    Picture("move");
    MoveMode* move = Controller->Move();
    ASSERT_NE(move, nullptr);
    ASSERT_FALSE(move->Options().empty());
    move->Select(&move->Options()[move->Options().size() / 2], World->Highlights());
    Picture("move_selected");
    Controller->SetMode(InputMode::Aim);

    // Item targeting: cells for the blink, a confirmation for the repair drone, with the item-key window open.
    TankState* tank = Controller->State()->Tank(0);
    ASSERT_NE(tank, nullptr);
    tank->Items["blink"] = 1;
    tank->Items["repair_drone"] = 1;
    tank->Items["jump_jet"] = 1;
    Controller->UseItem("blink");
    Picture("target_cells");
    Controller->CancelTargeting();
    Controller->UseItem("repair_drone");
    Picture("target_confirm");
    Controller->CancelTargeting();
    Controller->EnterMove(true);
    Picture("move_jump_jet");
    Controller->SetMode(InputMode::Aim);

    Controller->Fire();
    Frames(20);
    Picture("playback");
}

// On the computer's turn the note under the top bar says that it is aiming. It lies over the sky, which may be as pale
// as its white letters: around them, some of its pixels stand well below the brightest.
TEST_P(HudPictures, TheComputersTurnIsToldReadablyOverAPaleSky) {
    Session->Submit(PassCommand(0));
    Seconds(3.0f);
    ASSERT_EQ(Controller->CurrentSeat(), 1);
    Session->AiSuspended = false;
    ASSERT_TRUE(Session->AiThinking());
    Picture("ai_aiming");
    ASSERT_TRUE(Session->AiThinking()) << "the computer shot before the picture";

    const Rect bar = HudPanels::TopBarBounds(*Controller);
    const std::string& note = Loc::T("hud.ai_aiming");
    const float inkWidth = UiSkin::Styles().SmallCenter->CalcSize(note).x;
    const Rect box = UiSkin::V(bar.X, 96.0f, 300.0f, 24.0f);
    const int x0 = static_cast<int>(box.X + (box.Width - inkWidth) / 2.0f);
    const int x1 = static_cast<int>(box.X + (box.Width + inkWidth) / 2.0f);
    float darkest = 1.0f;
    float brightest = 0.0f;
    for (int y = static_cast<int>(box.Y); y < static_cast<int>(box.Y + box.Height); ++y) {
        for (int x = x0; x < x1; ++x) {
            const Color c = PictureAt(x, y).ToColor();
            const float luma = 0.299f * c.R + 0.587f * c.G + 0.114f * c.B;
            darkest = std::min(darkest, luma);
            brightest = std::max(brightest, luma);
        }
    }
    EXPECT_GT(brightest, 0.9f) << "the note is drawn in white";
    EXPECT_GT(brightest - darkest, 0.5f) << "nothing dark sets the note's letters off the sky: " << darkest << " to "
                                         << brightest;
}

/// On the flat island with a ledge, where the jump jet reaches two levels of one column.
class HudLevelPictures : public HudPictures {
protected:
    std::shared_ptr<const CompiledMap> Map() override { return test::FlatIsland(true); }
};

TEST_P(HudLevelPictures, ATapOnTwoLevelsAsksWhichOne) {
    TankState* tank = Controller->State()->Tank(0);
    ASSERT_NE(tank, nullptr);
    tank->Items["jump_jet"] = 1;
    Controller->EnterMove(true);
    MoveMode* move = Controller->Move();
    ASSERT_NE(move, nullptr);
    const CellKey ledge{-2, 0, 4};
    Ray down;
    down.Origin = WorldSpace::TopFace(Controller->State()->Layout(), ledge) + glm::vec3(0.0f, 5.0f, 0.0f);
    down.Direction = {0.0f, -1.0f, 0.0f};
    move->Tap(down, World->Highlights());
    ASSERT_EQ(move->LayerChoices().size(), 2u);
    Picture("move_which_level");
}

INSTANTIATE_TEST_SUITE_P(Screens, HudPictures, test::AllPictureScreens());
INSTANTIATE_TEST_SUITE_P(Screens, HudLevelPictures, test::AllPictureScreens());

}  // namespace
}  // namespace tarvik
