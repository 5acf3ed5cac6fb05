/*
 * Plays the tidal wave between the two tanks' cells and reads its crest, direction and clock to
 * check shape, clamping, fading and restarting. One wave object is reused by successive plays, so
 * each play must replace what the last one left. Some tests change the capture step so that a
 * single frame jumps to a chosen part of the sweep.
 */
#include <gtest/gtest.h>

#include "client/world/fx/tidal_wave_fx.h"
#include "core/hex/hex_coord.h"
#include "host/render/gpu/mesh.h"
#include "host/render/renderers/renderer.h"
#include "shot_world.h"

namespace tarvik {
namespace {

class TidalWave : public test::ShotWorld {
protected:
    void SetUp() override {
        ShotWorld::SetUp();
        Wave = World->TidalWaves();
        ASSERT_NE(Wave, nullptr);
        From = State->Tanks[0].Support;
        To = State->Tanks[1].Support;
    }

    // Reads the opacity from the property block, where the wave writes it. A block without a
    // colour gives -1, which no real opacity can equal.
    [[nodiscard]] float Alpha() const {
        auto* renderer = Wave->Crest()->Get<MeshRenderer>();
        return renderer->GetPropertyBlock().GetVector("_Color").value_or(glm::vec4(-1.0f)).w;
    }
    [[nodiscard]] float Height() const { return Wave->Crest()->Transform().LocalScale().y; }

    TidalWaveFx* Wave = nullptr;
    CellKey From;
    CellKey To;
};

TEST_F(TidalWave, TheCrestIsTwentySixQuads) {
    std::shared_ptr<Mesh> crest = TidalWaveFx::BuildCrest();
    EXPECT_EQ(crest->VertexCount(), 26 * 4);
    EXPECT_EQ(crest->Triangles().size(), 26u * 6u);
    // The mesh is one unit high and starts at x = -1, so the crest's scale sets its real size.
    EXPECT_NEAR(crest->Bounds().Max().y, 1.0f, 1e-5f);
    EXPECT_NEAR(crest->Bounds().Min().x, -1.0f, 1e-5f);
}

TEST_F(TidalWave, PowerIsClampedIntoItsRange) {
    for (auto [given, used] : {std::pair{0.5f, 1.0f}, std::pair{5.0f, 2.2f}, std::pair{1.7f, 1.7f}}) {
        Wave->Play(From, To, 0, given);
        EXPECT_FLOAT_EQ(Wave->Power(), used);
        EXPECT_FLOAT_EQ(Wave->Crest()->Transform().LocalScale().x, 2.4f * Hex() * used);
    }
}

TEST_F(TidalWave, FadesOnlyInTheLastPartOfItsSweep) {
    Wave->Play(From, To, 0, 1.0f);
    float full = 2.8f * Hex();
    Time::SetCaptureStep(0.78f * TidalWaveFx::Duration);
    Frames(1);
    EXPECT_NEAR(Alpha(), 1.0f, 1e-5f);
    EXPECT_NEAR(Height(), full, 1e-4f);
    // Brings the sweep to 0.9999 of its length, just short of the end, so the crest still runs
    // with its final values: nearly clear and 5% of full height.
    Time::SetCaptureStep(0.2199f * TidalWaveFx::Duration);
    Frames(1);
    EXPECT_LT(Alpha(), 1e-3f);
    EXPECT_NEAR(Height(), 0.05f * full, 1e-3f);
    Time::SetCaptureStep(0.01f);
    Frames(1);
    EXPECT_FALSE(Wave->Running());
}

TEST_F(TidalWave, ReplayScaleSpeedsTheSweep) {
    Wave->Play(From, To, 0, 1.0f);
    World->ReplayScale = 2.0f;
    // At double speed, 59 frames play 1.97 s of the two-second sweep and 61 frames play 2.03 s, so
    // the end falls between the two checks.
    Frames(59);
    EXPECT_TRUE(Wave->Running());
    Frames(2);
    EXPECT_FALSE(Wave->Running());
}

// Both cells share a column, so they give no horizontal heading and the direction index decides.
// It is clamped to 0 to 5 and not wrapped: 7 becomes 5, where wrapping would give 1.
TEST_F(TidalWave, OneColumnTakesItsHeadingFromTheClampedDirection) {
    const HexLayout& layout = World->Layout();
    for (auto [given, used] : {std::pair{7, 5}, std::pair{-1, 0}, std::pair{3, 3}}) {
        SCOPED_TRACE(given);
        Wave->Play(From, From.Up(1), given, 1.0f);
        HexCoord next = HexCoord(From.Q, From.R).Neighbor(used);
        glm::vec3 d =
            WorldSpace::TopFace(layout, CellKey(next.Q, next.R, From.Layer)) - WorldSpace::TopFace(layout, From);
        d.y = 0.0f;
        EXPECT_NEAR(glm::length(Wave->Direction() - glm::normalize(d)), 0.0f, 1e-5f);
    }
}

TEST_F(TidalWave, ClearHidesAtOnceAndTheNextPlayStartsOver) {
    Wave->Play(From, To, 0, 1.0f);
    Frames(30);
    Wave->Clear();
    EXPECT_FALSE(Wave->Running());
    // Further frames must not bring a cleared wave back to life.
    Frames(2);
    EXPECT_FALSE(Wave->Running());
    Wave->Play(From, To, 0, 1.0f);
    EXPECT_FLOAT_EQ(Wave->Time(), 0.0f);
    EXPECT_TRUE(Wave->Running());
}

}  // namespace
}  // namespace tarvik
