/*
 * Plays resolved actions through the world frame by frame and checks what is presented, when, and
 * how a playback ends. A result holds ordered effects and shell traces; the player splits the
 * effects into segments, runs a shot's events on a clock of 30 ticks a second, holds for a moment,
 * snaps to the final state and calls back. Most expected times are sums of those phases with a
 * tolerance of a few frames. A playback can also end early by a skip, a new playback, an inactive
 * world or a reset, and these differ in whether the callback runs.
 */
#include "client/world/playback/action_player.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/world/fx/projectile_view.h"
#include "client/world/playback/event_applier.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/tank_view.h"
#include "core/contracts/game_command.h"
#include "host/app/time.h"
#include "host/system/allocation_counter.h"
#include "world_fixture.h"

namespace tarvik {
namespace {

// Builds on the shared world fixture, which supplies results, events, frame stepping and the
// record of presented events.
class ActionPlayerTest : public test::WorldTest {
protected:
    ActionPlayer& Player() { return *World->Player(); }

    /// A shell flying straight up and down over seat 0's tank for the given ticks, one sample a tick.
    [[nodiscard]] ProjectileTrace Trace(int id, int startTick, int endTick) const {
        ProjectileTrace trace;
        trace.ProjectileId = id;
        trace.WeaponId = "standard";
        trace.StartTick = startTick;
        trace.EndTick = endTick;
        // The end tick is included, so a trace from 0 to 90 has 91 samples.
        for (int t = startTick; t <= endTick; ++t) {
            trace.Samples.push_back({t, Vec3(100.0 * t, 500.0, 0.0)});
        }
        return trace;
    }

