/*
 * Runs every effect together, and a hex mark builder on its own, to check that repeated work makes
 * no heap allocations on the main thread. Each test first does the work once so that buffers can
 * reach their size, then reads the allocation counter, repeats the same work and expects no
 * difference. The measured part must therefore match the warm-up: a larger load could need new
 * memory for a good reason.
 */
#include <gtest/gtest.h>

#include "client/world/fx/fx_quality.h"
#include "client/world/fx/hex_mark_builder.h"
#include "client/world/fx/impact_fx.h"
#include "client/world/fx/line_fx.h"
#include "client/world/fx/particle_fx.h"
#include "client/world/fx/ring_fx.h"
#include "host/app/time.h"
#include "host/render/gpu/mesh.h"
#include "host/scene/scene.h"
#include "host/system/allocation_counter.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

constexpr Color Spark{1.0f, 0.7f, 0.3f, 1.0f};

class SteadyFrameTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        FxQuality::Reset();
        Time::SetCaptureStep(1.0f / 60.0f);
        SceneObject& world = Scene::Create("BattleWorld");
        _impacts = &Scene::Create("Fx", &world).Add<ImpactFx>();
        _particles = &Scene::Create("Particles", &world).Add<ParticleFx>();
        _lines = &Scene::Create("Lines", &world).Add<LineFx>();
        _rings = &Scene::Create("Rings", &world).Add<RingFx>();
        // Kept outside the effects' parent and left active, so the rings that follow it are not
        // ended early.
        _follow = &Scene::Create("Tank");
    }
    void TearDown() override {
        Time::SetCaptureStep(0.0f);
        FxQuality::Reset();
        HostTest::TearDown();
    }
    // Every primitive launched at once, as a busy moment of playback does.
    void Launch(float x) {
        _impacts->Debris({x, 0, 0}, Spark, 12, 4.0f);
        _impacts->Flash({x, 0, 0}, 1.0f, Spark);
        _particles->Burst(ParticleStyle::Glow, {x, 0, 0}, 4.0f, 0.1f, 0.7f, Spark, 20, 0.5f);
        _particles->Emit(ParticleStyle::Soft, {x, 0, 0}, {0, 1, 0}, 0.5f, 1.5f, Spark, 6, 0.3f);
        _particles->Emit(ParticleStyle::Streak, {x, 5, 0}, {0, -10, 0}, 0.05f, 0.7f, Spark, 10, 0.0f);
        _lines->Bolt({x, 8, 0}, {x, 0, 0}, Spark, 0.1f, 0.5f, 0.8f);
        _lines->Crack({x, 0, 0}, {x + 2, 0, 0}, 1.0f, 0.05f);
        // Passing an object to follow brings the tracking code into the measured frames as well.
        _rings->Ring({x, 0, 0}, 0.2f, 2.0f, Spark, 0.6f, 1.0f, _follow);
        _rings->Disc({x, 0, 0}, 0.2f, 1.0f, Spark, 0.5f);
        _rings->HexRing({x, 0, 0}, {0, 0, 1}, 0.2f, 1.0f, Spark, 0.5f);
    }
    ImpactFx* _impacts = nullptr;
    ParticleFx* _particles = nullptr;
    LineFx* _lines = nullptr;
    RingFx* _rings = nullptr;
    SceneObject* _follow = nullptr;
};

TEST_F(SteadyFrameTest, EffectsAllocateNothingOnceWarm) {
    // Thirty rounds let launches overlap, so buffers grow for many live effects and not just for
    // one set.
    for (int i = 0; i < 30; ++i) {
        Launch(static_cast<float>(i));
        Frames(1);
    }
    std::uint64_t before = AllocationCounter::MainThreadAllocations();
    for (int i = 0; i < 30; ++i) {
        Launch(static_cast<float>(i));
        Frames(1);
    }
    // Launching and stepping both lie between the two readings, so an allocation in either one
    // fails the test.
    EXPECT_EQ(AllocationCounter::MainThreadAllocations() - before, 0u);
}

TEST_F(SteadyFrameTest, RebuildingAMarkMeshAllocatesNothingOnceWarm) {
    // Builder and mesh live outside the lambda because their storage must survive from one build
    // to the next. Fresh ones would have to allocate each time.
    HexMarkBuilder builder;
    Mesh mesh;
    auto build = [&] {
        builder.Clear();
        for (int i = 0; i < 12; ++i) {
            builder.Outline({static_cast<float>(i), 0, 0}, 1.0f, 0.1f, {255, 255, 255, 200});
            builder.Arrow({static_cast<float>(i), 0, 0}, {1, 0, 0}, 1.0f, 0.1f, {255, 255, 255, 200});
        }
        builder.BuildInto(mesh);
    };
    // This first build may allocate. The second has the same twelve outlines and arrows, so it has
    // to fit into what is already there.
    build();
    std::uint64_t before = AllocationCounter::MainThreadAllocations();
    build();
    EXPECT_EQ(AllocationCounter::MainThreadAllocations() - before, 0u);
}

}  // namespace
}  // namespace tarvik
