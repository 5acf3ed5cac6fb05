/*
 * Follows a ShellLook through launch, flight and the late camera step, both on its own and inside
 * the projectile views. Launch picks the shape and returns its size factor, Move is called once a
 * frame with the new position and the step, and Late then places the halo for the camera. The
 * muzzle flash, the opening delay and the flight clock are held between these calls, so a test has
 * to move the shell frame by frame to see them change. The last test repeats whole flights and
 * counts allocations.
 */
#include "client/world/shapes/shell_look.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "client/world/fx/projectile_view.h"
#include "client/world/shapes/muzzle_variants.h"
#include "client/world/shapes/shape_spec.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/game_command.h"
#include "core/projectiles/projectile_trace.h"
#include "core/rules/ruleset.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/mesh.h"
#include "host/render/renderers/renderer.h"
#include "host/system/allocation_counter.h"
#include "shape_fx_world.h"

namespace tarvik {
namespace {

constexpr glm::vec3 Launch{0.0f, 6.0f, 0.0f};

class Looks : public test::ShapeFxWorld {
protected:
    void SetUp() override {
        ShapeFxWorld::SetUp();
        MuzzleVariants::Reset();
        Root = &Scene::Create("Shell");
        Glow = &Scene::Create("Glow", Root);
        // The glow node needs its renderer before Create runs, since Create hangs the halo disc on
        // it.
        Glow->Add<MeshRenderer>();
        L = ShellLook::Create(*Root, Glow, World);
    }
    /// One frame of flight by a step.
    bool Fly(glm::vec3 step) {
        // The clock goes forward first, so that Move sees a new frame time together with the new
        // position. The result tells whether the look takes care of the trail; false leaves the
        // shedding to the view.
        Frames(1);
        glm::vec3 at = Root->Transform().Position() + step;
        Root->Transform().SetPosition(at);
        return L.Move(at, step, 0.2f, 60.0f, Color::White());
    }

    SceneObject* Root = nullptr;
    SceneObject* Glow = nullptr;
    ShellLook L;
};

TEST(ShellLookDisc, HaloDiscFadesFromASolidCore) {
    const auto& disc = ShellLook::HaloDisc();
    ASSERT_NE(disc, nullptr);
    EXPECT_EQ(disc->Name, "ShellHaloDisc");
    // With 24 segments there is one centre, 24 core vertices (1 to 24) and 24 rim vertices (25 to
    // 48), 49 in all. The core takes 24 triangles and the band around it 48, which makes 72.
    ASSERT_EQ(disc->VertexCount(), 49);
    EXPECT_EQ(disc->Triangles().size(), 72u * 3u);
    EXPECT_EQ(disc->Colors()[0].A, 255);
    EXPECT_EQ(disc->Colors()[24].A, 255);
    EXPECT_EQ(disc->Colors()[25].A, 0);
    // Index 7 is 1 + 6, so 6 x 15 = 90 degrees on the core ring; index 31 is 25 + 6, the same
    // angle on the rim. The alpha falls from 255 to 0 between radius 0.4 and 0.5.
    EXPECT_NEAR(glm::length(disc->Vertices()[7]), 0.4f, 1e-6f);
    EXPECT_NEAR(glm::length(disc->Vertices()[31]), 0.5f, 1e-6f);
    // Vertex 1 + i at i 15 degrees from +X towards +Y.
    EXPECT_NEAR(disc->Vertices()[7].y, 0.4f, 1e-6f);
    EXPECT_NEAR(disc->Bounds().Extents.x, 0.5f, 1e-6f);
    // Every triangle faces the same way.
    const auto& v = disc->Vertices();
    const auto& t = disc->Triangles();
    for (std::size_t i = 0; i < t.size(); i += 3) {
        // A negative z means the face looks along -Z, towards a camera that looks along +Z. One
        // triangle wound the other way would vanish wherever back faces are culled.
        EXPECT_LT(glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]).z, 0.0f) << i / 3;
    }
    auto three = ShellLook::BuildDisc(3);
    // The same count for 3 segments: 1 + 3 + 3 vertices, and 3 + 6 triangles of three indices.
    EXPECT_EQ(three->VertexCount(), 7);
    EXPECT_EQ(three->Triangles().size(), 27u);
}

TEST_F(Looks, CreatePutsTheDiscOnTheGlowNode) {
    EXPECT_EQ(Glow->Get<MeshRenderer>()->Mesh, ShellLook::HaloDisc());
    EXPECT_NE(Root->Find("ShapePivot"), nullptr);
    EXPECT_FLOAT_EQ(L.MinScreenPx(), 18.0f);
}

