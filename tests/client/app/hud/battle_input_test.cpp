#include "client/app/hud/battle_input.h"

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "client/app/hud/aim_state.h"
#include "host/gui/gui.h"
#include "hud_fixture.h"

namespace tarvik {
namespace {

/// Gestures over a running battle; the mouse and touches are fed in window pixels (y down) and read by the next
/// frame, whose input `Update` then handles.
class BattleInputTest : public test::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        StartBattle();
        Input = std::make_unique<BattleInput>(*Controller);
    }

    void TearDown() override {
        _hudRect.Reset();
        Input.reset();
        HudTest::TearDown();
    }

    /// Runs a frame with what was fed, then the gestures.
    void Frame() {
        Frames(1);
        Input->Update();
    }

    void Mouse(glm::vec2 p, bool down) {
        InputFeed::PointerMoved(p);
        InputFeed::Button(PointerButton::Left, down, p);
    }

    /// Publishes a HUD rectangle over the top-left corner from the next frame on.
    void PublishHudCorner() {
        _hudRect = Gui::AddCallback(0, [] {
            UiSkin::Begin();
            (void)UiSkin::R(0, 0, 100, 100);
            UiSkin::End();
        });
        Frames(2);
    }

    [[nodiscard]] int Yaw() const { return Controller->CurrentAim().Yaw10; }

    std::unique_ptr<BattleInput> Input;

private:
    Subscription _hudRect;
};

TEST_F(BattleInputTest, AimDragWaitsForTheSlopThenTurnsByHorizontalMotion) {
    ASSERT_TRUE(Controller->CanAct());
    ASSERT_FLOAT_EQ(UiSkin::Scale(), 1.0f);
    const int yaw = Yaw();
    const float orbit = Rig->YawTarget();
    glm::vec2 p{150.0f, 150.0f};
    Mouse(p, true);
    Frame();
    // Four frames of 5 units: the first two stay inside the 14-unit slop, the last two turn 1.75 degrees each,
    // which rounds to 18 tenths apiece.
    for (int frame = 0; frame < 4; ++frame) {
        p.x += 5.0f;
        InputFeed::PointerMoved(p);
        Frame();
        EXPECT_EQ(Yaw(), frame < 2 ? yaw : (yaw + 18 * (frame - 1)) % 3600) << frame;
    }
    // Straight up turns nothing.
    for (int frame = 0; frame < 3; ++frame) {
        p.y -= 10.0f;
        InputFeed::PointerMoved(p);
        Frame();
    }
    EXPECT_EQ(Yaw(), (yaw + 36) % 3600);
    EXPECT_FLOAT_EQ(Rig->YawTarget(), orbit);
    Mouse(p, false);
    Frame();
    EXPECT_FALSE(Input->OneDown());
}

TEST_F(BattleInputTest, DragsOrbitTheCameraWhenTheAimIsNotTheirs) {
    // Move mode: a drag orbits, vertical motion tilts.
    Controller->SetMode(InputMode::Move);
    glm::vec2 p{150.0f, 150.0f};
    Mouse(p, true);
    Frame();
    p += glm::vec2(20.0f, 0.0f);
    InputFeed::PointerMoved(p);
    Frame();
    p += glm::vec2(10.0f, 10.0f);
    InputFeed::PointerMoved(p);
    Frames(1);
    float yawBefore = Rig->YawTarget();
    float pitchBefore = Rig->PitchTarget();
    Input->Update();
    // The pointer moved 10 right and 10 down (y up: -10).
    EXPECT_NEAR(Rig->YawTarget() - yawBefore, 10.0f * BattleInput::OrbitPerUnit, 1e-4f);
    EXPECT_NEAR(Rig->PitchTarget() - pitchBefore, 10.0f * BattleInput::OrbitPerUnit, 1e-4f);
    Mouse(p, false);
    Frame();

    // Not the seat's turn to act: an aim drag orbits too and leaves the aim alone.
    Controller->SetMode(InputMode::Aim);
    Session->Paused = true;
    const int yaw = Yaw();
    Mouse(p, true);
    Frame();
    p.x += 30.0f;
    InputFeed::PointerMoved(p);
    Frames(1);
    yawBefore = Rig->YawTarget();
    Input->Update();
    // The first motion past the slop applies whole.
    EXPECT_NEAR(Rig->YawTarget() - yawBefore, 30.0f * BattleInput::OrbitPerUnit, 1e-4f);
    EXPECT_EQ(Yaw(), yaw);
    Session->Paused = false;
}

