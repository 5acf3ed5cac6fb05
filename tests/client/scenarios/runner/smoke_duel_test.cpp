#include <filesystem>

#include <gtest/gtest.h>

#include "client/app/battle/battle_fixture.h"
#include "client/scenarios/smoke_runner.h"
#include "support/round_island.h"

namespace tarvik::test {
namespace {

/// A round island of rock six layers deep: shells chip it, and no tank falls out of the match.
std::shared_ptr<const CompiledMap> DeepIsland() {
    std::shared_ptr<CompiledMap> map = test::RoundIsland(7, 6, 16, "rock", 60);
    map->Spawns.push_back({.Seat = 0, .Support = CellKey(-4, 0, 5), .YawDeg = 0});
    map->Spawns.push_back({.Seat = 1, .Support = CellKey(4, 0, 5), .YawDeg = 180});
    return map;
}

/// The duel's turns on the flat island, both seats played by the runner's planner.
class SmokeDuelTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        Dir = std::filesystem::temp_directory_path() / "tarvik-smoke-duel-test";
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir);
        MatchConfig config = Config(SeatKind::Human, SeatKind::Human);
        config.Map = DeepIsland();
        // Both seats sit at this device with no hand-over prompt, as in the duel.
        config.PassDevicePrompt = false;
        // The basic shells only, as in a duel on a fresh profile.
        config.TestArsenal = false;
        Start(std::move(config));
        Runner = &Scene::Create("TarvikSmoke").Add<SmokeRunner>(Dir.string(), std::string("duel"));
        Runner->AttachDuel(*Controller);
    }
    void TearDown() override {
        Time::SetScale(1.0f);
        Runner->SetController(nullptr);
        BattleTest::TearDown();
        std::filesystem::remove_all(Dir);
    }

    /// One turn of the duel once the current seat may act; false when the battle ended or nothing came of it.
    bool PlayOneTurn() {
        for (int i = 0; i < 60 * 20 && !Controller->CanAct(); ++i) {
            if (Session->IsOver()) {
                return false;
            }
            Tick();
        }
        RoutineHandle turn = Runner->StartRoutine(Runner->PlayTurn());
        for (int i = 0; i < 60 * 60 && turn.Running(); ++i) {
            Tick();
        }
        return !turn.Running();
    }

    std::filesystem::path Dir;
    SmokeRunner* Runner = nullptr;
};

TEST_F(SmokeDuelTest, TheFirstHitIsWatchedThenThePauseAndSkipChecksRunOnLaterFires) {
    ASSERT_TRUE(TickUntilSeat(0));
    ASSERT_TRUE(PlayOneTurn());
    const SmokeReport& report = Runner->Report();
    ASSERT_EQ(report.commandsAccepted, 1);
    ASSERT_EQ(report.fires, 1) << "the planner fires across open ground";
    EXPECT_TRUE(Runner->_aimShot);
    ASSERT_GE(report.screenshots.size(), 1u);
    EXPECT_EQ(report.screenshots[0], (Dir / "01-aim.png").string());
    EXPECT_EQ(report.scenarioChecks.size() + report.scenarioFailures.size(), 1u) << "the aim framing check";

    for (int turn = 0; turn < 12 && !report.skipCheck && !Session->IsOver(); ++turn) {
        ASSERT_TRUE(PlayOneTurn());
    }
    ASSERT_TRUE(report.skipCheck.has_value())
        << "the battle ended before the skip check, after " << report.fires << " fires";
    EXPECT_TRUE(Runner->_flightShot);
    EXPECT_TRUE(Runner->_impactShot);
    EXPECT_TRUE(report.flightHudOk);
    EXPECT_TRUE(report.impactHudOk) << "impact hp " << report.impactHudHp << " of " << report.flightPreShotHp;
    EXPECT_EQ(report.pauseCheck, "ok");
    EXPECT_EQ(report.skipCheck, "ok");
    EXPECT_TRUE(report.hudFailures.empty()) << report.hudFailures.front();
    std::vector<std::string> names;
    for (const std::string& path : report.screenshots) {
        names.push_back(std::filesystem::path(path).filename().string());
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    }
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], "01-aim.png");
    EXPECT_EQ(names[1], "02-flight.png");
    EXPECT_EQ(names[2], "03-impact.png");
    EXPECT_FLOAT_EQ(Time::Scale(), 3.0f) << "the rest of the match plays three times as fast";
}

}  // namespace
}  // namespace tarvik::test
