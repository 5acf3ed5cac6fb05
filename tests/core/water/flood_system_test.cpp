/*
 * Drives FloodSystem through the environment state of WaterTest and checks sea level, flood stage
 * and events after each step. An ordinary flood climbs from SeaBase to SeaTarget one layer a
 * phase, holds, then recedes; a disaster balance makes it wait one layer up until an end turn.
 * Sudden death rises to the level that Announce put into Pending, so the test of its rise clears
 * Pending and announces anew before each step that should lift the sea.
 */
#include "core/env/sea/flood_system.h"

#include <vector>

#include "core/battle/state/deterministic_rng.h"
#include "core/contracts/effect_kinds.h"
#include "core/env/forecast/forecast_item.h"
#include "water_fixture.h"

namespace tarvik {
namespace {

class FloodSystemTest : public WaterTest {
protected:
    /// A flood announced from base 3 towards 5.
    void AnnounceFlood() {
        EnvState& env = Env();
        env.Mode = WeatherMode::Random;
        env.SeaBase = 3;
        env.SeaLevel = 3;
        env.SeaTarget = 5;
        // Stage 1 is announced but not yet rising: the first step only moves it to 2, and the sea
        // lifts from the second step on.
        env.FloodStage = 1;
    }

    /// Runs one world phase's flood step in a fresh context.
    bool StepPhase() {
        // The number goes up before the step, so a test that wants phase 10 to run sets PhaseNo to
        // 9.
        Env().PhaseNo += 1;
        return FloodSystem::Step(Context(), 50);
    }

    void Pending(std::string_view kind, int32_t value) {
        auto item = std::make_shared<ForecastItem>();
        item->Kind = std::string(kind);
        item->Value = value;
        Env().Pending.push_back(item);
    }

