/*
 * Walks the tutorial overlay through its steps by changing the controller as a player would and
 * calling Update after each change. Update compares the controller's present state with the
 * current step's task and moves on when it is done. Shots reach the overlay by another path, the
 * session's Accepted event, which sets a flag that the fire step reads later. The tests guard the
 * points where these two paths meet, and that closing or disposing the overlay cuts them off.
 */
#include "client/app/hud/tutorial_overlay.h"

#include <memory>

#include <gtest/gtest.h>

#include "core/battle/resolver/resolve_result.h"
#include "core/contracts/game_command.h"
#include "hud_fixture.h"

namespace tarvik {
namespace {

class TutorialOverlayTest : public test::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        StartBattle();
        Overlay = std::make_unique<TutorialOverlay>(*Controller);
        _completed = Overlay->Completed.Subscribe([this] { ++Completions; });
    }

    void TearDown() override {
        // The subscription to the overlay's event goes first, then the overlay, and last the
        // controller and session it refers to.
        _completed.Reset();
        Overlay.reset();
        HudTest::TearDown();
    }

    // Raises the event by hand with a default result, so nothing is fired and the battle state
    // stays as it was. Only the seat matters to the tests.
    void Accept(int seat) {
        const ResolveResult result;
        const FireCommand fire(seat, std::string("standard"), 0, 450, 60);
        Session->Accepted.Raise(result, fire);
    }

    /// Does each step's task up to the power step.
    void ReachPower() {
        // Each task is followed by its own Update, and each Update is expected to advance exactly
        // one step.
        Controller->SetMode(InputMode::Move);
        Overlay->Update();
        ASSERT_EQ(Overlay->Step(), TutorialStep::Move);
        Controller->State()->MovedThisTurn = true;
        Overlay->Update();
        ASSERT_EQ(Overlay->Step(), TutorialStep::Aim);
        Controller->AimFor(0).Yaw10 += 50;
        Overlay->Update();
        ASSERT_EQ(Overlay->Step(), TutorialStep::Angle);
        Controller->AimFor(0).Pitch10 += 50;
        Overlay->Update();
        ASSERT_EQ(Overlay->Step(), TutorialStep::Power);
    }

    std::unique_ptr<TutorialOverlay> Overlay;
    int Completions = 0;

private:
    Subscription _completed;
};

TEST_F(TutorialOverlayTest, AnEarlyShotDoesNotCompleteTheFireStep) {
    EXPECT_EQ(Overlay->Step(), TutorialStep::EnterMove);
    ReachPower();
    // A failed ASSERT inside ReachPower leaves only that helper, so the test has to check for it
    // and stop here itself.
    ASSERT_FALSE(HasFatalFailure());
    Accept(0);
    EXPECT_TRUE(Overlay->Fired());
    Controller->AimFor(0).Power += 5;
    Overlay->Update();
    ASSERT_EQ(Overlay->Step(), TutorialStep::Weapon);
    Controller->AimFor(0).WeaponId = "other";
    Overlay->Update();
    ASSERT_EQ(Overlay->Step(), TutorialStep::Fire);
    // Entering the fire step clears the flag set by the early shot. Without that the next Update
    // would complete the tutorial with no new shot.
    EXPECT_FALSE(Overlay->Fired());
    Overlay->Update();
    EXPECT_EQ(Overlay->Step(), TutorialStep::Fire);

    // The tutorial AI's shots never count.
    Accept(1);
    Overlay->Update();
    EXPECT_EQ(Overlay->Step(), TutorialStep::Fire);

    Accept(0);
    Overlay->Update();
    EXPECT_EQ(Overlay->Step(), TutorialStep::Complete);
    // A further Update after the last step must not raise the completion again, so the count stays
    // at 1.
    Overlay->Update();
    EXPECT_EQ(Completions, 1);
}

TEST_F(TutorialOverlayTest, ClosingStopsTheTracking) {
    Overlay->Closed = true;
    // This change would finish the first step if the overlay were open.
    Controller->SetMode(InputMode::Move);
    Overlay->Update();
    EXPECT_EQ(Overlay->Step(), TutorialStep::EnterMove);
    EXPECT_EQ(Completions, 0);
}

TEST_F(TutorialOverlayTest, DisposeStopsListeningToTheSession) {
    // The overlay object still exists, so an unchanged flag shows that Dispose itself ended the
    // subscription.
    Overlay->Dispose();
    Accept(0);
    EXPECT_FALSE(Overlay->Fired());
}

}  // namespace
}  // namespace tarvik
