/*
 * Checks which trick tags an action earns and which tanks an explosion narrowly missed. Each test
 * lays out tanks, lists the action's events in order and passes both to TrickShots::Tag or
 * NearMissFinder::Find. Most events in a list are decoys that differ from a valid one in a single
 * respect, such as source, phase or team, so the order and the indexes of the events carry the
 * meaning of a test. Tags are compared by kind, value and the index of the event that triggered
 * them.
 */
#include "core/battle/stats/trick_shots.h"

#include <gtest/gtest.h>

#include "core/battle/stats/near_miss_finder.h"
#include "stats_fixture.h"

namespace tarvik {
namespace {

using stats_test::Ev;
using stats_test::MakeAction;
using stats_test::MakeRow;
using stats_test::MakeState;
using stats_test::MakeTeams;
using stats_test::Snap;

// Keeps the order of the input, so tags of one kind can be checked without regard to other kinds
// the same action earns.
std::vector<TrickTag> TagsOf(const std::vector<TrickTag>& tags, TrickKind kind) {
    std::vector<TrickTag> found;
    for (const TrickTag& tag : tags) {
        if (tag.Kind == kind) {
            found.push_back(tag);
        }
    }
    return found;
}

TEST(TrickShotsTest, NothingToTagWithoutActorStateOrAction) {
    const auto state = MakeRow(2);
    // The second event is an own goal of seat 0, so the same action yields one tag once the
    // arguments are valid. That shows the three empty results come from the bad argument.
    const auto action = MakeAction(0, {Ev("TankEliminated", 1).Detail("hp"), Ev("TankEliminated", 0).Detail("hp")});
    EXPECT_TRUE(TrickShots::Tag(nullptr, action.get(), 0).empty());
    EXPECT_TRUE(TrickShots::Tag(state.get(), nullptr, 0).empty());
    EXPECT_TRUE(TrickShots::Tag(state.get(), action.get(), -1).empty());
    EXPECT_EQ(TrickShots::Tag(state.get(), action.get(), 0).size(), 1u);
}

TEST(TrickShotsTest, BountiesFollowTheKindTable) {
    // The last two rows are values outside the enumeration; they must fall through to 0.
    const std::vector<std::pair<TrickKind, int32_t>> table = {
        {TrickKind::BounceHit, 100},    {TrickKind::LongShot, 75},          {TrickKind::MultiKill, 150},
        {TrickKind::CliffPush, 125},    {TrickKind::DelayedExecution, 150}, {TrickKind::Revenge, 100},
        {TrickKind::Tower, 100},        {TrickKind::OwnGoal, 50},           {TrickKind::CloseSurvival, 75},
        {static_cast<TrickKind>(9), 0}, {static_cast<TrickKind>(-1), 0}};
    for (const auto& [kind, bounty] : table) {
        TrickTag tag;
        tag.Kind = kind;
        EXPECT_EQ(tag.Bounty(), bounty) << static_cast<int32_t>(kind);
    }
}

TEST(TrickShotsTest, BounceHitOnceForABouncedProjectileOnly) {
    const auto state = MakeRow(3);
    // Projectile 1 bounces, but the hit at index 1 belongs to projectile 2 and does not count.
    // Index 2 is the first hit by the bounced projectile; the one at index 3 adds no second tag.
    const auto bounced =
        MakeAction(0, {Ev("Bounced").Projectile(1), Ev("TankDamaged", 1).Amount(10).Projectile(2),
                       Ev("TankDamaged", 1).Amount(10).Projectile(1), Ev("TankDamaged", 2).Amount(10).Projectile(1)});
    const std::vector<TrickTag> tags = TrickShots::Tag(state.get(), bounced.get(), 0);
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].Kind, TrickKind::BounceHit);
    EXPECT_EQ(tags[0].Seat, 0);
    EXPECT_EQ(tags[0].Value, 1);
    EXPECT_EQ(tags[0].TriggerIndex, 2);
    // The trigger points into the action's own event list, so a tag must not be used after its
    // action is gone.
    EXPECT_EQ(tags[0].Trigger, &bounced->OrderedEffects[2]);

