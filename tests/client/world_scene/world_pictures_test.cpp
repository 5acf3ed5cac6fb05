// The whole battle scene as the player sees it through the battle camera, written into build/test-pictures/world/
// for a person to look at: a calm island, the same island in a storm, and a shell in flight.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ai/ai_profile.h"
#include "core/contracts/game_command.h"
#include "core/env/state/env_state.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/gpu/texture.h"
#include "host/render/images/png.h"
#include "host/render/shading/light.h"
#include "world_fixture.h"

namespace tarvik {
namespace {

constexpr int Width = 960;
constexpr int Height = 540;

class WorldPictures : public test::WorldTest {
protected:
    void SetUp() override {
        test::WorldTest::SetUp();
        SceneObject& sun = Scene::Create("Sun");
        sun.Transform().SetLocalEulerAngles({52.0f, -35.0f, 0.0f});
        sun.Add<Light>().Color = {1.0f, 0.96f, 0.88f, 1.0f};
        _target = std::make_shared<RenderTexture>(Width, Height);
        _camera = Rig->Camera();
        // The camera is switched off for ordinary frames, and Picture calls Render itself when an
        // image is wanted.
        _camera->SetEnabled(false);
        _camera->Target = _target;
        Restart(Ruleset::CreateV13(), "cloud-fortress-wild-l", 3u, 8);
    }

    /// Renders the main camera, saves the picture and returns its number of distinct colours.
    int Picture(const std::string& name) {
        _camera->Render();
        Texture picture(Width, Height);
        // ReadPixels copies from the active target, so the camera's texture has to be active
        // during the read. It is released straight afterwards so that later reads or drawing do
        // not land on it.
        RenderTexture::SetActive(_target.get());
        picture.ReadPixels(0, 0, Width, Height, 0, 0);
        RenderTexture::SetActive(nullptr);
        std::vector<Color32> pixels(picture.Pixels().begin(), picture.Pixels().end());
        std::filesystem::create_directories("build/test-pictures/world");
        std::vector<std::uint8_t> bytes = Png::Encode(Width, Height, pixels);
        std::ofstream("build/test-pictures/world/" + name + ".png", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        std::set<std::uint32_t> colours;
        for (Color32 p : pixels) {
            // Packs the three channels into one number so that the set can count them: (1, 2, 3)
            // becomes 66051. Alpha is left out, so pixels that differ in alpha alone count as one
            // colour.
            colours.insert(static_cast<std::uint32_t>(p.R) << 16 | static_cast<std::uint32_t>(p.G) << 8 | p.B);
        }
        return static_cast<int>(colours.size());
    }

    std::shared_ptr<RenderTexture> _target;
    tarvik::Camera* _camera = nullptr;
};

TEST_F(WorldPictures, ABattleOnScreen) {
    Seconds(1.5f);
    // A blank or flatly shaded render has only a few colours and fails here.
    EXPECT_GT(Picture("calm"), 200);

    // The storm is written into a copy. The running battle keeps its own weather, which lets the
    // scene snap back to it below, and the AI plans on the unchanged state.
    std::shared_ptr<BattleState> storm = Battle->State()->Clone();
    ASSERT_NE(storm->Env, nullptr);
    storm->Env->Sky = Sky::Storm;
    storm->Env->WetLevel = 3;
    World->SnapEnvironment(*storm, false);
    Seconds(1.0f);
    EXPECT_GT(Picture("storm"), 200);
    World->SnapEnvironment(*Battle->State(), false);

    // The AI's first shot, caught in flight.
    for (int turn = 0; turn < 6; ++turn) {
        // The seed changes with the turn, from 5 up to 10, so repeated planning does not reuse the
        // same random choices.
        std::unique_ptr<GameCommand> command = Battle->PlanAi(AiProfile::Normal(), 5u + turn, -1);
        ASSERT_NE(command, nullptr);
        ResolveResult result = Battle->Submit(*command);
        ASSERT_TRUE(result.Accepted);
        World->Play(result, *command, nullptr);
        // Other commands, such as a move, are played to their end before the next is planned. The
        // loop stops at the first shot.
        if (command->Type() != CommandType::Fire) {
            PlayOut();
            continue;
        }
        // Steps single frames up to replay tick 25, or less if the replay ends sooner. The shell
        // must still be flying at that point, which the assertion after the loop checks before the
        // picture is taken.
        while (World->IsPlaying() && World->ReplayTick() < 25.0f) {
            Frames(1);
        }
        ASSERT_NE(World->ActiveShell(), nullptr);
        EXPECT_GT(Picture("shot"), 200);
        break;
    }
}

}  // namespace
}  // namespace tarvik
