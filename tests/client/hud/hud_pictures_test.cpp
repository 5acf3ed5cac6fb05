// The battle HUD over a real battle, as the player sees it, in English and Korean at three screen sizes: the aiming
// turn, the pause menu, the hot-seat hand-off, the results and the tutorial. Pictures go to
// build/test-pictures/hud/ for a person to look at; the checks catch panels that leave the screen.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "client/app/battle/battle_controller.h"
#include "client/app/boot.h"
#include "client/app/game_app.h"
#include "client/app/maps/game_launch_options.h"
#include "client/app/maps/map_catalog.h"
#include "client/app/match/match_config.h"
#include "client/app/match/match_set.h"
#include "client/app/session/battle_session.h"
#include "client/app/tarvik_boot.h"
#include "client/support/loc_fixture.h"
#include "client/ui/hud/battle_hud.h"
#include "client/ui/hud/result_screen.h"
#include "client/ui/hud/tutorial_overlay.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "client/world/scene/battle_world.h"
#include "core/battle/battle_state.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/match_result.h"
#include "host/app/time.h"
#include "host/app/window.h"
#include "host/gui/gui.h"
#include "host/input/input_feed.h"
#include "host/render/graphics.h"
#include "host/render/png.h"
#include "host/render/texture.h"
#include "host/scene/scene.h"
#include "host/system/platform.h"
#include "support/host_gl_fixture.h"

namespace tarvik::test {
namespace {

struct Screen {
    int Width;
    int Height;
};

using Param = std::tuple<GameLanguage, Screen>;

class HudPictures : public LocTest, public ::testing::WithParamInterface<Param> {
protected:
    static constexpr float Step = 1.0f / 60.0f;

    void SetUp() override {
        LocTest::SetUp();
        std::string failure;
        _window = HeadlessGlWindow(&failure);
        ASSERT_NE(_window, nullptr) << "no OpenGL ES context: " << failure;
        const Screen screen = std::get<1>(GetParam());
        _window->SetWindowed(screen.Width, screen.Height);
        InputFeed::SetWindowHeight(_window->Size().y);
        if (!Graphics::HasContext()) {
            Graphics::AttachContext(_window->Size().x, _window->Size().y);
        }
        Platform::SetSafe({0.0f, 0.0f, static_cast<float>(screen.Width), static_cast<float>(screen.Height)});
        Platform::SetDpi(0);
        Time::SetCaptureStep(Step);
        GameLaunchOptions::Reset();
        GameLaunchOptions::SetSuppressGuide(true);
        UiSkin::ResetForTests();
        Loc::SetLanguage(std::get<0>(GetParam()), false);
        Boot::OnAfterSceneLoad();
        App = Scene::FindFirst<GameApp>();
        ASSERT_NE(App, nullptr);
    }

    void TearDown() override {
        _tutorialDraw.Reset();
        Tutorial.reset();
        GameLaunchOptions::Reset();
        Time::SetCaptureStep(std::nullopt);
        Platform::Reset();
        UiSkin::ResetForTests();
        LocTest::TearDown();
        if (_window != nullptr) {
            _window->SetWindowed(256, 256);
            InputFeed::SetWindowHeight(_window->Size().y);
        }
        Graphics::EndFrame();
    }

    /// A four-seat match with changing weather on a map with an environment; the AI seats wait.
    void StartBattle(bool hotSeat) {
        MatchConfig config = MatchConfig::QuickPractice("sky-archipelago-wild-s", "Sky archipelago", nullptr);
        config.SetMap("sky-archipelago-wild-s", "Sky archipelago", ResourceMap("sky-archipelago-wild-s"));
        config.PlayerCount = 4;
        config.Seats = {SeatKind::Human,    hotSeat ? SeatKind::Human : SeatKind::AiNormal,
                        SeatKind::AiEasy,   SeatKind::AiHard,
                        SeatKind::AiNormal, SeatKind::AiNormal,
                        SeatKind::AiNormal, SeatKind::AiNormal};
        config.Weather = WeatherMode::Chaos;
        config.SpawnMode = SpawnMode::MapSpawns;
        config.FixedSeed = 20261203;
        config.TurnSeconds = 30;
        config.Rounds = 1;
        config.PassDevicePrompt = hotSeat;
        ASSERT_TRUE(App->StartMatch(config)) << LogText();
        ASSERT_NE(App->Battle(), nullptr);
        App->Battle()->Session().AiSuspended = true;
        Frames(30);
    }

