/*
 * Checks the world-space lines that mark a sight circle, an area and the area's direction. The
 * lines exist as hidden children as soon as the component is added, and the show and hide calls
 * only fill in points and switch the renderers. One test goes through the lookup by world, and the
 * others use a view-independent set made on first use.
 */
#include <gtest/gtest.h>

#include "client/world/env/status_rings.h"
#include "client/world/scene/battle_world.h"
#include "host/scene/scene.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

class StatusRingsTest : public test::HostTest {
protected:
    StatusRings& Rings() {
        if (_rings == nullptr) {
            _rings = &Scene::Create("StatusRings").Add<StatusRings>();
        }
        return *_rings;
    }

private:
    StatusRings* _rings = nullptr;
};

TEST_F(StatusRingsTest, AWorldHasOneSetOfRings) {
    auto& world = Scene::Create("BattleWorld").Add<BattleWorld>();
    StatusRings& rings = StatusRings::For(world);
    // The second lookup must find the first component again. The count over the children below
    // also rules out a stray duplicate object with the same name.
    EXPECT_EQ(&StatusRings::For(world), &rings);
    EXPECT_EQ(rings.Object().Name(), "StatusRings");
    EXPECT_EQ(rings.Object().Parent(), &world.Object());
    int named = 0;
    for (SceneObject* child : world.Object().Children()) {
        named += child->Name() == "StatusRings" ? 1 : 0;
    }
    EXPECT_EQ(named, 1);
}

TEST_F(StatusRingsTest, ThreeHiddenLinesAreMadeInOrder) {
    StatusRings& rings = Rings();
    std::vector<std::string> names;
    for (SceneObject* child : rings.Object().Children()) {
        names.push_back(child->Name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Sight", "Area", "Arrow"}));
    for (LineRenderer* line : {rings.Sight(), rings.Area(), rings.Arrow()}) {
        ASSERT_NE(line, nullptr);
        EXPECT_FALSE(line->Enabled());
        EXPECT_TRUE(line->UseWorldSpace);
    }
    // A circle has 48 segments and 49 points, because the last point repeats the first to close
    // the loop.
    EXPECT_EQ(rings.Sight()->Positions().size(), 49u);
    EXPECT_EQ(rings.Arrow()->Positions().size(), 2u);
    EXPECT_FLOAT_EQ(rings.Sight()->WidthMultiplier, 0.06f);
}

TEST_F(StatusRingsTest, ACircleClosesItsLoopAboveTheCentre) {
    StatusRings& rings = Rings();
    glm::vec3 centre{2.0f, 1.5f, -1.0f};
    rings.ShowSight(centre, 3.0f);
    std::span<const glm::vec3> points = rings.Sight()->Positions();
    ASSERT_EQ(points.size(), 49u);
    EXPECT_TRUE(rings.Sight()->Enabled());
    EXPECT_NEAR(glm::length(points.front() - points.back()), 0.0f, 1e-5f);
    for (const glm::vec3& p : points) {
        // The ring is lifted 0.08 above the centre, from 1.5 to 1.58, while its radius is measured
        // in the horizontal plane only.
        EXPECT_FLOAT_EQ(p.y, 1.58f);
        EXPECT_NEAR(glm::length(glm::vec2(p.x - centre.x, p.z - centre.z)), 3.0f, 1e-5f);
    }
    rings.HideSight();
    EXPECT_FALSE(rings.Sight()->Enabled());
    // A null line is a permitted argument, and the call must simply return.
    StatusRings::Circle(nullptr, centre, 1.0f);
}

TEST_F(StatusRingsTest, AnAreaShowsAnArrowOnlyWhenItHasLength) {
    StatusRings& rings = Rings();
    // A direction of length 0.005 counts as none, just like the zero vector: the circle appears
    // without an arrow.
    for (glm::vec3 tiny : {glm::vec3(0.0f), glm::vec3(0.005f, 0.0f, 0.0f)}) {
        rings.ShowArea({1.0f, 0.0f, 1.0f}, 2.0f, tiny);
        EXPECT_TRUE(rings.Area()->Enabled());
        EXPECT_FALSE(rings.Arrow()->Enabled());
    }
    rings.ShowArea({1.0f, 0.0f, 1.0f}, 2.0f, {0.0f, 0.0f, 3.0f});
    ASSERT_TRUE(rings.Arrow()->Enabled());
    EXPECT_EQ(rings.Arrow()->Positions()[0], glm::vec3(1.0f, 0.1f, 1.0f));
    // The direction is added to the centre at full length, so z goes from 1 to 1 + 3 = 4. Both
    // ends are lifted by 0.1.
    EXPECT_EQ(rings.Arrow()->Positions()[1], glm::vec3(1.0f, 0.1f, 4.0f));
    rings.HideArea();
    EXPECT_FALSE(rings.Area()->Enabled());
    EXPECT_FALSE(rings.Arrow()->Enabled());
    // Hiding only switches the lines off; the last centre stays readable, without the lift.
    EXPECT_EQ(rings.AreaCenter, glm::vec3(1.0f, 0.0f, 1.0f));
}

}  // namespace
}  // namespace tarvik
