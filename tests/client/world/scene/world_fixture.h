#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/world/camera/camera_rig.h"
#include "client/world/scene/battle_world.h"
#include "core/battle/resolver/local_battle.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/battle/setup/battle_setup.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/action_resolved.h"
#include "core/maps/compiled_map.h"
#include "core/maps/map_compile_result.h"
#include "core/rules/ruleset.h"
#include "host/app/time.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/graphics.h"
#include "host/render/gpu/render_texture.h"
#include "host/scene/scene.h"
#include "support/host_fixture.h"
#include "support/picture_fixture.h"

namespace tarvik::test {

/// A battle world on a two-seat battle (V13 rules, with the environment) of a real map, with a camera rig, stepped at a
/// fixed 1/60 s.
class WorldTest : public HostTest {
protected:
    static constexpr float Step = 1.0f / 60.0f;

    void SetUp() override {
        HostTest::SetUp();
        // The sky and the battlefield picture make textures, so the world wants a graphics device.
        std::string failure;
        ASSERT_NE(HeadlessGraphics(&failure), nullptr) << "no OpenGL ES context: " << failure;
        Time::SetCaptureStep(Step);
        tarvik::Camera& camera = Scene::Create("Main Camera").Add<tarvik::Camera>();
        Rig = &CameraRig::Attach(camera);
        Restart(Ruleset::CreateV13(), "three-islands", 7u);
    }

    /// A new free-for-all battle on the map with a new world for it; the old world, if any, is destroyed first.
    void Restart(std::shared_ptr<const Ruleset> rules, const std::string& slug, uint64_t seed, int players = 2) {
        Rules = std::move(rules);
        Map = CompileResourceMap(slug);
        ASSERT_NE(Map, nullptr) << slug;
        BattleSetup setup = BattleSetup::FreeForAll(players, seed, 0);
        Battle = std::make_unique<LocalBattle>(Map, Rules, setup);
        Adopt(Battle->State());
    }

    /// Plays on from the given state, in a new world.
    void Adopt(std::shared_ptr<BattleState> state) {
        Battle = std::make_unique<LocalBattle>(std::move(state), Rules);
        if (World != nullptr) {
            World->Object().Destroy();
            Frames(1);
        }
        World = &BattleWorld::Create(*Battle->State(), Rules, *Rig);
        Presented.clear();
        _presented = World->EffectPresented.Subscribe([this](const EffectEvent& e) { Presented.push_back(e); });
    }

    void TearDown() override {
        _presented.Reset();
        Time::SetCaptureStep(std::nullopt);
        HostTest::TearDown();
        Graphics::EndFrame();
    }

    /// Runs frames for about that many seconds.
    void Seconds(float seconds) { Frames(static_cast<int>(std::lround(seconds / Step))); }

    /// Frames until the world stops playing, at most the limit; the seconds it took.
    float PlayOut(float limit = 30.0f) {
        int frames = 0;
        while (World->IsPlaying() && static_cast<float>(frames) * Step < limit) {
            Frames(1);
            ++frames;
        }
        return static_cast<float>(frames) * Step;
    }

    /// A result of an accepted action on the current state, with the given events and no changes.
    [[nodiscard]] std::shared_ptr<ResolveResult> Result(std::vector<EffectEvent> events) const {
        auto result = std::make_shared<ResolveResult>();
        result->Accepted = true;
        result->State = Battle->State()->Clone();
        result->Event = std::make_shared<ActionResolved>();
        for (EffectEvent& e : events) {
            result->Event->OrderedEffects.push_back(std::move(e));
        }
        return result;
    }

    [[nodiscard]] static EffectEvent Event(std::string kind, int tick, bool world = false) {
        EffectEvent e;
        e.Kind = std::move(kind);
        e.Tick = tick;
        if (world) {
            e.Stage = "world";
        }
        return e;
    }

    [[nodiscard]] std::vector<std::string> PresentedKinds() const {
        std::vector<std::string> kinds;
        for (const EffectEvent& e : Presented) {
            kinds.push_back(e.Kind.value_or(""));
        }
        return kinds;
    }

    std::shared_ptr<const Ruleset> Rules;
    std::shared_ptr<const CompiledMap> Map;
    std::unique_ptr<LocalBattle> Battle;
    CameraRig* Rig = nullptr;
    BattleWorld* World = nullptr;
    std::vector<EffectEvent> Presented;

private:
    Subscription _presented;
};

/// A world test whose battle camera draws, under the battle sun, only into a picture and only when told to.
class WorldPictureTest : public WorldTest {
protected:
    /// The sun, and the battle camera's picture of `width` x `height`.
    void SetUpPicture(int width, int height) {
        AddBattleSun();
        tarvik::Camera* camera = Rig->Camera();
        camera->SetEnabled(false);
        camera->Target = std::make_shared<RenderTexture>(width, height);
    }

    /// Renders the battle camera, saves the picture in build/test-pictures/`area`/ and returns its number of
    /// distinct colours.
    int Snap(const std::string& area, const std::string& name) {
        return DistinctColours(RenderPicture(*Rig->Camera(), area, name));
    }
};

}  // namespace tarvik::test
