/*
 * Sets up a full battle world on a map read from the resources, with a sun, a main camera and its
 * rig, for tests that follow shots and their effects. The order of the setup matters: the graphics
 * context comes before the scene objects, and the map, rules and state come before the world that
 * is built from them. Tests then step frames of a sixtieth of a second and read the results
 * through the public members. World, Rig and Eye belong to the scene and are gone once it is
 * cleared.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "client/world/camera/camera_rig.h"
#include "client/world/fx/fx_quality.h"
#include "client/world/fx/particle_fx.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/world_space.h"
#include "core/battle/setup/battle_factory.h"
#include "core/battle/state/battle_state.h"
#include "core/maps/compiled_map.h"
#include "core/maps/map_compile_result.h"
#include "core/maps/map_compiler.h"
#include "core/maps/map_source_json.h"
#include "core/rules/ruleset.h"
#include "host/app/time.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/graphics.h"
#include "host/render/renderers/particle_system.h"
#include "host/render/shading/light.h"
#include "host/system/resources.h"
#include "support/host_fixture.h"
#include "support/host_gl_fixture.h"

namespace tarvik::test {

/// A battle world on a small island map under the newest rules, with a main camera and its rig, stepped frame by
/// frame at a fixed game-time step.
class ShotWorld : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        std::string failure;
        Window* window = HeadlessGlWindow(&failure);
        ASSERT_NE(window, nullptr) << failure;
        // The context outlives a single test, so it is attached once and later tests in the same
        // process reuse it.
        if (!Graphics::HasContext()) {
            Graphics::AttachContext(window->Size().x, window->Size().y);
        }
        FxQuality::Reset();
        FxQuality::SetLevel(FxQualityLevel::High);
        SceneObject& sun = Scene::Create("Sun");
        sun.Transform().SetLocalEulerAngles({52.0f, -35.0f, 0.0f});
        sun.Add<Light>().Color = {1.0f, 0.96f, 0.88f, 1.0f};
        SceneObject& eye = Scene::Create("Main Camera");
        Eye = &eye.Add<Camera>();
        Eye->IsMain = true;
        Eye->FieldOfView = 40.0f;
        Rig = &CameraRig::Attach(*Eye);
        std::optional<std::string> text = Resources::ReadText("Maps/three-islands", ".json");
        ASSERT_TRUE(text.has_value());
        MapParseResult parsed = MapSourceJson::Parse(*text);
        ASSERT_TRUE(parsed.Source.has_value());
        Map = MapCompiler::Compile(*parsed.Source).Map;
        ASSERT_NE(Map, nullptr);
        Rules = Ruleset::CreateV13();
        // The state gets a plain pointer to the rules, so the shared Rules member has to stay
        // alive for as long as the state is used.
        State = BattleFactory::Create(Map, Rules.get(), 7);
        World = &BattleWorld::Create(*State, Rules, *Rig);
        Time::SetCaptureStep(Step);
    }

    // Runs even when an assertion ended SetUp early, so it uses static calls and none of the
    // member pointers, which may still be null. Map, Rules and State are released after this, once
    // the scene that used them is cleared.
    void TearDown() override {
        Time::SetCaptureStep(std::nullopt);
        Scene::Clear();
        Graphics::EndFrame();
        FxQuality::Reset();
        HostTest::TearDown();
    }

    // Needs World, so it can be called only after SetUp has succeeded.
    [[nodiscard]] float Hex() const { return WorldSpace::HexRadius(World->Layout()); }
    [[nodiscard]] float LayerHeight() const { return WorldSpace::LayerHeight(World->Layout()); }

    /// Live particles of one style.
    [[nodiscard]] int Live(ParticleStyle style) const {
        // A style may have no particle system, which counts as no live particles.
        const ParticleSystem* system = World->Particles()->System(style);
        return system != nullptr ? system->ParticleCount() : 0;
    }
    void ClearParticles() { World->Particles()->ClearAll(); }

    static constexpr float Step = 1.0f / 60.0f;
    Camera* Eye = nullptr;
    CameraRig* Rig = nullptr;
    std::shared_ptr<CompiledMap> Map;
    std::shared_ptr<Ruleset> Rules;
    std::shared_ptr<BattleState> State;
    BattleWorld* World = nullptr;
};

}  // namespace tarvik::test
