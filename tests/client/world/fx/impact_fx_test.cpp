/*
 * Launches debris cubes and flashes from an ImpactFx in a real scene, then steps frames and reads
 * each piece's transform, life and colour. A launch fills slots of a fixed pool in rotation; later
 * frames move, scale, fade and finally hide them. Tests that depend on elapsed time fix the frame
 * length with Time::SetCaptureStep before launching, so a frame count stands for a known number of
 * seconds. That step and the FxQuality settings are static state, which the fixture puts back
 * after each test.
 */
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "client/world/fx/fx_quality.h"
#include "client/world/fx/impact_fx.h"
#include "host/app/time.h"
#include "host/render/gpu/mesh.h"
#include "host/render/renderers/renderer.h"
#include "host/scene/scene.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

constexpr Color Dirt{0.5f, 0.35f, 0.2f, 1.0f};
constexpr Color Fire{1.0f, 0.6f, 0.2f, 0.5f};

class ImpactFxTest : public test::HostTest {
protected:
    // Quality is reset before the effect is built, so a setting left behind by another test cannot
    // change what this one sees.
    void SetUp() override {
        HostTest::SetUp();
        FxQuality::Reset();
        _fx = &Scene::Create("Fx").Add<ImpactFx>();
    }
    void TearDown() override {
        Time::SetCaptureStep(0.0f);
        FxQuality::Reset();
        HostTest::TearDown();
    }
    // The lookup result is dereferenced unchecked, so pass only a piece whose property block
    // already holds a main colour.
    static glm::vec4 Colour(const ImpactFx::Piece& piece) {
        return *piece.R->GetPropertyBlock().GetVector(Material::MainColorId());
    }
    int ActiveDebris() const {
        int n = 0;
        for (const auto& piece : _fx->DebrisPieces()) {
            n += piece.T->ActiveSelf() ? 1 : 0;
        }
        return n;
    }
    ImpactFx* _fx = nullptr;
};

TEST_F(ImpactFxTest, PoolsOfHiddenCubesAndFlashes) {
    // The sizes are asserted, not merely expected, because the code below indexes slot 0 and would
    // read past an empty pool.
    ASSERT_EQ(_fx->DebrisPieces().size(), 160u);
    ASSERT_EQ(_fx->Flashes().size(), 8u);
    for (const auto& piece : _fx->DebrisPieces()) {
        EXPECT_FALSE(piece.T->ActiveSelf());
        EXPECT_EQ(piece.T->Name(), "Debris");
        EXPECT_EQ(piece.R->Material()->Name, "TarvikLit");
        EXPECT_EQ(piece.R->Mesh, _fx->DebrisPieces()[0].R->Mesh);
    }
    for (const auto& piece : _fx->Flashes()) {
        EXPECT_TRUE(piece.IsFlash);
        EXPECT_EQ(piece.R->Material()->Name, "TarvikGlow");
        EXPECT_EQ(piece.R->Mesh->Name, "Flash");
    }
    const Mesh& flash = *_fx->Flashes()[0].R->Mesh;
    // One unit from bottom to top means the y scale set on a flash is its height in the parent's
    // units.
    EXPECT_EQ(flash.VertexCount(), 31);
    EXPECT_NEAR(flash.Bounds().Min().y, -0.5f, 1e-6f);
    EXPECT_NEAR(flash.Bounds().Max().y, 0.5f, 1e-6f);
}

TEST_F(ImpactFxTest, FlashesGlowAndDebrisDoesNot) {
    _fx->Flash({1, 1, 1}, 1.0f, Fire);
    _fx->Debris({1, 1, 1}, Dirt, 2, 4.0f);
    EXPECT_EQ(_fx->Flashes()[0].R->GetPropertyBlock().GetFloat("_Glow"), std::optional<float>(1.0f));
    EXPECT_EQ(_fx->DebrisPieces()[0].R->GetPropertyBlock().GetFloat("_Glow"), std::optional<float>(0.0f));
    // The glow adds light: one times the premultiplied colour, over the scene kept where the flash has no coverage.
    const Material& glow = *_fx->Flashes()[0].R->Material();
    EXPECT_EQ(glow.GetFloat("_SrcBlend"), 1.0f);
    EXPECT_EQ(glow.GetFloat("_DstBlend"), 10.0f);
}