    // Another seat's bounced shell, a world-phase bounce, and damage to an ally are no trick of the actor's.
    auto teams = MakeRow(3);
    MakeTeams(*teams, {0, 0, 1});
    // Projectile 3 bounces in the world phase, so its hit on an enemy earns nothing. Projectile 4
    // does bounce for the actor, but it first hits ally 1, and its hit on enemy 2 is credited to
    // seat 1.
    const auto none = MakeAction(
        0, {Ev("Bounced").Projectile(3).WorldPhase(), Ev("TankDamaged", 2).Projectile(3), Ev("Bounced").Projectile(4),
            Ev("TankDamaged", 1).Projectile(4), Ev("TankDamaged", 2).Projectile(4).Source(1)});
    EXPECT_TRUE(TrickShots::Tag(teams.get(), none.get(), 0).empty());
}

TEST(TrickShotsTest, LongShotTakesTheFirstOfTheLongestDirectHits) {
    struct Case {
        std::vector<int32_t> distances;
        std::optional<std::string> detail;
        int32_t value;
        int32_t index;
    };
    // Nine hexes is the shortest long shot here; eight is not enough. Of the hits at 10, 12, 12
    // and 11 the tag takes index 1, the first of the two twelves. Damage by fall, crush or fire is
    // not a direct hit, while a missing detail still counts as one.
    const std::vector<Case> cases = {
        {{8}, "blast", 0, -1},  {{9}, "blast", 9, 0},  {{10, 12, 12, 11}, "blast", 12, 1}, {{12}, "fall", 0, -1},
        {{12}, "crush", 0, -1}, {{12}, "fire", 0, -1}, {{12}, std::nullopt, 12, 0},
    };
    for (const Case& c : cases) {
        std::vector<CellKey> supports = {{0, 0, 0}};
        std::vector<EffectEvent> events;
        for (const int32_t distance : c.distances) {
            // Targets stand on layer 5 and the shooter on layer 0, yet the expected values equal
            // the column distance: height does not add to it.
            supports.emplace_back(distance, 0, 5);
            // The tank just added is the last in the list, so its seat is the size less one.
            Ev hit("TankDamaged", static_cast<int32_t>(supports.size()) - 1);
            if (c.detail.has_value()) {
                hit.Detail(*c.detail);
            }
            events.push_back(hit.Amount(5));
        }
        const auto state = MakeState(supports);
        const auto action = MakeAction(0, events);
        const std::vector<TrickTag> tags = TagsOf(TrickShots::Tag(state.get(), action.get(), 0), TrickKind::LongShot);
        if (c.value == 0) {
            EXPECT_TRUE(tags.empty()) << c.distances.front();
            continue;
        }
        ASSERT_EQ(tags.size(), 1u);
        EXPECT_EQ(tags[0].Value, c.value);
        EXPECT_EQ(tags[0].TriggerIndex, c.index);
    }
}

TEST(TrickShotsTest, KillsCountForTheActorAndTheSeatCredited) {
    const auto state = MakeRow(5);
    const auto action =
        MakeAction(0, {Ev("TankPushed", 1), Ev("TankEliminated", 1).Detail("fell_out"),
                       Ev("TankEliminated", 2).Detail("no_landing"), Ev("TankEliminated", 3).Detail("hp").Source(4),
                       Ev("TankEliminated", 4).Detail("hp").WorldPhase()});
    const std::vector<TrickTag> tags = TrickShots::Tag(state.get(), action.get(), 0);
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ(tags[0].Kind, TrickKind::CliffPush);
    EXPECT_EQ(tags[0].TriggerIndex, 1);
    // The kill credited to seat 4 is not the actor's: two kills, on the second.
    const std::vector<TrickTag> multi = TagsOf(tags, TrickKind::MultiKill);
    ASSERT_EQ(multi.size(), 1u);
    EXPECT_EQ(multi[0].Value, 2);
    EXPECT_EQ(multi[0].TriggerIndex, 2);
    EXPECT_EQ(tags[2].Kind, TrickKind::DelayedExecution);
    EXPECT_EQ(tags[2].Seat, 4);
    EXPECT_EQ(tags[2].TriggerIndex, 3);

    // A fall without a push before it is no cliff push, and one kill is no multi-kill.
    const auto single = MakeAction(0, {Ev("TankEliminated", 1).Detail("fell_out")});
    EXPECT_TRUE(TrickShots::Tag(state.get(), single.get(), 0).empty());
}

