/*
 * Checks where FireView puts flames, how big it makes them and which of them emit particles. Fires
 * and hazards go into the state before the start; the view reads them through the mirror and turns
 * them into positions and sizes, either in an explicit Rebuild or, when it has particle pools, as
 * frames run. Tests of emission therefore begin with StartWithParticles and step frames of a fixed
 * length. The quality level sets how many positions may emit, and the nearest ones are chosen.
 */
#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "client/world/camera/camera_rig.h"
#include "client/world/env/fire_lean.h"
#include "client/world/env/fire_view.h"
#include "client/world/fx/fx_quality.h"
#include "client/world/fx/particle_fx.h"
#include "client/world/scene/world_space.h"
#include "env_fixture.h"
#include "host/app/time.h"
#include "host/render/cameras/camera.h"

namespace tarvik {
namespace {

class FireViewTest : public test::EnvTest {
protected:
    void TearDown() override {
        // The quality level and the lean are static and outlive the scene, so a test that changes
        // them would otherwise affect the next one.
        FxQuality::Reset();
        FireLean::Reset();
        EnvTest::TearDown();
    }
    /// Starts the mirror with the shared particle pools behind the flames.
    FireView& StartWithParticles() {
        Start();
        Particles = &Scene::Create("Particles").Add<ParticleFx>();
        // Start initialises the mirror without particles, so the fire view is initialised a second
        // time with the pools.
        Mirror->Fires()->Init(*Mirror, *Terrain, Particles, nullptr);
        return *Mirror->Fires();
    }
    // Needs StartWithParticles first, since Particles is null until then.
    int Live(ParticleStyle style) const { return Particles->System(style)->ParticleCount(); }

    ParticleFx* Particles = nullptr;
};

TEST_F(FireViewTest, FlamesStandWhereEachKindOfFireBurns) {
    Ground(2);
    Env().Fire.Set({0, 0, 2}, FireCell(2, FireKind::Material, 0));  // solid ground
    Env().Fire.Set({1, 0, 3}, FireCell(2, FireKind::Surface, 0));   // a leaf in open air
    Env().Overlay.Set({1, 0, 3}, OverlayCell(OverlayKind::Foliage, 2, 0));
    Env().Fire.Set({-1, 0, 3}, FireCell(2, FireKind::Surface, 0));  // a surface fire without an overlay
    State.Hazards.push_back(Hazard({0, 1, 2}));
    FireView& fires = *Start().Fires();
    // Called by hand, because a view without pools does not rebuild as frames run.
    fires.Rebuild();
    HexLayout layout = Layout();
    ASSERT_EQ(fires.Positions().size(), 4u);
    // Fires come first, in the order in which they were set, and hazards follow.
    std::vector<glm::vec3> expected{
        WorldSpace::CellCenter(layout, {0, 0, 2}),
        // A burning crown flames from just above where its crown is drawn, not from inside it.
        WorldSpace::CellCenter(layout, {1, 0, 3}) + glm::vec3(0.0f, 0.4f * WorldSpace::HexRadius(layout), 0.0f),
        WorldSpace::ToScene(layout.ColumnPoint(-1, 0, layout.CellBottomY(3))),
        WorldSpace::TopFace(layout, {0, 1, 2}),
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_LT(glm::length(fires.Positions()[i] - expected[i]), 1e-5f) << i;
    }

    // A revision raised without a change gives the same list.
    std::vector<glm::vec3> before(fires.Positions().begin(), fires.Positions().end());
    // The hazard is already listed, so this raises the fire revision and leaves the list
    // unchanged.
    Mirror->AddHazard({0, 1, 2});
    fires.Rebuild();
    EXPECT_EQ(std::vector<glm::vec3>(fires.Positions().begin(), fires.Positions().end()), before);
}

TEST_F(FireViewTest, FlamesAreSizedWithTheFire) {
    // What burns, how long it has left and how crowded the blaze is each make the flames bigger.
    EXPECT_GT(FireView::FlameSize(true, false, 2, 0), FireView::FlameSize(false, true, 2, 0));
    EXPECT_GT(FireView::FlameSize(false, true, 2, 0), FireView::FlameSize(false, false, 2, 0));
    EXPECT_GT(FireView::FlameSize(false, true, 3, 0), FireView::FlameSize(false, true, 1, 0));
    EXPECT_GT(FireView::FlameSize(false, true, 2, 6), FireView::FlameSize(false, true, 2, 0));
    // The reference size: a Material fire with a burn of 2 and no burning neighbours.
    EXPECT_FLOAT_EQ(FireView::FlameSize(false, true, 2, 0), 1.0f);
    // Burns and neighbour counts far out of range still end within the size limits.
    EXPECT_FLOAT_EQ(FireView::FlameSize(true, false, 99, 99), FireView::MaxSize);
    EXPECT_GE(FireView::FlameSize(false, false, -5, -5), FireView::MinSize);

    Ground(2);
    // Two steps away from the nearest fire of the ring, so it has no burning neighbour.
    Env().Fire.Set({-3, 3, 2}, FireCell(2, FireKind::Material, 0));  // alone
    Env().Fire.Set({0, 0, 2}, FireCell(2, FireKind::Material, 0));   // in the middle of a blaze
    for (auto [q, r] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, -1}, {-1, 1}}) {
        Env().Fire.Set({q, r, 2}, FireCell(2, FireKind::Material, 0));
    }
    FireView& fires = *Start().Fires();
    fires.Rebuild();
    ASSERT_EQ(fires.Sizes().size(), 8u);
    // Index 1 is the middle fire, the second one set, with all six neighbours burning.
    EXPECT_FLOAT_EQ(fires.Sizes()[1], FireView::FlameSize(false, true, 2, 6));
    EXPECT_GT(fires.Sizes()[1], fires.Sizes()[0]);
}