TEST_F(Looks, SplitWedgesStayHiddenUntilTheCanisterOpens) {
    EXPECT_FLOAT_EQ(L.Launch("split", true, Launch, Color::White()), 0.9f);
    EXPECT_EQ(L.Spec()->ShapeId, "split_wedge");
    EXPECT_FALSE(L.Shown());
    EXPECT_FALSE(Glow->ActiveSelf());
    EXPECT_FALSE(L.MuzzlePending());
    int frames = 0;
    // The limit of 30 frames turns a canister that never opens into a failed check instead of an
    // endless loop.
    while (!L.Shown() && frames < 30) {
        Fly({0.0f, 0.0f, 0.1f});
        ++frames;
    }
    // 0.15 s at 60 frames a second.
    EXPECT_EQ(frames, 9);
    EXPECT_TRUE(Glow->ActiveSelf());
    EXPECT_TRUE(Root->Find("ShapePivot")->ActiveSelf());
    EXPECT_TRUE(ShownRings().empty());
}

TEST_F(Looks, AChildWithoutARowOfItsOwnIsASmallerParent) {
    // A child takes its parent's shape at 0.7 of the size when the catalog has no row for the
    // child itself.
    EXPECT_FLOAT_EQ(L.Launch("standard", true, Launch, Color::White()), 0.7f);
    EXPECT_EQ(L.Spec()->ShapeId, "ogive_fins");
    EXPECT_TRUE(L.Shown());
    EXPECT_FLOAT_EQ(L.Launch("nova_core", false, Launch, Color::White()), 1.45f);
    EXPECT_FLOAT_EQ(L.MinScreenPx(), 22.0f);
    // A weapon of the ruleset without a row falls back by its family and tier.
    EXPECT_FLOAT_EQ(L.Launch("no_such_gun", false, Launch, Color::White()), 1.0f);
    EXPECT_EQ(L.Spec()->ShapeId, "ogive_fins");
}

TEST_F(Looks, TheMuzzleFlashWaitsForTheFirstMoveAtTheLaunchPoint) {
    L.Launch("standard", false, Launch, Color::White());
    Root->Transform().SetPosition(Launch);
    EXPECT_TRUE(Fly(glm::vec3(0.0f)));
    EXPECT_TRUE(L.MuzzlePending());
    EXPECT_TRUE(ShownRings().empty());
    // Whatever the standing frame shed is cleared away, so the counts below belong to the first
    // moving frame.
    ClearPools();
    Fly({0.0f, 0.05f, 0.2f});
    EXPECT_FALSE(L.MuzzlePending());
    auto rings = ShownRings();
    ASSERT_EQ(rings.size(), 1u);
    // The shell is already at 6.05 by now; an exact 6 shows that the ring was placed at the launch
    // point.
    EXPECT_EQ(rings[0]->T->Transform().Position().y, Launch.y);
    // The F1 flash and sparks start at the launch point, not where the shell is now.
    ASSERT_GE(Count(ParticleStyle::Glow), 5);
    EXPECT_EQ(Of(ParticleStyle::Glow).front().Position, Launch);
    ClearPools();
    // The flash plays once for a launch, so a second moving frame adds no ring.
    Fly({0.0f, 0.05f, 0.2f});
    EXPECT_TRUE(ShownRings().empty());
}

TEST_F(Looks, ShapesWithoutTrailsLeaveTheSheddingToTheView) {
    for (std::string_view id : {"lance", "swallow", "flashshell"}) {
        L.Launch(id, false, Launch, Color::White());
        EXPECT_FALSE(Fly({0.0f, 0.0f, 0.2f})) << id;
        // The answer has to be the same after the first moving frame, which is also the one that
        // sets off the muzzle flash.
        EXPECT_FALSE(Fly({0.0f, 0.0f, 0.2f})) << id;
    }
    L.Launch("standard", false, Launch, Color::White());
    EXPECT_TRUE(Fly({0.0f, 0.0f, 0.2f}));
}

TEST_F(Looks, FlightTimeOutsideAReplayIsFrameTime) {
    L.Launch("standard", false, Launch, Color::White());
    for (int i = 0; i < 6; ++i) {
        Fly({0.0f, 0.0f, 0.1f});
    }
    // Six frames at 1/60 s.
    EXPECT_NEAR(L.FlightTime(), 0.1f, 1e-5f);
}

TEST_F(Looks, DuringAReplayTheFlightClockFollowsTheTicks) {
    auto result = std::make_shared<ResolveResult>();
    result->Accepted = true;
    result->State = State->Clone();
    result->Event = std::make_shared<ActionResolved>();
    ProjectileTrace trace;
    trace.ProjectileId = 0;
    trace.WeaponId = "standard";
    trace.StartTick = 0;
    trace.EndTick = 200;
    for (int t = 0; t <= 200; ++t) {
        trace.Samples.push_back({t, Vec3(5.0 * t, 500.0 + 2.0 * t, 0.0)});
    }
    result->Trajectories.push_back(trace);
    World->Play(result, std::make_shared<FireCommand>(0, "standard", 0, 450, 50), nullptr);
    // The replay runs at twice the frame clock: the shape's spin follows the ticks, not the frames.
    World->ReplayScale = 2.0f;
    // Wait until the shell is well into its flight; the frame limit ends the loop if the replay
    // never gets there.
    for (int i = 0; i < 600 && World->ReplayTick() < 5.0f; ++i) {
        Frames(1);
    }
    ProjectileView* shell = World->ActiveShell();
    ASSERT_NE(shell, nullptr);
    float tick = World->ReplayTick();
    float time = shell->Look().FlightTime();
    Frames(6);
    ASSERT_NE(World->ActiveShell(), nullptr);
    auto seconds = static_cast<float>(World->Rules().TickSeconds);
    EXPECT_NEAR(shell->Look().FlightTime() - time, (World->ReplayTick() - tick) * seconds, 1e-4f);
    // Six frames last 0.1 s, or about 0.2 s at twice the speed. A look that counted frame time
    // would stop at 0.1 and fail here.
    EXPECT_GT(shell->Look().FlightTime() - time, 0.15f);
}