TEST(TrickShotsTest, OwnGoalsAndRevenge) {
    auto state = MakeRow(4);
    MakeTeams(*state, {0, 1, 0, 1});
    // The surrender at index 0 is no own goal, while the actor's own death at 1 and that of ally 2
    // at index 2 are. Seat 1 hurts the actor at index 3, so its elimination at 4 is revenge. The
    // last kill has source -1; if it were the actor's, a multi-kill tag would appear as well.
    const auto action =
        MakeAction(0, {Ev("TankEliminated", 0).Detail("surrender"), Ev("TankEliminated", 0).Detail("hp"),
                       Ev("TankEliminated", 2).Detail("hp"), Ev("TankDamaged", 0).Amount(5).Source(1),
                       Ev("TankEliminated", 1).Detail("hp"), Ev("TankEliminated", 3).Detail("hp").Source(-1)});
    const std::vector<TrickTag> tags = TrickShots::Tag(state.get(), action.get(), 0);
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ(tags[0].Kind, TrickKind::OwnGoal);
    EXPECT_EQ(tags[0].TriggerIndex, 1);
    EXPECT_EQ(tags[1].Kind, TrickKind::OwnGoal);
    EXPECT_EQ(tags[1].TriggerIndex, 2);
    EXPECT_EQ(tags[2].Kind, TrickKind::Revenge);
    EXPECT_EQ(tags[2].Seat, 0);
    EXPECT_EQ(tags[2].TriggerIndex, 4);
}

TEST(TrickShotsTest, TowerFromSixtyCells) {
    const auto state = MakeRow(2);
    // One below the threshold and exactly on it.
    for (const int32_t cells : {59, 60}) {
        std::vector<EffectEvent> events;
        events.reserve(static_cast<size_t>(cells) + 2);
        for (int32_t i = 0; i < cells; ++i) {
            // Removed and moved cells alternate, so 60 is reached only if both kinds count.
            events.push_back(Ev(i % 2 == 0 ? "CellRemoved" : "CellMoved"));
        }
        // Neither of these two counts: with them the 59 case would come to 61 and be tagged.
        events.push_back(Ev("CellRemoved").Source(1));
        events.push_back(Ev("CellRemoved").WorldPhase());
        const auto action = MakeAction(0, events);
        const std::vector<TrickTag> tags = TrickShots::Tag(state.get(), action.get(), 0);
        if (cells < TrickShots::TowerCells) {
            EXPECT_TRUE(tags.empty());
            continue;
        }
        ASSERT_EQ(tags.size(), 1u);
        EXPECT_EQ(tags[0].Kind, TrickKind::Tower);
        EXPECT_EQ(tags[0].Value, 60);
        // The trigger is the event that completes the count: the 60th cell, at index 59.
        EXPECT_EQ(tags[0].TriggerIndex, 59);
    }
}

TEST(TrickShotsTest, CloseSurvivalOnTheFirstSelfHit) {
    const auto state = MakeRow(2);
    struct Case {
        TankSnapshot after;
        int32_t value;
    };
    // The value is the health left. A tank with 4 or 1 survives closely, one with 6 has too much,
    // and one marked dead earns nothing even with 3 left.
    const std::vector<Case> cases = {
        {Snap(0, 4), 4}, {Snap(0, 1), 1}, {Snap(0, 6), 0}, {Snap(0, 0, false), 0}, {Snap(0, 3, false), 0}};
    for (const Case& c : cases) {
        // The tag falls on index 1, the first damage to the actor's tank, although seat 1 dealt
        // it. The actor's snapshot comes second in the list, so it must be found by seat and not
        // by position.
        const auto action =
            MakeAction(0, {Ev("Fired", 0), Ev("TankDamaged", 0).Amount(40).Source(1), Ev("TankDamaged", 0).Amount(50)},
                       {Snap(1, 100), c.after});
        const std::vector<TrickTag> tags = TrickShots::Tag(state.get(), action.get(), 0);
        if (c.value == 0) {
            EXPECT_TRUE(tags.empty()) << c.after.Hp;
            continue;
        }
        ASSERT_EQ(tags.size(), 1u);
        EXPECT_EQ(tags[0].Kind, TrickKind::CloseSurvival);
        EXPECT_EQ(tags[0].Value, c.value);
        EXPECT_EQ(tags[0].TriggerIndex, 1);
    }
    // Low health alone is not enough: the actor takes no damage in this action.
    const auto unhurt = MakeAction(0, {Ev("TankDamaged", 1).Amount(5)}, {Snap(0, 4)});
    EXPECT_TRUE(TrickShots::Tag(state.get(), unhurt.get(), 0).empty());
}

