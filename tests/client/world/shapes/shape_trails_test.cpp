/*
 * Checks when and how shell trails are shed, by calling ShapeTrails directly and looking at what
 * lands in the particle, ring and line pools. The caller owns a TrailState with two counters:
 * Carry holds the fraction of a particle left over by the kinds that shed at a rate, Pulse the
 * seconds until the next ring, arc or puff. Since the state outlives a call, a test that wants a
 * fresh start makes a new one as well as clearing the pools.
 */
#include "client/world/shapes/shape_trails.h"

#include <vector>

#include <gtest/gtest.h>

#include "client/world/shapes/shape_catalog.h"
#include "shape_fx_world.h"

namespace tarvik {
namespace {

constexpr glm::vec3 At{0.0f, 5.0f, 0.0f};
constexpr Color Orange{1.0f, 0.5f, 0.0f, 1.0f};

class Trails : public test::ShapeFxWorld {
protected:
    void Emit(ShellTrail kind, TrailState& st, glm::vec3 moved, float dt, bool lines = true) {
        ShapeTrails::Emit(kind, st, World->Particles(), World->Rings(), lines ? World->Lines() : nullptr, At, moved,
                          0.2f, Orange, dt);
    }
};

TEST(ShapeTrailsTiming, EveryPulsesOnceAFrameAndCarriesTheOvershoot) {
    float timer = 0.0f;
    std::vector<int> frames;
    for (int frame = 0; frame < 60; ++frame) {
        // The timer starts at 0, so frame 0 pulses. The interval lies between 7 and 8 frames of
        // 1/60 s; carrying the overshoot makes the gaps alternate between the two instead of
        // rounding up to 8 each time.
        if (ShapeTrails::Every(timer, 1.0f / 60.0f, ShapeTrails::RingInterval)) {
            frames.push_back(frame);
        }
    }
    ASSERT_GE(frames.size(), 8u);
    EXPECT_EQ(frames.front(), 0);
    for (std::size_t i = 1; i < frames.size(); ++i) {
        int gap = frames[i] - frames[i - 1];
        EXPECT_TRUE(gap == 7 || gap == 8) << gap;
    }
    // A long pause gives one pulse, not a burst, and starts the next interval afresh.
    float late = 0.05f;
    EXPECT_TRUE(ShapeTrails::Every(late, 1.0f, ShapeTrails::PuffInterval));
    // The 1 s step overruns the 0.05 s left by 0.95 s. That debt is dropped and the timer holds
    // one full interval.
    EXPECT_FLOAT_EQ(late, ShapeTrails::PuffInterval);
    EXPECT_FALSE(ShapeTrails::Every(late, 0.1f, ShapeTrails::PuffInterval));
}

TEST(ShapeTrailsTiming, RibbonPrefersTheSpecsOwnValues) {
    float width = 0.0f;
    float time = 0.0f;
    ShapeTrails::Ribbon(nullptr, 0.8f, 0.6f, width, time);
    EXPECT_EQ(width, 0.8f);
    EXPECT_EQ(time, 0.6f);
    // Width and time are chosen separately: with just the width set, the time still comes from the
    // default of 0.6 passed in.
    ShapeSpec gale;
    gale.RibbonWidth = 1.6f;
    ShapeTrails::Ribbon(&gale, 0.8f, 0.6f, width, time);
    EXPECT_EQ(width, 1.6f);
    EXPECT_EQ(time, 0.6f);
    ShapeTrails::Ribbon(&ShapeCatalog::Get("hurlshell", std::nullopt, std::nullopt, false), 0.8f, 0.6f, width, time);
    EXPECT_EQ(width, 1.0f);
    EXPECT_EQ(time, 0.4f);
}

TEST_F(Trails, RateKindsCarryTheirFraction) {
    TrailState st;
    st.Carry = 0.7f;
    // At 30 a second, 0.05 s adds 1.5 to the carried 0.7. Of the 2.2, two are emitted and 0.2
    // stays.
    Emit(ShellTrail::Smoke, st, {0.0f, 0.0f, 0.1f}, 0.05f);
    EXPECT_EQ(Count(ParticleStyle::Soft), 2);
    EXPECT_NEAR(st.Carry, 0.2f, 1e-5f);
    for (const auto& particle : Of(ParticleStyle::Soft)) {
        EXPECT_EQ(particle.Position, At);
        EXPECT_NEAR(particle.Velocity.y, 0.2f, 1e-6f);
    }
    // The slow kinds: 12 clods a second.
    ClearPools();
    TrailState clod;
    // A frame adds 12 / 60 = 0.2 of a clod, so one falls about every fifth frame. Without the
    // carry none would ever be shed.
    for (int i = 0; i < 60; ++i) {
        Emit(ShellTrail::Clod, clod, {0.0f, 0.0f, 0.1f}, 1.0f / 60.0f);
    }
    EXPECT_EQ(Count(ParticleStyle::Heavy), 12);
}

TEST_F(Trails, AStillShellShedsDownwards) {
    TrailState wind;
    Emit(ShellTrail::Wind, wind, glm::vec3(0.0f), 0.05f);
    ASSERT_GE(Count(ParticleStyle::Soft), 1);
    EXPECT_NEAR(Of(ParticleStyle::Soft).front().Velocity.y, -0.4f, 1e-6f);
    ClearPools();
    TrailState wisp{0.9f, 0.0f};
    // A zero step has no direction to trail behind, so the wisp starts 0.2 below the shell and
    // sinks. The carry of 0.9 brings this short frame to exactly one particle.
    Emit(ShellTrail::Wisp, wisp, glm::vec3(0.0f), 0.05f);
    ASSERT_EQ(Count(ParticleStyle::Soft), 1);
    const auto& particle = Of(ParticleStyle::Soft).front();
    EXPECT_NEAR(particle.Velocity.y, -0.1f, 1e-6f);
    EXPECT_NEAR(particle.Position.y, At.y - 0.2f, 1e-5f);
}

TEST_F(Trails, GlitchAlternatesDarkAndWhiteStartingDark) {
    TrailState st{0.5f, 0.0f};
    Emit(ShellTrail::Glitch, st, {0.1f, 0.0f, 0.0f}, 0.2f);
    ASSERT_EQ(Count(ParticleStyle::Heavy), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Of(ParticleStyle::Heavy)[i].StartColor.R, i % 2 == 0 ? 20 : 255) << i;
    }
    // At Low quality the glitch sheds half as many.
    ClearPools();
    FxQuality::SetLevel(FxQualityLevel::Low);
    // Clearing the pools does not touch the trail state, so a new one keeps the earlier remainder
    // out of this count.
    TrailState low;
    Emit(ShellTrail::Glitch, low, {0.1f, 0.0f, 0.0f}, 0.2f);
    EXPECT_EQ(Count(ParticleStyle::Heavy), 2);
}

TEST_F(Trails, RingsPulseAlongTheTravelWithTheirOwnRadii) {
    struct Case {
        ShellTrail Kind;
        float From;
        float To;
    };
    for (Case c : {Case{ShellTrail::Ring, 0.24f, 0.48f}, Case{ShellTrail::RingIn, 0.48f, 0.192f},
                   Case{ShellTrail::RingUp, 0.4f, 0.22f}}) {
        ClearPools();
        TrailState st;
        Emit(c.Kind, st, {0.0f, 0.0f, 0.3f}, 1.0f / 60.0f);
        auto rings = ShownRings();
        ASSERT_EQ(rings.size(), 1u);
        EXPECT_NEAR(rings[0]->From, c.From, 1e-5f);
        EXPECT_NEAR(rings[0]->To, c.To, 1e-5f);
        EXPECT_NEAR(rings[0]->Color.A, 0.7f, 1e-6f);
        // The pulsing frame's own 1/60 s is already taken off the new interval, which keeps the
        // rhythm independent of the frame rate.
        EXPECT_NEAR(st.Pulse, ShapeTrails::RingInterval - 1.0f / 60.0f, 1e-6f);
        // Not again until the interval has passed.
        Emit(c.Kind, st, {0.0f, 0.0f, 0.3f}, 1.0f / 60.0f);
        EXPECT_EQ(ShownRings().size(), 1u);
    }
}

TEST_F(Trails, ArcsNeedTheLinePoolAndDrawOneBoltAtLowQuality) {
    TrailState st;
    Emit(ShellTrail::Arc, st, {0.0f, 0.0f, 0.3f}, 0.02f, false);
    // Without a line pool the timer must not run. Had the pulse been used up here, the next call,
    // 0.02 s later, would draw nothing.
    EXPECT_EQ(st.Pulse, 0.0f);
    Emit(ShellTrail::Arc, st, {0.0f, 0.0f, 0.3f}, 0.02f);
    EXPECT_EQ(ShownLines(), 2);
    ClearPools();
    FxQuality::SetLevel(FxQualityLevel::Low);
    TrailState low;
    Emit(ShellTrail::Arc, low, {0.0f, 0.0f, 0.3f}, 0.02f);
    EXPECT_EQ(ShownLines(), 1);
}

TEST_F(Trails, APuffIsOneSoftCloudPerPulse) {
    TrailState st;
    Emit(ShellTrail::Puff, st, {0.0f, 0.0f, 0.3f}, 1.0f);
    ASSERT_EQ(Count(ParticleStyle::Soft), 1);
    EXPECT_FLOAT_EQ(st.Pulse, ShapeTrails::PuffInterval);
    const auto& puff = Of(ParticleStyle::Soft).front();
    // The shell travels along +Z from z 0, so the puff sits 0.2 behind it.
    EXPECT_NEAR(puff.Position.z, -0.2f, 1e-5f);
    EXPECT_NEAR(puff.Velocity.y, 0.15f, 1e-6f);
    EXPECT_EQ(AllParticles(), 1);
}

}  // namespace
}  // namespace tarvik
