#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/match/match_config.h"
#include "client/match/match_set.h"
#include "client/match/session/battle_session.h"
#include "client/services/feel/feel_director.h"
#include "client/services/feel/feel_settings.h"
#include "client/services/feel/feel_signals.h"
#include "client/support/loc_fixture.h"
#include "client/ui/loc/loc.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/scene/battle_world.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/battle/setup/battle_setup.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/effect_event.h"
#include "core/contracts/game_command.h"
#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/terrain/terrain_cell.h"
#include "host/app/launch_options.h"
#include "host/app/time.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/graphics.h"
#include "host/scene/scene.h"
#include "support/event_builder.h"
#include "support/host_gl_fixture.h"
#include "support/picture_fixture.h"
#include "support/round_island.h"

namespace tarvik::test {

/// A flat soil island of radius 6, two layers deep, with spawns for four seats.
inline std::shared_ptr<const CompiledMap> FeelIsland() {
    std::shared_ptr<CompiledMap> map = RoundIsland(6, 2);
    map->Spawns.push_back({.Seat = 0, .Support = CellKey(-3, 0, 1), .YawDeg = 0});
    map->Spawns.push_back({.Seat = 1, .Support = CellKey(3, 0, 1), .YawDeg = 180});
    map->Spawns.push_back({.Seat = 2, .Support = CellKey(0, 3, 1), .YawDeg = 0});
    map->Spawns.push_back({.Seat = 3, .Support = CellKey(0, -3, 1), .YawDeg = 180});
    return map;
}

/// A local session on the feel island with a real battle world and its feel director, stepped at 1/60 s. Actions
/// are made up event by event: Begin raises the world's replay start as playback would, Present shows one event,
/// Play hands the action to the world's own player.
class DirectorTest : public LocTest {
protected:
    static constexpr float Step = 1.0f / 60.0f;

    void SetUp() override {
        LocTest::SetUp();
        CommandLine::SetArgs({"-tarvik-lang", "en"});
        Loc::ResetForTests();
        FeelSettings::ResetForTests();
        std::string failure;
        ASSERT_NE(HeadlessGraphics(&failure), nullptr) << "no OpenGL ES context: " << failure;
        Time::SetCaptureStep(Step);
        Camera& camera = Scene::Create("Main Camera").Add<Camera>();
        camera.IsMain = true;
        Rig = &CameraRig::Attach(camera);
        _signals.push_back(FeelSignals::KillCam().Subscribe([this](bool on) { KillCams.push_back(on); }));
        _signals.push_back(
            FeelSignals::ImpactGraded().Subscribe([this](int grade, glm::vec3) { Grades.push_back(grade); }));
        _signals.push_back(
            FeelSignals::NearMiss().Subscribe([this](int seat, CellKey) { NearMisses.push_back(seat); }));
        _signals.push_back(FeelSignals::PersonaQuote().Subscribe([this](int seat) { Quotes.push_back(seat); }));
        _signals.push_back(
            FeelSignals::Callout().Subscribe([this](CalloutKind kind, int, int) { Callouts.push_back(kind); }));
    }

    void TearDown() override {
        _signals.clear();
        Director = nullptr;
        World = nullptr;
        Scene::Clear();
        Session.reset();
        Match.reset();
        Time::SetCaptureStep(std::nullopt);
        FeelSettings::ResetForTests();
        LocTest::TearDown();
        Graphics::EndFrame();
    }

    /// Seat 0 human, the others AI unless given.
    void Start(std::vector<SeatKind> seats = {SeatKind::Human, SeatKind::AiNormal}) {
        MatchConfig config;
        config.Map = FeelIsland();
        config.PlayerCount = static_cast<int>(seats.size());
        for (size_t i = 0; i < seats.size(); ++i) {
            config.Seats[i] = seats[i];
        }
        config.SpawnMode = SpawnMode::MapSpawns;
        config.FixedSeed = 77;
        config.TestArsenal = true;
        Match = std::make_shared<MatchSet>(std::make_shared<MatchConfig>(std::move(config)), 1);
        auto setup = std::make_shared<BattleSetup>(Match->CreateRoundSetup(5));
        Session = std::make_shared<BattleSession>(Match, setup);
        Session->AiSuspended = true;
        World = &BattleWorld::Create(*Session->State(), Session->Rules, *Rig);
        Director = FeelDirector::Attach(World, Session);
        ASSERT_NE(Director, nullptr);
    }

    /// Drops the battle world (and its director with it), as the application does between battles.
    void Stop() {
        if (World != nullptr) {
            World->Object().Destroy();
            Frames(1);
        }
        World = nullptr;
        Director = nullptr;
        Session.reset();
    }

    /// A resolved action of the seat with these events, ending in the session's current state.
    std::shared_ptr<ResolveResult> Action(int seat, const std::vector<EffectEvent>& events, int64_t version = 11) {
        auto r = std::make_shared<ResolveResult>();
        r->Accepted = true;
        r->State = Session->State();
        r->Event = std::make_shared<ActionResolved>();
        r->Event->Seat = seat;
        r->Event->Version = version;
        r->Event->TurnNo = 3;
        r->Event->OrderedEffects.assign(events.begin(), events.end());
        return r;
    }

    /// The session moves on by a pass, so that it holds the state before the action, as after an accepted command.
    void StepSession() {
        const int seat = Session->State()->CurrentSeat;
        ResolveResult passed = Session->Submit(PassCommand(seat));
        ASSERT_TRUE(passed.Accepted) << passed.ErrorCode.value_or("");
    }

    /// Raises the replay start of the action as the world's player does, without playing it.
    void Begin(const std::shared_ptr<ResolveResult>& r, const GameCommand& command) {
        _current = r;
        World->RaiseReplayStarting(*r, command);
    }
    /// Shows event i of the current action.
    void Present(int i) { World->PresentEffect(_current->Event->OrderedEffects[static_cast<size_t>(i)]); }
    void PresentAll() {
        for (size_t i = 0; i < _current->Event->OrderedEffects.size(); ++i) {
            Present(static_cast<int>(i));
        }
    }

    /// Plays the action on the world's own player.
    void Play(const std::shared_ptr<ResolveResult>& r, std::shared_ptr<GameCommand> command) {
        _current = r;
        World->Play(r, std::move(command), [] {});
    }

    [[nodiscard]] BattleState& Before() { return *Session->PreviousState(); }

    CameraRig* Rig = nullptr;
    BattleWorld* World = nullptr;
    FeelDirector* Director = nullptr;
    std::shared_ptr<MatchSet> Match;
    std::shared_ptr<BattleSession> Session;
    std::vector<bool> KillCams;
    std::vector<int> Grades;
    std::vector<int> NearMisses;
    std::vector<int> Quotes;
    std::vector<CalloutKind> Callouts;

private:
    std::shared_ptr<ResolveResult> _current;
    std::vector<Subscription> _signals;
};

}  // namespace tarvik::test
