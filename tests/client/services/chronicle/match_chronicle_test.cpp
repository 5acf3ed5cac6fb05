#include <memory>

#include <gtest/gtest.h>

#include "chronicle_fixture.h"
#include "client/match/match_config.h"
#include "client/match/match_set.h"
#include "client/match/session/battle_session.h"
#include "client/services/archive/archive_store.h"
#include "client/services/archive/award_ceremony.h"
#include "client/services/archive/award_def.h"
#include "client/services/archive/match_chronicle.h"
#include "client/services/archive/persona_assign.h"
#include "client/support/loc_fixture.h"
#include "core/battle/economy/seat_wallet.h"
#include "core/battle/economy/set_economy.h"
#include "core/battle/setup/battle_setup.h"
#include "core/contracts/action_snapshots.h"
#include "core/contracts/archive_summary.h"
#include "core/contracts/game_command.h"
#include "core/contracts/match_result.h"
#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/terrain/terrain_cell.h"

namespace tarvik {
namespace {

std::shared_ptr<const CompiledMap> FlatIsland() {
    auto map = std::make_shared<CompiledMap>();
    constexpr int Radius = 6;
    map->Bounds = {.Radius = Radius, .MinLayer = 0, .MaxLayer = 12};
    for (int q = -Radius; q <= Radius; ++q) {
        for (int r = -Radius; r <= Radius; ++r) {
            if (HexCoord::Distance(q, r, 0, 0) <= Radius) {
                map->Terrain.Set({q, r, 0}, TerrainCell("soil", 30));
                map->Terrain.Set({q, r, 1}, TerrainCell("soil", 30));
            }
        }
    }
    map->Spawns.push_back({.Seat = 0, .Support = CellKey(-3, 0, 1), .YawDeg = 0});
    map->Spawns.push_back({.Seat = 1, .Support = CellKey(3, 0, 1), .YawDeg = 180});
    map->Spawns.push_back({.Seat = 2, .Support = CellKey(0, 3, 1), .YawDeg = 90});
    map->Spawns.push_back({.Seat = 3, .Support = CellKey(0, -3, 1), .YawDeg = 270});
    return map;
}

/// A local match of a human seat 0 against an AI seat 1 that waits; every accepted action is made up by the test
/// and raised on the session after a real pass, so that the session has a state before it.
class ChronicleTest : public test::LocTest {
protected:
    void SetUp() override {
        LocTest::SetUp();
        Loc::SetLanguage(GameLanguage::En, false);
        MatchChronicle::ResetForTests();
        AwardCeremony::Cancel();
        ArchiveStore::ResetForTests();
        Match = MakeMatch(2, 1);
    }

    /// Seat 0 human, the others AI, free for all.
    static std::shared_ptr<MatchSet> MakeMatch(int players, int rounds) {
        auto config = std::make_shared<MatchConfig>();
        config->Map = FlatIsland();
        config->MapSlug = "flat";
        config->PlayerCount = players;
        config->Seats[0] = SeatKind::Human;
        config->SpawnMode = SpawnMode::MapSpawns;
        config->FixedSeed = 77;
        config->Rounds = rounds;
        config->PassDevicePrompt = false;
        return std::make_shared<MatchSet>(config, 1);
    }
    void TearDown() override {
        MatchChronicle::ResetForTests();
        AwardCeremony::Cancel();
        ArchiveStore::ResetForTests();
        LocTest::TearDown();
    }

    /// A new battle of the match; with `passFirst` its seat 0 passes before the chronicle attaches, so that the
    /// session has a state before the first action the chronicle sees.
    std::shared_ptr<BattleSession> NewRound(bool passFirst = false) {
        auto setup = std::make_shared<BattleSetup>(Match->CreateRoundSetup(5));
        auto session = std::make_shared<BattleSession>(Match, setup);
        session->AiSuspended = true;
        if (passFirst) {
            EXPECT_TRUE(session->Submit(PassCommand(0)).Accepted);
        }
        MatchChronicle::Attach(session, nullptr);
        return session;
    }