    static std::shared_ptr<const CompiledMap> ResourceMap(const std::string& slug) {
        return MapCatalog::Compile(MapCatalog::Find(slug).get());
    }

    /// One more frame, then the screen with the frame's GUI on it, saved as a picture.
    void Picture(const std::string& scene) {
        Frames(1);
        std::unique_ptr<Texture> shot = Graphics::CaptureScreen();
        ASSERT_NE(shot, nullptr);
        const Screen screen = std::get<1>(GetParam());
        const std::string name = scene + "_" + std::string(Loc::CurrentCode()) + "_" + std::to_string(screen.Width) +
                                 "x" + std::to_string(screen.Height);
        std::filesystem::create_directories("build/test-pictures/hud");
        std::vector<Color32> pixels(shot->Pixels().begin(), shot->Pixels().end());
        std::vector<std::uint8_t> bytes = Png::Encode(shot->Width(), shot->Height(), pixels);
        std::ofstream("build/test-pictures/hud/" + name + ".png", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        Rect first;
        EXPECT_EQ(UiSkin::CountOffscreen(1.0f, first), 0)
            << name << ": a panel leaves the screen at " << first.X << ", " << first.Y << " (" << first.Width << " x "
            << first.Height << ")";
        EXPECT_TRUE(Loc::MissingKeys().empty()) << name << ": " << *Loc::MissingKeys().begin();
    }

    /// Ends the battle with seat 0 first and seat 1 knocked out.
    void EndBattle() {
        BattleState& state = *App->Battle()->State();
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
        Frames(3);
    }

    [[nodiscard]] std::string LogText() const {
        std::string text;
        for (const auto& [level, line] : Logged) {
            text += line + "\n";
        }
        return text;
    }

    GameApp* App = nullptr;
    std::unique_ptr<TutorialOverlay> Tutorial;
    Subscription _tutorialDraw;

private:
    Window* _window = nullptr;
};

TEST_P(HudPictures, AimingTurnPauseAndResults) {
    StartBattle(false);
    ASSERT_FALSE(HasFatalFailure());
    Picture("battle");
    App->Battle()->SetPaused(true);
    Picture("pause");
    App->Battle()->SetPaused(false);
    EndBattle();
    Picture("result");
    App->Hud()->Result().ToggleHidden();
    Picture("result_collapsed");
}

TEST_P(HudPictures, HotSeatHandOff) {
    StartBattle(true);
    ASSERT_FALSE(HasFatalFailure());
    App->Battle()->HandoffSeat = 1;
    Picture("handoff");
}

TEST_P(HudPictures, TutorialPanel) {
    StartBattle(false);
    ASSERT_FALSE(HasFatalFailure());
    Tutorial = std::make_unique<TutorialOverlay>(*App->Battle());
    _tutorialDraw = Gui::AddCallback(-10, [this] {
        UiSkin::Begin();
        Tutorial->Draw();
        UiSkin::End();
    });
    Picture("tutorial");
}

INSTANTIATE_TEST_SUITE_P(Screens, HudPictures,
                         ::testing::Combine(::testing::Values(GameLanguage::En, GameLanguage::Ko),
                                            ::testing::Values(Screen{1280, 720}, Screen{1920, 1080}, Screen{844, 390})),
                         [](const ::testing::TestParamInfo<Param>& info) {
                             const Screen s = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param) == GameLanguage::En ? "en" : "ko") + "_" +
                                    std::to_string(s.Width) + "x" + std::to_string(s.Height);
                         });

}  // namespace
}  // namespace tarvik::test