TEST_F(ImpactFxTest, DebrisFliesUpFallsAndShrinksAway) {
    Time::SetCaptureStep(0.05f);
    glm::vec3 at(3, 1, 3);
    _fx->Debris(at, Dirt, 30, 4.0f);
    EXPECT_EQ(ActiveDebris(), 30);
    for (int i = 0; i < 30; ++i) {
        const ImpactFx::Piece& piece = _fx->DebrisPieces()[static_cast<std::size_t>(i)];
        // Launch values are random, so limits are checked instead of exact values. With a
        // requested speed of 4 the range runs from half of it, 2, to 1.2 times it, 4.8.
        EXPECT_LE(glm::distance(piece.T->Transform().Position(), at), 0.25f + 1e-5f);
        EXPECT_GT(piece.Velocity.y, 0.0f);
        float speed = glm::length(piece.Velocity);
        EXPECT_GE(speed, 2.0f - 1e-4f);
        EXPECT_LE(speed, 4.8f + 1e-4f);
        EXPECT_LE(glm::length(piece.Spin), 540.0f + 1e-3f);
        EXPECT_GE(piece.Size, 0.08f);
        EXPECT_LE(piece.Size, 0.2f);
        EXPECT_GE(piece.MaxLife, 0.8f);
        EXPECT_LE(piece.MaxLife, 1.4f);
        EXPECT_FLOAT_EQ(piece.T->Transform().LocalScale().x, piece.Size);
        EXPECT_EQ(Colour(piece), glm::vec4(0.5f, 0.35f, 0.2f, 1.0f));
    }
    const ImpactFx::Piece& first = _fx->DebrisPieces()[0];
    // Copies are needed here: first refers to the live pool slot, which the next frame overwrites.
    glm::vec3 velocity = first.Velocity;
    glm::vec3 position = first.T->Transform().Position();
    Frames(1);
    // Gravity of 9 acts before the move.
    EXPECT_NEAR(first.Velocity.y, velocity.y - 0.45f, 1e-5f);
    EXPECT_NEAR(first.T->Transform().Position().y, position.y + (velocity.y - 0.45f) * 0.05f, 1e-5f);
    EXPECT_FLOAT_EQ(first.T->Transform().LocalScale().x, first.Size);
    // Life counts down. For a MaxLife of 1 the loop stops once Life is 0.25 or less, where the
    // cube must already be below 70 % of its size.
    while (first.Life > 0.2f * first.MaxLife + 0.05f) {
        Frames(1);
    }
    EXPECT_LT(first.T->Transform().LocalScale().x, first.Size * 0.7f);
    // Thirty frames of 0.05 s make 1.5 s, more than the longest life of 1.4 s, so every piece is
    // gone whatever was drawn.
    Frames(30);
    EXPECT_EQ(ActiveDebris(), 0);
}

TEST_F(ImpactFxTest, ALargeThrowReusesItsOwnFirstPieces) {
    // Pieces 161 to 200 wrap round and restart slots 0 to 39, so the active count stays at the
    // pool size.
    _fx->Debris({0, 0, 0}, Dirt, 200, 3.0f);
    EXPECT_EQ(ActiveDebris(), 160);
    // Zero and negative counts must leave the rotation where it is, or the single piece thrown
    // next would miss slot 40.
    _fx->Debris({0, 0, 0}, Dirt, 0, 3.0f);
    _fx->Debris({0, 0, 0}, Dirt, -5, 3.0f);
    _fx->Debris({9, 0, 0}, Dirt, 1, 3.0f);
    // The next piece after a 200-piece throw is the 41st.
    EXPECT_NEAR(_fx->DebrisPieces()[40].T->Transform().Position().x, 9.0f, 0.25f + 1e-5f);
    _fx->ClearAll();
    EXPECT_EQ(ActiveDebris(), 0);
}

TEST_F(ImpactFxTest, FlashesSwellByTheSquareRootAndFade) {
    // A flash lives 0.45 s, so each frame here is a tenth of its life.
    Time::SetCaptureStep(0.045f);
    _fx->Flash({1, 1, 1}, 1.0f, Fire);
    const ImpactFx::Piece& flash = _fx->Flashes()[0];
    EXPECT_EQ(flash.T->Transform().LocalScale(), glm::vec3(0.1f));
    // The launch shows the given alpha, 0.5, but the first update replaces it with the remaining
    // share of life: 0.9, not 0.45.
    EXPECT_EQ(Colour(flash).w, 0.5f);
    Frames(1);
    // A tenth of its life: sqrt(0.1) of the way from 0.2 to 2.
    float c = 1.8f * std::sqrt(0.1f) + 0.2f;
    EXPECT_NEAR(flash.T->Transform().LocalScale().x, c, 1e-4f);
    EXPECT_NEAR(flash.T->Transform().LocalScale().y, 0.6f * c, 1e-4f);
    EXPECT_NEAR(Colour(flash).w, 0.9f, 1e-4f);
    EXPECT_EQ(Colour(flash).x, 1.0f);
    Frames(8);
    EXPECT_NEAR(flash.T->Transform().LocalScale().x, 1.8f * std::sqrt(0.9f) + 0.2f, 1e-4f);
    // The tenth frame uses up the life and hides the piece.
    Frames(1);
    EXPECT_FALSE(flash.T->ActiveSelf());
}

TEST_F(ImpactFxTest, ReducedFlashesStartDim) {
    FxQuality::ReduceFlashes = true;
    // This step is a hundredth of the life, so the alpha reads almost at its start: 0.3 * 0.99 =
    // 0.297, where an unreduced flash would show 0.99.
    Time::SetCaptureStep(0.0045f);
    _fx->Flash({0, 0, 0}, 1.0f, Fire);
    Frames(1);
    EXPECT_NEAR(Colour(_fx->Flashes()[0]).w, 0.3f * 0.99f, 1e-4f);
}

TEST_F(ImpactFxTest, ANinthFlashRestartsTheFirst) {
    // No frame runs between the launches, so all eight slots are still busy when the ninth request
    // takes slot 0.
    for (int i = 0; i < 9; ++i) {
        _fx->Flash({static_cast<float>(i), 0, 0}, 1.0f, Fire);
    }
    EXPECT_EQ(_fx->Flashes()[0].T->Transform().Position().x, 8.0f);
    EXPECT_EQ(_fx->Flashes()[1].T->Transform().Position().x, 1.0f);
}

}  // namespace
}  // namespace tarvik
