/*
 * Checks which particles and rings a muzzle effect puts into the world's pools, for single kinds
 * and for the pairs named by a shape's spec. The fixture fires at a fixed point, and the tests
 * then count particles by style and read back colours, velocities and rings. The limit on flashes
 * is state shared between plays, so a test that needs a flash from each play calls Reset or lets
 * enough frames pass. ClearPools empties what was already shown, so that later counts cover the
 * newest play alone.
 */
#include "client/world/shapes/muzzle_variants.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "client/world/shapes/shape_catalog.h"
#include "shape_fx_world.h"

namespace tarvik {
namespace {

constexpr glm::vec3 At{1.0f, 4.0f, 2.0f};

class Muzzles : public test::ShapeFxWorld {
protected:
    void SetUp() override {
        ShapeFxWorld::SetUp();
        // Without this, a flash played by an earlier test could hold back the first flash of this
        // one.
        MuzzleVariants::Reset();
    }
    void TearDown() override {
        // The flag is static and would otherwise stay set for whichever test runs next.
        FxQuality::ReduceFlashes = false;
        ShapeFxWorld::TearDown();
    }
    // Rings are passed even when particles are withheld, so a test can tell whether a missing
    // particle pool also stops the rings.
    void Play(MuzzleKind kind, glm::vec3 dir, float scale = 0.4f, bool particles = true) {
        MuzzleVariants::Play(kind, particles ? World->Particles() : nullptr, World->Rings(), At, dir, scale,
                             Color{0.2f, 0.4f, 0.9f, 0.5f});
    }
};

TEST_F(Muzzles, FlashParticlesAreRateLimitedAcrossShells) {
    Play(MuzzleKind::F1, {0.0f, 0.0f, 1.0f});
    EXPECT_EQ(Count(ParticleStyle::Glow), 5);
    EXPECT_EQ(ShownRings().size(), 1u);
    Frames(12);  // 0.2 s later: sparks and smoke, no flash
    ClearPools();
    Play(MuzzleKind::F1, {0.0f, 0.0f, 1.0f});
    EXPECT_EQ(Count(ParticleStyle::Glow), 4);
    EXPECT_EQ(ShownRings().size(), 1u);
    // The play at 0.2 s showed no flash and must not restart the wait: this one comes only 0.2 s
    // after it, yet flashes because 0.4 s have passed since the last real flash.
    Frames(12);  // 0.4 s after the first
    ClearPools();
    Play(MuzzleKind::F1, {0.0f, 0.0f, 1.0f});
    EXPECT_EQ(Count(ParticleStyle::Glow), 5);
}

TEST_F(Muzzles, ReducedFlashesDimOnlyTheFlash) {
    FxQuality::ReduceFlashes = true;
    struct Case {
        MuzzleKind Kind;
        Color32 Flash;
        int Index;
    };
    for (Case c : {Case{MuzzleKind::F1, {255, 153, 38, 77}, 0}, Case{MuzzleKind::F4, {255, 230, 179, 77}, 0},
                   Case{MuzzleKind::F9, {255, 255, 255, 77}, 0}}) {
        // All three kinds play at the same moment, so without a reset the limit could swallow the
        // second and third flash.
        MuzzleVariants::Reset();
        ClearPools();
        Play(c.Kind, {0.0f, 0.0f, 1.0f});
        ASSERT_GT(Count(ParticleStyle::Glow), c.Index);
        EXPECT_EQ(Of(ParticleStyle::Glow)[c.Index].StartColor, c.Flash) << static_cast<int>(c.Kind);
    }
    // F1's sparks keep full alpha.
    EXPECT_EQ(Of(ParticleStyle::Glow).size(), 1u);
    // The pool still holds F9's lone flash from the loop, so F1 is played afresh; its flash is at
    // index 0 and its first spark at index 1.
    MuzzleVariants::Reset();
    ClearPools();
    Play(MuzzleKind::F1, {0.0f, 0.0f, 1.0f});
    EXPECT_EQ(Of(ParticleStyle::Glow)[1].StartColor.A, 255);
}

TEST_F(Muzzles, AShotStraightUpSparksAcrossTheGround) {
    Play(MuzzleKind::F1, {0.0f, 3.0f, 0.0f}, 0.01f);
    const auto& glow = Of(ParticleStyle::Glow);
    ASSERT_EQ(glow.size(), 5u);
    // The scale is held at 0.05: sparks fly at 6 x 0.05 along +-X and +-Z.
    const glm::vec3 expected[] = {{0.3f, 0.0f, 0.0f}, {-0.3f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.3f}, {0.0f, 0.0f, -0.3f}};
    // Index 0 is the flash, so spark i sits at i + 1.
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(glm::distance(glow[i + 1].Velocity, expected[i]), 0.0f, 1e-5f) << i;
    }
}

TEST_F(Muzzles, SpecsPlayBothKindsInOrder) {
    MuzzleVariants::Play(&ShapeCatalog::Get("meteor_swarm", std::nullopt, std::nullopt, false), World->Particles(),
                         World->Rings(), At, {1.0f, 0.5f, 0.0f}, 0.4f, Color::White());
    // F4: a flash and two smoke rings; F11: twelve green chevron sparks.
    EXPECT_EQ(Count(ParticleStyle::Glow), 13);
    EXPECT_EQ(ShownRings().size(), 2u);
    EXPECT_EQ(Of(ParticleStyle::Glow).back().StartColor, (Color32{102, 255, 128, 255}));

    // Only the pools are cleared here, not the flash limit, and the next effect still shows all
    // its particles.
    ClearPools();
    // The colour's channels become 0.2 x 255 = 51, 0.4 x 255 = 102 and 0.9 x 255 = 229.5, rounded
    // to 230.
    MuzzleVariants::Play(&ShapeCatalog::Get("floodshell", std::nullopt, std::nullopt, false), World->Particles(),
                         World->Rings(), At, {1.0f, 0.5f, 0.0f}, 0.4f, Color{0.2f, 0.4f, 0.9f, 0.5f});
    EXPECT_EQ(Count(ParticleStyle::Heavy), 10);
    ASSERT_EQ(Count(ParticleStyle::Glow), 8);
    // F7 takes the body colour at full alpha, inside a gold ring.
    EXPECT_EQ(Of(ParticleStyle::Glow).front().StartColor, (Color32{51, 102, 230, 255}));
    auto rings = ShownRings();
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(rings[0]->Color, MuzzleVariants::Gold);
}

TEST_F(Muzzles, NothingPlaysWithoutParticles) {
    Play(MuzzleKind::F7, {0.0f, 0.0f, 1.0f}, 0.4f, false);
    EXPECT_TRUE(ShownRings().empty());
    Play(MuzzleKind::None, {0.0f, 0.0f, 1.0f});
    EXPECT_EQ(AllParticles(), 0);
    MuzzleVariants::Play(static_cast<const ShapeSpec*>(nullptr), World->Particles(), World->Rings(), At,
                         {0.0f, 0.0f, 1.0f}, 0.4f, Color::White());
    EXPECT_EQ(AllParticles(), 0);
}

TEST_F(Muzzles, EveryKindStaysWithinItsBudget) {
    for (int kind = 1; kind <= 11; ++kind) {
        // Resetting for each kind lets its flash play, so the budget is measured with the flash
        // included.
        MuzzleVariants::Reset();
        ClearPools();
        Play(static_cast<MuzzleKind>(kind), {0.3f, 0.2f, 1.0f});
        EXPECT_GT(AllParticles(), 0) << kind;
        EXPECT_LE(AllParticles(), 12) << kind;
        EXPECT_LE(ShownRings().size(), 2u) << kind;
    }
}

}  // namespace
}  // namespace tarvik
