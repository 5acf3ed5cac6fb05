/*
 * Launches shape pieces into the world's shared pool, steps frames of 1/60 s and reads the slots
 * directly to see how a piece moves, shrinks and disappears. The tests start from one plain piece
 * and change the field under study. Launching and ageing share the pool's rotating index, so slot
 * 0 holds the first piece until the pool wraps.
 */
#include <gtest/gtest.h>

#include "client/world/fx/shape_piece_fx.h"
#include "shot_world.h"

namespace tarvik {
namespace {

class ShapePieces : public test::ShotWorld {
protected:
    void SetUp() override {
        ShotWorld::SetUp();
        Pool = ShapePieceFx::For(World);
        ASSERT_NE(Pool, nullptr);
    }

    [[nodiscard]] static ShapePiece Plain() {
        ShapePiece piece;
        piece.ShapeId = "split_wedge";
        piece.From = {0.0f, 5.0f, 0.0f};
        piece.To = {2.0f, 5.0f, 0.0f};
        piece.MoveTime = 0.5f;
        piece.Diameter = 0.4f;
        piece.Life = 1.0f;
        return piece;
    }

    ShapePieceFx* Pool = nullptr;
};

TEST_F(ShapePieces, ThePoolIsFoundAgainAndHandsOutSlotsInRotation) {
    EXPECT_EQ(ShapePieceFx::For(World), Pool);
    EXPECT_EQ(Pool->Object().Name(), "ShapePieces");
    EXPECT_EQ(ShapePieceFx::For(nullptr), nullptr);
    // Filling each slot once brings the rotation back to slot 0, so the extra launch below must
    // restart that slot's age and leave the index at 1.
    for (int i = 0; i < ShapePieceFx::PoolSize; ++i) {
        Pool->Launch(Plain());
    }
    Frames(3);
    const auto& first = Pool->Slots()[0];
    EXPECT_GT(first.Age, 0.0f);
    Pool->Launch(Plain());
    EXPECT_FLOAT_EQ(first.Age, 0.0f);
    EXPECT_EQ(Pool->Next(), 1);
    EXPECT_EQ(first.T->Name(), "Piece0");
    EXPECT_EQ(first.T->Children().size(), 4u);
}

TEST_F(ShapePieces, WithoutMoveTimeAPieceStaysAtItsEnd) {
    ShapePiece piece = Plain();
    piece.MoveTime = 0.0f;
    Pool->Launch(piece);
    Frames(20);
    EXPECT_NEAR(glm::length(Pool->Slots()[0].T->Transform().Position() - piece.To), 0.0f, 1e-5f);
}

// With a life of 1 s, 60 frames are the whole life. The size is still 0.4 at frame 30 and 0.2 at
// frame 48; frame 61 is past the end, so the piece is hidden.
TEST_F(ShapePieces, SizeHoldsThenShrinksSmoothlyToItsEnd) {
    Rig->Object().SetActive(false);
    Eye->Object().SetActive(false);  // no camera: plain sizes
    ShapePiece piece = Plain();
    piece.SizeTo = 0.0f;
    Pool->Launch(piece);
    const auto& slot = Pool->Slots()[0];
    Frames(30);  // half the life
    EXPECT_FLOAT_EQ(slot.T->Transform().LocalScale().x, 0.4f);
    Frames(18);  // 0.8 of the life: halfway through the shrink
    EXPECT_NEAR(slot.T->Transform().LocalScale().x, 0.2f, 1e-4f);
    Frames(13);
    EXPECT_FALSE(slot.T->ActiveSelf());
}

// The floor of 0.05 s equals three frames. The checks fall at two and four frames, because at
// exactly three float rounding would decide.
TEST_F(ShapePieces, AShortLifeLastsAtLeastAMoment) {
    ShapePiece piece = Plain();
    piece.Life = 0.01f;
    Pool->Launch(piece);
    EXPECT_FLOAT_EQ(Pool->Slots()[0].P.Life, 0.05f);
    EXPECT_EQ(Pool->Slots()[0].P.SpinAxis, glm::vec3(0.0f, 1.0f, 0.0f));
    Frames(2);
    EXPECT_TRUE(Pool->Slots()[0].T->ActiveSelf());
    Frames(2);
    EXPECT_FALSE(Pool->Slots()[0].T->ActiveSelf());
}

TEST_F(ShapePieces, SmallPiecesAreBoostedToTheirLeastScreenSize) {
    Eye->Transform().SetPosition({0.0f, 0.0f, -100.0f});
    Eye->Transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    glm::vec3 at{0.0f, 0.0f, 0.0f};
    float factor = ShapePieceFx::MinPxFactor(Eye, at, 0.1f, 20.0f);
    // Pixels covered by 0.1 units at distance 100 with a half angle of 20 degrees. A height of 540
    // would give about 0.74 px, hence a factor near 27.
    float px = static_cast<float>(Eye->PixelHeight()) / (100.0f * 2.0f * std::tan(glm::radians(20.0f))) * 0.1f;
    EXPECT_NEAR(factor, 20.0f / px, 1e-3f);
    EXPECT_FLOAT_EQ(ShapePieceFx::MinPxFactor(Eye, at, 0.1f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(ShapePieceFx::MinPxFactor(nullptr, at, 0.1f, 20.0f), 1.0f);
    // An object already larger than the minimum keeps factor 1; it is not shrunk to 20 px.
    EXPECT_FLOAT_EQ(ShapePieceFx::MinPxFactor(Eye, at, 50.0f, 20.0f), 1.0f);
}

}  // namespace
}  // namespace tarvik
