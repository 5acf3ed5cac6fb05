/*
 * Emits particles through a ParticleFx and inspects the live particle lists of its four shared
 * systems, one for each style. The systems emit nothing on their own, so the particles found come
 * from Emit, which sends them along a given velocity, or Burst, which throws them in all
 * directions. Most checks run before any frame passes, so they see starting values untouched by
 * gravity or ageing. Capacity depends on the static FxQuality level, which the fixture sets before
 * it builds the component.
 */
#include <climits>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "client/world/fx/fx_quality.h"
#include "client/world/fx/particle_fx.h"
#include "host/app/time.h"
#include "host/math/random.h"
#include "host/scene/scene.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

constexpr Color Amber{1.0f, 0.6f, 0.2f, 0.8f};
constexpr ParticleStyle AllStyles[] = {ParticleStyle::Glow, ParticleStyle::Soft, ParticleStyle::Heavy,
                                       ParticleStyle::Streak};

class ParticleFxTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        FxQuality::Reset();
        // The level is fixed before the component is added, so its systems are built with the High
        // budgets. The full-system test relies on this, because it runs no frame in which a later
        // change could be picked up.
        FxQuality::SetLevel(FxQualityLevel::High);
        _fx = &Scene::Create("Particles").Add<ParticleFx>();
    }
    void TearDown() override {
        FxQuality::Reset();
        HostTest::TearDown();
    }
    // Returns the system's own list, not a copy, so its contents change with the next emission or
    // frame.
    const std::vector<ParticleSystem::Particle>& Live(ParticleStyle style) const {
        return _fx->System(style)->Particles();
    }
    ParticleFx* _fx = nullptr;
};

TEST_F(ParticleFxTest, FourSharedSystemsUnderTheObject) {
    // The names stand in the same order as AllStyles, since one index is used for both.
    const char* names[] = {"ParticlesGlow", "ParticlesSoft", "ParticlesHeavy", "ParticlesStreak"};
    for (int i = 0; i < 4; ++i) {
        ParticleSystem* system = _fx->System(AllStyles[i]);
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(&system->Object(), _fx->Object().Find(names[i]));
        EXPECT_TRUE(system->IsPlaying());
        EXPECT_EQ(system->EmissionRate, 0.0f);
        EXPECT_EQ(system->GravityModifier, AllStyles[i] == ParticleStyle::Heavy ? 1.3f : 0.0f);
        EXPECT_EQ(system->RenderMode, AllStyles[i] == ParticleStyle::Streak ? ParticleRenderMode::StretchedBillboard
                                                                            : ParticleRenderMode::Billboard);
        EXPECT_TRUE(system->ColorOverLifetimeEnabled);
        EXPECT_EQ(system->SizeOverLifetimeEnabled, AllStyles[i] != ParticleStyle::Streak);
    }
    ParticleSystem& soft = *_fx->System(ParticleStyle::Soft);
    // Soft particles swell from 0.6 to 1.6 times their size, while glowing ones shrink to a
    // quarter.
    EXPECT_FLOAT_EQ(soft.SizeOverLifetime.Evaluate(0.0f), 0.6f);
    EXPECT_FLOAT_EQ(soft.SizeOverLifetime.Evaluate(1.0f), 1.6f);
    ParticleSystem& glow = *_fx->System(ParticleStyle::Glow);
    EXPECT_FLOAT_EQ(glow.SizeOverLifetime.Evaluate(1.0f), 0.25f);
    // Opacity is still 0.9 at 60 % of the life, so nearly all of the fade falls in the last part.
    EXPECT_FLOAT_EQ(glow.ColorOverLifetime.Evaluate(0.6f).A, 0.9f);
    EXPECT_FLOAT_EQ(glow.ColorOverLifetime.Evaluate(1.0f).A, 0.0f);
}

TEST_F(ParticleFxTest, BudgetsFollowTheQualityLevelOneFrameLater) {
    struct Row {
        FxQualityLevel Level;
        int Glow, Soft, Heavy, Streak;
    };
    // The order goes from the fixture's High down to Low and up again to Medium, so budgets have
    // to both shrink and grow.
    const Row rows[] = {
        {FxQualityLevel::High, 525, 450, 525, 920},
        {FxQualityLevel::Low, 105, 90, 105, 270},
        {FxQualityLevel::Medium, 280, 240, 280, 520},
    };
    for (const Row& row : rows) {
        FxQuality::SetLevel(row.Level);
        // The component notices a new level while updating, so the budgets are only right after a
        // frame has run.
        Frames(1);
        EXPECT_EQ(_fx->BuiltFor(), row.Level);
        EXPECT_EQ(_fx->System(ParticleStyle::Glow)->MaxParticles(), row.Glow);
        EXPECT_EQ(_fx->System(ParticleStyle::Soft)->MaxParticles(), row.Soft);
        EXPECT_EQ(_fx->System(ParticleStyle::Heavy)->MaxParticles(), row.Heavy);
        EXPECT_EQ(_fx->System(ParticleStyle::Streak)->MaxParticles(), row.Streak);
    }
}

