#include "client/world/shapes/shape_animator.h"

#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "client/world/shapes/shape_catalog.h"
#include "client/world/shapes/shape_spec.h"
#include "host/math/math.h"

namespace tarvik {
namespace {

const ShapeSpec& Row(std::string_view id) {
    return ShapeCatalog::Get(id, std::nullopt, std::nullopt, false);
}

/// The angle between two rotations in degrees.
float Between(glm::quat a, glm::quat b) {
    return Math::Angle(a, b);
}

/// Roll of a rotation about its own nose, in degrees, measured against the roll-free look along the same nose.
float Roll(glm::quat q) {
    glm::vec3 nose = q * glm::vec3(0.0f, 0.0f, 1.0f);
    glm::quat base = ShapeAnimator::Look(nose);
    glm::vec3 up = q * glm::vec3(0.0f, 1.0f, 0.0f);
    return Math::SignedAngle(base * glm::vec3(0.0f, 1.0f, 0.0f), up, nose);
}

TEST(ShapeAnimator, PhaseIsTheStableHashInDegrees) {
    EXPECT_FLOAT_EQ(ShapeAnimator::Phase("abc"), 251.0f);
    EXPECT_FLOAT_EQ(ShapeAnimator::Phase(""), static_cast<float>(18652613 % 360));
}

TEST(ShapeAnimator, BankingShellsRollIntoTurnsUpToTheLimit) {
    const ShapeSpec& swallow = Row("swallow");
    glm::vec3 v{0.0f, 0.0f, 5.0f};
    struct Case {
        float Rate;
        float Roll;
    };
    for (Case c : {Case{0.0f, 0.0f}, Case{100.0f, -35.0f}, Case{-40.0f, 14.0f}}) {
        glm::quat q = ShapeAnimator::Orient(swallow, 123.0f, v, 0.7f, c.Rate);
        EXPECT_NEAR(Roll(q), c.Roll, 1e-2f) << c.Rate;
        EXPECT_NEAR(glm::distance(q * glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f, 0.0f, 1.0f)), 0.0f, 1e-5f);
    }
}

TEST(ShapeAnimator, UprightSpinnersIgnorePitch) {
    for (std::string_view id : {"quakeshell", "slicer"}) {
        const ShapeSpec& spec = Row(id);
        glm::quat level = ShapeAnimator::Orient(spec, 40.0f, {3.0f, 0.0f, 4.0f}, 0.3f, 0.0f);
        glm::quat diving = ShapeAnimator::Orient(spec, 40.0f, {3.0f, -20.0f, 4.0f}, 0.3f, 0.0f);
        EXPECT_LT(Between(level, diving), 1e-2f) << id;
    }
    // A vertical drop of an upright spinner shows the plain spin about world up.
    const ShapeSpec& quake = Row("quakeshell");
    glm::quat drop = ShapeAnimator::Orient(quake, 40.0f, {0.0f, -9.0f, 0.0f}, 0.5f, 0.0f);
    EXPECT_LT(Between(drop, Math::Euler({0.0f, quake.Rate * 360.0f * 0.5f + 40.0f, 0.0f})), 1e-2f);
    // H turns toward the horizontal travel: heading 90 degrees for travel along +X.
    const ShapeSpec& slicer = Row("slicer");
    glm::quat east = ShapeAnimator::Orient(slicer, 0.0f, {1.0f, 0.0f, 0.0f}, 0.0f, 0.0f);
    EXPECT_LT(Between(east, Math::Euler({0.0f, 90.0f, 0.0f})), 1e-2f);
}

TEST(ShapeAnimator, DiagonalTumblersTurnAboutTheFixedDiagonal) {
    const ShapeSpec& star = Row("nova_small");
    float phase = ShapeAnimator::Phase("nova_small");
    glm::quat start = ShapeAnimator::Orient(star, phase, {1.0f, 0.0f, 0.0f}, 0.0f, 0.0f);
    EXPECT_LT(Between(start, Math::AngleAxis(phase, ShapeAnimator::DiagonalAxis)), 1e-2f);
    // One turn a second, whatever the flight direction.
    glm::quat later = ShapeAnimator::Orient(star, phase, {0.0f, -1.0f, 3.0f}, 1.0f, 0.0f);
    EXPECT_LT(Between(start, later), 0.05f);
    glm::quat quarter = ShapeAnimator::Orient(star, phase, {1.0f, 0.0f, 0.0f}, 0.25f, 0.0f);
    EXPECT_NEAR(Between(start, quarter), 90.0f, 0.05f);
    EXPECT_NEAR(glm::distance(quarter * ShapeAnimator::DiagonalAxis, ShapeAnimator::DiagonalAxis), 0.0f, 1e-5f);
}

TEST(ShapeAnimator, TumblersFaceTheirTravelAndTurnEndOverEnd) {
    const ShapeSpec& dirt = Row("dirt");
    glm::quat q = ShapeAnimator::Orient(dirt, 0.0f, {0.0f, -3.0f, 2.0f}, 0.0f, 0.0f);
    // At spin 0 the shape faces its horizontal travel, ignoring the fall.
    EXPECT_NEAR(glm::distance(q * glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f, 0.0f, 1.0f)), 0.0f, 1e-5f);
    // The tumble is about the shape's own X, here the world's X.
    glm::quat later = ShapeAnimator::Orient(dirt, 0.0f, {0.0f, -3.0f, 2.0f}, 0.1f, 0.0f);
    EXPECT_NEAR(glm::distance(later * glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f)), 0.0f, 1e-5f);
    EXPECT_NEAR(Between(q, later), dirt.Rate * 360.0f * 0.1f, 0.05f);
}

