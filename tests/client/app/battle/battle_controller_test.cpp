/*
 * Plays short battles through a BattleController on a real session and world, and checks what it
 * lets a player do and which commands come of it. Start builds the battle and subscribes to the
 * session, so Commands holds a copy of each accepted command, whoever sent it. Tick runs a frame
 * and then the controller's update; Settle ticks until playback has ended and once more, which
 * puts the next turn in place. Input given while a playback runs is refused, so the tests settle
 * before they act again.
 */
#include "client/app/battle/battle_controller.h"

#include "battle_fixture.h"
#include "client/app/hud/move_mode.h"
#include "client/match/session/turn_clock.h"
#include "client/services/texts/texts.h"
#include "client/ui/loc/loc.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_catalog.h"
#include "core/rules/weapon_def.h"
#include "host/system/allocation_counter.h"

namespace tarvik::test {
namespace {

using BattleControllerTest = BattleTest;

TEST_F(BattleControllerTest, SeatNamesFollowThePersonasDealtForTheMatch) {
    // The chronicle deals the AI seats their personas as the controller starts; every seed deals its own.
    for (const std::uint64_t seed : {5ULL, 6ULL, 7ULL, 8ULL}) {
        // Start takes the configuration by value and it is moved in, so each seed needs a new one.
        // Start also drops the battle of the seed before.
        MatchConfig config = Config(SeatKind::AiEasy, SeatKind::AiEasy);
        Start(std::move(config), -1, seed);
        EXPECT_EQ(Controller->SeatName(0), Texts::SeatName(0, true)) << "seed " << seed;
        EXPECT_EQ(Controller->SeatName(1), Texts::SeatName(1, true)) << "seed " << seed;
    }
}

TEST_F(BattleControllerTest, SeatNamesFollowALanguageChangedInTheMatch) {
    Start(Config(SeatKind::Human, SeatKind::AiEasy));
    const std::string english = Controller->SeatName(1);
    // The language changes while the battle runs, and one Tick follows before the names are read.
    // A name stored at the start of the match would still be the English one.
    Loc::SetLanguage(GameLanguage::Ko, false);
    Tick();
    EXPECT_EQ(Controller->SeatName(1), Texts::SeatName(1, true));
    EXPECT_NE(Controller->SeatName(1), english);
    // The second argument tells an AI seat from a human one: seat 0 is a person here, so it is
    // false, while seat 1 takes true.
    EXPECT_EQ(Controller->SeatName(0), Texts::SeatName(0, false));
    // The language is set through a static call and would carry over into later tests. Only EXPECT
    // checks stand above, so this line is reached even when one of them fails.
    Loc::ResetForTests();
}

TEST_F(BattleControllerTest, HumanShotPlaysBackThenTheAiSeatAnswers) {
    Start(Config(SeatKind::Human, SeatKind::AiEasy));
    Tick();
    ASSERT_TRUE(Controller->CanAct());
    EXPECT_EQ(Controller->CurrentSeat(), 0);
    EXPECT_EQ(Controller->Mode, InputMode::Aim);

    Controller->Fire();
    ASSERT_EQ(Commands.size(), 1u);
    EXPECT_EQ(Commands[0]->Type(), CommandType::Fire);
    EXPECT_TRUE(World->IsPlaying());
    EXPECT_TRUE(Controller->Hud().IsReplaying());
    // Compares the two pointers, not their contents: while the shot plays, the HUD reads from
    // another state object than the session's result.
    EXPECT_NE(Controller->Shown(), Controller->State()) << "the HUD shows its own copy during playback";
    EXPECT_FALSE(Controller->CanAct());
    float left = 0.0f;
    float total = 0.0f;
    EXPECT_FALSE(Controller->TryGetTurnTime(left, total));

    // Plays the shot to its end. The extra tick in Settle begins the AI's turn but does not yet
    // wait for its answer, which is why seat 1 is still current below.
    Settle();
    EXPECT_EQ(Controller->CurrentSeat(), 1);
    EXPECT_TRUE(Session->IsAiTurn());
    EXPECT_FALSE(Controller->CanAct());
    EXPECT_FLOAT_EQ(Rig->ScreenShift, 0.1f) << "an AI turn of a running battle";

    // Returns true once the world is idle and the human seat is current again, so the AI's command
    // has been accepted and played back by then. It gives up after 3600 ticks, a minute of battle
    // time.
    ASSERT_TRUE(TickUntilSeat(0));
    ASSERT_EQ(Commands.size(), 2u);
    EXPECT_EQ(Commands[1]->Seat, 1);
    EXPECT_TRUE(Controller->CanAct());
    EXPECT_EQ(Controller->HandoffSeat, -1) << "one human seat: no hand-off";
    EXPECT_FALSE(Controller->Hud().IsReplaying());
    // Each finished playback is compared once with the real result: one for the human's shot and
    // one for the AI's answer.
    EXPECT_GE(Controller->Hud().Compared, 2);
    // The message after the check is evaluated only when the check fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(Controller->Hud().Mismatches.empty()) << Controller->Hud().Mismatches.front();
}

TEST_F(BattleControllerTest, SecondHumanMustTakeTheDeviceBeforeActing) {
    MatchConfig config = Config(SeatKind::Human, SeatKind::Human);
    config.PassDevicePrompt = true;
    config.TurnSeconds = 30;
    // Seat 0 is named as the holder of the device, so its first turn needs no hand-off although
    // the prompt is on.
    Start(config, 0);
    Tick();
    EXPECT_EQ(Controller->HandoffSeat, -1) << "the holder of the device starts";
    Controller->Pass();
    Settle();
    ASSERT_EQ(Controller->CurrentSeat(), 1);
    EXPECT_EQ(Controller->HandoffSeat, 1);
    EXPECT_FALSE(Controller->CanAct());

    // Must be refused: the one command counted below is the pass of seat 0.
    Controller->Fire();
    // Sixty ticks of 1/60 s make one second. A clock that ran during the hand-off would show 29
    // instead of 30.
    Tick(60);
    EXPECT_EQ(Commands.size(), 1u) << "nothing can be fired before the hand-off";
    ASSERT_NE(Controller->Clock(), nullptr);
    EXPECT_FLOAT_EQ(Controller->Clock()->SecondsLeft(), 30.0f) << "the clock waits for the hand-off";

    Controller->AcknowledgeHandoff();
    Tick();
    EXPECT_TRUE(Controller->CanAct());
    // The same call that was refused before the hand-off now adds the second command.
    Controller->Fire();
    EXPECT_EQ(Commands.size(), 2u);
}

TEST_F(BattleControllerTest, ATurnBeginsAsItsPlaybackEndsSoWhatThePlayerStartsThenStays) {
    MatchConfig config = Config(SeatKind::Human, SeatKind::Human);
    config.PassDevicePrompt = false;
    Start(config, 0);
    Tick();
    ASSERT_TRUE(Controller->CanAct());

    // A pass from outside the controller, played back without the controller's own update.
    ASSERT_TRUE(Session->Submit(PassCommand(0)).Accepted);
    // The pass is accepted at once, but its playback has yet to run, so neither seat may act.
    EXPECT_FALSE(Controller->CanAct()) << "the next turn has not begun yet";
    // Runs frames without Controller->Update, for at most 600 frames or ten seconds. Tick would
    // hide the point of the test, since its update could begin the turn itself.
    for (int i = 0; i < 60 * 10 && World->IsPlaying(); ++i) {
        Frames(1);
    }
    ASSERT_FALSE(World->IsPlaying());
    // There has been no controller update since the pass, so the end of the playback itself must
    // have begun the turn of seat 1.
    ASSERT_TRUE(Controller->CanAct());
    EXPECT_EQ(Controller->CurrentSeat(), 1);

    Controller->SetMode(InputMode::Move);
    // The first update after the playback. If it were the one to begin the turn, it would put the
    // mode back to Aim and drop the player's choice.
    Tick();
    EXPECT_EQ(Controller->Mode, InputMode::Move) << "the turn start does not undo what the player began";
}

TEST_F(BattleControllerTest, OneMoveATurnThroughMoveMode) {
    Start(Config(SeatKind::Human, SeatKind::AiEasy));
    Tick();
    Controller->SetMode(InputMode::Move);
    ASSERT_EQ(Controller->Mode, InputMode::Move);
    // The first option is taken by address below, so an empty list has to stop the test here.
    ASSERT_FALSE(Controller->Move()->Options().empty());
    Controller->ConfirmMove();
    EXPECT_TRUE(Commands.empty()) << "nothing selected";

    Controller->Move()->Select(&Controller->Move()->Options().front(), nullptr);
    Controller->ConfirmMove();
    ASSERT_EQ(Commands.size(), 1u);
    EXPECT_EQ(Commands[0]->Type(), CommandType::Move);
    EXPECT_EQ(Controller->Mode, InputMode::Aim) << "an accepted command leaves move mode";
    Settle();
    ASSERT_EQ(Controller->CurrentSeat(), 0) << "a move leaves the turn open";
    // The turn is still open but its one move is spent, so move mode is refused with a toast and
    // the mode stays Aim.
    Controller->EnterMove(false);
    EXPECT_EQ(Controller->Mode, InputMode::Aim);
    EXPECT_EQ(Controller->Toast, Loc::T("error.battle.moved_already"));
}

TEST_F(BattleControllerTest, PassNeedsTwoPressesWithinTheConfirmTime) {
    Start(Config(SeatKind::Human, SeatKind::AiEasy));
    Tick();
    Controller->RequestPass();
    EXPECT_TRUE(Controller->PassArmed());
    EXPECT_EQ(Controller->Toast, Loc::T("app.battle.pass_twice_key"));
    // The toast stays up for 1.5 s of unscaled time, and the first press has lapsed when 1.6 s
    // have gone by.
    EXPECT_FLOAT_EQ(Controller->ToastUntil - static_cast<float>(Time::UnscaledNow()), 1.5f);

    Tick(96);  // 1.6 s: the first press has lapsed
    EXPECT_FALSE(Controller->PassArmed());
    Controller->RequestPass();
    EXPECT_TRUE(Commands.empty()) << "a late second press arms again";

    // One second, inside the 1.5 s counted from the press that armed again, so the next press
    // passes the turn.
    Tick(60);
    Controller->RequestPass();
    ASSERT_EQ(Commands.size(), 1u);
    EXPECT_EQ(Commands[0]->Type(), CommandType::Pass);
    EXPECT_FALSE(Controller->PassArmed());
}

TEST_F(BattleControllerTest, WeaponChoiceSkipsWhatTheTankCannotFire) {
    Start(Config(SeatKind::Human, SeatKind::AiEasy));
    Tick();
    const std::vector<const WeaponDef*>& weapons = Controller->Weapons();
    ASSERT_GT(weapons.size(), 2u);
    ASSERT_EQ(Controller->CurrentAim().WeaponId, *weapons.front()->WeaponId);

    Controller->CycleWeapon(-1);
    EXPECT_EQ(Controller->CurrentAim().WeaponId, *weapons.back()->WeaponId) << "wraps to the last usable weapon";

    // Looks for a weapon with limited ammunition that is not the last one. The last one is
    // selected now, and a refused choice could not be told from an accepted one if both were the
    // same weapon.
    const WeaponDef* limited = nullptr;
    for (const WeaponDef* weapon : weapons) {
        if (!weapon->UnlimitedAmmo() && weapon != weapons.back()) {
            limited = weapon;
            break;
        }
    }
    ASSERT_NE(limited, nullptr);
    // Writes into the controller's live state, without a command, so the next selection finds the
    // weapon empty.
    Tank(0).Ammo.insert_or_assign(*limited->WeaponId, 0);
    Controller->SelectWeapon(*limited->WeaponId);
    EXPECT_EQ(Controller->Toast, Texts::Error("NO_AMMO"));
    EXPECT_EQ(Controller->CurrentAim().WeaponId, *weapons.back()->WeaponId) << "the current weapon stays";

    // With nothing but the unlimited weapons left, every tier turn lands on the first of them.
    Tank(0).Ammo.clear();
    // Tiers without a usable weapon are skipped until one with unlimited ammunition turns up.
    Controller->CycleTier(1);
    const WeaponDef* firstUnlimited = nullptr;
    for (const WeaponDef* weapon : weapons) {
        if (weapon->UnlimitedAmmo()) {
            firstUnlimited = weapon;
            break;
        }
    }
    ASSERT_NE(firstUnlimited, nullptr);
    EXPECT_EQ(Controller->CurrentAim().WeaponId, *firstUnlimited->WeaponId);
    // The search starts at the next tier and reaches the current one at the end, so with no other
    // choice it comes back to the same weapon.
    Controller->CycleTier(1);
    EXPECT_EQ(Controller->CurrentAim().WeaponId, *firstUnlimited->WeaponId) << "its own tier comes last";
}

TEST_F(BattleControllerTest, TurnClockCountsCappedStepsAndPassesOnExpiry) {
    MatchConfig config = Config(SeatKind::Human, SeatKind::AiEasy);
    config.TurnSeconds = 30;
    Start(config);
    ASSERT_NE(Controller->Clock(), nullptr) << "the first turn shows its limit before any frame";
    EXPECT_EQ(Controller->Clock()->LimitSeconds(), 30);
    float shownLeft = 0.0f;
    float shownTotal = 0.0f;
    ASSERT_TRUE(Controller->TryGetTurnTime(shownLeft, shownTotal));
    EXPECT_FLOAT_EQ(shownLeft, 30.0f);
    // Every frame now lasts a whole second, yet the clock takes at most 0.25 s from each: ten
    // ticks cost 2.5 s and leave 27.5 of 30.
    Time::SetCaptureStep(1.0f);
    Tick(10);
    EXPECT_FLOAT_EQ(Controller->Clock()->SecondsLeft(), 30.0f - 10 * 0.25f);
    float left = 0.0f;
    float total = 0.0f;
    ASSERT_TRUE(Controller->TryGetTurnTime(left, total));
    EXPECT_FLOAT_EQ(total, 30.0f);

    Controller->Restart();
    Tick();
    EXPECT_FLOAT_EQ(Controller->Clock()->SecondsLeft(), 30.0f - 0.25f) << "a restart refills the clock";

    // The tick after the restart left 29.75 s. These 118 take 29.5 s more, which leaves 0.25 s,
    // and the following tick uses that up.
    Tick(118);
    EXPECT_EQ(Controller->TurnTimeouts, 0);
    EXPECT_TRUE(Commands.empty());
    Tick();
    EXPECT_EQ(Controller->TurnTimeouts, 1) << "expires on the 120th frame";
    // The timeout passes for the player through the session, so it shows up among the accepted
    // commands like a pass by hand.
    ASSERT_EQ(Commands.size(), 1u);
    EXPECT_EQ(Commands[0]->Type(), CommandType::Pass);
    EXPECT_EQ(Controller->Toast, Loc::F("app.battle.timeout_pass", Controller->SeatName(0)));
    EXPECT_FLOAT_EQ(Controller->ToastUntil - static_cast<float>(Time::UnscaledNow()), 3.0f);
    EXPECT_FALSE(Controller->TryGetTurnTime(left, total)) << "no clock for the AI's turn";
}

TEST_F(BattleControllerTest, EndedBattleLeavesNoScreenShiftAndPausingStopsTime) {
    Start(Config(SeatKind::Human, SeatKind::AiEasy));
    Tick();
    Controller->TogglePause();
    EXPECT_TRUE(Session->Paused);
    EXPECT_EQ(Time::Scale(), 0.0f);
    EXPECT_FALSE(Controller->CanAct());
    Controller->TogglePause();
    EXPECT_EQ(Time::Scale(), 1.0f);

    // Goes straight to the session, so the controller learns of the end only by following it.
    Session->Submit(SurrenderCommand(0));
    Settle();
    ASSERT_TRUE(Session->IsOver());
    EXPECT_FLOAT_EQ(Rig->ScreenShift, 0.0f);
    Controller->Dispose();
    // No seat of this battle has the number 5, so a controller that still followed the restart
    // would be seen to overwrite it. TearDown disposes the controller again, so Dispose has to
    // bear a second call.
    Controller->HandoffSeat = 5;
    Session->Restart(9);
    EXPECT_EQ(Controller->HandoffSeat, 5) << "a disposed controller no longer follows the session";
}

TEST_F(BattleControllerTest, SteadyAimingFrameAllocatesNothing) {
    MatchConfig config = Config(SeatKind::Human, SeatKind::AiEasy);
    config.TurnSeconds = 30;
    Start(config);
    // Half a second of ordinary frames comes first, so that what is allocated at the start of a
    // turn is not counted.
    Tick(30);
    ASSERT_TRUE(Controller->CanAct());
    for (int i = 0; i < 10; ++i) {
        // The frame runs before the counter is read, so only the controller's update is measured.
        // The turn limit is set so that a running clock is part of it.
        Frames(1);
        const std::uint64_t before = AllocationCounter::MainThreadAllocations();
        Controller->Update(Time::Delta());
        EXPECT_EQ(AllocationCounter::MainThreadAllocations(), before) << "frame " << i;
    }
}

}  // namespace
}  // namespace tarvik::test
