#include "client/app/hud/battle_hud.h"

#include <gtest/gtest.h>

#include "client/app/game_app.h"
#include "client/app/hud/battle_keys.h"
#include "client/app/hud/callout_layer.h"
#include "client/app/hud/hud_probe.h"
#include "client/app/hud/move_mode.h"
#include "client/app/hud/result_screen.h"
#include "client/app/hud/weapon_picker.h"
#include "client/services/feel/feel_director.h"
#include "client/world/playback/action_player.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/game_command.h"
#include "host/app/window.h"
#include "host/gui/gui.h"
#include "host/gui/gui_runner.h"
#include "host/system/allocation_counter.h"
#include "host/system/platform.h"
#include "hud_fixture.h"

namespace tarvik {
namespace {

/// The HUD of a running battle; keys fed before a frame are what that frame's `HandleInput` sees.
class BattleHudTest : public test::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        App = &Scene::Create("TarvikApp").Add<GameApp>();
        // Only this HUD draws: the application's own screens (its title) stay hidden.
        GameApp::HideGui = true;
        StartBattle();
        Hud = std::make_unique<BattleHud>(*App, *Controller);
    }

    void TearDown() override {
        Hud.reset();
        GameApp::HideGui = false;
        HudTest::TearDown();
    }

    /// A tap of the key handled by the HUD in the next frame.
    void Tap(Key key) {
        InputFeed::KeyChanged(key, true);
        Frames(1);
        Hud->HandleInput();
        InputFeed::KeyChanged(key, false);
        Frames(1);
    }

    GameApp* App = nullptr;
    std::unique_ptr<BattleHud> Hud;
};

TEST_F(BattleHudTest, CancelUndoesTheInnermostThingFirst) {
    // The item-key window closes and nothing else happens.
    Tap(Key::I);
    Hud->HandleInput();
    ASSERT_TRUE(Hud->Keys().ItemArmed());
    Tap(Key::Escape);
    EXPECT_FALSE(Hud->Keys().ItemArmed());
    EXPECT_FALSE(Session->Paused);
    EXPECT_EQ(Controller->Mode, InputMode::Aim);

    // Move mode returns to aim; aim pauses; Cancel while paused resumes.
    Controller->SetMode(InputMode::Move);
    Tap(Key::Escape);
    EXPECT_EQ(Controller->Mode, InputMode::Aim);
    EXPECT_FALSE(Session->Paused);
    Tap(Key::Escape);
    EXPECT_TRUE(Session->Paused);
    Tap(Key::Escape);
    EXPECT_FALSE(Session->Paused);
}

TEST_F(BattleHudTest, ThePickerOpensOnlyToAimAndClosesWhenTheSeatCannotAct) {
    Controller->SetMode(InputMode::Move);
    Tap(Key::B);
    EXPECT_FALSE(Hud->Picker().Open);
    Controller->SetMode(InputMode::Aim);
    Hud->Picker().Show();
    ASSERT_TRUE(Hud->Picker().Open);
    Tap(Key::Escape);
    EXPECT_FALSE(Hud->Picker().Open);
    EXPECT_FALSE(Session->Paused);

    // A shot in flight takes the right to act: the open picker closes and swallows that frame.
    Controller->Fire();
    ASSERT_FALSE(Controller->CanAct());
    Hud->Picker().Open = true;
    const float yaw = Rig->YawTarget();
    InputFeed::KeyChanged(Key::L, true);
    Frames(1);
    Hud->HandleInput();
    EXPECT_FALSE(Hud->Picker().Open);
    EXPECT_FLOAT_EQ(Rig->YawTarget(), yaw);
    InputFeed::KeyChanged(Key::L, false);
}

TEST_F(BattleHudTest, ResultsTakeCancelOnlyAfterThePauseIsGone) {
    ASSERT_TRUE(Session->Submit(SurrenderCommand(0)).Accepted);
    for (int frame = 0; frame < 60 * 20 && World->IsPlaying(); ++frame) {
        Frames(1);
    }
    ASSERT_TRUE(Hud->ShowingResult());
    Controller->SetPaused(true);
    const bool collapsed = Hud->Result().Collapsed();
    Tap(Key::Escape);
    EXPECT_FALSE(Session->Paused);
    EXPECT_EQ(Hud->Result().Collapsed(), collapsed);
    Tap(Key::Escape);
    EXPECT_NE(Hud->Result().Collapsed(), collapsed);
}