TEST_F(ParticleFxTest, NothingToEmitDrawsNoRandomNumbers) {
    // The same seed is used twice: first to learn the opening value, then to see whether it still
    // comes out after the empty requests. A single stray draw inside either call would shift the
    // shared sequence and give a different number.
    Random::Seed(7);
    float expected = Random::Value();
    Random::Seed(7);
    _fx->Emit(ParticleStyle::Soft, {0, 0, 0}, {0, 1, 0}, 1.0f, 1.0f, Amber, 0, 0.5f);
    _fx->Burst(ParticleStyle::Glow, {0, 0, 0}, 2.0f, 1.0f, 1.0f, Amber, -4, 0.5f);
    EXPECT_EQ(Random::Value(), expected);
    EXPECT_EQ(_fx->System(ParticleStyle::Soft)->ParticleCount(), 0);
    EXPECT_EQ(_fx->System(ParticleStyle::Glow)->ParticleCount(), 0);
}

TEST_F(ParticleFxTest, EmitPlacesParticlesAtThePointOrWithinTheSpread) {
    glm::vec3 at(1, 2, 3);
    glm::vec3 velocity(0, 4, 1);
    // With a spread of 0 the position and velocity are exact, but size and lifetime still vary:
    // 0.375 to 0.625 around 0.5, and 1.6 to 2.4 s around 2 s.
    _fx->Emit(ParticleStyle::Soft, at, velocity, 0.5f, 2.0f, Amber, 40, 0.0f);
    ASSERT_EQ(Live(ParticleStyle::Soft).size(), 40u);
    for (const auto& p : Live(ParticleStyle::Soft)) {
        EXPECT_EQ(p.Position, at);
        EXPECT_EQ(p.Velocity, velocity);
        EXPECT_GE(p.StartSize, 0.5f * 0.75f);
        EXPECT_LE(p.StartSize, 0.5f * 1.25f);
        EXPECT_GE(p.StartLifetime, 2.0f * 0.8f);
        EXPECT_LE(p.StartLifetime, 2.0f * 1.2f);
        // Colours are stored as bytes: 0.6 * 255 = 153, 0.2 * 255 = 51 and 0.8 * 255 = 204.
        EXPECT_EQ(p.StartColor, (Color32{255, 153, 51, 204}));
        EXPECT_GE(p.Rotation, 0.0f);
        EXPECT_LE(p.Rotation, 360.0f);
    }
    _fx->Emit(ParticleStyle::Heavy, at, velocity, 0.5f, 2.0f, Amber, 200, 0.5f);
    bool scattered = false;
    for (const auto& p : Live(ParticleStyle::Heavy)) {
        EXPECT_LE(glm::distance(p.Position, at), 0.5f + 1e-5f);
        // Velocity may stray by twice the spread, so 0.5 allows a difference of up to 1.
        EXPECT_LE(glm::distance(p.Velocity, velocity), 1.0f + 1e-5f);
        // Without this flag the limits above would also pass if the spread were ignored and every
        // particle sat on the point.
        scattered = scattered || p.Position != at;
    }
    EXPECT_TRUE(scattered);
}

