/*
 * Runs battle sessions on a small two-seat island and checks who may act, when the computer acts
 * and what observers hear. A local session resolves commands itself and plans AI turns as Tick
 * adds up idle time; a driven one hands commands and ticks to its driver and shows the states that
 * the driver presents. Watch records the two events, so tests can compare each announced command
 * with the states around it. Seeds, spawns and first seat are fixed, which makes turns and plans
 * repeatable.
 */
#include "client/match/session/battle_session.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "client/match/match_config.h"
#include "client/match/match_set.h"
#include "client/match/session/battle_driver.h"
#include "core/battle/resolver/local_battle.h"
#include "core/battle/setup/battle_setup.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/errors.h"
#include "core/contracts/game_command.h"
#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/rules/ruleset.h"
#include "core/terrain/terrain_cell.h"
#include "support/host_fixture.h"
#include "support/round_island.h"

namespace tarvik {
namespace {

// Half a second is exact in binary, and against the think time of 0.9 seconds one frame is too
// short while two, at 1.0, are enough.
constexpr float Frame = 0.5f;

/// A flat soil island of radius 6, two layers deep, with the two spawns six columns apart.
std::shared_ptr<const CompiledMap> Island() {
    // Layers count from 0, so layer 1 in the spawns below is the upper of the two.
    std::shared_ptr<CompiledMap> map = test::RoundIsland(6, 2);
    map->Spawns.push_back({.Seat = 0, .Support = CellKey(-3, 0, 1), .YawDeg = 0});
    map->Spawns.push_back({.Seat = 1, .Support = CellKey(3, 0, 1), .YawDeg = 180});
    return map;
}

// The first seat is pinned because many tests depend on whether a human or the computer opens the
// round.
std::shared_ptr<MatchSet> Match(SeatKind seat0, SeatKind seat1, int firstSeat) {
    auto config = std::make_shared<MatchConfig>();
    config->Map = Island();
    config->PlayerCount = 2;
    config->Seats[0] = seat0;
    config->Seats[1] = seat1;
    config->SpawnMode = SpawnMode::MapSpawns;
    config->FirstSeat = firstSeat;
    config->FixedSeed = 77;
    return std::make_shared<MatchSet>(config, 1);
}

// Builds a session without a driver. The seed goes into the round setup, from which the AI plan
// seeds are also derived; it is separate from the fixed seed of the match.
std::unique_ptr<BattleSession> Local(SeatKind seat0, SeatKind seat1, int firstSeat, std::uint64_t seed = 5) {
    std::shared_ptr<MatchSet> match = Match(seat0, seat1, firstSeat);
    auto setup = std::make_shared<BattleSetup>(match->CreateRoundSetup(seed));
    return std::make_unique<BattleSession>(match, setup);
}

// Turns a command into text so that commands from separate objects can be compared by content.
// Fire and move spell out their details, because AI plans may differ just there; other commands
// give type and seat, such as "Pass 0".
std::string Describe(const GameCommand& command) {
    if (const auto* fire = dynamic_cast<const FireCommand*>(&command)) {
        return fmt::format("fire {} {} {} {} {}", fire->Seat, fire->WeaponId.value_or("-"), fire->Yaw10, fire->Pitch10,
                           fire->Power);
    }
    if (const auto* move = dynamic_cast<const MoveCommand*>(&command)) {
        std::string text = fmt::format("move {}", move->Seat);
        for (const CellKey& cell : move->Path) {
            text += fmt::format(" ({},{},{})", cell.Q, cell.R, cell.Layer);
        }
        return text;
    }
    return fmt::format("{} {}", CommandTypeName(command.Type()), command.Seat);
}

/// What one Accepted raise saw.
struct Seen {
    std::shared_ptr<BattleState> Before;
    std::shared_ptr<BattleState> After;
    // Kept as text because the handler receives the command by reference, and tests often submit a
    // temporary.
    std::string Command;
    int Seat = -1;
};

class BattleSessionTest : public test::HostTest {
protected:
    // The handler keeps a reference to the session, so the session must stay at the same address
    // while it can still raise events.
    void Watch(BattleSession& session) {
        _accepted =
            session.Accepted.Subscribe([this, &session](const ResolveResult& result, const GameCommand& command) {
                // The session shows the new state before anyone hears of it.
                EXPECT_EQ(session.State(), result.State);
                // The previous state is read inside the handler, since the next accepted command
                // replaces it.
                Accepted.push_back({session.PreviousState(), result.State, Describe(command), command.Seat});
            });
        _restarted = session.Restarted.Subscribe([this] { ++Restarts; });
    }

