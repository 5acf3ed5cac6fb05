/*
 * Checks how the screens laid over a battle share the pause, the frame and the match with it.
 * Tests open and close the guide, the display options and the tutorial through the application
 * object, then look at the session's pause state or count the quads of a GUI pass. Frames advances
 * the game, while DrawnQuads runs only the GUI, so a change in the count comes from what the test
 * altered between two calls.
 */
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "booted_app_fixture.h"
#include "client/app/battle/battle_controller.h"
#include "client/app/boot.h"
#include "client/app/game_app.h"
#include "client/app/hud/battle_hud.h"
#include "client/app/hud/hud_probe.h"
#include "client/app/hud/tutorial_overlay.h"
#include "client/app/screens/controls_guide.h"
#include "client/app/screens/display_options_screen.h"
#include "client/match/maps/game_launch_options.h"
#include "client/match/match_config.h"
#include "client/match/match_set.h"
#include "client/match/session/battle_session.h"
#include "client/services/online/tutorial_completion.h"
#include "core/contracts/game_command.h"
#include "host/app/time.h"
#include "host/gui/gui_draw_list.h"
#include "host/gui/gui_runner.h"
#include "host/render/gpu/graphics.h"
#include "host/scene/scene.h"
#include "host/system/folders.h"
#include "host/system/preferences.h"

namespace tarvik::test {
namespace {

class ScreenFlowTest : public BootedAppTest {
protected:
    void TearDown() override {
        // Both GUI switches are static, so a test that stops halfway would otherwise leave the
        // next one with a blank screen.
        GameApp::HideGui = false;
        HudProbe::Skip = 0;
        BootedAppTest::TearDown();
    }

    void StartPractice() {
        MatchConfig config = MatchConfig::QuickPractice(App->MapName, App->MapName, App->Map());
        config.SpawnMode = SpawnMode::MapSpawns;
        config.FixedSeed = 3;
        ASSERT_TRUE(App->StartMatch(config));
        Frames(1);
    }

    /// Quads of one GUI repaint at 1280 x 720.
    static size_t DrawnQuads() {
        GuiRunner::RunFrame({}, {10.0f, 10.0f}, {1280.0f, 720.0f});
        return GuiRunner::DrawList().QuadCount();
    }
};

TEST_F(ScreenFlowTest, GuidePausesARunningBattleAndLeavesAPausedOnePaused) {
    StartPractice();
    BattleController* battle = App->Battle();
    ASSERT_NE(battle, nullptr);
    App->OpenGuide();
    Frames(1);
    EXPECT_TRUE(battle->Session().Paused);
    // Records that the app placed this pause itself, which is what allows closing the guide to
    // lift it.
    EXPECT_TRUE(App->GuidePaused());
    App->Guide()->Hide();
    Frames(1);
    EXPECT_FALSE(battle->Session().Paused);
    EXPECT_FALSE(App->GuidePaused());
    EXPECT_EQ(Time::Scale(), 1.0f);

    // Paused by the player before the screen opens, so the app must not claim this pause or lift
    // it on closing.
    battle->SetPaused(true);
    App->OpenDisplaySettings();
    Frames(2);
    EXPECT_FALSE(App->GuidePaused());
    App->DisplayOptions()->Hide();
    Frames(1);
    EXPECT_TRUE(battle->Session().Paused) << "the player's own pause stays";
}

TEST_F(ScreenFlowTest, HiddenGuiDrawsNothingAtAll) {
    EXPECT_GT(DrawnQuads(), 0u) << "the title screen";
    GameApp::HideGui = true;
    EXPECT_EQ(DrawnQuads(), 0u);
    // Cleared before the second switch is tried; otherwise the next zero would prove nothing about
    // it.
    GameApp::HideGui = false;
    HudProbe::Skip = HudProbe::AllGui;
    EXPECT_EQ(DrawnQuads(), 0u);
}

TEST_F(ScreenFlowTest, AnOverlayHidesTheBattleHud) {
    StartPractice();
    BattleHud* hud = App->Hud();
    ASSERT_NE(hud, nullptr);
    DrawnQuads();
    EXPECT_GT(hud->DrawCount, 0);
    App->OpenGuide();
    // The counter adds up over repaints, so it is zeroed to show any HUD drawing under the guide.
    hud->DrawCount = 0;
    EXPECT_GT(DrawnQuads(), 0u);
    EXPECT_EQ(hud->DrawCount, 0) << "the guide owns the frame";
    App->Guide()->Hide();
    DrawnQuads();
    EXPECT_GT(hud->DrawCount, 0);
}

TEST_F(ScreenFlowTest, TutorialRunsOnItsOwnMatchUntilTheBattleEnds) {
    // Opened first so that the start of the tutorial has a visible guide to close.
    App->OpenGuide();
    App->StartTutorial();
    ASSERT_NE(App->Battle(), nullptr);
    ASSERT_NE(App->Tutorial(), nullptr);
    EXPECT_FALSE(App->Guide()->Visible()) << "the tutorial teaches instead";
    EXPECT_TRUE(App->GuideOffered());
    const MatchConfig& config = App->Match()->Config();
    EXPECT_EQ(config.Seats[1], SeatKind::AiEasy);
    EXPECT_EQ(config.FixedSeed, GameApp::TutorialSeed);
    EXPECT_TRUE(config.TestArsenal);
    EXPECT_EQ(config.TurnSeconds, 0);
    Frames(2);
    EXPECT_EQ(App->Tutorial()->Step(), TutorialStep::EnterMove);

    // Finishing it is remembered for the next account that signs in (no one is signed in here).
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "tarvik-screen-flow-tutorial";
    // The folders move before the preferences reload, so the completion mark is written to a
    // temporary place and not among the player's own settings. The same order below switches back
    // before the directory is deleted.
    Folders::Override(data, data);
    Preferences::Reload();
    // Raising the event directly stands in for playing every step to the end.
    App->Tutorial()->Completed.Raise();
    EXPECT_TRUE(TutorialCompletion::Pending(std::nullopt));
    TutorialCompletion::Clear(std::nullopt);
    Folders::Override(std::nullopt, std::nullopt);
    Preferences::Reload();
    std::filesystem::remove_all(data);

    App->ExitToTitle();
    EXPECT_EQ(App->Tutorial(), nullptr);
}

TEST_F(ScreenFlowTest, TutorialPanelLeavesAnEndedBattleToTheResults) {
    App->StartTutorial();
    ASSERT_NE(App->Tutorial(), nullptr);
    Frames(2);
    // Without the battle HUD only the tutorial panel draws over the battle.
    HudProbe::Skip = HudProbe::Hud;
    // Baseline with the panel showing; no game frame runs before the next count, so the drop comes
    // from the session being over.
    const size_t running = DrawnQuads();
    ASSERT_GT(running, 0u);
    ASSERT_TRUE(App->Battle()->Session().Submit(SurrenderCommand(0)).Accepted);
    ASSERT_TRUE(App->Battle()->Session().IsOver());
    EXPECT_LT(DrawnQuads(), running) << "the panel would cover the awards and the results";
    ASSERT_NE(App->Tutorial(), nullptr) << "not closed, only not drawn";
}

}  // namespace
}  // namespace tarvik::test
