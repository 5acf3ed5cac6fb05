/*
 * Builds a small battle world for the event applier's tests and records what the applier does to
 * it. A test makes an event with Ev and hands it to Applier. Its effects are then read from the
 * world's views, its tank motions from Motions, and its published events from Presented. Motions
 * here never end by themselves: starting one marks the seat as moving, and the test calls
 * EndMotion when it wants the held events released. The world, rig and camera are reached through
 * plain pointers that the fixture does not delete.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/support/loc_fixture.h"
#include "client/ui/loc/loc.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/fx/floating_text_feed.h"
#include "client/world/fx/particle_fx.h"
#include "client/world/playback/event_applier.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/tank_view.h"
#include "client/world/terrain/terrain_view.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/effect_event.h"
#include "core/env/state/env_state.h"
#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/rules/ruleset.h"
#include "host/app/launch_options.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/graphics.h"
#include "host/render/renderers/particle_system.h"
#include "host/scene/scene.h"
#include "support/host_gl_fixture.h"

namespace tarvik::test {

/// Stands in for the tank motions: records each start and marks the seat as moving, as a real motion does, so a
/// test decides when the motion ends.
class RecordingMotions final : public TankMotionStarter {
public:
    // Must be set before the first motion starts, because Start uses it without a check. SetUp
    // points it at the fixture's applier.
    EventApplier* Applier = nullptr;
    // Entries read as name and seat, such as "Slide:0", in the order of the starts.
    std::vector<std::string> Started;

    void StartFall(const EffectEvent& e) override { Start("Fall", e); }
    void StartGlide(const EffectEvent& e) override { Start("Glide", e); }
    // A gust takes the same path as a push and differs only in the recorded name.
    void StartSlide(const EffectEvent& e, bool gust) override { Start(gust ? "Gust" : "Slide", e); }
    void StartTeleport(const EffectEvent& e) override { Start("Teleport", e); }
    void StartTumble(const EffectEvent& e) override { Start("Tumble", e); }
    void StartRelocate(const EffectEvent& e) override { Start("Relocate", e); }
    void StartHurl(const EffectEvent& e) override { Start("Hurl", e); }
    void StartTornadoThrow(const EffectEvent& e) override { Start("Throw", e); }

private:
    void Start(const char* name, const EffectEvent& e) {
        Started.push_back(std::string(name) + ":" + std::to_string(e.Seat));
        // Runs inside the applier's own dispatch, so the seat counts as moving before Apply
        // returns. Without it, the events that follow would be shown at once.
        Applier->MarkFalling(e.Seat);
    }
};

/// A small island in a battle world: columns within two hexes of the centre, three layers of soil under turf, a
/// rock column at (2, 0), a tree trunk cell (object 5) on (-1, 0), two tanks on (0, 0) and (1, 0), a clear
/// environment. Each test gets its own applier on the world, with recorded motions, and the kinds the world
/// published.
class ApplierTest : public LocTest {
protected:
    void SetUp() override {
        LocTest::SetUp();
        // Fixes the language before Loc is reset, so that expected texts do not depend on the
        // machine or on an earlier test.
        CommandLine::SetArgs({"-tarvik-lang", "en"});
        Loc::ResetForTests();
        Window* window = HeadlessGlWindow();
        // A fatal failure here skips the test body but not TearDown, which therefore has to cope
        // with members that were never set.
        ASSERT_NE(window, nullptr);
        // The graphics context is shared by the tests of a process, so only the first one attaches
        // it.
        if (!Graphics::HasContext()) {
            Graphics::AttachContext(window->Size().x, window->Size().y);
        }
        Rules = Ruleset::ForId(Ruleset::RulesV13Id);
        State = MakeState();
        Camera& camera = Scene::Create("Main Camera").Add<Camera>();
        MainCamera = &camera;
        Rig = &CameraRig::Attach(camera);
        World = &BattleWorld::Create(*State, Rules, *Rig);
        Applier = std::make_unique<EventApplier>(*World);
        // The recorder and the applier refer to each other, so both links are needed before an
        // event is applied.
        Motions.Applier = Applier.get();
        Applier->SetMotions(&Motions);
        // The callback captures the fixture, so the subscription must not outlive it. Kind and
        // address are stored together, which keeps Presented and PresentedAt in step.
        _presented = World->EffectPresented.Subscribe([this](const EffectEvent& e) {
            Presented.push_back(e.Kind.value_or(""));
            PresentedAt.push_back(&e);
        });
        // Drops texts that creating the world may have left, so that Texts() starts empty.
        World->Feed->Clear();
    }
    void TearDown() override {
        // The subscription and the applier both hold on to the world, so they go before the base
        // class tears down.
        _presented.Reset();
        Applier.reset();
        LocTest::TearDown();
        Graphics::EndFrame();
    }

    std::shared_ptr<BattleState> MakeState() const {
        auto map = std::make_shared<CompiledMap>();
        map->Slug = "applier-isle";
        map->Bounds.Radius = 4;
        map->Bounds.MinLayer = 0;
        map->Bounds.MaxLayer = 12;
        for (int q = -2; q <= 2; ++q) {
            for (int r = -2; r <= 2; ++r) {
                // The square of 25 coordinate pairs loses six corners, which leaves 19 columns.
                if (HexCoord::Distance(0, 0, q, r) > 2) {
                    continue;
                }
                for (int layer = 0; layer < 3; ++layer) {
                    // Layers 0 and 1 are soil and layer 2 is turf, so the open top of a plain
                    // column is layer 2.
                    map->Terrain.Set({q, r, layer}, TerrainCell(layer == 2 ? "turf" : "soil", 20));
                }
            }
        }
        map->Terrain.Set({2, 0, 3}, TerrainCell("rock", 40));
        map->Terrain.Set({-1, 0, 3}, TerrainCell("wood", 35, 5));
        map->Camera.Focus = {0, 0, 2};
        auto state = std::make_shared<BattleState>();
        state->Map = map;
        // A copy, so that changes to the battle's terrain leave the compiled map as it was.
        state->Terrain = map->Terrain.Clone();
        state->RulesetId = std::string(Ruleset::RulesV13Id);
        for (int seat = 0; seat < 2; ++seat) {
            TankState tank;
            tank.Seat = seat;
            // The cell under the tank, not the one it occupies: seat 0 stands on (0, 0, 2) and
            // seat 1 on (1, 0, 2).
            tank.Support = CellKey(seat, 0, 2);
            tank.Hp = 100;
            tank.Alive = true;
            state->Tanks.push_back(tank);
        }
        state->Env = std::make_shared<EnvState>();
        return state;
    }

    /// An event of a kind with the fields a test names.
    static EffectEvent Ev(std::string kind, int seat = -1, std::optional<CellKey> cell = std::nullopt,
                          std::optional<CellKey> to = std::nullopt, int amount = 0,
                          std::optional<std::string> detail = std::nullopt) {
        // The projectile id, stage and tick keep their defaults, so a test that needs them sets
        // them on the result.
        EffectEvent e;
        e.Kind = std::move(kind);
        e.Seat = seat;
        e.Cell = cell;
        e.ToCell = to;
        e.Amount = amount;
        e.Detail = std::move(detail);
        return e;
    }

    /// Texts in the feed, oldest first.
    [[nodiscard]] std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const FloatingTextFeed::Entry& entry : World->Feed->Entries()) {
            texts.push_back(entry.Text);
        }
        return texts;
    }
    [[nodiscard]] int Live(ParticleStyle style) const { return World->Particles()->System(style)->ParticleCount(); }
    [[nodiscard]] int LiveParticles() const {
        int total = 0;
        // Counts through the styles by number, so it relies on them running from 0 without gaps.
        for (int style = 0; style < ParticleStyleCount; ++style) {
            total += Live(static_cast<ParticleStyle>(style));
        }
        return total;
    }

    std::shared_ptr<Ruleset> Rules;
    std::shared_ptr<BattleState> State;
    Camera* MainCamera = nullptr;
    CameraRig* Rig = nullptr;
    BattleWorld* World = nullptr;
    std::unique_ptr<EventApplier> Applier;
    RecordingMotions Motions;
    // Events without a kind are recorded as an empty string, so the count still matches the number
    // published.
    std::vector<std::string> Presented;
    /// Addresses of the published events, for identity.
    std::vector<const EffectEvent*> PresentedAt;

private:
    Subscription _presented;
};

}  // namespace tarvik::test