TEST(TrickShotsTest, TagsComeInTriggerOrder) {
    // Seat 2 is one hex away and seat 1 is ten, so the bounced projectile earns its bounce tag on
    // the near tank at index 1 and its long shot on the far one at index 2.
    const auto state = MakeState({{0, 0, 0}, {10, 0, 0}, {1, 0, 0}});
    // The own goal is found first but triggered last.
    const auto action =
        MakeAction(0, {Ev("Bounced").Projectile(0), Ev("TankDamaged", 2).Amount(5).Projectile(0),
                       Ev("TankDamaged", 1).Amount(5).Projectile(0), Ev("TankEliminated", 0).Detail("drown")});
    const std::vector<TrickTag> tags = TrickShots::Tag(state.get(), action.get(), 0);
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ(tags[0].Kind, TrickKind::BounceHit);
    EXPECT_EQ(tags[0].TriggerIndex, 1);
    EXPECT_EQ(tags[1].Kind, TrickKind::LongShot);
    EXPECT_EQ(tags[1].TriggerIndex, 2);
    EXPECT_EQ(tags[1].Value, 10);
    EXPECT_EQ(tags[2].Kind, TrickKind::OwnGoal);
    EXPECT_EQ(tags[2].TriggerIndex, 3);
}

TEST(NearMissFinderTest, IsCloseByLayersAndColumns) {
    struct Case {
        CellKey support;
        int32_t radius;
        bool close;
    };
    const CellKey impact{0, 0, 10};
    // The columns may differ by the radius plus one: with radius 2, three hexes are close and four
    // are not. The layers may differ by 4 but not by 5 there. The last two rows need arithmetic
    // wider than 32 bits: a radius of 2147483647 plus any margin overflows, and so does the layer
    // gap of 2147483657 in the last row, which is too large for its radius.
    const std::vector<Case> cases = {
        {{3, 0, 14}, 2, true},
        {{3, 0, 6}, 2, true},
        {{4, 0, 10}, 2, false},
        {{0, 0, 15}, 2, false},
        {{0, 0, 10}, 0, true},
        {{1, 0, 12}, 0, true},
        {{2, 0, 10}, 0, false},
        {{0, 0, 10}, -1, true},
        {{0, 0, -2147483637}, 2147483647, true},
        {{0, 0, -2147483647}, 2147483646, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NearMissFinder::IsClose(c.support, impact, c.radius), c.close)
            << c.support.Q << "," << c.support.Layer << " r" << c.radius;
    }
}

TEST(NearMissFinderTest, FirstCloseExplosionPerUntouchedTank) {
    auto state = MakeState({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {6, 0, 0}, {8, 0, 0}, {10, 0, 0}});
    state->Tanks[5].Alive = false;
    // The world-phase blast beside seat 1 at tick 1 and the one without a place are ignored. The
    // blast at q 3 lies one hex from seats 1 and 2, and the one at q 5 one hex from seats 2 and 3.
    // The last, at q 9, has just the shielded seat 4 and the dead seat 5 next to it. The
    // elimination of seat 99 names no tank and must be tolerated.
    const auto action = MakeAction(
        0, {Ev("Exploded").At({2, 0, 0}).Amount(1).Tick(1).WorldPhase(), Ev("Exploded").Amount(5),
            Ev("Exploded").At({3, 0, 1}).Amount(1).Tick(7), Ev("Exploded").At({5, 0, 1}).Amount(1).Tick(9).Stage("x"),
            Ev("ShieldAbsorbed", 4).WorldPhase(), Ev("TankDamaged", 0).Amount(3), Ev("TankEliminated", 99),
            Ev("Exploded").At({9, 0, 0}).Amount(1).Tick(12)});
    // A stale entry, to show that Find empties the list before filling it.
    std::vector<NearMissFinder::Hit> hits = {{.Seat = 42, .Impact = {}, .Tick = 0}};
    // Seat 0 was hurt, seat 4 shielded (in the world phase too), seat 5 is dead; seat 2 is reported once.
    ASSERT_EQ(NearMissFinder::Find(action.get(), state.get(), hits), 3);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].Seat, 1);
    EXPECT_EQ(hits[0].Impact, CellKey(3, 0, 1));
    EXPECT_EQ(hits[0].Tick, 7);
    EXPECT_EQ(hits[1].Seat, 2);
    EXPECT_EQ(hits[1].Tick, 7);
    EXPECT_EQ(hits[2].Seat, 3);
    EXPECT_EQ(hits[2].Tick, 9);
    // A missing action gives 0 and still clears the three earlier hits.
    EXPECT_EQ(NearMissFinder::Find(nullptr, state.get(), hits), 0);
    EXPECT_TRUE(hits.empty());
}

}  // namespace
}  // namespace tarvik