    std::vector<Seen> Accepted;
    int Restarts = 0;

private:
    // As fixture members these outlive the session, which is a local of the test body.
    Subscription _accepted;
    Subscription _restarted;
};

// Stands in for a driver by recording what the session passes on. It rejects each command, so
// whatever a watcher hears in a driven test must have come from another path than Submit.
class FakeDriver final : public IBattleDriver {
public:
    ResolveResult Submit(const GameCommand& command) override {
        Submitted.push_back(Describe(command));
        // The rejection carries no state, so a session that adopted it would lose the state it was
        // showing.
        return ResolveResult::Reject(nullptr, "NOT_YOUR_TURN", std::string("driver"));
    }
    void Tick(float deltaSeconds, bool viewBusy) override { Ticks.emplace_back(deltaSeconds, viewBusy); }
    [[nodiscard]] bool CanCommand(int seat) const override { return seat == Mine; }
    [[nodiscard]] std::string SeatName(int seat) const override { return fmt::format("P{}", seat); }
    [[nodiscard]] std::string StoryName(int seat) const override { return fmt::format("Player {}", seat); }

    // The one seat that may give commands; tests change it to move the turn to or from this side.
    int Mine = 0;
    std::vector<std::string> Submitted;
    std::vector<std::pair<float, bool>> Ticks;
};

TEST_F(BattleSessionTest, NeedsAMatchAndALocalSetup) {
    std::shared_ptr<MatchSet> match = Match(SeatKind::Human, SeatKind::AiNormal, 0);
    auto setup = std::make_shared<BattleSetup>(match->CreateRoundSetup(1));
    EXPECT_THROW(BattleSession(nullptr, setup), ArgumentError);
    // The null is typed so that the call selects the constructor taking a setup and not the one
    // taking a state.
    EXPECT_THROW(BattleSession(match, std::shared_ptr<BattleSetup>()), ArgumentError);
    // Supplies a real state, which leaves the missing match as the cause of the last throw.
    LocalBattle battle(match->Config().Map, match->Rules(), *setup);
    EXPECT_THROW(BattleSession(nullptr, battle.State(), nullptr, nullptr), ArgumentError);
}

TEST_F(BattleSessionTest, LocalSessionTakesTheRoundFromItsMatch) {
    std::unique_ptr<BattleSession> session = Local(SeatKind::Human, SeatKind::AiHard, 1, 5);
    EXPECT_EQ(session->Rules, session->Match()->RulesForRound(1));
    EXPECT_EQ(session->Map(), session->Config().Map);
    EXPECT_EQ(session->Driver(), nullptr);
    EXPECT_EQ(session->Setup()->Seed, 5u);
    EXPECT_FLOAT_EQ(session->AiThinkSeconds, 0.9f);
    EXPECT_EQ(session->State()->CurrentSeat, 1);
    EXPECT_EQ(session->PreviousState(), nullptr);
    EXPECT_EQ(session->Restarts(), 0);

    // The human seat and the seats outside the match, 2 and -1, get the normal profile instead of
    // an error.
    EXPECT_EQ(session->AiFor(0).Name, "normal");
    EXPECT_EQ(session->AiFor(1).Name, "hard");
    EXPECT_EQ(session->AiFor(2).Name, "normal");
    EXPECT_EQ(session->AiFor(-1).Name, "normal");
    EXPECT_FALSE(session->IsAiSeat(0));
    EXPECT_TRUE(session->IsAiSeat(1));
    EXPECT_TRUE(session->IsAiTurn());
    EXPECT_FALSE(session->IsHumanTurn());
    EXPECT_TRUE(session->AiThinking());
    // Suspension stops the thinking although the turn still belongs to the computer's seat.
    session->AiSuspended = true;
    EXPECT_FALSE(session->AiThinking());
}

TEST_F(BattleSessionTest, AcceptedCommandsAreAnnouncedOnceAndRejectionsNotAtAll) {
    std::unique_ptr<BattleSession> session = Local(SeatKind::Human, SeatKind::Human, 0);
    Watch(*session);
    const std::shared_ptr<BattleState> start = session->State();

    const ResolveResult passed = session->Submit(PassCommand(0));
    ASSERT_TRUE(passed.Accepted);
    ASSERT_EQ(Accepted.size(), 1u);
    EXPECT_EQ(Accepted[0].Before, start);
    EXPECT_EQ(Accepted[0].Command, "Pass 0");
    EXPECT_EQ(session->PreviousState(), start);
    EXPECT_EQ(session->State(), passed.State);
    EXPECT_EQ(session->Battle().History().size(), 1u);

    // Seat 0 has just given up its turn, so a second pass is refused. The refusal must leave both
    // the current and the previous state as they were.
    const ResolveResult refused = session->Submit(PassCommand(0));
    EXPECT_FALSE(refused.Accepted);
    EXPECT_EQ(Accepted.size(), 1u);
    EXPECT_EQ(session->PreviousState(), start);
    EXPECT_EQ(session->State(), passed.State);
}

TEST_F(BattleSessionTest, APausedSessionRefusesEveryCommand) {
    std::unique_ptr<BattleSession> session = Local(SeatKind::Human, SeatKind::Human, 0);
    Watch(*session);
    session->Paused = true;
    const ResolveResult refused = session->Submit(PassCommand(0));
    EXPECT_FALSE(refused.Accepted);
    EXPECT_EQ(refused.ErrorCode, "PAUSED");
    EXPECT_EQ(refused.ErrorDetail, std::nullopt);
    // A refusal by the session itself still carries the current state, so the caller has one to
    // show.
    EXPECT_EQ(refused.State, session->State());
    EXPECT_TRUE(Accepted.empty());
    EXPECT_TRUE(session->Battle().History().empty());

    std::shared_ptr<MatchSet> match = Match(SeatKind::Human, SeatKind::Human, 0);
    FakeDriver driver;
    BattleSession driven(match, session->State(), nullptr, &driver);
    // The pause is checked before the driver is asked, as its empty list of submitted commands
    // shows.
    driven.Paused = true;
    EXPECT_EQ(driven.Submit(PassCommand(0)).ErrorCode, "PAUSED");
    EXPECT_TRUE(driver.Submitted.empty());
}

TEST_F(BattleSessionTest, TheAiActsAfterItsThinkTimeOfIdleFrames) {
    std::unique_ptr<BattleSession> session = Local(SeatKind::Human, SeatKind::AiEasy, 1);
    Watch(*session);
    // After this frame 0.5 of the 0.9 seconds have passed; the next one reaches 1.0 and the AI
    // submits.
    session->Tick(Frame, false);
    EXPECT_TRUE(Accepted.empty());
    session->Tick(Frame, false);
    ASSERT_EQ(Accepted.size(), 1u);
    EXPECT_EQ(Accepted[0].Before->CurrentSeat, 1);
    EXPECT_EQ(Accepted[0].Seat, 1);
    EXPECT_FALSE(session->IsAiTurn());
    // A human turn: nothing more happens however long it lasts.
    for (int i = 0; i < 5; ++i) {
        session->Tick(Frame, false);
    }
    EXPECT_EQ(Accepted.size(), 1u);
}

TEST_F(BattleSessionTest, PlaybackAndSuspensionRestartTheThinkTimeButAPauseKeepsIt) {
    std::unique_ptr<BattleSession> session = Local(SeatKind::Human, SeatKind::AiEasy, 1);
    Watch(*session);

    // The busy frame sets the time back to zero, so the third frame stands at 0.5. Were it merely
    // not counted, the idle frames would add up to 1.0 and the AI would act.
    session->Tick(Frame, false);
    session->Tick(Frame, true);
    session->Tick(Frame, false);
    EXPECT_TRUE(Accepted.empty());

    // The idle frame before this left 0.5 seconds. Suspension discards them, so one more frame
    // afterwards is again too short.
    session->AiSuspended = true;
    session->Tick(Frame, false);
    session->AiSuspended = false;
    session->Tick(Frame, false);
    EXPECT_TRUE(Accepted.empty());

    // Here the 0.5 seconds survive: paused frames neither add time nor clear it, even when the
    // view is busy. The single frame after the pause therefore completes the wait.
    session->Paused = true;
    session->Tick(Frame, false);
    session->Tick(Frame, true);
    EXPECT_TRUE(Accepted.empty());
    session->Paused = false;
    session->Tick(Frame, false);
    EXPECT_EQ(Accepted.size(), 1u);
}

TEST_F(BattleSessionTest, ARestartStartsTheThinkTimeAgain) {
    std::unique_ptr<BattleSession> session = Local(SeatKind::Human, SeatKind::AiEasy, 1);
    Watch(*session);
    session->Tick(Frame, false);
    // Drops the half second gathered so far, so the new battle needs two full frames again. The
    // computer also opens this one, as the first seat belongs to the match.
    session->Restart(6);
    ASSERT_TRUE(session->IsAiTurn());
    session->Tick(Frame, false);
    EXPECT_TRUE(Accepted.empty());
    session->Tick(Frame, false);
    EXPECT_EQ(Accepted.size(), 1u);
}

TEST_F(BattleSessionTest, NobodyHasATurnInAnEndedBattle) {
    // The human gives up while the computer's seat is to act; the computer does not act again.
    std::unique_ptr<BattleSession> session = Local(SeatKind::Human, SeatKind::AiEasy, 1);
    Watch(*session);
    // A surrender is accepted out of turn, and the current seat stays 1 afterwards. The turn
    // checks must therefore look at the end of the battle as well as at the seat.
    ASSERT_TRUE(session->Submit(SurrenderCommand(0)).Accepted);
    ASSERT_TRUE(session->IsOver());
    ASSERT_EQ(session->State()->CurrentSeat, 1);
    EXPECT_FALSE(session->IsAiTurn());
    EXPECT_FALSE(session->AiThinking());
    for (int i = 0; i < 4; ++i) {
        session->Tick(Frame, false);
    }
    // The one announcement is the surrender itself.
    EXPECT_EQ(Accepted.size(), 1u);

    std::unique_ptr<BattleSession> humans = Local(SeatKind::Human, SeatKind::Human, 0);
    ASSERT_TRUE(humans->Submit(SurrenderCommand(1)).Accepted);
    ASSERT_EQ(humans->State()->CurrentSeat, 0);
    EXPECT_FALSE(humans->IsHumanTurn());
}

TEST_F(BattleSessionTest, EachAiPlanUsesTheNextSeedAndARestartStartsThemAgain) {
    std::unique_ptr<BattleSession> session = Local(SeatKind::AiEasy, SeatKind::AiEasy, 0, 1234);
    Watch(*session);
    // Ticks until the given total of recorded commands is reached. The cap of 40 frames ends the
    // loop if the AI stops acting, and the total includes earlier commands unless the caller
    // clears the list.
    const auto playTurns = [&](std::size_t count) {
        for (int frame = 0; frame < 40 && Accepted.size() < count && !session->IsOver(); ++frame) {
            session->Tick(Frame, false);
        }
        ASSERT_EQ(Accepted.size(), count);
    };
    // Recomputes a plan outside the session, from the state the AI saw and the same rules. It
    // matches only if the session used the given seed.
    const auto planned = [&](const Seen& seen, std::uint64_t seed) {
        LocalBattle battle(seen.Before, session->Rules);
        return Describe(*battle.PlanAi(AiProfile::Easy(), seed, -1));
    };

    playTurns(3);
    // The first plan uses the round seed mixed by XOR, and each later plan adds one, so the third
    // uses first + 2.
    const std::uint64_t first = 1234u ^ BattleSession::AiSeedMix;
    EXPECT_EQ(Accepted[0].Command, planned(Accepted[0], first));
    EXPECT_EQ(Accepted[2].Command, planned(Accepted[2], first + 2));
    // Shows that the seed changes the plan; without this the match above would say nothing about
    // which seed was used.
    EXPECT_NE(Accepted[2].Command, planned(Accepted[2], first + 1));

    session->Restart(99);
    EXPECT_EQ(session->Setup()->Seed, 99u);
    Accepted.clear();
    playTurns(1);
    // The counter is back at zero and the base follows the new seed; a counter that ran on would
    // give an offset of 3.
    EXPECT_EQ(Accepted[0].Command, planned(Accepted[0], 99u ^ BattleSession::AiSeedMix));
}

// Tick must not touch the session once the event has been raised, because the handler may already
// have destroyed it.
TEST_F(BattleSessionTest, AHandlerMayEndTheSessionFromInsideAnAiTurn) {
    std::unique_ptr<BattleSession> session = Local(SeatKind::Human, SeatKind::AiEasy, 1);
    int calls = 0;
    Subscription ending = session->Accepted.Subscribe([&](const ResolveResult&, const GameCommand&) {
        ++calls;
        session.reset();
    });
    // The first tick only gathers time and the second destroys the session, so the raw pointer
    // must not be used after that.
    BattleSession* raw = session.get();
    raw->Tick(Frame, false);
    raw->Tick(Frame, false);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(session, nullptr);
}

TEST_F(BattleSessionTest, RestartGoesBackToAFreshRunningBattle) {
    std::unique_ptr<BattleSession> session = Local(SeatKind::Human, SeatKind::Human, 0);
    Watch(*session);
    ASSERT_TRUE(session->Submit(PassCommand(0)).Accepted);
    const std::shared_ptr<const Ruleset> rules = session->Rules;
    // Restarting from a pause shows that the new battle does not begin paused.
    session->Paused = true;

    session->Restart(42);
    EXPECT_EQ(Restarts, 1);
    EXPECT_EQ(session->Restarts(), 1);
    EXPECT_FALSE(session->Paused);
    EXPECT_EQ(session->PreviousState(), nullptr);
    EXPECT_TRUE(session->Battle().History().empty());
    EXPECT_EQ(session->State()->Seed, 42u);
    EXPECT_EQ(session->Setup()->Seed, 42u);
    EXPECT_EQ(session->Rules, rules);
    EXPECT_EQ(Accepted.size(), 1u);
}

TEST_F(BattleSessionTest, ADrivenSessionLeavesCommandsAndTurnsToItsDriver) {
    std::unique_ptr<BattleSession> local = Local(SeatKind::Human, SeatKind::AiNormal, 1);
    const std::shared_ptr<BattleState> start = local->State();
    ASSERT_EQ(start->CurrentSeat, 1);
    FakeDriver driver;
    driver.Mine = 1;
    // With no ruleset given, the session falls back to the rules of the match.
    BattleSession session(local->Match(), start, nullptr, &driver);
    Watch(session);

    EXPECT_EQ(session.Rules, session.Match()->Rules());
    EXPECT_EQ(session.Setup(), nullptr);
    EXPECT_EQ(session.Driver(), &driver);
    EXPECT_EQ(session.AiFor(1).Name, "normal");
    // The match marks seat 1 as an AI seat, yet a driven session plans nothing itself. Whether it
    // is a human turn depends on the driver's answer for the current seat, so changing Mine flips
    // it.
    EXPECT_FALSE(session.IsAiTurn());
    EXPECT_FALSE(session.AiThinking());
    EXPECT_TRUE(session.IsHumanTurn());
    driver.Mine = 0;
    EXPECT_FALSE(session.IsHumanTurn());

    const ResolveResult answer = session.Submit(PassCommand(1));
    EXPECT_EQ(answer.ErrorCode, "NOT_YOUR_TURN");
    EXPECT_EQ(answer.ErrorDetail, "driver");
    EXPECT_EQ(driver.Submitted, (std::vector<std::string>{"Pass 1"}));
    EXPECT_TRUE(Accepted.empty());

    // Both frames reach the driver with their busy flag unchanged, and no AI command follows from
    // them.
    session.Tick(Frame, true);
    session.Tick(Frame, false);
    EXPECT_EQ(driver.Ticks, (std::vector<std::pair<float, bool>>{{Frame, true}, {Frame, false}}));
    EXPECT_TRUE(Accepted.empty());

    // Has no effect on a driven session, neither on the state nor on the counter or event; a new
    // battle arrives through ResetRemote.
    session.Restart(7);
    EXPECT_EQ(Restarts, 0);
    EXPECT_EQ(session.Restarts(), 0);
    EXPECT_EQ(session.State(), start);
}

TEST_F(BattleSessionTest, ADrivenSessionShowsWhatItsDriverPresents) {
    std::unique_ptr<BattleSession> local = Local(SeatKind::Human, SeatKind::Human, 0);
    const std::shared_ptr<BattleState> start = local->State();
    const std::shared_ptr<const Ruleset> online = Ruleset::CreateV13();
    FakeDriver driver;
    BattleSession session(local->Match(), start, online, &driver);
    Watch(session);
    EXPECT_EQ(session.Rules, online);

    // The local session plays the remote side here and produces a real accepted result to present.
    const ResolveResult remote = local->Submit(PassCommand(0));
    ASSERT_TRUE(remote.Accepted);
    session.ApplyRemote(start, remote, PassCommand(0));
    ASSERT_EQ(Accepted.size(), 1u);
    EXPECT_EQ(Accepted[0].Before, start);
    EXPECT_EQ(Accepted[0].After, remote.State);
    EXPECT_EQ(Accepted[0].Command, "Pass 0");
    // Compares addresses, so the battle holds the very ruleset given to the constructor and not
    // that of the match.
    EXPECT_EQ(&session.Battle().Rules(), online.get());

    // Raises the restart event and clears the previous state, but announces no command.
    session.ResetRemote(start);
    EXPECT_EQ(Restarts, 1);
    EXPECT_EQ(session.Restarts(), 1);
    EXPECT_EQ(session.State(), start);
    EXPECT_EQ(session.PreviousState(), nullptr);
    EXPECT_EQ(Accepted.size(), 1u);
}

TEST_F(BattleSessionTest, NewSeedMixesUtcTicksWithTheMillisecondCounter) {
    struct Case {
        std::int64_t utcMillis;
        double realSeconds;
        std::uint64_t seed;
    };
    // The tick value at UTC millisecond 0. Ticks are 100 nanoseconds long, so one millisecond adds
    // 10000.
    constexpr std::uint64_t Epoch = 621355968000000000ULL;
    const Case cases[] = {
        {0, 0.0, Epoch},
        {1, 0.0, Epoch + 10000},
        {0, 1.0, Epoch ^ (1000ULL << 32)},
        // The counter wraps as a signed 32-bit number and widens with its sign.
        {0, 2147483.6485, Epoch ^ 0x8000000000000000ULL},
        {0, 4294967.2955, Epoch ^ 0xFFFFFFFF00000000ULL},
    };
    for (const Case& c : cases) {
        Time::SetUtcMillis(c.utcMillis);
        Time::SetRealSinceStartup(c.realSeconds);
        EXPECT_EQ(BattleSession::NewSeed(), c.seed) << c.utcMillis << " " << c.realSeconds;
    }
}

}  // namespace
}  // namespace tarvik
