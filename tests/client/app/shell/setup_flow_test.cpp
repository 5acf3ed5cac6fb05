/*
 * Plays a hot-seat set through the booted app's own calls and checks what survives between its
 * screens. Both tests start the same two-round match. One leaves it for the setup screen, which
 * must still show that match's values. The other surrenders round one, waits in the shop with the
 * guide open, and continues into round two.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "booted_app_fixture.h"
#include "client/app/battle/battle_controller.h"
#include "client/app/boot.h"
#include "client/app/game_app.h"
#include "client/app/screens/controls_guide.h"
#include "client/app/screens/setup_screen.h"
#include "client/app/screens/shop_screen.h"
#include "client/match/maps/game_launch_options.h"
#include "client/match/match_config.h"
#include "client/match/match_set.h"
#include "client/match/session/battle_session.h"
#include "client/world/scene/battle_world.h"
#include "core/battle/setup/battle_setup.h"
#include "core/contracts/game_command.h"
#include "host/app/time.h"
#include "host/render/gpu/graphics.h"
#include "host/scene/scene.h"

namespace tarvik::test {
namespace {

class SetupFlowTest : public BootedAppTest {
protected:
    [[nodiscard]] MatchConfig HotSeatSet() const {
        MatchConfig config = MatchConfig::HotSeat(App->MapName, App->MapName, App->Map());
        config.SpawnMode = SpawnMode::MapSpawns;
        // Round one plays on this seed and round two on the next, which the shop test relies on
        // when it expects 9.
        config.FixedSeed = 8;
        config.Rounds = 2;
        config.ShopTimer = true;
        config.TurnSeconds = 45;
        return config;
    }

    /// Ends the round by a surrender of the current seat and plays it out.
    void EndRound() {
        BattleController* battle = App->Battle();
        ASSERT_NE(battle, nullptr);
        battle->Session().Submit(SurrenderCommand(battle->CurrentSeat()));
        // Stops at 2400 frames if the round never ends, and also when the world goes away, so a
        // stuck battle fails the assertion below instead of hanging.
        for (int i = 0; i < 60 * 40 && App->World() != nullptr && App->World()->IsPlaying(); ++i) {
            Frames(1);
        }
        // The record is read two frames after play stops, not in the very frame that ends it.
        Frames(2);
        ASSERT_TRUE(App->Match()->RoundRecorded);
    }
};

TEST_F(SetupFlowTest, SetupOpensOnTheLastMatch) {
    ASSERT_TRUE(App->StartMatch(HotSeatSet()));
    App->OpenSetup();
    EXPECT_EQ(App->Battle(), nullptr);
    ASSERT_TRUE(App->Setup()->Visible());
    EXPECT_EQ(App->Setup()->Config().Rounds, 2);
    App->ExitToTitle();
    EXPECT_FALSE(App->Setup()->Visible());
}

TEST_F(SetupFlowTest, ShopBetweenRoundsHoldsItsClockUnderTheGuide) {
    ASSERT_TRUE(App->StartMatch(HotSeatSet()));
    Frames(1);
    EndRound();
    ASSERT_TRUE(App->Match()->ShopOpen());
    App->OpenShop();
    ASSERT_NE(App->Shop(), nullptr);
    EXPECT_EQ(App->Battle(), nullptr);
    Frames(2);
    // Taken before the guide opens, as the reference for the clock 60 frames later.
    const float left = App->Shop()->SecondsLeft();
    App->OpenGuide();
    Frames(60);
    ASSERT_NE(App->Shop(), nullptr);
    EXPECT_NEAR(App->Shop()->SecondsLeft(), left, 0.05f) << "the guide does not eat the shopper's time";
    App->Guide()->Hide();

    App->ContinueAfterShop();
    EXPECT_EQ(App->Shop(), nullptr);
    ASSERT_NE(App->Battle(), nullptr);
    EXPECT_EQ(App->Match()->RoundNo, 2);
    // The fixed seed moves on by one per round: 8 for round one, 8 + 1 = 9 for round two.
    EXPECT_EQ(App->Battle()->Session().Setup()->Seed, 9u);
}

}  // namespace
}  // namespace tarvik::test