TEST_F(BattleInputTest, PressesThatBeginOnTheHudNeverReachTheWorld) {
    PublishHudCorner();
    const float scale = UiSkin::Scale();
    const int yaw = Yaw();
    // Window pixels, y down: (10, 10) lies on the published corner.
    glm::vec2 p{10.0f * scale, 10.0f * scale};
    Mouse(p, true);
    Frame();
    EXPECT_FALSE(Input->OneDown());
    for (int frame = 0; frame < 4; ++frame) {
        p.x += 40.0f * scale;
        InputFeed::PointerMoved(p);
        Frame();
    }
    EXPECT_EQ(Yaw(), yaw);

    // The wheel over the HUD does not zoom; off it a notch zooms by 0.88, and a tiny delta is ignored.
    InputFeed::PointerMoved({10.0f * scale, 10.0f * scale});
    InputFeed::Wheel({0.0f, 1.0f});
    Frames(1);
    float distance = Rig->DistanceTarget();
    Input->Update();
    EXPECT_FLOAT_EQ(Rig->DistanceTarget(), distance);
    InputFeed::PointerMoved({200.0f, 200.0f});
    InputFeed::Wheel({0.0f, 0.005f});
    Frames(1);
    distance = Rig->DistanceTarget();
    Input->Update();
    EXPECT_FLOAT_EQ(Rig->DistanceTarget(), distance);
}

TEST_F(BattleInputTest, TwoFingersPinchAndTwistAcrossTheWrap) {
    const glm::vec2 centre{128.0f, 128.0f};
    auto at = [&](float degrees, float radius) {
        float radians = degrees / 57.29577951308232f;
        // Window pixels are y down; the gesture reads y up, so the angle seen is the negated one.
        return centre + radius * glm::vec2(std::cos(radians), -std::sin(radians));
    };
    // The pair at 170 degrees: finger 2 sits opposite finger 1 through the centre.
    InputFeed::TouchChanged(1, TouchPhase::Began, at(170.0f + 180.0f, 40.0f));
    InputFeed::TouchChanged(2, TouchPhase::Began, at(170.0f, 40.0f));
    Frame();
    EXPECT_TRUE(Input->TwoActive());
    InputFeed::TouchChanged(1, TouchPhase::Moved, at(-170.0f + 180.0f, 40.0f));
    InputFeed::TouchChanged(2, TouchPhase::Moved, at(-170.0f, 40.0f));
    Frames(1);
    float yaw = Rig->YawTarget();
    Input->Update();
    EXPECT_NEAR(Rig->YawTarget() - yaw, -20.0f, 1e-3f);

    // Spreading the fingers to twice the distance halves the camera distance.
    InputFeed::TouchChanged(1, TouchPhase::Moved, at(-170.0f + 180.0f, 80.0f));
    InputFeed::TouchChanged(2, TouchPhase::Moved, at(-170.0f, 80.0f));
    Frames(1);
    float distance = Rig->DistanceTarget();
    Input->Update();
    EXPECT_NEAR(Rig->DistanceTarget(), std::max(Rig->MinDistance, distance * 0.5f), 1e-3f);

    // Lifting one finger leaves the other inert: no tap, no drag.
    const int aim = Yaw();
    InputFeed::TouchChanged(1, TouchPhase::Ended, at(10.0f, 80.0f));
    Frame();
    InputFeed::TouchChanged(2, TouchPhase::Moved, at(-170.0f, 80.0f) + glm::vec2(60.0f, 0.0f));
    Frame();
    EXPECT_FALSE(Input->OneDown());
    EXPECT_EQ(Yaw(), aim);
}

TEST_F(BattleInputTest, TouchesFromTheHudBlockTwoFingerGestures) {
    PublishHudCorner();
    const float scale = UiSkin::Scale();
    InputFeed::TouchChanged(1, TouchPhase::Began, {10.0f * scale, 10.0f * scale});
    InputFeed::TouchChanged(2, TouchPhase::Began, {200.0f, 200.0f});
    Frame();
    EXPECT_FALSE(Input->TwoActive());
    InputFeed::TouchChanged(1, TouchPhase::Moved, {30.0f * scale, 10.0f * scale});
    InputFeed::TouchChanged(2, TouchPhase::Moved, {240.0f, 240.0f});
    Frames(1);
    const float yaw = Rig->YawTarget();
    const float distance = Rig->DistanceTarget();
    Input->Update();
    EXPECT_FLOAT_EQ(Rig->YawTarget(), yaw);
    EXPECT_FLOAT_EQ(Rig->DistanceTarget(), distance);
}

}  // namespace
}  // namespace tarvik