TEST_F(Looks, TheHaloSitsBehindTheShellAtItsApparentSize) {
    L.Launch("standard", false, Launch, Color::White());
    Root->Transform().SetPosition(Launch);
    float d = L.Rig().HaloDiameter();
    // Without a camera there is no direction to push the halo in, so it stays centred on the shell
    // at its plain diameter.
    L.Late(nullptr, 1.0f);
    EXPECT_EQ(Glow->Transform().LocalPosition(), glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(Glow->Transform().LocalScale().x, d);

    Eye->Transform().SetPositionAndRotation(Launch - glm::vec3(0.0f, 0.0f, 10.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // push = d x diameter / 2 = 0.5 at depth 10.
    L.Late(Eye, 1.0f / d);
    EXPECT_NEAR(glm::distance(Glow->Transform().Position(), Launch + glm::vec3(0.0f, 0.0f, 0.5f)), 0.0f, 1e-5f);
    // Pushed from depth 10 to 10.5, the disc would look smaller, so it grows by 10.5 / 10 = 1.05
    // to cover the same angle.
    EXPECT_NEAR(Glow->Transform().LocalScale().x, d * 1.05f, 1e-5f);
    Eye->Projection = Projection::Orthographic;
    L.Late(Eye, 1.0f / d);
    // In an orthographic view depth does not change the size on screen, so nothing is made up for.
    EXPECT_NEAR(Glow->Transform().LocalScale().x, d, 1e-6f);
}

TEST_F(Looks, WithoutAWorldTheLookDrawsButPlaysNothing) {
    SceneObject& root = Scene::Create("Alone");
    ShellLook alone = ShellLook::Create(root, nullptr, nullptr);
    alone.Launch("standard", false, Launch, Color::White());
    Frames(1);
    EXPECT_TRUE(alone.Move(Launch, {0.0f, 0.0f, 0.3f}, 0.2f, 60.0f, Color::White()));
    // With no world there are no pools to play the flash in, so it stays pending while the flight
    // clock still runs on frame time.
    EXPECT_TRUE(alone.MuzzlePending());
    EXPECT_EQ(AllParticles(), 0);
    EXPECT_GT(alone.FlightTime(), 0.0f);
    alone.Late(Eye, 1.0f);
}

TEST_F(Looks, FlyingShellsAllocateNothingOnceTheirShapesAreBuilt) {
    // Shells with every kind of trail, muzzle and halo, through the projectile views that draw them.
    const std::vector<std::string> weapons{"standard", "chainbolt", "warpshell", "smokeshell",
                                           "fogshell", "jamshell",  "split",     "no_such_gun"};
    auto flight = [&] {
        for (std::size_t i = 0; i < weapons.size(); ++i) {
            // Index 6 is the split shell, launched as a child so that the hidden wait before its
            // opening is measured too.
            World->Shell(static_cast<int>(i)).Launch(Launch, weapons[i], Hex(), i == 6);
        }
        for (int f = 1; f <= 40; ++f) {
            for (std::size_t i = 0; i < weapons.size(); ++i) {
                float lane = static_cast<float>(i);
                World->Shell(static_cast<int>(i))
                    .MoveTo(Launch +
                            glm::vec3(0.3f * lane, 0.05f * static_cast<float>(f), 0.12f * static_cast<float>(f)));
            }
            Frames(1);
        }
        World->HideShells();
    };
    // The first flight builds and caches the shapes, which does allocate.
    flight();
    // Every pooled line and ring has been shown once: the pools' own first use is theirs, not the shells'.
    for (int i = 0; i < LineFx::PoolSize; ++i) {
        World->Lines()->Bolt(Launch, Launch + glm::vec3(1.0f), Color::White(), 0.1f, 0.1f, 0.1f);
        Frames(1);
    }
    for (int i = 0; i < RingFx::PoolSize; ++i) {
        World->Rings()->Ring(Launch, glm::vec3(0.0f, 0.0f, 1.0f), 0.1f, 0.3f, Color::White(), 0.1f);
        Frames(1);
    }
    Frames(10);
    // One more unmeasured flight runs with the line and ring pools already used, so that storage
    // still growing to its working size is not counted below.
    flight();
    std::uint64_t before = AllocationCounter::MainThreadAllocations();
    flight();
    // The bound is exact: a single allocation on the main thread in the 40 frames, the launches or
    // the hiding fails the test.
    EXPECT_EQ(AllocationCounter::MainThreadAllocations() - before, 0u);
}

}  // namespace
}  // namespace tarvik
