#pragma once

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "client/app/battle/battle_controller.h"
#include "client/match/match_config.h"
#include "client/match/match_set.h"
#include "client/match/session/battle_session.h"
#include "client/support/loc_fixture.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/scene/battle_world.h"
#include "core/battle/setup/battle_setup.h"
#include "core/battle/state/battle_state.h"
#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/terrain/terrain_cell.h"
#include "host/app/time.h"
#include "host/input/input_feed.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/graphics.h"
#include "host/scene/scene.h"
#include "host/system/platform.h"
#include "support/host_gl_fixture.h"
#include "support/picture_fixture.h"
#include "support/round_island.h"

namespace tarvik::test {

/// A flat soil island of radius 6, two layers deep, with the spawns six columns apart. With `ledge`, the column east
/// of seat 0 carries an overhang at layer 4 that a jump jet reaches, so that one column offers two layers.
inline std::shared_ptr<const CompiledMap> FlatIsland(bool ledge = false) {
    std::shared_ptr<CompiledMap> map = RoundIsland(6, 2);
    if (ledge) {
        map->Terrain.Set({-2, 0, 4}, TerrainCell("rock", 30));
    }
    map->Spawns.push_back({.Seat = 0, .Support = CellKey(-3, 0, 1), .YawDeg = 0});
    map->Spawns.push_back({.Seat = 1, .Support = CellKey(3, 0, 1), .YawDeg = 180});
    return map;
}

/// A battle picture's screen: the texts in `code` ("ko" or English), a safe area of `width` x `height` at no display
/// scaling, and a low sun over the island.
inline void BeginPictureScreen(std::string_view code, int width, int height) {
    Loc::SetLanguage(code == "ko" ? GameLanguage::Ko : GameLanguage::En, false);
    Platform::SetSafe({0, 0, static_cast<float>(width), static_cast<float>(height)});
    Platform::SetDpi(0);
    AddBattleSun();
}

/// A local battle of a human seat 0 against a suspended AI on a flat island, shown in a battle world with a camera
/// rig and driven by a battle controller, stepped at a fixed 1/60 s; English texts.
class HudTest : public LocTest {
protected:
    static constexpr float Step = 1.0f / 60.0f;
    static constexpr int WindowSize = 256;

    void SetUp() override {
        LocTest::SetUp();
        std::string failure;
        Window* window = HeadlessGlWindow(&failure);
        ASSERT_NE(window, nullptr) << "no OpenGL ES context: " << failure;
        // An application woken by an earlier test may have resized the shared window.
        window->SetWindowed(WindowSize, WindowSize);
        InputFeed::SetWindowHeight(window->Size().y);
        if (!Graphics::HasContext()) {
            Graphics::AttachContext(window->Size().x, window->Size().y);
        }
        Time::SetCaptureStep(Step);
        UiSkin::ResetForTests();
        Loc::SetLanguage(GameLanguage::En, false);
        tarvik::Camera& camera = Scene::Create("Main Camera").Add<tarvik::Camera>();
        Rig = &CameraRig::Attach(camera);
    }

    void TearDown() override {
        if (Controller != nullptr) {
            Controller->Dispose();
        }
        Controller.reset();
        Session.reset();
        UiSkin::ResetForTests();
        Time::SetCaptureStep(std::nullopt);
        LocTest::TearDown();
        Graphics::EndFrame();
    }

    /// Starts the battle on the map (the flat island when none); a daily challenge's battle for a `challengeDay`
    /// other than 0.
    void StartBattle(std::shared_ptr<const CompiledMap> map = nullptr, SeatKind second = SeatKind::AiNormal,
                     int challengeDay = 0) {
        auto config = std::make_shared<MatchConfig>();
        config->ChallengeDay = challengeDay;
        config->Map = map != nullptr ? std::move(map) : FlatIsland();
        config->PlayerCount = 2;
        config->Seats[0] = SeatKind::Human;
        config->Seats[1] = second;
        config->SpawnMode = SpawnMode::MapSpawns;
        config->FirstSeat = 0;
        config->FixedSeed = 77;
        config->PassDevicePrompt = false;
        auto match = std::make_shared<MatchSet>(config, 1);
        auto setup = std::make_shared<BattleSetup>(match->CreateRoundSetup(5));
        Session = std::make_shared<BattleSession>(match, setup);
        Session->AiSuspended = true;
        World = &BattleWorld::Create(*Session->State(), Session->Rules, *Rig);
        Controller = std::make_unique<BattleController>(Session, *World, 77u, 0);
        Frames(2);
    }

    /// Runs frames for about that many seconds.
    void Seconds(float seconds) { Frames(static_cast<int>(std::lround(seconds / Step))); }

    /// A map from the game's resources.
    static std::shared_ptr<const CompiledMap> ResourceMap(const std::string& slug) { return CompileResourceMap(slug); }

    CameraRig* Rig = nullptr;
    BattleWorld* World = nullptr;
    std::shared_ptr<BattleSession> Session;
    std::unique_ptr<BattleController> Controller;
};

}  // namespace tarvik::test