// The shot that ends the battle leaves its kill-feed line on show through the final hold; the results then cover
// the feed, and collapsing them shows the line again while it lives.
TEST_F(BattleHudTest, TheLastKillOfABattleShowsInTheFeedBeforeTheResultsCoverIt) {
    Subscription draw = Gui::AddCallback(10, [this] {
        UiSkin::Begin();
        Hud->Draw();
        UiSkin::End();
    });
    const Rect screen{0.0f, 0.0f, 1.0e5f, 1.0e5f};
    FeelDirector* director = FeelDirector::Current();
    ASSERT_NE(director, nullptr);
    Session->State()->Tanks[0].Hp = 1;
    ASSERT_TRUE(Session->Submit(FireCommand(0, "standard", 0, 850, 5)).Accepted);
    float shownFor = 0.0f;
    for (int frame = 0; frame < 60 * 30 && World->IsPlaying(); ++frame) {
        Frames(1);
        if (!Hud->ShowingResult() && CalloutLayer::MeetsKillFeed(screen)) {
            shownFor += Step;
        }
    }
    ASSERT_TRUE(Hud->ShowingResult());
    ASSERT_EQ(director->KillFeed.Count(), 1);
    EXPECT_GE(shownFor, ActionPlayer::EndingShotHoldSeconds - 2.0f * Step);
    Frames(2);
    EXPECT_FALSE(CalloutLayer::MeetsKillFeed(screen));
    Hud->Result().ToggleHidden();
    Frames(2);
    EXPECT_TRUE(CalloutLayer::MeetsKillFeed(screen));
}

TEST_F(BattleHudTest, DrawCountsEveryPassAndTheWeatherPanelKeepsItsWidth) {
    Subscription draw = Gui::AddCallback(10, [this] {
        UiSkin::Begin();
        Hud->Draw();
        UiSkin::End();
    });
    Hud->DrawCount = 0;
    Frames(1);
    const int perFrame = Hud->DrawCount;
    EXPECT_GE(perFrame, 1);
    // A hand-off draws only its screen, and still counts.
    Controller->HandoffSeat = 1;
    ASSERT_TRUE(Hud->InHandoff());
    Frames(1);
    EXPECT_EQ(Hud->DrawCount, 2 * perFrame);
    Controller->HandoffSeat = -1;
    draw.Reset();

    EXPECT_FLOAT_EQ(BattleHud::WeatherWidth(720), 150.0f);
    EXPECT_FLOAT_EQ(BattleHud::WeatherWidth(900), 226.0f);
    EXPECT_FLOAT_EQ(BattleHud::WeatherWidth(1280), 300.0f);
}

TEST_F(BattleHudTest, ToastsEndOnTheUnscaledClock) {
    Subscription draw = Gui::AddCallback(10, [this] {
        UiSkin::Begin();
        Hud->Draw();
        UiSkin::End();
    });
    Frames(1);
    // A point near the lower left corner of the toast's box, clear of the top bar, as a screen point (y up).
    auto toastShown = [] {
        const float width = std::min(560.0f, UiSkin::Width() - 40);
        const Rect r = UiSkin::V((UiSkin::Width() - width) / 2 + 10, 96 + 44, 1, 1);
        return UiSkin::IsOverUi({r.X, static_cast<float>(Window::Main()->Size().y) - r.Y});
    };
    EXPECT_FALSE(toastShown());
    Controller->ShowToast("Hello", 0.5f);
    Frames(2);
    EXPECT_TRUE(toastShown());
    // Paused (the pause menu is drawn instead), the world's clock stands still but the toast's runs out.
    Controller->SetPaused(true);
    Seconds(1.0f);
    Controller->SetPaused(false);
    Frames(2);
    EXPECT_FALSE(toastShown());
    EXPECT_EQ(Controller->Toast, "Hello");
}

TEST_F(BattleHudTest, ASteadyFrameOfTheControlsAllocatesNothing) {
    Platform::SetSafe({0, 0, 1280, 720});
    Platform::SetDpi(0);
    // The panels of the top and the sides are measured by their own tests.
    HudProbe::Skip = HudProbe::Tags | HudProbe::TopBar | HudProbe::Timer | HudProbe::Seats | HudProbe::Weather |
                     HudProbe::WeatherWorld;
    Subscription draw = Gui::AddCallback(10, [this] {
        UiSkin::Begin();
        Hud->Draw();
        UiSkin::End();
    });
    auto steady = [&](const char* what) {
        // Warm frames fill the caches and let the host's draw buffers reach their size.
        for (int frame = 0; frame < 10; ++frame) {
            Time::BeginFrame();
            GuiRunner::RunFrame({}, glm::vec2(400.0f, 300.0f), glm::vec2(1280, 720), {});
        }
        const std::uint64_t before = AllocationCounter::MainThreadAllocations();
        for (int frame = 0; frame < 3; ++frame) {
            Time::BeginFrame();
            GuiRunner::RunFrame({}, glm::vec2(400.0f, 300.0f), glm::vec2(1280, 720), {});
        }
        EXPECT_EQ(AllocationCounter::MainThreadAllocations() - before, 0u) << what;
    };
    // The counter sees this thread's allocations at all.
    const std::uint64_t start = AllocationCounter::MainThreadAllocations();
    auto probe = std::make_unique<std::string>(100, 'x');
    ASSERT_GT(AllocationCounter::MainThreadAllocations(), start);
    probe.reset();

    steady("aim");
    Controller->SetMode(InputMode::Move);
    MoveMode* move = Controller->Move();
    ASSERT_NE(move, nullptr);
    move->Select(&move->Options()[0], World->Highlights());
    steady("move");
    Controller->SetMode(InputMode::Aim);
    Hud->Picker().Show();
    steady("picker");
    HudProbe::Skip = 0;
    Platform::Reset();
}

}  // namespace
}  // namespace tarvik
