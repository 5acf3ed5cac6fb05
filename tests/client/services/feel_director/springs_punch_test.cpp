// Tank pose springs and the camera punch, on their own.
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "client/services/feel/camera_punch.h"
#include "client/services/feel/tank_juice.h"
#include "director_fixture.h"
#include "host/math/math.h"
#include "host/scene/transform.h"

namespace tarvik::test {
namespace {

// Builds one tank model at a time and reads its parts through raw pointers. Body(), Turret() and
// Barrel() dereference what the last Model(true) call stored, so a test that uses Model(false)
// must not call them.
class Springs : public DirectorTest {
protected:
    /// A tank model with the parts the springs move: Body, Turret, BarrelPivot/Barrel and a Hull.
    TankJuice& Model(bool withBody = true) {
        SceneObject& tank = Scene::Create("Tank");
        if (withBody) {
            SceneObject& body = Scene::Create("Body", &tank);
            // A scale other than 1 lets a test tell a spring that returns to the model's own scale
            // from one that returns to 1.
            body.Transform().SetLocalScale(glm::vec3(1.3f));
            _hull = &Scene::Create("Hull", &body);
            SceneObject& turret = Scene::Create("Turret", &body);
            SceneObject& pivot = Scene::Create("BarrelPivot", &turret);
            Scene::Create("Barrel", &pivot).Transform().SetLocalPosition({0.0f, 0.0f, 0.4f});
            _body = &body;
            _turret = &turret;
        }
        return tank.Add<TankJuice>();
    }
    [[nodiscard]] tarvik::Transform& Body() const { return _body->Transform(); }
    [[nodiscard]] tarvik::Transform& Turret() const { return _turret->Transform(); }
    [[nodiscard]] tarvik::Transform& Barrel() const { return _turret->Find("BarrelPivot/Barrel")->Transform(); }
    /// The turret's heading in degrees, 0..360, whichever way a positive turn goes.
    [[nodiscard]] float TurretHeading() const {
        // Turns the forward axis and measures it on the ground plane: +z reads 0, +x reads 90, and
        // the negative half is shifted, so -150 becomes 210.
        const glm::vec3 f = Turret().LocalRotation() * glm::vec3(0.0f, 0.0f, 1.0f);
        const float deg = glm::degrees(std::atan2(f.x, f.z));
        return deg < 0.0f ? deg + 360.0f : deg;
    }

private:
    SceneObject* _body = nullptr;
    SceneObject* _turret = nullptr;

protected:
    SceneObject* _hull = nullptr;
};

TEST_F(Springs, AModelWithoutABodyNeverMovesButIsLookedForAgain) {
    TankJuice& juice = Model(false);
    juice.Recoil(1.0f);
    juice.SetFlag(true);
    Frames(5);
    EXPECT_FALSE(juice.Init());
    EXPECT_EQ(juice.Flag(), nullptr);
    Scene::Create("Body", &juice.Object());
    EXPECT_TRUE(juice.Init());
}

TEST_F(Springs, AHitchStepsOnlyAFiftiethAndTheBarrelOnlySlidesBack) {
    // The fixed capture step has to be off here, or the 0.2 second frame below would not reach the
    // springs as a long one.
    Time::SetCaptureStep(std::nullopt);
    TankJuice& juice = Model();
    Frames(1);
    // Strength 1.8 * 1.4 = 2.52 gives a speed of -22.68, which is -9 per unit of strength; the
    // minus sign drives the barrel backwards.
    juice.Recoil(1.8f * 1.4f);
    EXPECT_FLOAT_EQ(juice.RecoilSpeed(), -22.68f);
    float x = 0.0f;
    float v = -22.68f;
    // One Spring() call with 0.05 advances x and v in place and yields the expected speed, so the
    // 0.2 second frame must count as a 0.05 second step.
    TankJuice::Spring(x, v, 0.05f);
    Frames(1, 0.2);
    EXPECT_FLOAT_EQ(juice.RecoilSpeed(), v);
    Time::SetCaptureStep(Step);
    float rest = 0.4f;
    for (int i = 0; i < 90; ++i) {
        // Read before the frame runs, so the first pass checks the pose the long frame left
        // behind. With rest at 0.4 the barrel must stay between 0.2 and 0.4.
        const float z = Barrel().LocalPosition().z;
        EXPECT_LE(z, rest + 1e-6f);
        EXPECT_GE(z, rest - 0.2f - 1e-6f);
        Frames(1);
    }
    // Settled: back at rest, springs off.
    EXPECT_FALSE(juice.Active());
    EXPECT_FLOAT_EQ(Barrel().LocalPosition().z, rest);
    EXPECT_EQ(Body().LocalScale(), glm::vec3(1.3f));
}

TEST_F(Springs, AShotRocksTheHullAlongItsHeadingAndAHitRollsItAboutIt) {
    // The tank view turns the hull to the heading; the body above it stays unturned.
    for (const float heading : {0.0f, 90.0f, 215.0f}) {
        TankJuice& juice = Model();
        _hull->Transform().SetLocalRotation(Math::AngleAxis(heading, glm::vec3(0.0f, 1.0f, 0.0f)));
        const glm::vec3 forward = _hull->Transform().LocalRotation() * glm::vec3(0.0f, 0.0f, 1.0f);
        juice.Recoil(1.0f);
        Frames(3);
        // A pitch turns about the hull's side axis: the hull's forward tips up or down, never sideways.
        glm::vec3 tipped = Body().LocalRotation() * forward;
        EXPECT_GT(std::fabs(tipped.y), 0.01f) << heading;
        // Compares directions on the ground plane alone. The hull's forward has no y part, so its
        // x and z already form a unit vector, and a dot product of 1 means no sideways turn.
        EXPECT_NEAR(glm::dot(glm::normalize(glm::vec2(tipped.x, tipped.z)), glm::vec2(forward.x, forward.z)), 1.0f,
                    1e-4f)
            << heading;
        // Clears what is left of the pitch, which would otherwise mix into the roll measured next.
        juice.ResetPose();
        juice.Flinch(1.0f);
        Frames(3);
        // A roll turns about the hull's forward axis, which stays where it was.
        tipped = Body().LocalRotation() * forward;
        EXPECT_NEAR(glm::dot(tipped, forward), 1.0f, 1e-4f) << heading;
        EXPECT_GT(glm::degrees(glm::angle(Body().LocalRotation())), 0.5f) << heading;
        juice.Object().Destroy();
        Frames(1);
    }
}

TEST_F(Springs, ALedgeKeepsTheHullWobblingUntilTheTankLeavesIt) {
    TankJuice& juice = Model();
    juice.SetTeeter(true);
    float most = 0.0f;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        most = std::max(most, glm::degrees(glm::angle(Body().LocalRotation())));
    }
    EXPECT_TRUE(juice.Active());
    EXPECT_GT(most, 2.0f);
    EXPECT_LE(most, 3.5f + 0.01f);
    juice.SetTeeter(false);
    Frames(2);
    EXPECT_FALSE(juice.Active());
    EXPECT_EQ(Body().LocalRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

TEST_F(Springs, TheVictorySpinRunsItsFullTurnThoughTheSpringsSettle) {
    TankJuice& juice = Model();
    // A tiny kick settles within a frame or two; the spin must go on regardless.
    juice.Squash(0.0001f);
    juice.SpinTurret();
    Frames(30);
    EXPECT_FALSE(juice.Active());
    // 30 frames at 420 degrees a second and 60 frames a second turn 210 degrees, which leaves 150.
    EXPECT_NEAR(juice.SpinLeft(), 360.0f - 30.0f * 420.0f / 60.0f, 0.01f);
    const float heading = TurretHeading();
    // A positive turn of 210 reads as 210 and a negative one as 360 - 210 = 150, so either
    // direction passes.
    EXPECT_NEAR(std::min(std::fabs(heading - 210.0f), std::fabs(heading - 150.0f)), 0.0f, 0.5f);
    // Called again mid-turn it starts a new full turn rather than adding one.
    juice.SpinTurret();
    EXPECT_FLOAT_EQ(juice.SpinLeft(), 360.0f);
    // 60 frames would cover 420 degrees, more than the 360 left, so the spin must stop at exactly
    // 0 rather than run past it.
    Frames(60);
    EXPECT_EQ(juice.SpinLeft(), 0.0f);
    // 210 + 360 degrees in all.
    EXPECT_NEAR(TurretHeading(), heading, 0.5f);
}

TEST_F(Springs, TheWhiteFlagIsBuiltOnceAndOnlyHidden) {
    TankJuice& juice = Model();
    juice.SetFlag(true);
    SceneObject* flag = juice.Flag();
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->Parent(), &juice.Object().Find("Body")->Transform().Object());
    juice.SetFlag(false);
    Frames(1);
    EXPECT_EQ(juice.Flag(), flag);
    EXPECT_FALSE(flag->ActiveSelf());
    juice.SetFlag(true);
    EXPECT_EQ(juice.Flag(), flag);
    EXPECT_TRUE(flag->ActiveSelf());
}

TEST_F(Springs, APunchRisesFastFallsSmoothlyAndYieldsOnlyToAStrongerOne) {
    EXPECT_FLOAT_EQ(CameraPunch::Envelope(0.0f), 0.0f);
    // The rise ends at 0.15, so its midpoint 0.075 gives half. The fall runs from 0.15 to 1, and
    // its midpoint is 0.575.
    EXPECT_FLOAT_EQ(CameraPunch::Envelope(0.075f), 0.5f);
    EXPECT_FLOAT_EQ(CameraPunch::Envelope(0.15f), 1.0f);
    EXPECT_FLOAT_EQ(CameraPunch::Envelope(0.575f), 0.5f);
    EXPECT_NEAR(CameraPunch::Envelope(1.0f), 0.0f, 1e-6f);

    CameraPunch* punch = CameraPunch::Ensure(Rig);
    ASSERT_NE(punch, nullptr);
    EXPECT_EQ(CameraPunch::Ensure(Rig), punch);
    EXPECT_EQ(CameraPunch::Ensure(nullptr), nullptr);
    punch->Punch(0.1f, 0.35f);
    Frames(4);
    const float running = punch->Current();
    ASSERT_GT(running, 0.0f);
    // At 0.79 of the running value the new punch is ignored. At 0.8, taken by size whatever the
    // sign, it takes over and starts from 0.
    punch->Punch(0.79f * running, 0.35f);
    EXPECT_FLOAT_EQ(punch->Current(), running);
    punch->Punch(-0.8f * running, 0.01f);
    EXPECT_FLOAT_EQ(punch->Current(), 0.0f);
    Frames(3);
    // The shortest punch lasts a twentieth of a second: three frames are past it.
    EXPECT_FLOAT_EQ(punch->Current(), 0.0f);
}

TEST_F(Springs, TheHoldPushesTheCameraInAfterTheRigPlacedIt) {
    Start();
    CameraPunch* punch = CameraPunch::Ensure(Rig);
    ASSERT_NE(punch, nullptr);
    Frames(120);
    const glm::vec3 free = Rig->Camera()->Transform().Position();
    punch->Hold = 0.1f;
    Frames(20);
    EXPECT_FLOAT_EQ(punch->HoldNow(), 0.1f);
    const glm::vec3 pushed = Rig->Camera()->Transform().Position();
    const glm::vec3 forward = Rig->Camera()->Transform().Forward();
    // The hold is a fraction of the rig's distance: at a distance of 10, 0.1 moves the camera 1
    // unit forward, give or take 0.2.
    EXPECT_NEAR(glm::dot(pushed - free, forward), 0.1f * Rig->Distance(), 0.02f * Rig->Distance());
    punch->Clear();
    Frames(1);
    EXPECT_NEAR(glm::length(Rig->Camera()->Transform().Position() - free), 0.0f, 0.01f * Rig->Distance());
}

}  // namespace
}  // namespace tarvik::test