TEST_F(FireViewTest, OnlyTheNearestPositionsWithinTheBudgetEmit) {
    FxQuality::SetLevel(FxQualityLevel::Medium);
    for (int i = 0; i < 40; ++i) {
        Env().Fire.Set({i - 20, 3, 2}, FireCell(3, FireKind::Surface, 0));
    }
    FireView& fires = StartWithParticles();
    // Emission builds up at 14 a second, so one frame of 0.1 s carries 1.4 and is enough to emit.
    Time::SetCaptureStep(0.1f);
    Frames(1);
    ASSERT_EQ(fires.Positions().size(), 40u);
    // Distances are measured from the origin without a camera: the 16 columns nearest q = 0 of row r = 3.
    int picked = 0;
    for (int i = 0; i < 40; ++i) {
        glm::vec3 p = fires.Positions()[static_cast<size_t>(i)];
        picked += fires.Picked(i) ? 1 : 0;
        float d = glm::length(p);
        for (int j = 0; j < 40; ++j) {
            float other = glm::length(fires.Positions()[static_cast<size_t>(j)]);
            // Each chosen position is compared with each one left out. Equal distances are
            // allowed, because a tie may fall either way here.
            if (fires.Picked(i) && !fires.Picked(j)) {
                EXPECT_LE(d, other) << i << " was chosen over " << j;
            }
        }
    }
    // The medium level lets 16 of the 40 positions emit.
    EXPECT_EQ(picked, 16);
    EXPECT_GE(Live(ParticleStyle::Glow), 16);
    EXPECT_LE(Live(ParticleStyle::Glow), 32);
}

TEST_F(FireViewTest, OnEqualDistancesTheEarlierPositionEmits) {
    FxQuality::SetLevel(FxQualityLevel::Low);
    // Nine fires in a row through the origin: the two ends lie equally far, and only eight may emit.
    for (int q = -4; q <= 4; ++q) {
        Env().Fire.Set({q, 0, 2}, FireCell(3, FireKind::Surface, 0));
    }
    FireView& fires = StartWithParticles();
    Time::SetCaptureStep(0.1f);
    Frames(1);
    ASSERT_EQ(fires.Positions().size(), 9u);
    std::vector<int> ends;
    for (int i = 0; i < 9; ++i) {
        // Only the two end columns lie further than 6.5 from the origin along x.
        if (std::abs(fires.Positions()[static_cast<size_t>(i)].x) > 6.5f) {
            ends.push_back(i);
        }
    }
    ASSERT_EQ(ends.size(), 2u);
    // Makes sure that the tie is real before the order is judged; otherwise distance alone could
    // explain the choice.
    ASSERT_FLOAT_EQ(glm::length(fires.Positions()[static_cast<size_t>(ends[0])]),
                    glm::length(fires.Positions()[static_cast<size_t>(ends[1])]));
    EXPECT_TRUE(fires.Picked(ends[0]));
    EXPECT_FALSE(fires.Picked(ends[1]));
}