TEST(ShapeAnimator, WobblesAddPitchAndYawOnTopOfTheRoll) {
    const ShapeSpec& sapper = Row("sapper_charge");
    glm::vec3 v{0.0f, 0.0f, 1.0f};
    // Phase 0: sin(2 pi 0.5 t) peaks at t = 0.5 s; pitch 20 degrees about the shape's X.
    glm::quat peak = ShapeAnimator::Orient(sapper, 0.0f, v, 0.5f, 0.0f);
    glm::vec3 nose = peak * glm::vec3(0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(std::asin(-nose.y) * Math::Rad2Deg, 20.0f, 1e-2f);
    glm::quat period = ShapeAnimator::Orient(sapper, 0.0f, v, 2.0f, 0.0f);
    EXPECT_LT(Between(period, ShapeAnimator::Orient(sapper, 0.0f, v, 0.0f, 0.0f)), 1e-2f);

    const ShapeSpec& mole = Row("mole");
    // sin(6 pi t) peaks at t = 1/12: a yaw of 10 degrees; mole has no spin of its own.
    glm::quat dig = ShapeAnimator::Orient(mole, 0.0f, v, 1.0f / 12.0f, 0.0f);
    glm::vec3 digNose = dig * glm::vec3(0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(std::atan2(digNose.x, digNose.z) * Math::Rad2Deg, 10.0f, 1e-2f);
}

TEST(ShapeAnimator, JitterShakesOnlyJitterShapes) {
    const ShapeSpec& quake = Row("quakeshell");
    float largest = 0.0f;
    for (int i = 0; i < 400; ++i) {
        glm::vec3 o = ShapeAnimator::Offset(quake, static_cast<float>(i) * 0.0037f);
        largest = std::max({largest, std::abs(o.x), std::abs(o.y), std::abs(o.z)});
    }
    EXPECT_LE(largest, 0.03f);
    EXPECT_GT(largest, 0.029f);
    EXPECT_EQ(ShapeAnimator::Offset(Row("standard"), 0.3f), glm::vec3(0.0f));
}

TEST(ShapeAnimator, TurnRateIsTheSignedHorizontalTurnPerSecond) {
    glm::vec3 north{0.0f, 0.0f, 1.0f};
    glm::vec3 east{1.0f, 0.0f, 0.0f};
    EXPECT_NEAR(ShapeAnimator::TurnRate(north, east, 0.5f), -180.0f, 1e-3f);
    EXPECT_NEAR(ShapeAnimator::TurnRate(east, north, 0.5f), 180.0f, 1e-3f);
    EXPECT_EQ(ShapeAnimator::TurnRate(north, east, 1e-6f), 0.0f);
    EXPECT_EQ(ShapeAnimator::TurnRate({0.0f, 5.0f, 0.0f}, east, 0.1f), 0.0f);
    // Climbing does not count as turning.
    EXPECT_NEAR(ShapeAnimator::TurnRate({0.0f, 0.0f, 1.0f}, {0.0f, 3.0f, 2.0f}, 0.1f), 0.0f, 1e-3f);
}

TEST(ShapeAnimator, LayerPosesByMotion) {
    glm::vec3 pos;
    glm::quat rot;
    glm::vec3 scale;
    ShapeAnimator::LayerPose({PartMotion::SpinY, 0.5f, 0.0f}, 0.5f, 30.0f, pos, rot, scale);
    EXPECT_LT(Math::Angle(rot, Math::Euler({0.0f, 120.0f, 0.0f})), 1e-2f);
    ShapeAnimator::LayerPose({PartMotion::SpinZ, -1.0f, 0.0f}, 0.25f, 0.0f, pos, rot, scale);
    EXPECT_LT(Math::Angle(rot, Math::Euler({0.0f, 0.0f, -90.0f})), 1e-2f);
    ShapeAnimator::LayerPose({PartMotion::SlideZ, 1.0f, 0.2f}, 0.25f, 90.0f, pos, rot, scale);
    EXPECT_NEAR(pos.z, 0.2f, 1e-5f);
    EXPECT_EQ(scale, glm::vec3(1.0f));
    ShapeAnimator::LayerPose({PartMotion::Pulse, 1.0f, 0.1f}, 0.75f, 0.0f, pos, rot, scale);
    EXPECT_NEAR(scale.x, 0.9f, 1e-5f);
    EXPECT_EQ(pos, glm::vec3(0.0f));
}

}  // namespace
}  // namespace tarvik
