/*
 * Plays cell moves, grows and topples through a fixed pool of proxies and checks when the moved
 * cell turns solid in the terrain grid. A target stays empty while its proxy is under way and is
 * written when the motion ends, or at once when no proxy is free. Most tests queue a motion, step
 * frames of 1/60 s and compare the pool with the grid. Proxies()[0] is read only after a motion
 * that starts on an empty pool, which therefore takes that slot.
 */
#include <vector>

#include <gtest/gtest.h>

#include "client/world/fx/cell_motion_fx.h"
#include "client/world/terrain/terrain_view.h"
#include "core/hex/hex_coord.h"
#include "shot_world.h"

namespace tarvik {
namespace {

class CellMotion : public test::ShotWorld {
protected:
    void SetUp() override {
        ShotWorld::SetUp();
        Motion = World->Motion();
        ASSERT_NE(Motion, nullptr);
        Base = State->Tanks[0].Support;
    }

    [[nodiscard]] bool Solid(const CellKey& cell) const { return World->Terrain()->Grid().IsSolid(cell); }
    /// An air cell high above the island, clear of everything, at column offset i.
    [[nodiscard]] CellKey Sky(int i) const { return CellKey(Base.Q + i % 5, Base.R + i / 5, Base.Layer + 20); }

    CellMotionFx* Motion = nullptr;
    CellKey Base;
};

TEST_F(CellMotion, AFullPoolWritesAtOnceAndAToppleThenDoesNothing) {
    for (int i = 0; i < CellMotionFx::PoolSize; ++i) {
        Motion->Move(Sky(i).Up(3), Sky(i), "sand", 3, 0, false, 1.0f, false);
    }
    EXPECT_EQ(Motion->ActiveCount(), CellMotionFx::PoolSize);
    EXPECT_FALSE(Solid(Sky(0)));
    // Sky(40) is column offset (0, 8), apart from the earlier targets only as long as PoolSize is
    // at most 40.
    CellKey extra = Sky(40);
    Motion->Move(extra.Up(3), extra, "sand", 3, 0, false, 1.0f, false);
    EXPECT_TRUE(Solid(extra));
    EXPECT_EQ(Motion->ActiveCount(), CellMotionFx::PoolSize);
    Motion->Topple(Base, 0, 3, 1.0f);
    EXPECT_EQ(Motion->ActiveCount(), CellMotionFx::PoolSize);

    // 70 frames are about 1.17 s, past the one second each move lasts.
    Frames(70);
    EXPECT_FALSE(Motion->AnyActive());
    EXPECT_TRUE(Solid(Sky(0)));
    EXPECT_TRUE(Solid(Sky(CellMotionFx::PoolSize - 1)));
}

TEST_F(CellMotion, ADelayedGrowStaysFlatThenRisesAndWritesAtFullHeight) {
    CellKey at = Sky(1);
    Motion->Grow(at, "soil", 4, 0.3f, 0.6f);
    const CellMotionFx::Proxy& proxy = Motion->Proxies()[0];
    Frames(17);  // 0.28 s
    EXPECT_FLOAT_EQ(proxy.T->Transform().LocalScale().y, 0.001f);
    Frames(19);  // 0.3 s into the rise: half a layer
    EXPECT_NEAR(proxy.T->Transform().LocalScale().y, 0.5f * LayerHeight(), 0.02f * LayerHeight());
    EXPECT_FALSE(Solid(at));
    // 56 frames in all make 0.93 s, past the 0.9 s that delay and rise take together.
    Frames(20);
    EXPECT_FALSE(proxy.T->ActiveSelf());
    EXPECT_TRUE(Solid(at));
}

TEST_F(CellMotion, ToppleWrapsItsDirection) {
    struct Case {
        int Dir;
        int Same;
    };
    for (Case c : {Case{-1, 5}, Case{7, 1}, Case{12, 0}}) {
        SCOPED_TRACE(c.Dir);
        // Emptying the pool puts the next topple in slot 0 again, so the axis read below belongs
        // to it.
        Motion->ClearAll();
        Motion->Topple(Base, c.Dir, 3, 1.0f);
        glm::vec3 wrapped = Motion->Proxies()[0].Axis;
        Motion->ClearAll();
        Motion->Topple(Base, c.Same, 3, 1.0f);
        glm::vec3 plain = Motion->Proxies()[0].Axis;
        EXPECT_NEAR(glm::length(wrapped - plain), 0.0f, 1e-5f);
        // Two zero axes would also compare equal, so the axis must have about unit length too.
        EXPECT_GT(glm::length(plain), 0.99f);
    }
    Motion->ClearAll();
    EXPECT_FALSE(Motion->AnyActive());
}

TEST_F(CellMotion, DirtRainLandsAfterItsCellIsWritten) {
    CellKey target = Sky(2);
    CellKey other = Sky(3);
    std::vector<CellKey> landed;
    bool solidWhenRaised = false;
    // The handler writes to landed and solidWhenRaised by reference, so both are declared first
    // and outlive the subscription.
    Subscription subscription = Motion->DirtLanded.Subscribe([&](CellKey cell) {
        landed.push_back(cell);
        solidWhenRaised = Solid(cell);
    });
    Motion->Move(target.Up(4), target, "soil", 2, 0, false, 0.2f, true);
    Motion->Move(other.Up(4), other, "soil", 2, 0, false, 0.2f, false);
    EXPECT_TRUE(Motion->IsFallingDirt(target));
    EXPECT_FALSE(Motion->IsFallingDirt(other));
    EXPECT_FALSE(Motion->IsFallingDirt(target.Up(1)));
    // A fall of 0.2 s takes 12 frames; the two extra leave room for rounding.
    Frames(14);
    EXPECT_FALSE(Motion->IsFallingDirt(target));
    ASSERT_EQ(landed.size(), 1u);
    EXPECT_EQ(landed[0], target);
    EXPECT_TRUE(solidWhenRaised);
}

TEST_F(CellMotion, ClearAllWritesNothingAndAZeroDurationLastsAMoment) {
    CellKey target = Sky(4);
    Motion->Move(target.Up(2), target, "sand", 1, 0, false, 5.0f, true);
    Motion->ClearAll();
    Frames(2);
    EXPECT_FALSE(Motion->AnyActive());
    EXPECT_FALSE(Solid(target));

    Motion->Move(target.Up(2), target, "sand", 1, 0, false, 0.0f, false);
    // The floor of 0.05 s is three frames, so the four below finish the move.
    EXPECT_FLOAT_EQ(Motion->Proxies()[0].Duration, 0.05f);
    Frames(4);
    EXPECT_TRUE(Solid(target));
}

TEST_F(CellMotion, ASideSlideRaisesNoDustButADropDoes) {
    CellKey from = Sky(5);
    CellKey beside(from.Q + 1, from.R, from.Layer);
    ClearParticles();
    Motion->Move(from, beside, "sand", 1, 0, false, 0.05f, false);
    Frames(5);
    EXPECT_EQ(Live(ParticleStyle::Soft), 0);
    Motion->Move(from.Up(2), from, "sand", 1, 0, false, 0.05f, false);
    Frames(5);
    // The slide left no soft particles behind, so these three come from the drop alone.
    EXPECT_EQ(Live(ParticleStyle::Soft), 3);
}

}  // namespace
}  // namespace tarvik
