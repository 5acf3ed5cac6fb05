// A steady battle frame, idle or while a shell is in flight, allocates nothing on the main thread once the world
// has warmed up: the views, pools, draw collection and rendering reuse what they built.
#include <memory>

#include <gtest/gtest.h>

#include "core/ai/ai_profile.h"
#include "core/contracts/game_command.h"
#include "core/env/state/env_state.h"
#include "host/render/cameras/rendering.h"
#include "host/render/shading/light.h"
#include "host/system/allocation_counter.h"
#include "world_fixture.h"

namespace tarvik {
namespace {

class SteadyBattleFrame : public test::WorldTest {
protected:
    void SetUp() override {
        test::WorldTest::SetUp();
        Scene::Create("Sun").Add<Light>();
        Restart(Ruleset::CreateV13(), "cloud-fortress-wild-l", 5u);
        std::shared_ptr<BattleState> storm = Battle->State()->Clone();
        ASSERT_NE(storm->Env, nullptr);
        storm->Env->Sky = Sky::Storm;
        storm->Env->WetLevel = 3;
        Adopt(storm);
    }

    /// One frame, drawn by the main camera like the app's frame draws it; what the main thread allocated in it.
    std::uint64_t Frame() {
        std::uint64_t before = AllocationCounter::MainThreadAllocations();
        Frames(1);
        Rendering::RenderFrame();
        Graphics::EndFrame();
        return AllocationCounter::MainThreadAllocations() - before;
    }

    /// Submits the AI's next command and plays it.
    void PlayNext() {
        std::unique_ptr<GameCommand> command = Battle->PlanAi(AiProfile::Normal(), 7u + _turn++, -1);
        ASSERT_NE(command, nullptr);
        ResolveResult result = Battle->Submit(*command);
        ASSERT_TRUE(result.Accepted);
        World->Play(result, *command, nullptr);
    }

    std::uint64_t _turn = 0;
};

TEST_F(SteadyBattleFrame, IdleAndInFlightFramesAllocateNothing) {
    for (int i = 0; i < 90; ++i) {
        Frame();
    }
    std::uint64_t idle = 0;
    for (int i = 0; i < 60; ++i) {
        idle += Frame();
    }
    EXPECT_EQ(idle, 0u) << "idle frames allocated";

    // A whole action warms the shell views, effect pools and buffers; the next ones are measured in the frames of
    // their flights in which no event is shown (nor in the frame before, when views rebuild what the event changed).
    // A phase of playback that begins starts a frame routine, whose frame is allocated: such frames are not steady.
    PlayNext();
    for (int i = 0; i < 1800 && World->IsPlaying(); ++i) {
        Frame();
    }
    int steady = 0;
    std::uint64_t inFlight = 0;
    for (int action = 0; action < 2; ++action) {
        PlayNext();
        Frame();  // the playback's first frame starts its routines
        std::size_t shown = Presented.size();
        bool shownBefore = true;
        for (int i = 0; i < 1800 && World->IsPlaying(); ++i) {
            bool flying = World->ReplayTick() >= 0.0f;
            std::uint64_t allocated = Frame();
            bool shownNow = Presented.size() != shown;
            shown = Presented.size();
            if (!shownNow && !shownBefore && flying && World->ReplayTick() >= 0.0f) {
                ++steady;
                inFlight += allocated;
            }
            shownBefore = shownNow;
        }
    }
    EXPECT_GT(steady, 30);
    EXPECT_EQ(inFlight, 0u) << "steady playback frames allocated";
}

}  // namespace
}  // namespace tarvik
