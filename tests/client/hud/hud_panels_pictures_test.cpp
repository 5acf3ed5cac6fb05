// The HUD's panels over a real four-seat battle on a map with weather, in English and Korean at 1280 x 720,
// 1920 x 1080 and a phone's 844 x 390: the weather panel and seat list, the pause menu, the hot-seat hand-off, the
// results (open and collapsed) and the tutorial panel. Pictures go to build/test-pictures/hud/ for a person to look
// at; the checks catch rectangles that leave the screen and texts missing from the tables.
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "client/app/game_app.h"
#include "client/ui/hud/battle_hud.h"
#include "client/ui/hud/battlefield_pip_hud.h"
#include "client/ui/hud/hud_panels.h"
#include "client/ui/hud/item_bar.h"
#include "client/ui/hud/result_screen.h"
#include "client/ui/hud/seat_list.h"
#include "client/ui/hud/turn_timer_view.h"
#include "client/ui/hud/tutorial_overlay.h"
#include "client/ui/hud/weather_panel.h"
#include "client/world/scene/name_tag_layout.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/match_result.h"
#include "core/env/forecast/forecast_item.h"
#include "core/env/state/env_state.h"
#include "host/gui/gui.h"
#include "host/gui/gui_renderer.h"
#include "host/gui/gui_runner.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/gpu/texture.h"
#include "host/render/shading/light.h"
#include "host/system/allocation_counter.h"
#include "host/system/platform.h"
#include "hud_fixture.h"
#include "support/ui_picture_fixture.h"

namespace tarvik {
namespace {

using Screen = std::tuple<const char*, int, int>;

class HudPanelPictures : public test::HudTest, public ::testing::WithParamInterface<Screen> {
protected:
    void SetUp() override {
        HudTest::SetUp();
        auto [code, width, height] = GetParam();
        _code = code;
        _width = width;
        _height = height;
        test::BeginPictureScreen(code, width, height);
        App = &Scene::Create("TarvikApp").Add<GameApp>();
        // Only the HUD under test draws: the application would show its title behind it.
        GameApp::HideGui = true;
    }

    void TearDown() override {
        GameApp::HideGui = false;
        Tutorial.reset();
        Hud.reset();
        Platform::Reset();
        HudTest::TearDown();
    }

    /// Four seats on a map with weather in chaos; the AI seats wait.
    void StartWeatherBattle(bool hotSeat) {
        auto config = std::make_shared<MatchConfig>();
        config->Map = ResourceMap("sky-archipelago-wild-s");
        ASSERT_NE(config->Map, nullptr);
        config->PlayerCount = 4;
        config->Seats[0] = SeatKind::Human;
        config->Seats[1] = hotSeat ? SeatKind::Human : SeatKind::AiNormal;
        config->Seats[2] = SeatKind::AiEasy;
        config->Seats[3] = SeatKind::AiHard;
        config->Weather = WeatherMode::Chaos;
        config->SpawnMode = SpawnMode::MapSpawns;
        config->FirstSeat = 0;
        config->FixedSeed = 20261203;
        config->TurnSeconds = 30;
        config->PassDevicePrompt = hotSeat;
        auto match = std::make_shared<MatchSet>(config, 1);
        auto setup = std::make_shared<BattleSetup>(match->CreateRoundSetup(5));
        Session = std::make_shared<BattleSession>(match, setup);
        Session->AiSuspended = true;
        World = &BattleWorld::Create(*Session->State(), Session->Rules, *Rig);
        Controller = std::make_unique<BattleController>(Session, *World, 77u, 0);
        Hud = std::make_unique<BattleHud>(*App, *Controller);
        Seconds(1.0f);
    }

    /// Hazards telegraphed on seat 1's and seat 2's columns, and statuses on seats 1 and 2.
    void AddHazards() {
        BattleState& state = *Controller->State();
        ASSERT_NE(state.Env, nullptr);
        const struct {
            const char* Kind;
            int Seat;
            int Value;
        } hazards[] = {
            {"quake", 1, 0}, {"strikeZone", 1, 2}, {"strikeZone", 2, 3}, {"ignition", 2, 0}, {"dryWind", 0, 0}};
        for (const auto& h : hazards) {
            auto item = std::make_shared<ForecastItem>();
            item->Kind = h.Kind;
            item->Center = state.Tank(h.Seat)->Support;
            item->Value = h.Value;
            state.Env->Pending.push_back(item);
        }
        state.Env->Status[1].emplace("jam", StatusEntry(2, 1));
        state.Env->Status[2].emplace("smoke", StatusEntry(2, 1));
        state.Env->Status[2].emplace("shaken", StatusEntry(1, 1));
        ++Controller->Hud().Revision;
    }