    /// Seconds from Play until the flight clock falls back to -1.
    float FlightSeconds(const std::shared_ptr<ResolveResult>& result) {
        World->Play(result, std::make_shared<FireCommand>(0, "standard", 0, 450, 50), nullptr);
        int frames = 0;
        bool flew = false;
        // The limit turns a flight that never ends into a failed time check instead of an endless
        // loop.
        while (frames < 2000) {
            Frames(1);
            ++frames;
            // The clock also reads -1 while the tank is still aiming. Without this flag the loop
            // would stop on its first frame, before the shell had left.
            flew = flew || World->ReplayTick() >= 0.0f;
            if (flew && World->ReplayTick() < 0.0f) {
                break;
            }
        }
        return static_cast<float>(frames) * Step;
    }
};

// A new segment starts wherever the world flag changes. In the first case two shot events, two
// world events and one more shot event give three segments of sizes 2, 2 and 1.
TEST_F(ActionPlayerTest, SplitsEffectsIntoRunsOfOneStage) {
    struct Case {
        std::vector<bool> Stages;
        std::vector<bool> Segments;
        std::vector<int> Sizes;
    };
    const std::vector<Case> cases{
        {.Stages = {false, false, true, true, false}, .Segments = {false, true, false}, .Sizes = {2, 2, 1}},
        {.Stages = {true, false}, .Segments = {true, false}, .Sizes = {1, 1}},
        {.Stages = {}, .Segments = {}, .Sizes = {}},
        {.Stages = {false}, .Segments = {false}, .Sizes = {1}},
    };
    for (const Case& c : cases) {
        // The segments hold pointers into this container, so it has to outlive every look at them.
        // Appending to a deque does not move its elements.
        std::deque<EffectEvent> effects;
        for (bool world : c.Stages) {
            effects.push_back(Event("TurnPassed", 0, world));
        }
        Player().Split(effects);
        // Must stop the test on a mismatch, because the loop below indexes the expected lists by
        // the player's count.
        ASSERT_EQ(Player().SegmentCount(), static_cast<int>(c.Segments.size()));
        for (int i = 0; i < Player().SegmentCount(); ++i) {
            EXPECT_EQ(Player().SegmentIsWorld(i), c.Segments[static_cast<std::size_t>(i)]);
            EXPECT_EQ(static_cast<int>(Player().Segment(i).size()), c.Sizes[static_cast<std::size_t>(i)]);
        }
        if (!effects.empty()) {
            // Segments point at the events themselves: the applier matches them by identity.
            EXPECT_EQ(Player().Segment(0)[0], &effects[0]);
        }
    }
}

TEST_F(ActionPlayerTest, DisasterImpactHoldByKind) {
    struct Case {
        std::string Kind;
        std::optional<std::string> Detail;
        float Hold;
    };
    const std::vector<Case> cases{
        {.Kind = "TidalWave", .Detail = std::nullopt, .Hold = 2.0f},
        {.Kind = "QuakeStruck", .Detail = std::nullopt, .Hold = 1.0f},
        {.Kind = "LocalWeatherAdded", .Detail = "4:tornado", .Hold = 1.0f},
        {.Kind = "LocalWeatherAdded", .Detail = "4:cloud", .Hold = 0.0f},
        {.Kind = "LocalWeatherAdded", .Detail = std::nullopt, .Hold = 0.0f},
        {.Kind = "TankDamaged", .Detail = std::nullopt, .Hold = 0.0f},
    };
    for (const Case& c : cases) {
        EffectEvent e = Event(c.Kind, 0);
        e.Detail = c.Detail;
        // Pairing each case with a quake shows that the longest hold wins and holds are not added
        // up: two quakes still give 1 second, and a quake with a tidal wave gives 2.
        EffectEvent quake = Event("QuakeStruck", 0);
        std::vector<const EffectEvent*> one{&e};
        EXPECT_EQ(ActionPlayer::DisasterImpactHold(one), c.Hold) << c.Kind;
        // A tidal wave anywhere in the segment outweighs a quake before it.
        std::vector<const EffectEvent*> both{&quake, &e};
        EXPECT_EQ(ActionPlayer::DisasterImpactHold(both), c.Kind == "TidalWave" ? 2.0f : 1.0f);
    }
}

TEST_F(ActionPlayerTest, LongFlightsAreCompressedToFiveSeconds) {
    // At 30 ticks a second: 3 s of flight plays in 3 s, 12 s in 5 s; the aim takes 0.2 s first.
    struct Case {
        int Ticks;
        float Seconds;
    };
    for (Case c : {Case{.Ticks = 90, .Seconds = 3.0f}, Case{.Ticks = 360, .Seconds = 5.0f}}) {
        std::shared_ptr<ResolveResult> result = Result({Event("Fired", 0)});
        result->Trajectories.push_back(Trace(0, 0, c.Ticks));
        // The measured time starts at Play, so the aim is part of it: 3.2 s for 90 ticks and 5.2 s
        // for 360.
        EXPECT_NEAR(FlightSeconds(result), 0.2f + c.Seconds, 3.0f * Step) << c.Ticks;
        // Finishes the hold, so that the next case does not start while this playback is still
        // running.
        PlayOut();
    }
}

TEST_F(ActionPlayerTest, HitStopFreezesTheFlightClock) {
    std::shared_ptr<ResolveResult> result = Result({Event("Fired", 0)});
    result->Trajectories.push_back(Trace(0, 0, 90));
    World->Play(result, std::make_shared<FireCommand>(0, "standard", 0, 450, 50), nullptr);
    Seconds(0.5f);
    float before = World->ReplayTick();
    ASSERT_GT(before, 0.0f);
    // The stop is set against unscaled time. The check 0.4 s later falls inside it, and the one
    // after another 0.2 s falls just past its end.
    World->HitStopUntil = static_cast<float>(Time::UnscaledNow()) + 0.5f;
    Seconds(0.4f);
    // Exact equality is meant: the clock must not creep at all during the stop, and the shell
    // stays in view.
    EXPECT_EQ(World->ReplayTick(), before);
    EXPECT_NE(World->ActiveShell(), nullptr);
    Seconds(0.2f);
    EXPECT_GT(World->ReplayTick(), before);
}

TEST_F(ActionPlayerTest, AFlightFrameAllocatesNothing) {
    std::shared_ptr<ResolveResult> result = Result({Event("Fired", 0)});
    // 150 ticks are 5 s of flight, so the shell is still in the air when the measured part ends
    // about 2 s after Play.
    result->Trajectories.push_back(Trace(0, 0, 150));
    World->Play(result, std::make_shared<FireCommand>(0, "standard", 0, 450, 50), nullptr);
    // Lets the aim and the launch pass first. What they allocate is not counted, only the steady
    // frames of the flight.
    Seconds(0.5f);
    ASSERT_NE(World->ActiveShell(), nullptr);
    std::uint64_t before = AllocationCounter::MainThreadAllocations();
    Seconds(1.5f);  // longer than the shell's trail lasts
    EXPECT_EQ(AllocationCounter::MainThreadAllocations() - before, 0u);
    EXPECT_NE(World->ActiveShell(), nullptr);
}

TEST_F(ActionPlayerTest, ReplayScaleSpeedsTheFlight) {
    std::shared_ptr<ResolveResult> result = Result({Event("Fired", 0)});
    result->Trajectories.push_back(Trace(0, 0, 90));
    World->Play(result, std::make_shared<FireCommand>(0, "standard", 0, 450, 50), nullptr);
    // Roughly the length of the aim, so the flight is only just starting when the scale changes.
    // At double speed one second covers 60 ticks instead of 30, which still fits in the 90 ticks
    // of the trace.
    Seconds(0.2f);
    float start = World->ReplayTick();
    World->ReplayScale = 2.0f;
    Seconds(1.0f);
    EXPECT_NEAR(World->ReplayTick() - start, 60.0f, 2.5f);
}

TEST_F(ActionPlayerTest, ShotEventsArriveOnTheTickClockAndShellsEnd) {
    std::shared_ptr<ResolveResult> result = Result({Event("Fired", 0), Event("TurnPassed", 60)});
    result->Trajectories.push_back(Trace(0, 0, 60));
    World->Play(result, std::make_shared<FireCommand>(0, "standard", 0, 450, 50), nullptr);
    // The aim ends at 0.2 s and tick 60 comes 2 s later, at about 2.2 s. The three checks fall at
    // 0.25, 1.25 and 2.45 s: just after the shot, in mid-flight, and during the hold that follows
    // the end.
    Seconds(0.25f);
    EXPECT_EQ(PresentedKinds(), std::vector<std::string>{"Fired"});
    EXPECT_NE(World->ActiveShell(), nullptr);
    Seconds(1.0f);
    EXPECT_EQ(PresentedKinds(), std::vector<std::string>{"Fired"});
    Seconds(1.2f);
    EXPECT_EQ(PresentedKinds(), (std::vector<std::string>{"Fired", "TurnPassed"}));
    EXPECT_EQ(World->ActiveShell(), nullptr);
    EXPECT_EQ(World->ReplayTick(), -1.0f);
    EXPECT_TRUE(World->IsPlaying());  // the hold
    PlayOut();
    EXPECT_EQ(Presented.size(), 2u);
}

TEST_F(ActionPlayerTest, SkipPresentsHeldEventsAndSnapsOnce) {
    // Seat 0 falls; its damage waits for the landing. Skipping mid-fall still announces it, once.
    std::shared_ptr<ResolveResult> result = Result({});
    const TankState& tank = result->State->Tanks[0];
    EffectEvent fell = Event("TankFell", 1);
    fell.Seat = 0;
    fell.Cell = tank.Support.Up(6);
    fell.ToCell = tank.Support;
    fell.Amount = 6;
    EffectEvent hurt = Event("TankDamaged", 1);
    hurt.Seat = 0;
    hurt.Amount = 10;
    // The fall and its damage share tick 1, while the last event lies far beyond the moment of the
    // skip.
    result->Event->OrderedEffects = {fell, hurt, Event("TurnPassed", 90)};
    result->Trajectories.push_back(Trace(0, 0, 90));
    int finished = 0;
    World->Play(result, std::make_shared<FireCommand>(0, "standard", 0, 450, 50), [&] { ++finished; });
    // The aim takes 0.2 s of this, which leaves about three ticks of flight: enough to start the
    // fall, not enough to land.
    Seconds(0.3f);
    ASSERT_TRUE(World->Player()->Applier().AnyFalling());
    EXPECT_EQ(PresentedKinds(), std::vector<std::string>{"TankFell"});
    World->Skip();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(World->IsPlaying());
    EXPECT_EQ(World->ReplayTick(), -1.0f);
    EXPECT_EQ(World->ActiveShell(), nullptr);
    // The skip brings out the damage that was held for the landing, but not the event at tick 90,
    // which the clock had not reached.
    EXPECT_EQ(PresentedKinds(), (std::vector<std::string>{"TankFell", "TankDamaged"}));
    EXPECT_EQ(World->Tank(0)->RestPosition(), WorldSpace::TopFace(World->Layout(), tank.Support));
    Seconds(2.0f);
    // A skip with nothing playing must do nothing: no second callback and no further events.
    World->Skip();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(Presented.size(), 2u);
}

TEST_F(ActionPlayerTest, PlayWhilePlayingCompletesTheRunningOneFirst) {
    std::vector<std::string> order;
    PassCommand pass(0);
    World->Play(Result({Event("TurnPassed", 0)}), std::make_shared<PassCommand>(pass), [&] { order.push_back("a"); });
    // Subscribed only after the first Play, so the single "start" in the list belongs to the
    // second one.
    Subscription starting =
        World->ReplayStarting.Subscribe([&](const ResolveResult&, const GameCommand&) { order.push_back("start"); });
    World->Play(Result({Event("TurnPassed", 0)}), std::make_shared<PassCommand>(pass), [&] { order.push_back("b"); });
    // The new playback announces itself before the old one's callback runs, and both happen inside
    // the second Play call, without a frame in between.
    EXPECT_EQ(order, (std::vector<std::string>{"start", "a"}));
    PlayOut();
    EXPECT_EQ(order, (std::vector<std::string>{"start", "a", "b"}));
}

TEST_F(ActionPlayerTest, ACallbackMayStartTheNextPlayback) {
    // The battle controller starts the next turn's playback from the finished callback of the last one.
    int finished = 0;
    // Declared before it is assigned because the lambda refers to itself by reference. It has to
    // stay alive until the last playback has called back.
    std::function<void()> next;
    next = [&] {
        ++finished;
        // Ends the chain after three playbacks, each of which presents one event.
        if (finished < 3) {
            World->Play(Result({Event("TurnPassed", 0)}), std::make_shared<PassCommand>(0), next);
        }
    };
    World->Play(Result({Event("TurnPassed", 0)}), std::make_shared<PassCommand>(0), next);
    PlayOut();
    PlayOut();
    PlayOut();
    EXPECT_EQ(finished, 3);
    EXPECT_EQ(Presented.size(), 3u);
    EXPECT_FALSE(World->IsPlaying());
}

TEST_F(ActionPlayerTest, AnInactiveWorldEndsItsPlaybackAtOnce) {
    // Routines cannot run on an inactive object; the playback snaps and calls back instead of hanging, quietly.
    World->Object().SetActive(false);
    // Cleared after the world is switched off, so the check below sees only what Play itself logs.
    Logged.clear();
    int finished = 0;
    World->Play(Result({Event("TurnPassed", 0)}), std::make_shared<PassCommand>(0), [&] { ++finished; });
    // No frame has run since Play, so the callback must have come from inside that call.
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(World->IsPlaying());
    EXPECT_TRUE(Logged.empty());
    World->Object().SetActive(true);
}

TEST_F(ActionPlayerTest, MoveHopsTakeAThirdOfASecondEach) {
    const TankState& tank = Battle->State()->Tanks[0];
    std::vector<EffectEvent> events;
    CellKey from = tank.Support;
    for (int i = 0; i < 3; ++i) {
        // Each hop starts on the cell where the one before it ended.
        CellKey to(from.Q + 1, from.R, from.Layer);
        EffectEvent moved = Event("Moved", i);
        moved.Seat = 0;
        moved.Cell = from;
        moved.ToCell = to;
        events.push_back(moved);
        from = to;
    }
    // The command's path is empty; the hops come from the Moved events alone.
    World->Play(Result(events), std::make_shared<MoveCommand>(0, std::vector<CellKey>{}), nullptr);
    // Just short of a third of a second, so the second hop has not begun yet.
    Seconds(0.32f);
    EXPECT_EQ(Presented.size(), 1u);
    Seconds(0.6f);
    // At 0.92 s the third hop, begun at about 0.67 s, is still under way. The rest position is
    // already its target.
    EXPECT_EQ(Presented.size(), 3u);
    EXPECT_EQ(World->Tank(0)->RestPosition(), WorldSpace::TopFace(World->Layout(), from));
    // The final snap puts the tank back where the state says it stands.
    PlayOut();
    EXPECT_EQ(World->Tank(0)->RestPosition(), WorldSpace::TopFace(World->Layout(), tank.Support));
}

TEST_F(ActionPlayerTest, HoldsLongerAfterAShotThatEndsTheBattle) {
    struct Case {
        bool Fire;
        bool Ended;
        float Seconds;
    };
    // The long hold needs both a shot and an ended battle; either one alone gives the usual 0.6 s.
    for (Case c :
         {Case{.Fire = true, .Ended = false, .Seconds = 0.6f}, Case{.Fire = true, .Ended = true, .Seconds = 1.35f},
          Case{.Fire = false, .Ended = true, .Seconds = 0.6f}}) {
        std::shared_ptr<ResolveResult> result = Result({});
        if (c.Ended) {
            result->State->Phase = "Ended";
        }
        std::shared_ptr<const GameCommand> command;
        if (c.Fire) {
            command = std::make_shared<FireCommand>(0, "standard", 0, 450, 50);
        } else {
            command = std::make_shared<PassCommand>(0);
        }
        World->Play(result, command, nullptr);
        // These results have no trajectories, so aim and hold are the whole playback: 1.55 s for
        // the shot that ends the battle.
        float aim = c.Fire ? 0.2f : 0.0f;
        EXPECT_NEAR(PlayOut(), aim + c.Seconds, 3.0f * Step) << c.Fire << c.Ended;
    }
}

TEST_F(ActionPlayerTest, SteppedSegmentsPauseBetweenTicks) {
    // A later segment not of the world stage: two ticks, one pause of 0.15 s between them.
    std::vector<EffectEvent> events{Event("TurnPassed", 0), Event("WeatherChanged", 0, true), Event("TurnPassed", 5),
                                    Event("TurnPassed", 5), Event("TurnPassed", 9)};
    World->Play(Result(events), std::make_shared<PassCommand>(0), nullptr);
    // The world segment takes its own 0.6 s, then the stepped one pauses once, then the hold.
    float elapsed = PlayOut();
    EXPECT_EQ(Presented.size(), 5u);
    // The sum is 1.35 s. The two events at tick 5 go out together, so the only pause falls between
    // ticks 5 and 9, and the opening event adds no time of its own.
    EXPECT_NEAR(elapsed, 0.6f + 0.15f + 0.6f, 4.0f * Step);
}

TEST_F(ActionPlayerTest, SettlingGivesUpAfterFourSeconds) {
    World->Play(Result({Event("TurnPassed", 0), Event("WeatherChanged", 0, true)}), std::make_shared<PassCommand>(0),
                nullptr);
    // A seat marked as moving that never lands: the settle after the world segment gives up.
    World->Player()->Applier().MarkFalling(1);
    // Nothing here clears the mark, so the wait runs to its limit: the world segment, four seconds
    // of settling and the hold make 5.2 s.
    EXPECT_NEAR(PlayOut(), 0.6f + 4.0f + 0.6f, 4.0f * Step);
}

TEST_F(ActionPlayerTest, CancelStopsWithoutSnapOrCallback) {
    int finished = 0;
    std::shared_ptr<ResolveResult> result = Result({Event("Fired", 0)});
    result->Trajectories.push_back(Trace(0, 0, 90));
    World->Play(result, std::make_shared<FireCommand>(0, "standard", 0, 450, 50), [&] { ++finished; });
    Seconds(0.5f);
    // Unlike a skip, a reset drops the running playback without calling back, yet it clears the
    // flight clock and the shell just the same.
    World->ResetTo(*Battle->State());
    EXPECT_FALSE(World->IsPlaying());
    EXPECT_EQ(World->ReplayTick(), -1.0f);
    EXPECT_EQ(World->ActiveShell(), nullptr);
    // Gives a late callback time to show up before the count is checked.
    Seconds(1.0f);
    EXPECT_EQ(finished, 0);
}

}  // namespace
}  // namespace tarvik