    std::vector<int32_t> PendingValues(std::string_view kind) const {
        std::vector<int32_t> values;
        for (const auto& item : state->Env->Pending) {
            if (item->Kind == kind) {
                values.push_back(item->Value);
            }
        }
        return values;
    }
};

TEST_F(FloodSystemTest, AFloodRisesHoldsAndRecedesPhaseByPhase) {
    AnnounceFlood();
    struct Expected {
        int32_t Level;
        int32_t Stage;
        int32_t Hold;
        bool Changed;
    };
    // Stage 2 climbs, stage 3 counts Hold down from 2, stage 4 recedes and stage 0 is the end. The
    // step that ends the hold changes only the stage, so the sea stands at 5 for three phases
    // before it falls to 4.
    const std::vector<Expected> phases{{3, 2, 0, false}, {4, 2, 0, true}, {5, 3, 2, true}, {5, 3, 1, false},
                                       {5, 4, 0, false}, {4, 4, 0, true}, {3, 0, 0, true}, {3, 0, 0, false}};
    for (size_t i = 0; i < phases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(StepPhase(), phases[i].Changed);
        EXPECT_EQ(Env().SeaLevel, phases[i].Level);
        EXPECT_EQ(Env().FloodStage, phases[i].Stage);
        EXPECT_EQ(Env().FloodHold, phases[i].Hold);
        const auto changed = OfKind(EffectKinds::SeaLevelChanged);
        ASSERT_EQ(changed.size(), phases[i].Changed ? 1U : 0U);
        if (phases[i].Changed) {
            EXPECT_EQ(changed[0]->Amount, phases[i].Level);
            EXPECT_EQ(changed[0]->Detail, "flood");
            EXPECT_EQ(changed[0]->Seat, -1);
            EXPECT_EQ(changed[0]->ProjectileId, -1);
        }
    }
    EXPECT_EQ(Env().FloodExpiresTurn, 0);
}

TEST_F(FloodSystemTest, ATimedFloodWaitsOneLayerUpUntilItsTurnThenDropsAtTurnStart) {
    AnnounceFlood();
    tarvik::DisasterBalance balance;
    // Equal bounds fix the rolled duration at 10, so the end turn is known: turn 1 + 10 = 11.
    balance.MinTurns = 10;
    balance.MaxTurns = 10;
    Env().DisasterBalance = balance;
    state->TurnNo = 1;
    StepPhase();
    EXPECT_EQ(Env().FloodExpiresTurn, 0);
    StepPhase();  // the first lift above the base rolls the end turn
    EXPECT_EQ(Env().FloodExpiresTurn, 11);
    // Six more steps reach 5, hold, turn to stage 4 and fall to 4, where the flood then waits;
    // without the timer it would go on to 3.
    for (int i = 0; i < 6; ++i) {
        StepPhase();
    }
    EXPECT_EQ(Env().SeaLevel, 4);
    EXPECT_EQ(Env().FloodStage, 4);
    EXPECT_TRUE(OfKind(EffectKinds::SeaLevelChanged).empty());

    // The end of the flood has to withdraw its own forecasts, the sea level and the warning, but
    // leave the quake.
    Pending(ForecastKinds::SeaLevel, 3);
    Pending(ForecastKinds::FloodWarning, 0);
    Pending(ForecastKinds::Quake, 0);
    state->TurnNo = 10;
    FloodSystem::OnTurnStart(Context(), 7);
    EXPECT_EQ(Env().SeaLevel, 4);
    EXPECT_EQ(Env().FloodExpiresTurn, 11);

    state->TurnNo = 11;
    FloodSystem::OnTurnStart(Context(), 7);
    EXPECT_EQ(Env().SeaLevel, 3);
    EXPECT_EQ(Env().SeaTarget, 3);
    EXPECT_EQ(Env().FloodStage, 0);
    EXPECT_EQ(Env().FloodExpiresTurn, 0);
    ASSERT_EQ(Env().Pending.size(), 1U);
    EXPECT_EQ(Env().Pending[0]->Kind, ForecastKinds::Quake);
    const auto changed = OfKind(EffectKinds::SeaLevelChanged);
    ASSERT_EQ(changed.size(), 1U);
    EXPECT_EQ(changed[0]->Amount, 3);
    EXPECT_EQ(changed[0]->Tick, 7);
}

TEST_F(FloodSystemTest, TheFloodEndTurnIsDrawnFromTheSeedWithNumbersEnteringAsUnsigned32Bits) {
    AnnounceFlood();
    // Starting in stage 2 makes the single step below lift the sea above its base, which is when
    // the end turn is drawn.
    Env().FloodStage = 2;
    Env().DisasterBalance = tarvik::DisasterBalance();
    Env().PhaseNo = -2;  // the step makes it -1
    state->TurnNo = 5;
    StepPhase();
    // Phase -1 enters as 0xFFFFFFFF; widened with its sign it would have all 64 bits set and hand
    // Mix another number.
    const uint64_t seed =
        state->Seed ^ DeterministicRng::Mix(0xFFFFFFFFull) ^ DeterministicRng::Mix(5) ^ 0x464C4F4F44445552ull;
    DeterministicRng rng(seed, 0);
    EXPECT_EQ(Env().FloodExpiresTurn, 5 + tarvik::DisasterBalance().RollDuration(&rng));
}

TEST_F(FloodSystemTest, SuddenDeathJumpsToTheAnnouncedLevelThenRisesByTheCrowd) {
    rules->Environment->SuddenDeathPhase = 10;
    EnvState& env = Env();
    env.SuddenDeathFlood = true;
    env.SeaBase = 1;
    env.SeaLevel = 1;
    for (TankState& tank : state->Tanks) {
        tank.Support.Layer = 8;
    }
    for (int i = 0; i < 3; ++i) {
        AddTank({i - 1, 2, 9});
    }
    // Announce speaks of the coming phase: at 9 it forecasts the level for phase 10, where sudden
    // death starts.
    env.PhaseNo = 9;
    FloodSystem::Announce(Context());
    EXPECT_EQ(PendingValues(ForecastKinds::SeaLevel), std::vector<int32_t>{5});
    EXPECT_TRUE(StepPhase());
    EXPECT_EQ(env.SeaLevel, 5);
    EXPECT_TRUE(env.SuddenDeathActive);
    EXPECT_EQ(OfKind(EffectKinds::SeaLevelChanged)[0]->Detail, "suddenDeath");

    // Five alive: two layers a phase, always to what the previous phase announced.
    env.Pending.clear();
    FloodSystem::Announce(Context());
    EXPECT_EQ(PendingValues(ForecastKinds::SeaLevel), std::vector<int32_t>{7});
    StepPhase();
    EXPECT_EQ(env.SeaLevel, 7);

    // With four alive the sea rises one layer, 7 to 8, instead of two.
    state->Tanks[4].Alive = false;
    env.Pending.clear();
    FloodSystem::Announce(Context());
    StepPhase();
    EXPECT_EQ(env.SeaLevel, 8);

    // Nothing announced: the sudden-death sea stays where it is.
    env.Pending.clear();
    EXPECT_FALSE(StepPhase());
    EXPECT_EQ(env.SeaLevel, 8);
}

TEST_F(FloodSystemTest, SuddenDeathNeverLowersTheSeaAndMakesOneOnAMapWithout) {
    rules->Environment->SuddenDeathPhase = 10;
    EnvState& env = Env();
    env.SuddenDeathFlood = true;
    env.SeaBase = 1;
    env.SeaLevel = 6;
    for (TankState& tank : state->Tanks) {
        tank.Support.Layer = 8;
    }
    const FloodSystem::Plan higher = FloodSystem::Next(*state, *rules->Environment, 10);
    EXPECT_EQ(higher.Level, 6);
    EXPECT_TRUE(higher.SuddenDeath);

    env.SeaBase = EnvState::NoSea;
    env.SeaLevel = EnvState::NoSea;
    for (TankState& tank : state->Tanks) {
        tank.Alive = false;
    }
    // No tank is alive and nothing is pending, yet the step into phase 10 still reports a change
    // and sets base and level to -1.
    env.PhaseNo = 9;
    EXPECT_TRUE(StepPhase());
    EXPECT_EQ(env.SeaBase, -1);
    EXPECT_EQ(env.SeaLevel, -1);

    // Levels above the map's top are held at the top.
    env.SeaLevel = 12;
    EXPECT_EQ(FloodSystem::Next(*state, *rules->Environment, 11).Level, 12);
}

TEST_F(FloodSystemTest, TheSuddenDeathWarningComesThreePhasesAhead) {
    rules->Environment->SuddenDeathPhase = 10;
    Env().SuddenDeathFlood = true;
    struct Case {
        int32_t PhaseNo;
        bool Warned;
    };
    // The forecast carries the starting phase 10, not the phases left. It appears at 6, when phase
    // 7 is next; at 9 the next phase is the start itself, and a sea level item takes its place.
    for (const Case c : {Case{5, false}, Case{6, true}, Case{8, true}, Case{9, false}}) {
        SCOPED_TRACE(c.PhaseNo);
        Env().Pending.clear();
        Env().PhaseNo = c.PhaseNo;
        FloodSystem::Announce(Context());
        EXPECT_EQ(PendingValues(ForecastKinds::SuddenDeath),
                  c.Warned ? std::vector<int32_t>{10} : std::vector<int32_t>{});
        EXPECT_EQ(PendingValues(ForecastKinds::SeaLevel).size(), c.PhaseNo == 9 ? 1U : 0U);
    }
    Env().Pending.clear();
    // Phase 7 lies inside the warning window, so it is the active flag alone that keeps the
    // warning away.
    Env().SuddenDeathActive = true;
    Env().PhaseNo = 7;
    FloodSystem::Announce(Context());
    EXPECT_TRUE(PendingValues(ForecastKinds::SuddenDeath).empty());
}

TEST_F(FloodSystemTest, NoFloodAndNoSuddenDeathLeaveEverythingAlone) {
    Env().SeaLevel = 2;
    Env().SeaBase = 2;
    EXPECT_FALSE(StepPhase());
    EXPECT_EQ(Env().SeaLevel, 2);
    FloodSystem::Announce(Context());
    EXPECT_TRUE(Env().Pending.empty());
    EXPECT_EQ(FloodSystem::Announced(Env()), std::nullopt);
}

}  // namespace
}  // namespace tarvik
