/*
 * Feeds hand-built observations to TutorialProgress and checks the step it reports after each one.
 * Both tests begin with Start(), edit fields of that one observation, and pass it to Observe,
 * which moves on when the current step's condition is met, or to Next, which skips the step. What
 * a step compares with is taken when that step begins, so the order of edits and calls matters
 * here.
 */
#include "client/match/session/tutorial_progress.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

TutorialObservation Start() {
    return {.Yaw = 100, .Pitch = 300, .Power = 60, .Weapon = "standard"};
}

TEST(TutorialProgress, WalksTheStepsInOrderAgainstAFreshBaseline) {
    TutorialObservation now = Start();
    TutorialProgress progress(now);
    EXPECT_EQ(progress.Step(), TutorialStep::EnterMove);

    progress.Observe(now);
    EXPECT_EQ(progress.Step(), TutorialStep::EnterMove);
    now.InMove = true;
    progress.Observe(now);
    EXPECT_EQ(progress.Step(), TutorialStep::Move);
    now.HasMoved = true;
    progress.Observe(now);
    EXPECT_EQ(progress.Step(), TutorialStep::Aim);

    // Aim asks for the yaw alone.
    now.Pitch = 310;
    now.Power = 70;
    now.Weapon = "roller";
    progress.Observe(now);
    EXPECT_EQ(progress.Step(), TutorialStep::Aim);
    now.Yaw = 120;
    progress.Observe(now);
    EXPECT_EQ(progress.Step(), TutorialStep::Angle);

    // The pitch changed before the angle step began: that does not count.
    progress.Observe(now);
    EXPECT_EQ(progress.Step(), TutorialStep::Angle);
    now.Pitch = 320;
    progress.Observe(now);
    EXPECT_EQ(progress.Step(), TutorialStep::Power);
    now.Power = 71;
    progress.Observe(now);
    EXPECT_EQ(progress.Step(), TutorialStep::Weapon);
    // The weapon went from "standard" to "roller" back in the aim step, so "roller" is the
    // baseline of this step and seeing it again changes nothing. Going back to "standard" does
    // count as a change.
    progress.Observe(now);
    EXPECT_EQ(progress.Step(), TutorialStep::Weapon);
    now.Weapon = "standard";
    progress.Observe(now);
    EXPECT_EQ(progress.Step(), TutorialStep::Fire);
    progress.Observe(now);
    EXPECT_EQ(progress.Step(), TutorialStep::Fire);
    now.Fired = true;
    progress.Observe(now);
    EXPECT_EQ(progress.Step(), TutorialStep::Complete);

    // Complete is the end: neither a changed yaw nor a skip leads anywhere from it.
    now.Yaw = 0;
    progress.Observe(now);
    progress.Next(now);
    EXPECT_EQ(progress.Step(), TutorialStep::Complete);
}

TEST(TutorialProgress, SkippingTakesANewBaseline) {
    TutorialObservation now = Start();
    TutorialProgress progress(now);
    progress.Next(now);
    progress.Next(now);
    EXPECT_EQ(progress.Step(), TutorialStep::Aim);
    now.Yaw = 50;
    progress.Next(now);
    EXPECT_EQ(progress.Step(), TutorialStep::Angle);
    // The yaw seen at the skip is the baseline now; the pitch has not moved.
    progress.Observe(now);
    EXPECT_EQ(progress.Step(), TutorialStep::Angle);
}

}  // namespace
}  // namespace tarvik
