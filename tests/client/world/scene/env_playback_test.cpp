/*
 * Tests how a segment of environment events is spread over time and where the camera looks
 * meanwhile. Events are described as pairs of kind and tick, built into a vector and passed on as
 * a list of pointers. The director splits that list into groups of neighbouring events with the
 * same tick, weighs the groups and presents the events as its routine advances. The checks read
 * either the grouping it keeps or the events presented after a given number of seconds.
 */
#include "client/world/playback/env_playback_director.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/world/playback/action_player.h"
#include "client/world/terrain/tank_view.h"
#include "core/rules/environment_rules.h"
#include "world_fixture.h"

namespace tarvik {
namespace {

class EnvPlaybackTest : public test::WorldTest {
protected:
    // Fetched anew from the current world at each use, so no reference is kept across a change of
    // world.
    EnvPlaybackDirector& Director() { return World->Player()->EnvDirector(); }

    /// Events of the world stage: kinds in order, each with its tick.
    [[nodiscard]] static std::vector<EffectEvent> Events(const std::vector<std::pair<std::string, int>>& kinds) {
        std::vector<EffectEvent> events;
        events.reserve(kinds.size());
        for (const auto& [kind, tick] : kinds) {
            events.push_back(Event(kind, tick, true));
        }
        return events;
    }

    // The pointers lead into the caller's vector, which must neither grow nor go away while they
    // are in use. A routine reads them over many frames, so the tests keep the events in named
    // locals.
    [[nodiscard]] static std::vector<const EffectEvent*> Pointers(const std::vector<EffectEvent>& events) {
        std::vector<const EffectEvent*> out;
        out.reserve(events.size());
        for (const EffectEvent& e : events) {
            out.push_back(&e);
        }
        return out;
    }

