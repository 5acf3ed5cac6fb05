// The whole battle scene as the player sees it through the battle camera, written into build/test-pictures/world/
// for a person to look at: a calm island, the same island in a storm, and a shell in flight.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ai/ai_profile.h"
#include "core/contracts/game_command.h"
#include "core/env/state/env_state.h"
#include "world_fixture.h"

namespace tarvik {
namespace {

constexpr int Width = 960;
constexpr int Height = 540;

class WorldPictures : public test::WorldPictureTest {
protected:
    void SetUp() override {
        test::WorldTest::SetUp();
        SetUpPicture(Width, Height);
        Restart(Ruleset::CreateV13(), "cloud-fortress-wild-l", 3u, 8);
    }

    /// Renders the main camera, saves the picture and returns its number of distinct colours.
    int Picture(const std::string& name) { return Snap("world", name); }
};

TEST_F(WorldPictures, ABattleOnScreen) {
    Seconds(1.5f);
    EXPECT_GT(Picture("calm"), 200);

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
        std::unique_ptr<GameCommand> command = Battle->PlanAi(AiProfile::Normal(), 5u + turn, -1);
        ASSERT_NE(command, nullptr);
        ResolveResult result = Battle->Submit(*command);
        ASSERT_TRUE(result.Accepted);
        World->Play(result, *command, nullptr);
        if (command->Type() != CommandType::Fire) {
            PlayOut();
            continue;
        }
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