    /// Seat 0's action with these events, leaving seat 1 with `hpAfter`; ended with seat 0 winning when `end`.
    static void Raise(BattleSession& session, std::vector<EffectEvent> events, int hpAfter, bool end = false,
                      bool pass = true, int actor = 0, bool lap = false) {
        const PassCommand command(session.State()->CurrentSeat);
        if (pass) {
            ASSERT_TRUE(session.Submit(command).Accepted);
        }
        ResolveResult r;
        r.Accepted = true;
        r.State = session.State()->Clone();
        if (lap) {
            r.State->LapNo = session.PreviousState()->LapNo + 1;
        }
        auto action = std::make_shared<ActionResolved>(test::Action(actor, std::move(events)));
        TankSnapshot after;
        after.Seat = 1;
        after.Hp = hpAfter;
        action->TanksAfter.push_back(after);
        r.Event = action;
        if (end) {
            auto result = std::make_shared<MatchResult>();
            result->WinnerSeat = 0;
            result->Placements = {{.Seat = 0, .Placement = 1, .Points = 1.0}, {.Seat = 1, .Placement = 2}};
            r.State->Result = result;
            r.State->Phase = "Ended";
            r.State->Tanks[1].Alive = false;
            r.State->Tanks[1].Hp = 0;
        }
        session.Accepted.Raise(r, command);
    }

    std::shared_ptr<MatchSet> Match;
};

// A new round's first hit is measured against the new battle's hit points, not against where the last round left
// the tank.
TEST_F(ChronicleTest, NewRoundStartsFromTheNewBattlesHitPoints) {
    std::shared_ptr<BattleSession> first = NewRound();
    Raise(*first, {test::Ev("TankDamaged", 1, 100, "direct")}, 0);
    ASSERT_NE(MatchChronicle::Practice(), nullptr);
    EXPECT_EQ(MatchChronicle::Practice()->FindSeat(0)->OverkillBest, 0);
    MatchChronicle::DetachFrom(*first);

    // The new round's first action is a hit.
    std::shared_ptr<BattleSession> second = NewRound(true);
    Raise(*second, {test::Ev("TankDamaged", 1, 30, "direct")}, 70, false, false);
    EXPECT_EQ(MatchChronicle::Practice()->FindSeat(0)->OverkillBest, 0);
    EXPECT_EQ(MatchChronicle::Round()->Seats[0].DamageDealt, 30);
    EXPECT_EQ(MatchChronicle::Set()->Seats[0].DamageDealt, 0);  // no round closed yet
}

TEST_F(ChronicleTest, ClosingASingleMatchReportsAndWritesTheNotebook) {
    std::shared_ptr<BattleSession> session = NewRound();
    const std::string persona(PersonaAssign::ForSeedSeat(session->State()->Seed, 1));
    Raise(*session,
          {test::Ev("Fired", 0), test::Ev("TankDamaged", 1, 100, "direct"), test::Ev("TankEliminated", 1, 0, "hp")}, 0,
          true);
    const RoundReport* report = MatchChronicle::LastReport();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->RoundNo, 1);
    EXPECT_EQ(report->MvpSeat, 0);
    EXPECT_FALSE(report->Headline.empty());
    EXPECT_FALSE(report->SetFinal);
    EXPECT_TRUE(AwardCeremony::Active());
    EXPECT_EQ(AwardCeremony::Cards().size(), 1 + report->Awards.size());
    EXPECT_EQ(AwardCeremony::Ribbon(), Loc::F("award.ui.breaking", report->Headline));

    // The human beat the AI's persona; its awards became trophies.
    ArchiveStore::ResetForTests();
    ArchiveStore::EnsureLoaded();
    EXPECT_EQ(ArchiveStore::Get(ArchiveStore::PersonaStamps(), persona), 3);
    EXPECT_EQ(ArchiveStore::PracticeStars(), 3);
    ASSERT_FALSE(report->Awards.empty());
    for (const AwardResult& award : report->Awards) {
        // Only awards of human seats become trophies.
        EXPECT_EQ(ArchiveStore::Get(ArchiveStore::Trophies(), award.Def->Id), award.Seat == 0 ? 1 : 0) << award.Def->Id;
    }

