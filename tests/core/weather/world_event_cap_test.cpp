/*
 * Checks what limits a world phase: how many events it may report, how long their playback lasts
 * and how much damage a seat can take. The event cap edits the list in place from a start index
 * and puts one summary at the end for what it dropped. The ledger collects environment damage
 * first and pays it out later in booking order, up to a cap per seat.
 */
#include <gtest/gtest.h>

#include <deque>

#include "core/contracts/effect_event.h"
#include "core/env/world_phase/env_damage_ledger.h"
#include "core/env/world_phase/env_playback.h"
#include "core/env/world_phase/world_event_cap.h"
#include "weather_fixture.h"

namespace tarvik {
namespace {

// Amount holds the index within the batch, so a test can tell which events survived a trim. The
// default stage is the one that playback counts.
void Add(std::deque<EffectEvent>& events, std::string_view kind, int32_t count, std::string_view stage = "world") {
    for (int32_t i = 0; i < count; ++i) {
        EffectEvent& event = events.emplace_back();
        event.Kind = std::string(kind);
        event.Stage = std::string(stage);
        event.Amount = i;
    }
}

TEST(WorldEventCapTest, EachSubsystemKeepsItsFirstEvents) {
    std::deque<EffectEvent> events;
    Add(events, "Fired", 1, "");
    events.front().Stage.reset();
    Add(events, "FireIgnited", 30);
    Add(events, "CellBurnedOut", 10);
    // Start index 1 shields the earlier shot. Both fire kinds share one allowance of 24, so the 40
    // events lose 6 ignitions and all 10 burn-outs, 16 in total.
    EXPECT_EQ(WorldEventCap::Apply(events, 1, 24, 200, 66), 16);
    ASSERT_EQ(events.size(), 26U);
    EXPECT_EQ(events.front().Kind, "Fired");
    EXPECT_EQ(events[24].Amount, 23);
    const EffectEvent& summary = events.back();
    EXPECT_EQ(summary.Kind, "EventsTrimmed");
    // Kinds are listed by name, not by arrival or count.
    EXPECT_EQ(summary.Detail, "CellBurnedOut:10,FireIgnited:6");
    EXPECT_EQ(summary.Amount, 16);
    EXPECT_EQ(summary.Tick, 66);
    EXPECT_EQ(summary.Stage, "world");
    EXPECT_EQ(summary.Seat, -1);
}

TEST(WorldEventCapTest, TheTotalLeavesRoomForTheSummaryAndSparesOtherKinds) {
    std::deque<EffectEvent> events;
    for (const std::string_view kind :
         {"CellRemoved", "WaterPoured", "FireIgnited", "FoliageDestroyed", "LightningChained"}) {
        Add(events, kind, 50);
    }
    // The summary takes one of the 200 places, so 199 of the 250 events stay: three full kinds and
    // 49 of the fourth. That drops 1 + 50 = 51.
    EXPECT_EQ(WorldEventCap::Apply(events, 0, 100, 200, 66), 51);
    EXPECT_EQ(events.size(), 200U);
    EXPECT_EQ(events.back().Detail, "FoliageDestroyed:1,LightningChained:50");

    std::deque<EffectEvent> quiet;
    Add(quiet, "WeatherChanged", 150);
    Add(quiet, "TankDamaged", 150);
    // Kinds that belong to no subsystem are not trimmed, even when they alone exceed the total.
    EXPECT_EQ(WorldEventCap::Apply(quiet, 0, 24, 200, 66), 0);
    EXPECT_EQ(quiet.size(), 300U);
    // A start index at the end of the list or below zero leaves the list as it is.
    EXPECT_EQ(WorldEventCap::Apply(quiet, 300, 24, 200, 66), 0);
    EXPECT_EQ(WorldEventCap::Apply(quiet, -1, 24, 200, 66), 0);
    EXPECT_EQ(WorldEventCap::Subsystem("GranularMoved"), "terrain");
    EXPECT_EQ(WorldEventCap::Subsystem("FireSpread"), std::nullopt);
}

TEST(EnvPlaybackTest, CategoriesAddUpToTheCap) {
    const EnvironmentRules rules;
    const auto milliseconds = [&](const std::deque<EffectEvent>& events) {
        return EnvPlayback::Milliseconds(&events, &rules);
    };
    std::deque<EffectEvent> events;
    Add(events, "LightningStruck", 1);
    Add(events, "FireSpread", 1);
    EXPECT_EQ(milliseconds(events), 1300);
    std::deque<EffectEvent> strikes;
    Add(strikes, "LightningStruck", 5);
    EXPECT_EQ(milliseconds(strikes), 1500);
    std::deque<EffectEvent> busy;
    for (const std::string_view kind : {"WaterPoured", "FireIgnited", "TankFell", "WeatherChanged"}) {
        Add(busy, kind, 2);
    }
    Add(busy, "LightningStruck", 3);
    // This mix reaches the overall limit of 4000 ms; the five strikes above stop at 1500 ms by
    // themselves.
    EXPECT_EQ(milliseconds(busy), 4000);
    std::deque<EffectEvent> action;
    Add(action, "WaterPoured", 3, "action");
    // Events of another stage add no time, and neither does the marker that opens the phase.
    EXPECT_EQ(milliseconds(action), 0);
    std::deque<EffectEvent> started;
    Add(started, "WorldPhaseStarted", 1);
    EXPECT_EQ(milliseconds(started), 0);
    EXPECT_EQ(EnvPlayback::Milliseconds(nullptr, &rules), 0);
}

TEST(EnvDamageLedgerTest, CapsEachSeatInBookingOrder) {
    testing::WeatherFixture f;
    EnvDamageLedger ledger;
    ledger.Add(0, 20, "lightning");
    ledger.Add(0, 12, "burn");
    ledger.Add(0, 12, "drown");
    ledger.Add(1, 0, "burn");
    ledger.Add(1, 7, std::nullopt);
    EXPECT_EQ(ledger.Total(0), 44);
    EXPECT_EQ(ledger.Total(5), 0);
    // Seat 0 has 44 booked against a cap of 35, so the entries pay 20, then 12, then the 3 that
    // are left. Seat 1 has its own cap and loses its full 7.
    ledger.Apply(f.Context(), 64, 35);
    EXPECT_EQ(f.state->Tanks[0].Hp, 65);
    EXPECT_EQ(f.state->Tanks[1].Hp, 93);
    std::vector<int32_t> amounts;
    for (const EffectEvent& event : f.ctx->Events) {
        if (event.Kind == "TankDamaged" && event.Seat == 0) {
            amounts.push_back(event.Amount);
            EXPECT_EQ(event.Tick, 64);
        }
    }
    EXPECT_EQ(amounts, (std::vector<int32_t>{20, 12, 3}));
}

TEST(EnvDamageLedgerTest, EnvironmentHurtIsBookedWhileALedgerIsInstalled) {
    testing::WeatherFixture f;
    EffectContext& ctx = f.Context();
    // While a ledger is present, EnvHurt only books the damage and Hp stays at 100. Without one
    // the same call takes the 9 points at once.
    ctx.Ledger = std::make_shared<EnvDamageLedger>();
    ctx.EnvHurt(1, 9, 3, "tornado");
    EXPECT_EQ(f.state->Tanks[1].Hp, 100);
    EXPECT_EQ(ctx.Ledger->Total(1), 9);
    ctx.Ledger = nullptr;
    ctx.EnvHurt(1, 9, 3, "tornado");
    EXPECT_EQ(f.state->Tanks[1].Hp, 91);
}

}  // namespace
}  // namespace tarvik
