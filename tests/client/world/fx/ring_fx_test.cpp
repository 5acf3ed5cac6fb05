/*
 * Launches rings, discs and hex rings from a RingFx and follows their pooled pieces through
 * growth, fading and reuse. The three kinds have separate pools and rotations, so a request for
 * one never takes a slot from another. A piece's radius is read from its x scale and its opacity
 * from the main colour in its property block. Timed tests fix the frame length first, and the
 * fixture restores it afterwards because it is static.
 */
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "client/world/fx/ring_fx.h"
#include "host/app/time.h"
#include "host/render/gpu/mesh.h"
#include "host/render/renderers/renderer.h"
#include "host/scene/scene.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

constexpr Color Gold{1.0f, 0.8f, 0.3f, 0.9f};

class RingFxTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        _fx = &Scene::Create("Rings").Add<RingFx>();
    }
    void TearDown() override {
        Time::SetCaptureStep(0.0f);
        HostTest::TearDown();
    }
    // The scale can be read as a radius because the shared meshes are modelled with an outer
    // radius of 1.
    static float Radius(const RingFx::Piece& piece) { return piece.T->Transform().LocalScale().x; }
    // The colour lookup is dereferenced unchecked, so the piece must have been launched before.
    static float Alpha(const RingFx::Piece& piece) {
        return piece.R->GetPropertyBlock().GetVector(Material::MainColorId())->w;
    }
    RingFx* _fx = nullptr;
};

TEST_F(RingFxTest, ThreePoolsOfHiddenPiecesShareThreeMeshes) {
    // Describes what one pool should look like, so the same checks can run over all three kinds.
    struct Pool {
        const char* Prefix;
        std::span<const RingFx::Piece> Pieces;
        std::size_t Size;
        const char* Mesh;
        int Vertices;
    };
    const Pool pools[] = {{"Ring", _fx->Rings(), 16, "FxRing", 160},
                          {"Disc", _fx->Discs(), 8, "FxDisc", 1 + 5 * 32},
                          {"Hex", _fx->Hexes(), 6, "FxHexRing", 24}};
    for (const Pool& pool : pools) {
        // Stops the test if the size is wrong, since the loop below indexes by the expected size
        // and not by the actual one.
        ASSERT_EQ(pool.Pieces.size(), pool.Size);
        for (std::size_t i = 0; i < pool.Size; ++i) {
            const RingFx::Piece& piece = pool.Pieces[i];
            EXPECT_EQ(_fx->Object().Find(pool.Prefix + std::to_string(i)), piece.T.Get());
            EXPECT_FALSE(piece.T->ActiveSelf());
            EXPECT_EQ(piece.R->Mesh, pool.Pieces[0].R->Mesh);
            EXPECT_EQ(piece.R->Material()->Name, "TarvikUnlit");
        }
        EXPECT_EQ(pool.Pieces[0].R->Mesh->Name, pool.Mesh);
        EXPECT_EQ(pool.Pieces[0].R->Mesh->VertexCount(), pool.Vertices);
    }
    // The ring's band is 12 % of its radius; the hex ring has a corner on +X.
    const Mesh& ring = *_fx->Rings()[0].R->Mesh;
    // The checks here pick vertices by fixed index, so they also depend on the order in which each
    // mesh lists its vertices.
    EXPECT_NEAR(glm::length(ring.Vertices()[0]), 0.88f, 1e-5f);
    const Mesh& hex = *_fx->Hexes()[0].R->Mesh;
    EXPECT_NEAR(glm::distance(hex.Vertices()[3], glm::vec3(1, 0, 0)), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::length(hex.Vertices()[0]), 0.86f, 1e-5f);
}