    // Later actions of a closed round change nothing; a restart opens the next one and drops the ceremony.
    const int actions = MatchChronicle::Round()->Actions;
    Raise(*session, {test::Ev("TankDamaged", 1, 5)}, 0);
    EXPECT_EQ(MatchChronicle::Round()->Actions, actions);
    session->Restart(9);
    EXPECT_EQ(MatchChronicle::Round()->Actions, 0);
    EXPECT_FALSE(AwardCeremony::Active());
    EXPECT_TRUE(AwardCeremony::Ribbon().empty());
}

TEST_F(ChronicleTest, RestartInAnOpenRoundDropsItsPracticeData) {
    std::shared_ptr<BattleSession> session = NewRound();
    Raise(*session, {test::Ev("TankDamaged", 1, 40, "direct")}, 60);
    EXPECT_EQ(MatchChronicle::Practice()->FindSeat(0)->DamageDealt, 40);
    session->Restart(9);
    EXPECT_EQ(MatchChronicle::Practice()->FindSeat(0)->DamageDealt, 0);
    EXPECT_EQ(MatchChronicle::Round()->Seats[0].DamageDealt, 0);
}

// Seat 0 draws the bounty with a lap of damage, seat 1 claims it; a restart of the open round takes it all back.
TEST_F(ChronicleTest, RestartInAnOpenSetRoundRefundsTheBounty) {
    Match = MakeMatch(4, 2);
    std::shared_ptr<BattleSession> session = NewRound();
    const int credits = Match->Economy()->Wallet(1)->Credits;
    Raise(*session, {test::Ev("TankDamaged", 2, 60, "direct")}, 100, false, true, 0, true);
    ASSERT_EQ(Match->BountySeat, 0);
    ASSERT_EQ(MatchChronicle::BountyTargetSeat(), 0);
    const int amount = Match->BountyAmount;
    Raise(*session, {test::Ev("TankEliminated", 0, 0, "hp")}, 100, false, true, 1);
    EXPECT_EQ(Match->Economy()->Wallet(1)->Credits, credits + amount);
    ASSERT_EQ(Match->PendingBountyItems.size(), 1u);
    EXPECT_EQ(Match->BountySeat, -1);

    session->Restart(9);
    EXPECT_EQ(Match->Economy()->Wallet(1)->Credits, credits);
    EXPECT_TRUE(Match->PendingBountyItems.empty());
    EXPECT_EQ(Match->BountySeat, -1);
    EXPECT_EQ(MatchChronicle::BountyTargetSeat(), -1);
}

TEST_F(ChronicleTest, FewSeatsAndSingleMatchesHaveNoBounty) {
    for (auto [players, rounds] : {std::pair{3, 2}, std::pair{4, 1}}) {
        MatchChronicle::ResetForTests();
        Match = MakeMatch(players, rounds);
        std::shared_ptr<BattleSession> session = NewRound();
        Raise(*session, {test::Ev("TankDamaged", 2, 90, "direct")}, 100, false, true, 0, true);
        EXPECT_EQ(MatchChronicle::BountyTargetSeat(), -1) << players << " seats, " << rounds << " rounds";
        EXPECT_EQ(Match->BountySeat, -1);
    }
}

TEST_F(ChronicleTest, DetachedChronicleHearsNothing) {
    std::shared_ptr<BattleSession> session = NewRound();
    MatchChronicle::Detach();
    Raise(*session, {test::Ev("TankDamaged", 1, 40, "direct")}, 60);
    EXPECT_EQ(MatchChronicle::Round()->Actions, 0);
    // The battle that ended after the next one attached leaves the next one alone.
    std::shared_ptr<BattleSession> next = NewRound();
    MatchChronicle::DetachFrom(*session);
    Raise(*next, {test::Ev("TankDamaged", 1, 40, "direct")}, 60);
    EXPECT_EQ(MatchChronicle::Round()->Actions, 2);
}

}  // namespace
}  // namespace tarvik
