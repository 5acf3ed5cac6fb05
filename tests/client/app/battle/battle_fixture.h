#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/app/battle/battle_controller.h"
#include "client/match/match_config.h"
#include "client/match/match_set.h"
#include "client/match/session/battle_session.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/scene/battle_world.h"
#include "core/battle/setup/battle_setup.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/game_command.h"
#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/terrain/terrain_cell.h"
#include "host/app/time.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/graphics.h"
#include "host/scene/scene.h"
#include "support/host_fixture.h"
#include "support/host_gl_fixture.h"
#include "support/picture_fixture.h"
#include "support/round_island.h"

namespace tarvik::test {

/// A flat soil island of radius 6, two layers deep, with up to four spawns.
inline std::shared_ptr<const CompiledMap> FlatIsland() {
    std::shared_ptr<CompiledMap> map = RoundIsland(6, 2);
    map->Spawns.push_back({.Seat = 0, .Support = CellKey(-3, 0, 1), .YawDeg = 0});
    map->Spawns.push_back({.Seat = 1, .Support = CellKey(3, 0, 1), .YawDeg = 180});
    map->Spawns.push_back({.Seat = 2, .Support = CellKey(-2, 0, 1), .YawDeg = 0});
    map->Spawns.push_back({.Seat = 3, .Support = CellKey(3, -3, 1), .YawDeg = 180});
    return map;
}

/// A battle controller over a local session and a real battle world, stepped at a fixed 1/60 s.
class BattleTest : public HostTest {
protected:
    static constexpr float Step = 1.0f / 60.0f;

    void SetUp() override {
        HostTest::SetUp();
        std::string failure;
        ASSERT_NE(HeadlessGraphics(&failure), nullptr) << "no OpenGL ES context: " << failure;
        Time::SetCaptureStep(Step);
        BattleController::ClockIgnoresFocus = true;
        Camera& camera = Scene::Create("Main Camera").Add<Camera>();
        camera.IsMain = true;
        Rig = &CameraRig::Attach(camera);
    }

    void TearDown() override {
        _accepted.Reset();
        if (Controller != nullptr) {
            Controller->Dispose();
        }
        Controller.reset();
        Session.reset();
        BattleController::ClockIgnoresFocus = false;
        Time::SetCaptureStep(std::nullopt);
        HostTest::TearDown();
        Graphics::EndFrame();
    }

    /// A two-seat configuration on the flat island; edit it before Start.
    static MatchConfig Config(SeatKind seat0, SeatKind seat1) {
        MatchConfig config;
        config.Map = FlatIsland();
        config.PlayerCount = 2;
        config.Seats[0] = seat0;
        config.Seats[1] = seat1;
        config.SpawnMode = SpawnMode::MapSpawns;
        config.FixedSeed = 77;
        config.TestArsenal = true;
        return config;
    }

    void Start(MatchConfig config, int deviceHolder = -1, std::uint64_t seed = 5) {
        Stop();
        Match = std::make_shared<MatchSet>(std::make_shared<MatchConfig>(std::move(config)), 1);
        auto setup = std::make_shared<BattleSetup>(Match->CreateRoundSetup(seed));
        Session = std::make_shared<BattleSession>(Match, setup);
        World = &BattleWorld::Create(*Session->State(), Session->Rules, *Rig);
        Controller = std::make_unique<BattleController>(Session, *World, seed, deviceHolder);
        Commands.clear();
        _accepted = Session->Accepted.Subscribe(
            [this](const ResolveResult&, const GameCommand& command) { Commands.push_back(command.Clone()); });
    }

    /// Drops the battle and its world, as the application does between rounds.
    void Stop() {
        if (Controller == nullptr) {
            return;
        }
        _accepted.Reset();
        Controller->Dispose();
        World->Object().Destroy();
        Frames(1);
        Controller.reset();
        Session.reset();
        World = nullptr;
    }

    /// Frames, each followed by the controller's update as the application runs it.
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            Controller->Update(Time::Delta());
        }
    }

    /// Ticks until the world has played everything back, then once more so that the next turn begins.
    void Settle(int limit = 60 * 40) {
        for (int i = 0; i < limit && World->IsPlaying(); ++i) {
            Tick();
        }
        Tick();
    }

    /// Ticks until the current seat is the given one or the battle ends.
    bool TickUntilSeat(int seat, int limit = 60 * 60) {
        for (int i = 0; i < limit; ++i) {
            if (!World->IsPlaying() && Controller->CurrentSeat() == seat && !Session->IsAiTurn()) {
                return true;
            }
            if (Session->IsOver()) {
                return false;
            }
            Tick();
        }
        return false;
    }

    [[nodiscard]] TankState& Tank(int seat) { return *Controller->State()->Tank(seat); }

    CameraRig* Rig = nullptr;
    BattleWorld* World = nullptr;
    std::shared_ptr<MatchSet> Match;
    std::shared_ptr<BattleSession> Session;
    std::unique_ptr<BattleController> Controller;
    std::vector<std::unique_ptr<GameCommand>> Commands;

private:
    Subscription _accepted;
};

}  // namespace tarvik::test
