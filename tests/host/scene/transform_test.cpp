/*
 * Checks the arithmetic of transforms in a tree of objects: world values worked out from local
 * ones and back, uneven and zero scales, reparenting and LookAt. Tests set values on one side,
 * local or world, and read them from the other, with expected numbers that can be worked out by
 * hand.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "host/math/math.h"
#include "host/scene/scene.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

using TransformTest = test::HostTest;

// Allows 1e-4 on each axis, because rotations pass through sines and cosines and rarely give whole
// numbers in floats.
void ExpectNear(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

TEST_F(TransformTest, ChildrenFollowTheirParentsAndWorldValuesCanBeSet) {
    SceneObject& parent = Scene::Create("Parent");
    SceneObject& child = Scene::Create("Child", &parent);
    parent.Transform().SetLocal({10.0f, 0.0f, 0.0f}, Math::Euler({0.0f, 90.0f, 0.0f}), glm::vec3(2.0f));
    child.Transform().SetLocalPosition({0.0f, 0.0f, 1.0f});
    // Yaw 90 turns +Z into +X; the parent's scale doubles the distance.
    ExpectNear(child.Transform().Position(), {12.0f, 0.0f, 0.0f});
    ExpectNear(child.Transform().Forward(), {1.0f, 0.0f, 0.0f});

    child.Transform().SetPosition({10.0f, 4.0f, 0.0f});
    // The offset from the parent is (0, 4, 0). The yaw leaves the Y axis alone and the parent's
    // scale of 2 halves the value, which gives 2.
    ExpectNear(child.Transform().LocalPosition(), {0.0f, 2.0f, 0.0f});
    ExpectNear(child.Transform().InverseTransformPoint({10.0f, 4.0f, 0.0f}), {0.0f, 0.0f, 0.0f});
}

TEST_F(TransformTest, WorldRotationUnderAScaledParentIsExact) {
    SceneObject& parent = Scene::Create("Parent");
    SceneObject& child = Scene::Create("Child", &parent);
    // With a scale that differs by axis, the combined matrix is skewed, so the child's rotation
    // cannot simply be read back from it.
    parent.Transform().SetLocal({}, Math::Euler({0.0f, 30.0f, 0.0f}), {3.0f, 1.0f, 0.5f});
    glm::quat wanted = Math::Euler({10.0f, 45.0f, 5.0f});
    child.Transform().SetRotation(wanted);
    EXPECT_LT(Math::Angle(child.Transform().Rotation(), wanted), 0.01f);
    ExpectNear(child.Transform().EulerAngles(), {10.0f, 45.0f, 5.0f});
}

TEST_F(TransformTest, AScaleOfZeroGivesNoNaN) {
    SceneObject& parent = Scene::Create("Parent");
    SceneObject& child = Scene::Create("Child", &parent);
    // Going from world to local divides by the parent's scale, here zero. The results need only be
    // finite, except the direction, which does not depend on scale and must still be right.
    parent.Transform().SetLocalScale(glm::vec3(0.0f));
    child.Transform().SetPosition({1.0f, 2.0f, 3.0f});
    child.Transform().SetRotation(Math::Euler({0.0f, 90.0f, 0.0f}));
    EXPECT_TRUE(Finite(child.Transform().LocalPosition()));
    EXPECT_TRUE(Finite(child.Transform().Position()));
    EXPECT_TRUE(Finite(child.Transform().InverseTransformPoint({5.0f, 5.0f, 5.0f})));
    ExpectNear(child.Transform().Forward(), {1.0f, 0.0f, 0.0f});
}

TEST_F(TransformTest, ReparentingKeepsLocalOrWorldValuesAsAsked) {
    SceneObject& a = Scene::Create("A");
    SceneObject& b = Scene::Create("B");
    SceneObject& child = Scene::Create("Child");
    a.Transform().SetLocalPosition({5.0f, 0.0f, 0.0f});
    b.Transform().SetLocal({0.0f, 0.0f, 3.0f}, Math::Euler({0.0f, 90.0f, 0.0f}), glm::vec3(2.0f));
    child.Transform().SetLocalPosition({1.0f, 0.0f, 0.0f});

    child.SetParent(&a);
    // By default the local values stay: 5 of the new parent plus the child's own 1 gives 6.
    ExpectNear(child.Transform().Position(), {6.0f, 0.0f, 0.0f});
    // With true the world values stay, so the local ones must make up for the new parent's offset,
    // yaw and scale of 2. The child still stands at 6, unscaled and facing +Z.
    child.SetParent(&b, true);
    ExpectNear(child.Transform().Position(), {6.0f, 0.0f, 0.0f});
    ExpectNear(child.Transform().LossyScale(), {1.0f, 1.0f, 1.0f});
    ExpectNear(child.Transform().Forward(), {0.0f, 0.0f, 1.0f});
}

TEST_F(TransformTest, LookAtTurnsForwardToTheTargetAndIgnoresTheOwnPosition) {
    SceneObject& object = Scene::Create("Eye");
    object.Transform().SetPosition({0.0f, 0.0f, -5.0f});
    object.Transform().LookAt({5.0f, 0.0f, -5.0f});
    ExpectNear(object.Transform().Forward(), {1.0f, 0.0f, 0.0f});
    // The target is the object's own position, which gives no direction, so the rotation from the
    // call before stays.
    object.Transform().LookAt({0.0f, 0.0f, -5.0f});
    ExpectNear(object.Transform().Forward(), {1.0f, 0.0f, 0.0f});
}

}  // namespace
}  // namespace tarvik