TEST_F(ParticleFxTest, BurstBendsDirectionsUpward) {
    // The last argument is the upward bend. At 1 no particle may start downward, though its speed
    // may be anywhere from 0.4 to 1 times the requested 5.
    _fx->Burst(ParticleStyle::Glow, {0, 1, 0}, 5.0f, 0.2f, 1.0f, Amber, 300, 1.0f);
    for (const auto& p : Live(ParticleStyle::Glow)) {
        EXPECT_GE(p.Velocity.y, 0.0f);
        EXPECT_EQ(p.Position, glm::vec3(0, 1, 0));
        float speed = glm::length(p.Velocity);
        EXPECT_LE(speed, 5.0f + 1e-4f);
        // Exactly zero is accepted as a case of its own beside the normal range, which begins at
        // 2.
        EXPECT_TRUE(speed == 0.0f || speed >= 2.0f - 1e-4f);
        EXPECT_GE(p.StartSize, 0.2f * 0.7f);
        EXPECT_LE(p.StartSize, 0.2f * 1.3f);
        EXPECT_GE(p.StartLifetime, 0.7f);
        EXPECT_LE(p.StartLifetime, 1.2f);
    }
    int downward = 0;
    // A different style gives an empty list, so the 300 particles of the first burst are not
    // counted again.
    _fx->Burst(ParticleStyle::Heavy, {0, 1, 0}, 5.0f, 0.2f, 1.0f, Amber, 300, 0.0f);
    for (const auto& p : Live(ParticleStyle::Heavy)) {
        downward += p.Velocity.y < 0.0f ? 1 : 0;
    }
    // Without a bend about half of the 300, some 150, should head down. The limits lie 60 away on
    // either side, about seven standard deviations, so chance will practically never fail this.
    EXPECT_GT(downward, 90);
    EXPECT_LT(downward, 210);
}

TEST_F(ParticleFxTest, AFullSystemEndsAHugeRequestAtOnce) {
    // A count from outside may be anything; it must not hold the frame for billions of draws.
    _fx->Burst(ParticleStyle::Glow, {0, 0, 0}, 3.0f, 0.2f, 1.0f, Amber, INT_MAX, 0.5f);
    _fx->Emit(ParticleStyle::Soft, {0, 0, 0}, {0, 1, 0}, 0.2f, 1.0f, Amber, INT_MAX, 0.1f);
    // Both systems must be filled exactly to their High budgets, not stopped short of them.
    EXPECT_EQ(_fx->System(ParticleStyle::Glow)->ParticleCount(), 525);
    EXPECT_EQ(_fx->System(ParticleStyle::Soft)->ParticleCount(), 450);
}

TEST_F(ParticleFxTest, ParticlesLiveInTheWorldAndClearAllKeepsPlaying) {
    Time::SetCaptureStep(0.1f);
    _fx->Emit(ParticleStyle::Heavy, {0, 5, 0}, {0, 0, 0}, 0.2f, 3.0f, Amber, 10, 0.0f);
    _fx->Emit(ParticleStyle::Streak, {0, 5, 0}, {0, -8, 0}, 0.05f, 3.0f, Amber, 10, 0.0f);
    // Moving the owner after the emission separates world space from local space: particles tied
    // to the object would be carried to x = 100.
    _fx->Object().Transform().SetPosition({100, 0, 0});
    Frames(3);
    for (const auto& p : Live(ParticleStyle::Heavy)) {
        EXPECT_EQ(p.Position.x, 0.0f);
        // These started at rest, so only the gravity of the Heavy system can have lowered them.
        // Their shortest life is 2.4 s, so all are still alive after 0.3 s.
        EXPECT_LT(p.Position.y, 5.0f);
    }
    _fx->ClearAll();
    for (ParticleStyle style : AllStyles) {
        EXPECT_EQ(_fx->System(style)->ParticleCount(), 0);
        // A cleared system has to stay in its playing state, so that the next emission works
        // without anyone restarting it.
        EXPECT_TRUE(_fx->System(style)->IsPlaying());
    }
    _fx->Emit(ParticleStyle::Glow, {0, 0, 0}, {0, 0, 0}, 0.2f, 1.0f, Amber, 3, 0.0f);
    EXPECT_EQ(_fx->System(ParticleStyle::Glow)->ParticleCount(), 3);
    // This fixture's TearDown does not touch the capture step, so the test that sets it also puts
    // it back.
    Time::SetCaptureStep(0.0f);
}

// The lookup is static and needs no scene, so a plain test without the fixture is enough.
TEST(ParticleStyleNames, OnlyTheFirstThreeNamesAreKnown) {
    EXPECT_EQ(ParticleFx::NameToStyle("Glow"), ParticleStyle::Glow);
    EXPECT_EQ(ParticleFx::NameToStyle("Soft"), ParticleStyle::Soft);
    EXPECT_EQ(ParticleFx::NameToStyle("Heavy"), ParticleStyle::Heavy);
    // Matching is exact in case and spacing, and whatever is not recognised becomes Streak. The
    // word "Streak" therefore gives the same result as an unknown name.
    for (const char* other : {"Streak", "", "glow", "Heavy "}) {
        EXPECT_EQ(ParticleFx::NameToStyle(other), ParticleStyle::Streak) << other;
    }
}

}  // namespace
}  // namespace tarvik
