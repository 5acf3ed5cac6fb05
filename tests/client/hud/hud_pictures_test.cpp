// The battle HUD over a real battle on three-islands, in English and Korean, at a desktop's 1280 x 720 and
// 1920 x 1080 and a phone's 844 x 390, written into build/test-pictures/hud/ for a person to look at. The checks catch
// rectangles that leave the screen.
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "client/app/game_app.h"
#include "client/ui/hud/battle_hud.h"
#include "client/ui/hud/move_mode.h"
#include "client/ui/hud/weapon_picker.h"
#include "client/world/scene/name_tag_layout.h"
#include "client/world/scene/world_space.h"
#include "core/battle/state/tank_state.h"
#include "host/gui/gui.h"
#include "host/gui/gui_renderer.h"
#include "host/gui/gui_runner.h"
#include "host/render/cameras/view_math.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/gpu/texture.h"
#include "host/render/shading/light.h"
#include "host/system/platform.h"
#include "hud_fixture.h"
#include "support/ui_picture_fixture.h"

namespace tarvik {
namespace {

using Screen = std::tuple<const char*, int, int>;

class HudPictures : public test::HudTest, public ::testing::WithParamInterface<Screen> {
protected:
    void SetUp() override {
        HudTest::SetUp();
        auto [code, width, height] = GetParam();
        _code = code;
        _width = width;
        _height = height;
        test::BeginPictureScreen(code, width, height);
        App = &Scene::Create("TarvikApp").Add<GameApp>();
        // Only this HUD draws: the application's own screens (its title) stay hidden.
        GameApp::HideGui = true;
        StartBattle(Map());
        Hud = std::make_unique<BattleHud>(*App, *Controller);
    }

    void TearDown() override {
        Hud.reset();
        GameApp::HideGui = false;
        Platform::Reset();
        HudTest::TearDown();
    }

    /// A frame of the battle, then the world and the HUD drawn into a picture of the screen's size.
    void Picture(const std::string& scene) {
        Frames(1);
        Controller->Update(Step);
        auto target = std::make_shared<RenderTexture>(_width, _height);
        tarvik::Camera* camera = Rig->Camera();
        camera->Target = target;
        camera->Render();
        camera->Target = nullptr;
        // Drawn only here, at the picture's size, never by the frames' own pass over the test's small window.
        Subscription callback = Gui::AddCallback(10, [this] {
            UiSkin::Begin();
            Hud->Draw();
            UiSkin::End();
        });
        // The frames laid the tags out for the test's small window: lay them out again for the picture's size.
        camera->Target = target;
        World->Tags->Update(camera, World->Tanks());
        camera->Target = nullptr;
        Time::BeginFrame();
        // The first pass publishes the rectangles that the second one's hit tests read; only the second is painted,
        // so that the see-through panels are not laid over themselves.
        for (int pass = 0; pass < 2; ++pass) {
            RenderTexture::SetActive(target.get());
            GuiRunner::RunFrame({}, glm::vec2(-100.0f), glm::vec2(_width, _height), {});
            if (pass == 1) {
                ASSERT_TRUE(GuiRenderer::Draw(GuiRunner::DrawList(), glm::vec2(_width, _height)))
                    << GuiRenderer::LastError();
            }
        }
        Texture pixels(_width, _height);
        pixels.ReadPixels(0, 0, _width, _height, 0, 0);
        RenderTexture::SetActive(nullptr);
        test::WriteTestPicture("hud", test::PictureFile(scene, _code, {_width, _height}), pixels.EncodeToPng());
        Rect first;
        EXPECT_EQ(UiSkin::CountOffscreen(1.0f, first), 0)
            << scene << ": " << first.X << "," << first.Y << " " << first.Width << "x" << first.Height;
    }

    /// The island of the battle.
    virtual std::shared_ptr<const CompiledMap> Map() { return ResourceMap("three-islands"); }

    GameApp* App = nullptr;
    std::unique_ptr<BattleHud> Hud;

private:
    std::string _code;
    int _width = 0;
    int _height = 0;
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

/// Both languages at a desktop's two sizes and a phone's.
const auto AllScreens = ::testing::Values(Screen{"en", 1280, 720}, Screen{"ko", 1280, 720}, Screen{"en", 1920, 1080},
                                          Screen{"ko", 1920, 1080}, Screen{"en", 844, 390}, Screen{"ko", 844, 390});

INSTANTIATE_TEST_SUITE_P(Screens, HudPictures, AllScreens);
INSTANTIATE_TEST_SUITE_P(Screens, HudLevelPictures, AllScreens);

}  // namespace
}  // namespace tarvik
