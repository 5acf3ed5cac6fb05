/*
 * Checks a tank's shield effect from raising through hits to breaking, by reading the bubble, the
 * lattice and the pooled rings, lines and particles it drives. The fixture turns the shield on
 * first and then looks up the bubble that the effect scales and hides. State is read straight
 * after a call for instant results, or after counted frames of 1/60 s for the animated ones.
 */
#include <gtest/gtest.h>

#include "client/world/fx/line_fx.h"
#include "client/world/fx/ring_fx.h"
#include "client/world/fx/shield_fx.h"
#include "client/world/terrain/tank_attachments.h"
#include "client/world/terrain/tank_view.h"
#include "host/render/gpu/mesh.h"
#include "shot_world.h"

namespace tarvik {
namespace {

class Shields : public test::ShotWorld {
protected:
    void SetUp() override {
        ShotWorld::SetUp();
        Tank = World->Tank(0);
        ASSERT_NE(Tank, nullptr);
        Tank->Attachments()->SetShield(true);
        Bubble = Tank->Attachments()->Object().Find("Shield");
        ASSERT_NE(Bubble, nullptr);
    }

    // Picks the last active hex in pool order, which is the newest one only while the pool has not
    // wrapped. Null means no hex is showing.
    [[nodiscard]] const RingFx::Piece* LastHex() const {
        const RingFx::Piece* last = nullptr;
        for (const auto& piece : World->Rings()->Hexes()) {
            if (piece.T && piece.T->ActiveSelf()) {
                last = &piece;
            }
        }
        return last;
    }

    TankView* Tank = nullptr;
    SceneObject* Bubble = nullptr;
};

TEST_F(Shields, TheLatticeHasSixtySixStrips) {
    EXPECT_EQ(ShieldFx::LatticeMesh()->VertexCount(), 66 * 4);
    // Two calls must return the same mesh, so shields share one lattice instead of building their
    // own.
    EXPECT_EQ(ShieldFx::LatticeMesh(), ShieldFx::LatticeMesh());
}

TEST_F(Shields, OneLatticePerShieldAndStrengthIsClamped) {
    ShieldFx* fx = ShieldFx::Of(Tank);
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(ShieldFx::Of(Tank), fx);
    EXPECT_EQ(fx->Object().Name(), "ShieldLattice");
    EXPECT_EQ(fx->Object().Parent(), Bubble);
    ShieldFx::SetStrength(Tank, 1.5f);
    EXPECT_FLOAT_EQ(fx->Strength(), 1.0f);
    ShieldFx::SetStrength(Tank, -0.2f);
    EXPECT_FLOAT_EQ(fx->Strength(), 0.0f);
    EXPECT_EQ(ShieldFx::Of(nullptr), nullptr);
}

TEST_F(Shields, AHitWithoutOriginFlashesAtTheTopAndOneFromAboveStillArcs) {
    ShieldFx::Absorb(World, Tank, std::nullopt);
    const RingFx::Piece* ring = LastHex();
    ASSERT_NE(ring, nullptr);
    // Without an origin the flash sits at 0.95 of the bubble's world scale above its centre, so a
    // scale of 2 would put it 1.9 up.
    glm::vec3 top = Bubble->Transform().Position() + glm::vec3(0.0f, Bubble->Transform().LossyScale().x * 0.95f, 0.0f);
    EXPECT_NEAR(glm::length(ring->T->Transform().Position() - top), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(ShieldFx::Of(Tank)->Hit(), 1.0f);
    // Drops lines left by the first hit, so the count below belongs to the second one.
    World->Lines()->ClearAll();
    // A hit from straight above runs parallel to the up axis, where a sideways vector derived from
    // up would have no length; the three arcs must still appear.
    ShieldFx::Absorb(World, Tank, Bubble->Transform().Position() + glm::vec3(0.0f, 5.0f, 0.0f));
    int arcs = 0;
    for (const auto& line : World->Lines()->Lines()) {
        arcs += line.R && line.R->Enabled() ? 1 : 0;
    }
    EXPECT_EQ(arcs, 3);
}

TEST_F(Shields, RaisingPopsInAndHidingMidwayLeavesFullSize) {
    ShieldFx::Raise(World, Tank);
    EXPECT_FLOAT_EQ(Bubble->Transform().LocalScale().x, 0.01f);
    Frames(6);
    float mid = Bubble->Transform().LocalScale().x;
    EXPECT_GT(mid, 0.5f);
    ShieldFx::Raise(World, Tank);
    EXPECT_FLOAT_EQ(Bubble->Transform().LocalScale().x, 0.01f);
    Frames(3);
    // Hiding the shield three frames into the pop has to restore scale 1, or the bubble would come
    // back tiny the next time it is shown. A negative pop time means that no pop is running.
    Tank->Attachments()->SetShield(false);
    EXPECT_FLOAT_EQ(Bubble->Transform().LocalScale().x, 1.0f);
    ShieldFx* fx = ShieldFx::Of(Tank);
    EXPECT_LT(fx->Pop(), 0.0f);
    EXPECT_FLOAT_EQ(fx->PillarLeft(), 0.0f);
    EXPECT_FALSE(fx->Pillar()->Object().ActiveSelf());
}

TEST_F(Shields, APopSettlesAtFullSizeAndThePillarFades) {
    ShieldFx::Raise(World, Tank);
    // After 16 frames, about 0.27 s, the pop is over while the pillar still shows; by frame 28,
    // about 0.47 s, the pillar is gone too.
    Frames(16);
    EXPECT_FLOAT_EQ(Bubble->Transform().LocalScale().x, 1.0f);
    ShieldFx* fx = ShieldFx::Of(Tank);
    EXPECT_TRUE(fx->Pillar()->Object().ActiveSelf());
    Frames(12);
    EXPECT_FALSE(fx->Pillar()->Object().ActiveSelf());
}

TEST_F(Shields, BreakingHidesTheBubble) {
    ShieldFx::Break(World, Tank);
    EXPECT_FALSE(Tank->Attachments()->ShieldOn());
    EXPECT_FALSE(Bubble->ActiveSelf());
    EXPECT_EQ(Live(ParticleStyle::Heavy), 16);
    // A null tank must be ignored; the test passes if this call returns.
    ShieldFx::Break(World, nullptr);
}

}  // namespace
}  // namespace tarvik