TEST_F(FireViewTest, TheCameraDecidesWhichPositionsEmit) {
    FxQuality::SetLevel(FxQualityLevel::Low);
    for (int i = 0; i < 20; ++i) {
        Env().Fire.Set({i * 2 - 20, 0, 2}, FireCell(3, FireKind::Surface, 0));
    }
    FireView& fires = StartWithParticles();
    auto& camera = Scene::Create("Camera").Add<Camera>();
    CameraRig& rig = CameraRig::Attach(camera);
    rig.SetEnabled(false);  // the camera stays where the test puts it
    // Initialised once more to hand over the rig, which did not exist when the particles were set
    // up.
    Mirror->Fires()->Init(*Mirror, *Terrain, Particles, &rig);
    Time::SetCaptureStep(0.1f);
    // It is enough to compare the farthest chosen position with the nearest one left out: if that
    // pair is in order, all the others are too.
    auto chosen = [&fires](glm::vec3 from) {
        float nearest = 1e9f;
        float farthestPicked = 0.0f;
        int picked = 0;
        for (int i = 0; i < static_cast<int>(fires.Positions().size()); ++i) {
            float d = glm::length(fires.Positions()[static_cast<size_t>(i)] - from);
            if (fires.Picked(i)) {
                ++picked;
                farthestPicked = std::max(farthestPicked, d);
            } else {
                nearest = std::min(nearest, d);
            }
        }
        EXPECT_EQ(picked, 8);
        EXPECT_LE(farthestPicked, nearest);
    };
    // The camera changes sides with the fires unchanged, so the choice has to be made anew when
    // only the view moves.
    for (glm::vec3 eye : {glm::vec3(-30.0f, 5.0f, 0.0f), glm::vec3(30.0f, 5.0f, 0.0f)}) {
        camera.Transform().SetPosition(eye);
        Frames(1);
        chosen(eye);
    }
    EXPECT_TRUE(fires.Picked(19)) << "the east end emits for a camera in the east";
    EXPECT_FALSE(fires.Picked(0)) << "and the west end no longer";
}

TEST_F(FireViewTest, AtSixtyFramesASecondEveryFourthOrFifthFrameEmits) {
    Env().Fire.Set({0, 0, 2}, FireCell(3, FireKind::Surface, 0));
    FireView& fires = StartWithParticles();
    Time::SetCaptureStep(1.0f / 60.0f);
    std::vector<int> emitting;
    for (int frame = 1; frame <= 60; ++frame) {
        float carry = fires.Carry();
        Frames(1);
        // Each frame adds 14/60 to the carry. A smaller rise, or a drop, means that the frame
        // spent some of it by emitting; the small margin absorbs rounding.
        if (fires.Carry() < carry + 14.0f / 60.0f - 1e-4f) {
            emitting.push_back(frame);
        }
    }
    // Sixty frames add up to 14 emissions, or 13 if rounding leaves the last just short. One
    // emission takes 60/14, about 4.3 frames, hence gaps of 4 or 5.
    ASSERT_GE(emitting.size(), 13u);
    ASSERT_LE(emitting.size(), 14u);
    for (size_t i = 1; i < emitting.size(); ++i) {
        int gap = emitting[i] - emitting[i - 1];
        EXPECT_TRUE(gap == 4 || gap == 5) << gap;
    }
}

TEST_F(FireViewTest, FlamesLeanWithTheWindLessUnderRain) {
    struct Case {
        int WindX;
        int WindZ;
        bool Rain;
        float X;
        float Z;
    };
    // The dry cases fit 0.045 per unit of wind and the rainy ones 0.015, both held within 0.9
    // either way. Wind 10 gives 0.45, dry 30 would give 1.35 and is cut to 0.9, and 30 under rain
    // gives 0.45.
    for (const Case& c : {Case{30, -40, false, 0.9f, -0.9f}, Case{30, -40, true, 0.45f, -0.6f},
                          Case{10, 0, false, 0.45f, 0.0f}, Case{-100, 100, true, -0.9f, 0.9f}}) {
        FireLean::Set(c.WindX, c.WindZ, c.Rain);
        EXPECT_FLOAT_EQ(FireLean::X, c.X) << c.WindX << " " << c.Rain;
        EXPECT_FLOAT_EQ(FireLean::Z, c.Z) << c.WindZ << " " << c.Rain;
    }
}

TEST_F(FireViewTest, WithoutParticlePoolsTheViewIdles) {
    Env().Fire.Set({0, 0, 2}, FireCell(3, FireKind::Surface, 0));
    FireView& fires = *Start().Fires();
    // Start passes no pools, so these frames leave the list empty although a fire burns in the
    // state.
    Frames(3);
    EXPECT_TRUE(fires.Positions().empty()) << "no rebuild without pools";
}

}  // namespace
}  // namespace tarvik