    /// A frame of the battle, then the world and the HUD (and the tutorial, when there is one) drawn into a picture
    /// of the screen's size.
    void Picture(const std::string& scene) {
        Frames(1);
        Controller->Update(Step);
        if (Tutorial != nullptr) {
            Tutorial->Update();
        }
        auto target = std::make_shared<RenderTexture>(_width, _height);
        tarvik::Camera* camera = Rig->Camera();
        // The camera keeps the picture as its target through the GUI passes too, so that everything projected into
        // the view (tags, ghosts, hazard labels) lands where it does on a screen of that size.
        camera->Target = target;
        camera->Render();
        Subscription callback = Gui::AddCallback(10, [this] {
            UiSkin::Begin();
            Hud->Draw();
            if (Tutorial != nullptr) {
                Tutorial->Draw();
            }
            UiSkin::End();
        });
        Time::BeginFrame();
        for (int pass = 0; pass < 2; ++pass) {
            // The first pass publishes the rectangles that the second one's hit tests read; the tags are then laid
            // out again for the picture's size (the frames laid them out for the test's small window).
            if (pass == 1) {
                World->Tags->Update(camera, World->Tanks());
            }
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
        camera->Target = nullptr;
        test::WriteTestPicture("hud", test::PictureFile("panels_" + scene, _code, {_width, _height}),
                               pixels.EncodeToPng());
        Rect first;
        EXPECT_EQ(UiSkin::CountOffscreen(1.0f, first), 0)
            << scene << ": " << first.X << "," << first.Y << " " << first.Width << "x" << first.Height;
        EXPECT_TRUE(Loc::MissingKeys().empty()) << scene << ": " << *Loc::MissingKeys().begin();
    }

    /// Ends the battle with the seats placed in seat order and seat 1 knocked out.
    void EndBattle() {
        BattleState& state = *Controller->State();
        auto result = std::make_shared<MatchResult>();
        result->WinnerSeat = 0;
        result->Reason = "elimination";
        for (int seat = 0; seat < state.PlayerCount(); ++seat) {
            result->Placements.push_back(
                {.Seat = seat, .Team = seat, .Placement = seat + 1, .Points = 0.6 - 0.2 * seat});
        }
        state.Tanks[1].Alive = false;
        state.Tanks[1].Hp = 0;
        state.Result = result;
        state.Phase = std::string(PhaseNames::Ended);
        Frames(2);
    }

    GameApp* App = nullptr;
    std::unique_ptr<BattleHud> Hud;
    std::unique_ptr<TutorialOverlay> Tutorial;
    std::string _code;
    int _width = 0;
    int _height = 0;
};

TEST_P(HudPanelPictures, WeatherPauseAndResults) {
    StartWeatherBattle(false);
    ASSERT_FALSE(HasFatalFailure());
    Picture("weather");
    AddHazards();
    Controller->SetMode(InputMode::Move);
    Picture("hazards");
    Controller->SetMode(InputMode::Aim);
    Controller->SetPaused(true);
    Picture("pause");
    Controller->SetPaused(false);
    EndBattle();
    ASSERT_TRUE(Hud->ShowingResult());
    Picture("result");
    Hud->Result().ToggleHidden();
    Picture("result_collapsed");
}

TEST_P(HudPanelPictures, HotSeatHandOff) {
    StartWeatherBattle(true);
    ASSERT_FALSE(HasFatalFailure());
    Controller->HandoffSeat = 1;
    Picture("handoff");
}

TEST_P(HudPanelPictures, TutorialPanel) {
    StartWeatherBattle(false);
    ASSERT_FALSE(HasFatalFailure());
    Tutorial = std::make_unique<TutorialOverlay>(*Controller);
    Picture("tutorial");
}

TEST_P(HudPanelPictures, SteadyPanelFramesAllocateNothing) {
    StartWeatherBattle(false);
    ASSERT_FALSE(HasFatalFailure());
    WeatherPanel weather;
    ItemBar items(*Controller);
    BattlefieldPipHud pip(*Controller);
    BattleState& state = *Controller->State();
    state.Tank(0)->Items["repair_drone"] = 2;
    AddHazards();
    Subscription callback = Gui::AddCallback(10, [&] {
        UiSkin::Begin();
        HudPanels::WorldTags(*Controller);
        HudPanels::TopBar(*Controller, false);
        SeatList::Draw(*Controller, UiSkin::Width() - 270.0f, 8.0f);
        weather.Draw(*Controller, 66.0f, 8.0f, BattleHud::WeatherWidth(UiSkin::Width()));
        weather.DrawWorldLabels(*Controller);
        TurnTimerView::Draw(*Controller, false);
        TurnTimerView::Draw(*Controller, true);
        items.Draw(8.0f, 300.0f, true);
        pip.Draw();
        UiSkin::End();
    });
    auto target = std::make_shared<RenderTexture>(_width, _height);
    const auto pass = [&] {
        Time::BeginFrame();
        RenderTexture::SetActive(target.get());
        GuiRunner::RunFrame({}, glm::vec2(-100.0f), glm::vec2(_width, _height), {});
        RenderTexture::SetActive(nullptr);
    };
    for (int i = 0; i < 3; ++i) {
        pass();
    }
    const auto before = AllocationCounter::MainThreadBytes();
    for (int i = 0; i < 3; ++i) {
        pass();
    }
    EXPECT_EQ(AllocationCounter::MainThreadBytes(), before);
}

INSTANTIATE_TEST_SUITE_P(Screens, HudPanelPictures,
                         ::testing::Values(Screen{"en", 1280, 720}, Screen{"ko", 1280, 720}, Screen{"en", 1920, 1080},
                                           Screen{"ko", 1920, 1080}, Screen{"en", 844, 390}, Screen{"ko", 844, 390}));

}  // namespace
}  // namespace tarvik
