#pragma once

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include "client/world/camera/camera_rig.h"
#include "client/world/fx/fx_quality.h"
#include "client/world/fx/particle_fx.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/tank_view.h"
#include "core/battle/setup/battle_factory.h"
#include "core/battle/state/battle_state.h"
#include "core/maps/compiled_map.h"
#include "core/rules/ruleset.h"
#include "host/app/time.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/graphics.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/renderers/particle_system.h"
#include "support/host_fixture.h"
#include "support/picture_fixture.h"

namespace tarvik::test {

/// A battle world on a small island map under the newest rules, with a main camera and its rig, stepped frame by
/// frame at a fixed game-time step.
class ShotWorld : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        std::string failure;
        ASSERT_NE(HeadlessGraphics(&failure), nullptr) << failure;
        FxQuality::Reset();
        FxQuality::SetLevel(FxQualityLevel::High);
        AddBattleSun();
        SceneObject& eye = Scene::Create("Main Camera");
        Eye = &eye.Add<Camera>();
        Eye->IsMain = true;
        Eye->FieldOfView = 40.0f;
        Rig = &CameraRig::Attach(*Eye);
        Map = CompileResourceMap("three-islands");
        ASSERT_NE(Map, nullptr);
        Rules = Ruleset::CreateV13();
        State = BattleFactory::Create(Map, Rules.get(), 7);
        World = &BattleWorld::Create(*State, Rules, *Rig);
        Time::SetCaptureStep(Step);
    }

    void TearDown() override {
        Time::SetCaptureStep(std::nullopt);
        Scene::Clear();
        Graphics::EndFrame();
        FxQuality::Reset();
        HostTest::TearDown();
    }

    [[nodiscard]] float Hex() const { return WorldSpace::HexRadius(World->Layout()); }
    [[nodiscard]] float LayerHeight() const { return WorldSpace::LayerHeight(World->Layout()); }

    /// Live particles of one style.
    [[nodiscard]] int Live(ParticleStyle style) const {
        const ParticleSystem* system = World->Particles()->System(style);
        return system != nullptr ? system->ParticleCount() : 0;
    }
    void ClearParticles() { World->Particles()->ClearAll(); }

    /// Where a tank stands.
    [[nodiscard]] glm::vec3 Ground(int seat) const { return World->Tank(seat)->Transform().Position(); }

    /// The picture of `PictureWidth` x `PictureHeight` that `Aim` and `Snap` draw the eye into.
    [[nodiscard]] const std::shared_ptr<RenderTexture>& PictureTarget() {
        if (_picture == nullptr) {
            _picture = std::make_shared<RenderTexture>(PictureWidth, PictureHeight);
        }
        return _picture;
    }

    /// Looks at a point from `distance` away, `yaw` and `pitch` in degrees, drawing into the picture from now on so
    /// that on-screen sizes are measured against it.
    void Aim(glm::vec3 focus, float distance, float yaw = 30.0f, float pitch = 32.0f) {
        Eye->Target = PictureTarget();
        LookAt(*Eye, focus, distance, yaw, pitch);
        Eye->FarClip = distance * 8.0f;
    }

    /// Renders the eye into the picture and saves it in build/test-pictures/`area`/; the number of distinct colours.
    int Snap(const std::string& area, const std::string& name) {
        Eye->Target = PictureTarget();
        return DistinctColours(RenderPicture(*Eye, area, name));
    }

    static constexpr float Step = 1.0f / 60.0f;
    static constexpr int PictureWidth = 960;
    static constexpr int PictureHeight = 540;
    Camera* Eye = nullptr;
    CameraRig* Rig = nullptr;
    std::shared_ptr<CompiledMap> Map;
    std::shared_ptr<Ruleset> Rules;
    std::shared_ptr<BattleState> State;
    BattleWorld* World = nullptr;

private:
    std::shared_ptr<RenderTexture> _picture;
};

}  // namespace tarvik::test