TEST_F(RingFxTest, RingsGrowWithAnEaseOutAndFade) {
    Time::SetCaptureStep(0.25f);
    _fx->Ring({1, 2, 3}, 0.5f, 2.5f, Gold, 1.0f, 0.5f, nullptr);
    const RingFx::Piece& piece = _fx->Rings()[0];
    EXPECT_TRUE(piece.T->ActiveSelf());
    EXPECT_EQ(piece.T->Transform().Position(), glm::vec3(1, 2, 3));
    // The y scale comes from its own argument, 0.5 here, and only happens to equal the starting
    // radius. It has to stay the same while x grows.
    EXPECT_EQ(piece.T->Transform().LocalScale(), glm::vec3(0.5f, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(Alpha(piece), 0.9f);
    Frames(2);
    // Half its life: three quarters of the way, alpha at three quarters.
    EXPECT_FLOAT_EQ(Radius(piece), 0.5f + 0.75f * 2.0f);
    EXPECT_FLOAT_EQ(piece.T->Transform().LocalScale().y, 0.5f);
    EXPECT_FLOAT_EQ(Alpha(piece), 0.9f * 0.75f);
    Frames(2);
    EXPECT_FALSE(piece.T->ActiveSelf());
}

TEST_F(RingFxTest, ContractingRingsShrinkQuicklyAtFirst) {
    Time::SetCaptureStep(0.1f);
    _fx->Disc({0, 0, 0}, 1.8f, 0.1f, Gold, 1.0f);
    const RingFx::Piece& piece = _fx->Discs()[0];
    Frames(1);
    // The first tenth of the life covers 1 - 0.9^2 = 0.19 of the 1.7 to go, about 0.32. The second
    // brings the share to 0.36 and adds only about 0.29.
    float first = 1.8f - Radius(piece);
    Frames(1);
    float second = 1.8f - Radius(piece) - first;
    EXPECT_GT(first, second);
    EXPECT_GT(second, 0.0f);
    EXPECT_NEAR(Radius(piece), 1.8f - 1.7f * 0.36f, 1e-5f);
}

TEST_F(RingFxTest, AZeroLifeShowsForAMoment) {
    Time::SetCaptureStep(0.03f);
    _fx->HexRing({0, 0, 0}, {0, 1, 0}, 1.0f, 2.0f, Gold, 0.0f);
    // A life of 0 is raised to 0.05 s. One frame of 0.03 s leaves the piece visible and the
    // second, at 0.06 s, ends it.
    EXPECT_EQ(_fx->Hexes()[0].MaxLife, 0.05f);
    Frames(1);
    EXPECT_TRUE(_fx->Hexes()[0].T->ActiveSelf());
    Frames(1);
    EXPECT_FALSE(_fx->Hexes()[0].T->ActiveSelf());
}

TEST_F(RingFxTest, PoolsRestartTheirOldestPiece) {
    // Each loop asks for one piece more than its pool holds, so the last request must land in slot
    // 0 and leave slot 1 alone. The x position records which request a piece belongs to.
    for (int i = 0; i < 17; ++i) {
        _fx->Ring({static_cast<float>(i), 0, 0}, 1.0f, 2.0f, Gold, 5.0f);
    }
    for (int i = 0; i < 9; ++i) {
        _fx->Disc({static_cast<float>(i), 0, 0}, 1.0f, 2.0f, Gold, 5.0f);
    }
    for (int i = 0; i < 7; ++i) {
        _fx->HexRing({static_cast<float>(i), 0, 0}, {0, 0, 0}, 1.0f, 2.0f, Gold, 5.0f);
    }
    EXPECT_EQ(_fx->Rings()[0].T->Transform().Position().x, 16.0f);
    EXPECT_EQ(_fx->Rings()[1].T->Transform().Position().x, 1.0f);
    EXPECT_EQ(_fx->Discs()[0].T->Transform().Position().x, 8.0f);
    EXPECT_EQ(_fx->Hexes()[0].T->Transform().Position().x, 6.0f);
    // With lives of 5 s and no frame run, every piece is still showing, so ClearAll has all three
    // pools to hide.
    _fx->ClearAll();
    for (auto pool : {_fx->Rings(), _fx->Discs(), _fx->Hexes()}) {
        for (const RingFx::Piece& piece : pool) {
            EXPECT_FALSE(piece.T->ActiveSelf());
        }
    }
}

TEST_F(RingFxTest, NormalsTurnTheFace) {
    // A zero normal has no direction to turn to, so the ring has to stay flat, facing up.
    _fx->Ring({0, 0, 0}, {0, 0, 0}, 1.0f, 2.0f, Gold, 1.0f);
    // The length of 3 must not matter: only the direction of the normal turns the piece.
    _fx->Ring({0, 0, 0}, {3, 0, 0}, 1.0f, 2.0f, Gold, 1.0f);
    // Straight down is the awkward case, because a half turn away from up has no single axis of
    // rotation.
    _fx->HexRing({0, 0, 0}, {0, -1, 0}, 1.0f, 2.0f, Gold, 1.0f);
    auto up = [](const RingFx::Piece& piece) { return piece.T->Transform().Up(); };
    EXPECT_NEAR(glm::distance(up(_fx->Rings()[0]), glm::vec3(0, 1, 0)), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::distance(up(_fx->Rings()[1]), glm::vec3(1, 0, 0)), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::distance(up(_fx->Hexes()[0]), glm::vec3(0, -1, 0)), 0.0f, 1e-5f);
    // A later flat ring on a reused piece lies flat again.
    for (int i = 0; i < RingFx::PoolSize; ++i) {
        _fx->Ring({0, 0, 0}, 1.0f, 2.0f, Gold, 1.0f);
    }
    EXPECT_NEAR(glm::distance(up(_fx->Rings()[1]), glm::vec3(0, 1, 0)), 0.0f, 1e-6f);
}

TEST_F(RingFxTest, FollowingRingsTrackTheirObjectAndGoWithIt) {
    Time::SetCaptureStep(0.1f);
    SceneObject& tank = Scene::Create("Tank");
    tank.Transform().SetPosition({2, 1, 2});
    // The position passed in gives way to that of the followed object, raised by 0.05: the tank at
    // height 1 puts the ring at 1.05.
    _fx->Ring({0, 0, 0}, 0.5f, 1.0f, Gold, 2.0f, 1.0f, &tank);
    const RingFx::Piece& piece = _fx->Rings()[0];
    EXPECT_NEAR(glm::distance(piece.T->Transform().Position(), glm::vec3(2, 1.05f, 2)), 0.0f, 1e-6f);
    tank.Transform().SetPosition({4, 1, 2});
    Frames(1);
    EXPECT_NEAR(glm::distance(piece.T->Transform().Position(), glm::vec3(4, 1.05f, 2)), 0.0f, 1e-6f);
    // Deactivating the object ends the ring on the next frame, although most of its 2 s are left.
    tank.SetActive(false);
    Frames(1);
    EXPECT_FALSE(piece.T->ActiveSelf());

    // A followed object that is destroyed counts as absent: the ring lives on where it was.
    SceneObject& other = Scene::Create("Other");
    _fx->Ring({0, 0, 0}, 0.5f, 1.0f, Gold, 2.0f, 1.0f, &other);
    other.Destroy();
    Frames(2);
    // Slot 0 is already hidden, yet the rotation has moved on, so the second ring is in slot 1.
    // Only 0.2 s of its life has passed, so it must still be showing.
    EXPECT_TRUE(_fx->Rings()[1].T->ActiveSelf());
}

}  // namespace
}  // namespace tarvik
