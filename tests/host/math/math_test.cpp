/*
 * Pins down the conventions and edge cases of the math helpers: angles in degrees, axis
 * directions, rotation order, clamping and tolerances. Many rotations are judged by where they
 * take Forward or Up, or by the angle between two of them, since q and -q turn a vector alike.
 * Where degenerate input leaves no single right answer, Valid asks just for a usable rotation.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "host/math/math.h"

namespace tarvik {
namespace {

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Finite members are not enough: without a length of 1, here within 1e-4, the quaternion is no
// pure rotation.
bool Valid(glm::quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) &&
           std::abs(glm::length(q) - 1.0f) < 1e-4f;
}

constexpr glm::vec3 Forward(0.0f, 0.0f, 1.0f);
constexpr glm::vec3 Up(0.0f, 1.0f, 0.0f);

TEST(MathTest, EulerAnglesAreYawThenPitchThenRollInALeftHandedWorld) {
    ExpectNear(Math::Euler({0.0f, 90.0f, 0.0f}) * Forward, {1.0f, 0.0f, 0.0f});   // yaw right
    ExpectNear(Math::Euler({90.0f, 0.0f, 0.0f}) * Forward, {0.0f, -1.0f, 0.0f});  // pitch down
    ExpectNear(Math::Euler({0.0f, 0.0f, 90.0f}) * Up, {-1.0f, 0.0f, 0.0f});       // roll left
    // The rightmost factor acts first, so a vector is rolled by 20, then pitched by 30, then yawed
    // by 90.
    glm::quat composed =
        Math::Euler({0.0f, 90.0f, 0.0f}) * Math::Euler({30.0f, 0.0f, 0.0f}) * Math::Euler({0.0f, 0.0f, 20.0f});
    EXPECT_LT(Math::Angle(Math::Euler({30.0f, 90.0f, 20.0f}), composed), 1e-3f);
}

TEST(MathTest, EulerAnglesReadBackInTheirRange) {
    struct Case {
        glm::vec3 In;
        glm::vec3 Out;
    };
    // Angles read back from 0 up to 360, so -10 becomes 350. At a pitch of 90, yaw and roll turn
    // about the same line and cannot be told apart, so that case expects a roll of 0.
    const Case cases[] = {
        {{10.0f, 20.0f, 30.0f}, {10.0f, 20.0f, 30.0f}},
        {{-10.0f, -20.0f, -30.0f}, {350.0f, 340.0f, 330.0f}},
        {{52.0f, -35.0f, 0.0f}, {52.0f, 325.0f, 0.0f}},
        {{90.0f, 40.0f, 0.0f}, {90.0f, 40.0f, 0.0f}},  // looking straight down: all turning is yaw
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        ExpectNear(Math::ToEuler(Math::Euler(c.In)), c.Out, 2e-2f);
    }
}

// The cut-off lies between length 1e-5, which still gives exactly zero, and 2e-5, which gives a
// unit vector.
TEST(MathTest, NormalisingATinyVectorGivesZero) {
    EXPECT_EQ(Math::Normalized(glm::vec3(1e-5f, 0.0f, 0.0f)), glm::vec3(0.0f));
    EXPECT_EQ(Math::Normalized(glm::vec3(0.0f)), glm::vec3(0.0f));
    ExpectNear(Math::Normalized(glm::vec3(2e-5f, 0.0f, 0.0f)), {1.0f, 0.0f, 0.0f});
    EXPECT_EQ(Math::Normalized(glm::vec2(0.0f, 1e-6f)), glm::vec2(0.0f));
}

TEST(MathTest, RotationsSurviveZeroVerticalAndOppositeVectors) {
    EXPECT_TRUE(Valid(Math::LookRotation(glm::vec3(0.0f))));
    EXPECT_TRUE(Valid(Math::LookRotation(Up)));
    ExpectNear(Math::LookRotation(Up) * Forward, Up);
    ExpectNear(Math::LookRotation(-Up) * Forward, -Up);
    ExpectNear(Math::LookRotation({1.0f, 0.0f, 0.0f}) * Up, Up);
    ExpectNear(Math::LookRotation({1.0f, 1.0f, 0.0f}, glm::vec3(0.0f)) * Forward,
               glm::normalize(glm::vec3(1.0f, 1.0f, 0.0f)));

    EXPECT_TRUE(Valid(Math::FromToRotation(glm::vec3(0.0f), Forward)));
    // Opposite vectors have a zero cross product, so the turning axis must come from elsewhere;
    // any axis perpendicular to Forward passes.
    ExpectNear(Math::FromToRotation(Forward, -Forward) * Forward, -Forward);
    ExpectNear(Math::FromToRotation(Up, {1.0f, 0.0f, 0.0f}) * Up, {1.0f, 0.0f, 0.0f});
    EXPECT_TRUE(Valid(Math::AngleAxis(45.0f, glm::vec3(0.0f))));
    ExpectNear(Math::AngleAxis(90.0f, Up) * Forward, {1.0f, 0.0f, 0.0f});
}

TEST(MathTest, InterpolationClampsAndMovingTowardsLandsExactly) {
    EXPECT_EQ(Math::Lerp(2.0f, 4.0f, 1.5f), 4.0f);
    EXPECT_EQ(Math::Lerp(2.0f, 4.0f, -1.0f), 2.0f);
    EXPECT_EQ(Math::LerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
    EXPECT_EQ(Math::InverseLerp(3.0f, 3.0f, 7.0f), 0.0f);
    EXPECT_EQ(Math::MoveTowards(0.1f, 0.3f, 0.2000001f), 0.3f);
    EXPECT_EQ(Math::MoveTowards(glm::vec3(0.1f, 0.2f, 0.3f), glm::vec3(1.0f, 2.0f, 3.0f), 10.0f),
              glm::vec3(1.0f, 2.0f, 3.0f));
    // The short way from 350 to 10 is 20 degrees through 0, within the step of 30, so the result
    // is the target itself and not 370.
    EXPECT_EQ(Math::MoveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f);
    EXPECT_EQ(Math::DeltaAngle(350.0f, 10.0f), 20.0f);
    glm::quat target = Math::Euler({0.0f, 90.0f, 0.0f});
    EXPECT_EQ(Math::RotateTowards(glm::quat(1.0f, 0.0f, 0.0f, 0.0f), target, 200.0f), target);
    EXPECT_NEAR(Math::Angle(Math::RotateTowards(glm::quat(1.0f, 0.0f, 0.0f, 0.0f), target, 30.0f), target), 60.0f,
                1e-2f);
}

TEST(MathTest, ApproximatelyUsesARelativeTolerance) {
    EXPECT_TRUE(Math::Approximately(1.0f, 1.0f + 5e-7f));
    EXPECT_FALSE(Math::Approximately(1.0f, 1.00001f));
    // No fixed allowance is made near zero: even 1e-30 differs from 0.
    EXPECT_FALSE(Math::Approximately(0.0f, 1e-30f));
}

}  // namespace
}  // namespace tarvik
