/*
 * Checks how tank statuses are applied, counted down, removed and read back. The tests drive
 * StatusEffects through an effect context, then look at the entries stored in the environment
 * state and at the events the context collected; StatusView gives the derived answers, such as
 * visibility. An entry holds the turns left and the turn it dates from, and EndOfTurn leaves an
 * entry dated to the current turn alone. The tests therefore set TurnNo by hand and sometimes
 * write entries directly, which adds no event. Ctx() has to be called before world.ctx is read,
 * because the context is built on demand.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/battle/statuses/status_effects.h"
#include "core/battle/statuses/status_kinds.h"
#include "core/battle/statuses/status_view.h"
#include "core/env/local_weather/local_weather.h"
#include "moves_fixture.h"

namespace tarvik {
namespace {

using testing::MovesWorld;

/// Third-generation weather, three tanks in a row on rock; turn 1 is seat 0's.
class StatusTest : public ::testing::Test {
protected:
    // Seats follow the order of the AddTank calls: seat 0 stands in the centre, seat 1 two columns
    // away and seat 2 three columns away on the other side. The visibility test depends on these
    // distances. WithWeatherV3 also creates the Env that Entry dereferences without a check.
    void SetUp() override {
        world.Plateau();
        world.WithWeatherV3();
        world.AddTank({0, 0, 0});
        world.AddTank({2, 0, 0});
        world.AddTank({-3, 0, 0});
    }

    EffectContext& Ctx() { return world.Context(); }
    const BattleState& State() const { return *world.state; }
    // Looks up with find, not operator[], since indexing would create an empty map for the seat
    // and upset the checks that Status is empty or lacks a seat. An absent seat and an absent kind
    // both give nullopt, which never equals a StatusEntry.
    std::optional<StatusEntry> Entry(int32_t seat, std::string_view kind) const {
        const auto seatMap = world.state->Env->Status.find(seat);
        if (seatMap == world.state->Env->Status.end()) {
            return std::nullopt;
        }
        const auto entry = seatMap->second.find(kind);
        return entry != seatMap->second.end() ? std::optional<StatusEntry>(entry->second) : std::nullopt;
    }

    MovesWorld world;
};

TEST_F(StatusTest, ApplyCapsRefreshesAndDates) {
    world.state->TurnNo = 4;
    // The five turns asked for are held as 3, and the entry is dated to turn 4. The event reports
    // the capped 3, not the 5.
    StatusEffects::Apply(Ctx(), 1, StatusKinds::Jam, 5, 3, false);
    EXPECT_EQ(Entry(1, "jam"), StatusEntry(3, 4));
    const EffectEvent& applied = world.ctx->Events.back();
    EXPECT_EQ(applied.Kind, "StatusApplied");
    EXPECT_EQ(applied.Tick, 3);
    EXPECT_EQ(applied.Seat, 1);
    EXPECT_EQ(applied.Detail, "jam");
    EXPECT_EQ(applied.Amount, 3);
    EXPECT_EQ(applied.Cell, CellKey(2, 0, 0));

    world.state->Env->Status[1].insert_or_assign("jam", StatusEntry(2, 1));
    // A shorter application does not cut a longer one: 2 turns held against 1 asked stays 2, and
    // the event reports that 2. The last argument dates the entry one turn back, to 3 in turn 4,
    // so it already counts at the end of the current turn.
    StatusEffects::Apply(Ctx(), 1, StatusKinds::Jam, 1, 0, true);
    EXPECT_EQ(Entry(1, "jam"), StatusEntry(2, 3));
    EXPECT_EQ(world.ctx->Events.back().Amount, 2);
    EXPECT_EQ(StatusEffects::Turns(State(), 1, "jam"), 2);
    EXPECT_TRUE(StatusEffects::Has(State(), 1, "jam"));
    EXPECT_EQ(StatusEffects::Turns(State(), 1, "flash"), 0);
    EXPECT_EQ(StatusEffects::Turns(State(), 9, "jam"), 0);
}

TEST_F(StatusTest, ApplyIgnoresWhatCannotHold) {
    world.state->Tanks[2].Alive = false;
    // Refused in order: zero turns, a dead tank, a kind in the wrong letter case, an unknown kind
    // and a seat without a tank. The empty Status map shows that a refusal leaves no bare seat
    // entry behind.
    StatusEffects::Apply(Ctx(), 0, StatusKinds::Jam, 0, 0, false);
    StatusEffects::Apply(Ctx(), 2, StatusKinds::Jam, 2, 0, false);
    StatusEffects::Apply(Ctx(), 0, "Jam", 2, 0, false);
    StatusEffects::Apply(Ctx(), 0, "confused", 2, 0, false);
    StatusEffects::Apply(Ctx(), 7, StatusKinds::Jam, 2, 0, false);
    EXPECT_TRUE(world.ctx->Events.empty());
    EXPECT_TRUE(world.state->Env->Status.empty());

    world.rules->Environment->V3 = nullptr;
    // Seat 0 is alive and both kind and length are valid, so only the absent V3 rules can be the
    // reason that nothing happens.
    StatusEffects::Apply(Ctx(), 0, StatusKinds::Jam, 2, 0, false);
    EXPECT_TRUE(world.ctx->Events.empty());
    EXPECT_TRUE(StatusKinds::IsKnown("electrified"));
    EXPECT_FALSE(StatusKinds::IsKnown(std::nullopt));
}

TEST_F(StatusTest, ElectrifiedShocksAtTheEndOfEachLaterTurn) {
    // Struck by lightning during seat 0's turn 1.
    TankState& tank = world.state->Tanks[1];
    Ctx().EnvHurt(1, 10, 2, "lightning");
    EXPECT_EQ(tank.Hp, 90);
    EXPECT_EQ(Entry(1, "electrified"), StatusEntry(2, 1));
    // A second strike in the same turn changes nothing.
    Ctx().EnvHurt(1, 10, 3, "lightning");
    EXPECT_EQ(world.Kinds(), (std::vector<std::string>{"TankDamaged", "StatusApplied", "TankDamaged"}));

    world.state->TurnNo = 2;
    // Two strikes of 10 left 80 hit points, and the shock takes 5 more. The entry dates from turn
    // 1, so it counts in turn 2.
    StatusEffects::EndOfTurn(Ctx(), 1, 20);
    EXPECT_EQ(tank.Hp, 75);
    // The shock must not renew the status it comes from. If it did, the entry would be back at 2
    // turns and dated to turn 2, and the tank would never be rid of it.
    EXPECT_EQ(Entry(1, "electrified"), StatusEntry(1, 1));
    world.state->TurnNo = 5;
    StatusEffects::EndOfTurn(Ctx(), 1, 30);
    EXPECT_EQ(tank.Hp, 70);
    EXPECT_FALSE(world.state->Env->Status.contains(1));
    EXPECT_EQ(world.ctx->Events.back().Kind, "StatusExpired");
    EXPECT_EQ(world.ctx->Events.back().Detail, "electrified");
    EXPECT_EQ(world.ctx->Events.back().Tick, 30);
}

TEST_F(StatusTest, ElectrifiedDuringOwnTurnWaitsAndOnlyLightningOrShockElectrify) {
    world.state->TurnNo = 2;
    TankState& tank = world.state->Tanks[1];
    // The third argument is the hit points before the damage, compared with what the tank has now.
    // Equal values mean nothing was lost, so even lightning has no effect here.
    StatusEffects::OnEnvironmentDamage(Ctx(), 1, tank.Hp, "lightning", 0);
    EXPECT_TRUE(world.ctx->Events.empty()) << "no hit points were lost";
    tank.Hp -= 5;
    StatusEffects::OnEnvironmentDamage(Ctx(), 1, tank.Hp + 5, "fire", 0);
    EXPECT_TRUE(world.ctx->Events.empty());
    StatusEffects::OnEnvironmentDamage(Ctx(), 1, tank.Hp + 5, "shock", 0);
    EXPECT_EQ(Entry(1, "electrified"), StatusEntry(2, 2));
    // The entry dates from this same turn 2, so neither the shock nor the countdown runs: the tank
    // keeps 95 hit points and the entry both turns.
    StatusEffects::EndOfTurn(Ctx(), 1, 9);
    EXPECT_EQ(tank.Hp, 95);
    EXPECT_EQ(Entry(1, "electrified"), StatusEntry(2, 2));

    // Struck again in a later turn: the entry is renewed and re-dated.
    world.state->TurnNo = 4;
    world.state->Env->Status[1].insert_or_assign("electrified", StatusEntry(1, 2));
    tank.Hp -= 5;
    StatusEffects::OnEnvironmentDamage(Ctx(), 1, tank.Hp + 5, "lightning", 0);
    EXPECT_EQ(Entry(1, "electrified"), StatusEntry(2, 4));
}

TEST_F(StatusTest, DeathByShockDropsEverythingSilently) {
    world.state->Env->Status[1].insert_or_assign("electrified", StatusEntry(2, 1));
    world.state->Env->Status[1].insert_or_assign("jam", StatusEntry(1, 1));
    world.state->Env->Status[1].insert_or_assign("shaken", StatusEntry(1, 1));
    world.state->Env->Seen[1].insert_or_assign(0, CellKey(0, 0, 0));
    world.state->Tanks[1].Hp = 5;
    world.state->TurnNo = 2;
    // The shock of 5 takes exactly the last 5 hit points. "jam" and "shaken" had one turn left and
    // would otherwise have expired with events in this same call.
    StatusEffects::EndOfTurn(Ctx(), 1, 4);
    EXPECT_FALSE(world.state->Tanks[1].Alive);
    EXPECT_FALSE(world.state->Env->Status.contains(1));
    EXPECT_FALSE(world.state->Env->Seen.contains(1));
    for (const std::string& kind : world.Kinds()) {
        EXPECT_NE(kind, "StatusExpired");
    }
}

TEST_F(StatusTest, KindsBeforeElectrifiedCountDownBeforeTheFatalShock) {
    // The countdown walks the kinds in their order: "blind" and "buried" end with their events before the shock
    // kills, the kinds after it go silently with the seat.
    EnvState& env = *world.state->Env;
    env.Status[1].insert_or_assign("blind", StatusEntry(1, 1));
    env.Status[1].insert_or_assign("buried", StatusEntry(1, 1));
    env.Status[1].insert_or_assign("electrified", StatusEntry(2, 1));
    env.Status[1].insert_or_assign("jam", StatusEntry(1, 1));
    env.Seen[1].insert_or_assign(0, CellKey(0, 0, 0));
    world.state->Tanks[1].Hp = 5;
    world.state->TurnNo = 2;
    StatusEffects::EndOfTurn(Ctx(), 1, 4);
    EXPECT_FALSE(world.state->Tanks[1].Alive);
    EXPECT_FALSE(env.Status.contains(1));
    EXPECT_FALSE(env.Seen.contains(1));
    const std::deque<EffectEvent>& events = world.ctx->Events;
    // Stops the test before the indexed reads below if fewer events arrived.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0].Kind, "StatusExpired");
    EXPECT_EQ(events[0].Detail, "blind");
    EXPECT_EQ(events[1].Kind, "StatusExpired");
    EXPECT_EQ(events[1].Detail, "buried");
    EXPECT_EQ(events[2].Kind, "TankDamaged");
    EXPECT_EQ(events[2].Detail, "shock");
    for (size_t i = 3; i < events.size(); ++i) {
        EXPECT_NE(events[i].Kind, "StatusExpired");
    }
}

TEST_F(StatusTest, EndOfTurnCountsDownAndPurgesTheDead) {
    EnvState& env = *world.state->Env;
    world.state->TurnNo = 3;
    env.Status[0].insert_or_assign("flash", StatusEntry(2, 2));
    env.Status[0].insert_or_assign("jam", StatusEntry(1, 2));
    env.Status[0].insert_or_assign("smoke", StatusEntry(1, 3));
    env.Status[2].insert_or_assign("jam", StatusEntry(3, 1));
    env.Seen[2].insert_or_assign(0, CellKey(0, 0, 0));
    world.state->Tanks[2].Alive = false;
    // Ending seat 0's turn also clears the dead seat 2, with its memory in Seen. That purge is
    // silent: the single StatusExpired event belongs to seat 0's "jam".
    StatusEffects::EndOfTurn(Ctx(), 0, 7);
    EXPECT_FALSE(env.Status.contains(2));
    EXPECT_FALSE(env.Seen.contains(2));
    EXPECT_EQ(Entry(0, "flash"), StatusEntry(1, 2));
    EXPECT_EQ(Entry(0, "jam"), std::nullopt);
    EXPECT_EQ(Entry(0, "smoke"), StatusEntry(1, 3)) << "inflicted this turn: counts from the next";
    EXPECT_EQ(world.Kinds(), std::vector<std::string>{"StatusExpired"});

    env.Status[1].insert_or_assign("smoke", StatusEntry(1, 3));
    // Moves the date from turn 3 to turn 2, so a status inflicted in the current turn counts at
    // its end.
    StatusEffects::MarkStarted(Ctx(), 1);
    EXPECT_EQ(Entry(1, "smoke"), StatusEntry(1, 2));
}

TEST_F(StatusTest, BuriedLastsWhileTheCoverStands) {
    world.Column(0, 0, 3);
    // Clears the two layers the tank fills above its support and leaves the rock at layer 3 as a
    // roof.
    world.state->Terrain.Remove({0, 0, 1});
    world.state->Terrain.Remove({0, 0, 2});
    StatusEffects::Apply(Ctx(), 0, StatusKinds::Buried, 1, 0, false);
    EXPECT_TRUE(StatusView::IsBuried(State(), &world.state->Tanks[0]));
    // One turn was asked for, yet five turn ends pass without removing the entry, because the roof
    // still stands.
    for (int32_t turn = 2; turn <= 6; ++turn) {
        world.state->TurnNo = turn;
        StatusEffects::EndOfTurn(Ctx(), 0, 0);
    }
    EXPECT_TRUE(StatusEffects::Has(State(), 0, "buried"));
    world.state->Terrain.Remove({0, 0, 3});
    // The view answers from the terrain at once, while the entry itself goes at the next
    // EndOfTurn.
    EXPECT_FALSE(StatusView::IsBuried(State(), &world.state->Tanks[0]));
    StatusEffects::EndOfTurn(Ctx(), 0, 5);
    EXPECT_FALSE(StatusEffects::Has(State(), 0, "buried"));
    EXPECT_EQ(world.ctx->Events.back().Detail, "buried");
    EXPECT_FALSE(StatusView::IsBuried(State(), nullptr));
}

TEST_F(StatusTest, BlindnessRemembersWhereOthersStood) {
    StatusEffects::Apply(Ctx(), 0, StatusKinds::Blind, 1, 0, false);
    ASSERT_TRUE(world.state->Env->Seen.contains(0));
    // The memory holds the support cells of the other seats, keyed by seat, and leaves out the
    // blinded seat 0.
    const std::map<int32_t, CellKey> expected{{1, CellKey(2, 0, 0)}, {2, CellKey(-3, 0, 0)}};
    EXPECT_EQ(world.state->Env->Seen.at(0), expected);
    world.state->Tanks[1].Support = {1, 0, 0};
    StatusEffects::Apply(Ctx(), 0, StatusKinds::Blind, 1, 0, false);
    EXPECT_EQ(world.state->Env->Seen.at(0), expected) << "still blind: the old memory stays";
    StatusEffects::Expire(Ctx(), 0, world.state->Env->Status.at(0), StatusKinds::Blind, 8);
    EXPECT_FALSE(world.state->Env->Seen.contains(0));
    EXPECT_EQ(world.ctx->Events.back().Kind, "StatusExpired");
}

TEST_F(StatusTest, AimErrorMultipliesInOrder) {
    EXPECT_EQ(StatusEffects::AimErrorScale(State(), *world.rules, 0), 1.0);
    StatusEffects::Apply(Ctx(), 0, StatusKinds::Blind, 1, 0, false);
    StatusEffects::Apply(Ctx(), 0, StatusKinds::Smoke, 1, 0, false);
    StatusEffects::Apply(Ctx(), 0, StatusKinds::Electrified, 1, 0, false);
    // 2.5 is 2.0 * 1.25, so one of these three statuses leaves the scale unchanged. The next three
    // bring 1.5, 1.5 and 1.25, which makes 7.03125.
    EXPECT_EQ(StatusEffects::AimErrorScale(State(), *world.rules, 0), 2.5);
    StatusEffects::Apply(Ctx(), 0, StatusKinds::Flash, 1, 0, false);
    StatusEffects::Apply(Ctx(), 0, StatusKinds::Jam, 1, 0, false);
    StatusEffects::Apply(Ctx(), 0, StatusKinds::Shaken, 1, 0, false);
    EXPECT_DOUBLE_EQ(StatusEffects::AimErrorScale(State(), *world.rules, 0), 2.0 * 1.5 * 1.5 * 1.25 * 1.25);
    world.rules->Environment->V3 = nullptr;
    // The entries are still stored, but without the V3 rules they no longer affect aim.
    EXPECT_EQ(StatusEffects::AimErrorScale(State(), *world.rules, 0), 1.0);
}

TEST_F(StatusTest, WhatTheStatusesHide) {
    const Ruleset& rules = *world.rules;
    EXPECT_EQ(StatusView::PreviewTicks(State(), rules, 0), std::numeric_limits<int32_t>::max());
    StatusEffects::Apply(Ctx(), 0, StatusKinds::Shaken, 1, 0, false);
    EXPECT_EQ(StatusView::PreviewTicks(State(), rules, 0), 24);
    StatusEffects::Apply(Ctx(), 0, StatusKinds::Jam, 1, 0, false);
    // With both statuses held the stricter limit wins: 0 ticks rather than 24.
    EXPECT_EQ(StatusView::PreviewTicks(State(), rules, 0), 0);
    EXPECT_TRUE(StatusView::WindHidden(State(), 0));
    EXPECT_FALSE(StatusView::PowerHidden(State(), 0));

    StatusEffects::Apply(Ctx(), 1, StatusKinds::Flash, 1, 0, false);
    EXPECT_TRUE(StatusView::PowerHidden(State(), 1));
    EXPECT_FALSE(StatusView::FlashObscures(&State(), 1)) << "not its turn";
    world.state->CurrentSeat = 1;
    EXPECT_TRUE(StatusView::FlashObscures(&State(), 1));
    EXPECT_FALSE(StatusView::FlashObscures(nullptr, 1));
    EXPECT_FALSE(StatusView::FlashObscures(&State(), -1));
}

TEST_F(StatusTest, VisibilityUnderBlindnessAndSmoke) {
    const Ruleset& rules = *world.rules;
    world.rules->Environment->V3->BlindViewRadius = 2;
    StatusEffects::Apply(Ctx(), 0, StatusKinds::Blind, 1, 0, false);
    // Seat 0 now sees two columns far, which takes in seat 1 at distance 2 but not seat 2 at
    // distance 3. For a seat that is not blind, -1 stands for no limit. Seat 9 has no tank and
    // counts as visible.
    EXPECT_EQ(StatusView::ViewRadius(State(), rules, 0), 2);
    EXPECT_EQ(StatusView::ViewRadius(State(), rules, 1), -1);
    EXPECT_TRUE(StatusView::IsVisible(State(), rules, 0, 1));
    EXPECT_FALSE(StatusView::IsVisible(State(), rules, 0, 2));
    EXPECT_TRUE(StatusView::IsVisible(State(), rules, 0, 9));
    world.Teams({0, 1, 0});
    EXPECT_TRUE(StatusView::IsVisible(State(), rules, 0, 2)) << "allies are always seen";

    auto smoke = std::make_shared<LocalWeather>();
    smoke->Kind = std::string(LocalWeatherKinds::Smoke);
    smoke->Center = {2, 0, 0};
    smoke->Radius = 1;
    world.state->Env->Local.push_back(smoke);
    // Seat 2 looks this time because it is not blind, and seat 1 is on the other team, so the
    // smoke around seat 1 is the only thing that can hide it.
    EXPECT_FALSE(StatusView::IsVisible(State(), rules, 2, 1));
    world.state->Tanks[2].Support = {3, 0, 0};
    EXPECT_TRUE(StatusView::IsVisible(State(), rules, 2, 1)) << "inside the same cloud";
}

}  // namespace
}  // namespace tarvik