    /// Frames (after the one that starts it) until the segment's routine ends, and the events presented meanwhile.
    int PlayFrames(const std::vector<const EffectEvent*>& events, const EnvironmentRules* rules) {
        // Starting the routine already runs it up to its first wait, so a segment without any wait
        // is over before the loop and yields 0 frames.
        RoutineHandle running = World->StartRoutine(Director().Play(events, rules));
        int frames = 0;
        // The limit of 1000 frames turns a routine that never ends into a failed comparison
        // instead of a hang.
        while (running.Running() && frames < 1000) {
            Frames(1);
            ++frames;
        }
        return frames;
    }
};

TEST_F(EnvPlaybackTest, WeightsByKind) {
    const std::vector<std::pair<std::string, float>> weights{
        {"TreeFelled", 0.6f},      {"TankFell", 0.6f},
        {"TankBlown", 0.35f},      {"QuakeStruck", 0.5f},
        {"LightningStruck", 0.0f}, {"LightningChained", 0.0f},
        {"SeaLevelChanged", 0.8f}, {"CellEroded", 0.8f},
        {"TankDamaged", 0.15f},    {"", 0.15f},
    };
    for (const auto& [kind, weight] : weights) {
        EXPECT_EQ(EnvPlaybackDirector::Weight(kind), weight) << kind;
    }
}

TEST_F(EnvPlaybackTest, GroupsTakeTheirHeaviestMemberCappedAtOneAndAHalf) {
    struct Case {
        std::vector<std::pair<std::string, int>> Kinds;
        std::vector<int> Starts;
        std::vector<float> Weights;
    };
    const std::vector<Case> cases{
        {.Kinds = {{"FireSpread", 3}}, .Starts = {0}, .Weights = {0.8f}},
        {.Kinds = {{"FireSpread", 1}, {"TankFell", 2}, {"TankDamaged", 2}}, .Starts = {0, 1}, .Weights = {0.8f, 0.6f}},
        {.Kinds = {{"LightningStruck", 4}, {"LightningStruck", 4}, {"LightningStruck", 4}},
         .Starts = {0},
         .Weights = {1.5f}},
        {.Kinds = {{"LightningStruck", 4}, {"LightningStruck", 4}, {"LightningStruck", 4}, {"LightningStruck", 4}},
         .Starts = {0},
         .Weights = {1.5f}},
        {.Kinds = {{"LightningChained", 1}, {"LightningChained", 1}}, .Starts = {0}, .Weights = {0.0f}},
        // A tick seen again later opens a new group.
        {.Kinds = {{"TankDamaged", 1}, {"FireSpread", 2}, {"TankDamaged", 1}},
         .Starts = {0, 1, 2},
         .Weights = {0.15f, 0.8f, 0.15f}},
    };
    for (const Case& c : cases) {
        std::vector<EffectEvent> events = Events(c.Kinds);
        // The same director groups case after case, so each call must replace the earlier starts
        // and weights, not append to them.
        Director().Group(Pointers(events));
        EXPECT_EQ(std::vector<int>(Director().GroupStarts().begin(), Director().GroupStarts().end()), c.Starts);
        std::vector<float> weights(Director().GroupWeights().begin(), Director().GroupWeights().end());
        // Stops here on a different length, since the loop below indexes both lists.
        ASSERT_EQ(weights.size(), c.Weights.size());
        for (std::size_t i = 0; i < weights.size(); ++i) {
            EXPECT_NEAR(weights[i], c.Weights[i], 1e-6f);
        }
    }
}

TEST_F(EnvPlaybackTest, SharesTheSegmentTimeAmongItsGroups) {
    // Fire alone: 0.8 s after its one event. Fire then a fall with damage: the environment's 1.4 s, 0.8 then 0.3 + 0.3.
    const EnvironmentRules* rules = Rules->Environment.get();
    ASSERT_NE(rules, nullptr);
    std::vector<EffectEvent> fire = Events({{"FireSpread", 1}});
    EXPECT_NEAR(Director().TotalSeconds(Pointers(fire), rules), 0.8f, 1e-6f);
    // Playback ends on a whole frame, so the measured time may be off by up to two steps.
    EXPECT_NEAR(static_cast<float>(PlayFrames(Pointers(fire), rules)) * Step, 0.8f, 2.0f * Step);

    std::vector<EffectEvent> mixed = Events({{"FireSpread", 1}, {"TankFell", 2}, {"TankDamaged", 2}});
    EXPECT_NEAR(Director().TotalSeconds(Pointers(mixed), rules), 1.4f, 1e-6f);
    // The fire segment above has already presented its event; the counts below must begin at zero.
    Presented.clear();
    std::vector<const EffectEvent*> segment = Pointers(mixed);
    // Expected course: the fire at 0 s, the fall at 0.8 s, the damage at 1.1 s and the end at 1.4
    // s. The checks fall at 0, 0.75, 0.85, 1.15 and 1.45 s, clear of those moments by more than
    // rounding.
    RoutineHandle running = World->StartRoutine(Director().Play(segment, rules));
    EXPECT_EQ(Presented.size(), 1u);
    Seconds(0.75f);
    EXPECT_EQ(Presented.size(), 1u);
    Seconds(0.1f);
    EXPECT_EQ(Presented.size(), 2u);
    Seconds(0.3f);
    EXPECT_EQ(Presented.size(), 3u);
    Seconds(0.3f);
    EXPECT_FALSE(running.Running());
}

TEST_F(EnvPlaybackTest, WeightlessSegmentsPlayInOneFrameAndRulesDefaultTheTime) {
    std::vector<EffectEvent> chained = Events({{"LightningChained", 1}, {"LightningChained", 2}});
    // The two events have different ticks and so form two groups, but both weigh 0; no frame
    // passes between or after them.
    EXPECT_EQ(PlayFrames(Pointers(chained), Rules->Environment.get()), 0);
    EXPECT_EQ(Presented.size(), 2u);
    std::vector<EffectEvent> other = Events({{"TankDamaged", 1}});
    // The event weighs 0.15, yet without rules the segment lasts 0.6 s, so the weight is not
    // simply the duration.
    EXPECT_EQ(Director().TotalSeconds(Pointers(other), nullptr), 0.6f);
    EXPECT_NEAR(static_cast<float>(PlayFrames(Pointers(other), nullptr)) * Step, 0.6f, 2.0f * Step);
}

TEST_F(EnvPlaybackTest, FocusesOnlyTankSubjectsOnShow) {
    EXPECT_TRUE(EventFocus::IsTankSubject("LightningStruck"));
    EXPECT_TRUE(EventFocus::IsTankSubject("Healed"));
    EXPECT_FALSE(EventFocus::IsTankSubject("FireSpread"));
    EXPECT_FALSE(EventFocus::IsTankSubject("Moved"));

    Frames(2);
    glm::vec3 start = Rig->FocusTarget();
    glm::vec3 tank1 = World->Tank(1)->Center();
    // Each of these two events misses one condition: the first is about a tank but names no seat,
    // the second names a seat but is of another kind.
    EffectEvent noSeat = Event("TankDamaged", 0, true);
    EffectEvent otherKind = Event("FireSpread", 0, true);
    otherKind.Seat = 1;
    Director().Focus(noSeat);
    Director().Focus(otherKind);
    EXPECT_EQ(Rig->FocusTarget(), start);
    EffectEvent hurt = Event("TankDamaged", 0, true);
    hurt.Seat = 1;
    // The same event is tried twice with visibility as the one difference, so the camera may not
    // give away a hidden tank.
    World->Tank(1)->SetVisible(false);
    Director().Focus(hurt);
    EXPECT_EQ(Rig->FocusTarget(), start);
    World->Tank(1)->SetVisible(true);
    Director().Focus(hurt);
    // The rig limits its focus, so the target is compared with the clamped centre, not with the
    // tank's own position.
    EXPECT_NEAR(glm::distance(Rig->FocusTarget(), Rig->Clamp(tank1)), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace tarvik
