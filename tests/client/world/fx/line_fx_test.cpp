/*
 * Requests bolts, beams, cracks and arcs from a LineFx and reads back the pooled line records and
 * their renderers. All four kinds draw from one pool in strict rotation, so the order of calls
 * decides which slot a test must look at, and Next() tells which slot comes up next. Shape tests
 * look at a line straight after the request, while the fading and flickering tests first fix the
 * frame length and then step frames. Jagged shapes are random, so they are checked against limits
 * over several rounds.
 */
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "client/world/fx/line_fx.h"
#include "host/app/time.h"
#include "host/render/renderers/line_renderer.h"
#include "host/render/shading/material.h"
#include "host/scene/scene.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

constexpr Color Blue{0.5f, 0.7f, 1.0f, 0.8f};

class LineFxTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        _fx = &Scene::Create("Lines").Add<LineFx>();
    }
    void TearDown() override {
        Time::SetCaptureStep(0.0f);
        HostTest::TearDown();
    }
    const LineFx::Line& At(int i) const { return _fx->Lines()[static_cast<std::size_t>(i)]; }
    // The colour lookup is dereferenced unchecked, so ask only for a line that has been launched.
    float Alpha(int i) const { return At(i).R->GetPropertyBlock().GetVector(Material::MainColorId())->w; }
    LineFx* _fx = nullptr;
};

TEST_F(LineFxTest, APoolOfHiddenLines) {
    for (int i = 0; i < LineFx::PoolSize; ++i) {
        SceneObject* object = _fx->Object().Find("Line" + std::to_string(i));
        ASSERT_NE(object, nullptr) << i;
        // Ties slot i of the pool to the child named with the same number, so the two orders
        // cannot drift apart.
        ASSERT_EQ(object->Get<LineRenderer>(), At(i).R.Get());
        EXPECT_FALSE(At(i).R->Enabled());
        EXPECT_TRUE(At(i).R->UseWorldSpace);
        ASSERT_NE(At(i).R->Material(), nullptr);
        EXPECT_EQ(At(i).R->Material()->Name, "TarvikUnlit");
    }
}

TEST_F(LineFxTest, EachKindHasItsShape) {
    // In a fresh pool these four calls take slots 0 to 3, which is why row i of the table
    // describes line i. Reordering the calls means reordering the rows.
    _fx->Bolt({0, 3, 0}, {4, 0, 0}, Blue, 0.1f, 0.4f, 0.5f);
    _fx->Beam({0, 0, 0}, {40, 0, 0}, Blue, 0.2f, 0.02f);
    _fx->Crack({0, 0, 0}, {10, 0, 0}, 1.0f, 0.05f);
    _fx->Arc({0, 1, 0}, {0, 1, 5}, Blue, 0.05f, 0.3f);
    struct Expect {
        int Count;
        bool Flicker;
        bool Flat;
        float Jag;
    };
    const Expect expected[] = {
        {12, true, false, 0.5f}, {2, false, false, 0.0f}, {8, false, true, 1.2f}, {9, true, true, 0.7f}};
    for (int i = 0; i < 4; ++i) {
        const LineFx::Line& line = At(i);
        EXPECT_EQ(line.Count, expected[i].Count) << i;
        EXPECT_EQ(line.Flicker, expected[i].Flicker) << i;
        EXPECT_EQ(line.Flat, expected[i].Flat) << i;
        EXPECT_FLOAT_EQ(line.Jag, expected[i].Jag) << i;
        EXPECT_EQ(line.R->Positions().size(), static_cast<std::size_t>(line.Count)) << i;
        // Both ends must match exactly even on jagged kinds: only the points between them may be
        // displaced.
        EXPECT_EQ(line.R->Positions().front(), line.From) << i;
        EXPECT_EQ(line.R->Positions().back(), line.To) << i;
        EXPECT_TRUE(line.R->Enabled()) << i;
    }
    // A life below 0.05 s is raised; the crack keeps its own dark colour, its width comes after its life.
    EXPECT_EQ(At(1).MaxLife, 0.05f);
    EXPECT_EQ(At(1).R->WidthMultiplier, 0.2f);
    EXPECT_EQ(At(2).Color, (Color{0.12f, 0.08f, 0.06f, 0.9f}));
    EXPECT_EQ(At(2).MaxLife, 1.0f);
    EXPECT_EQ(At(2).Width, 0.05f);
}

TEST_F(LineFxTest, CracksWanderAlongTheGroundWithinTheirJag) {
    for (int round = 0; round < 20; ++round) {
        _fx->Crack({0, 0.5f, 0}, {10, 0.5f, 0}, 1.0f, 0.05f);
        // Next() is the slot after the one just used. Adding PoolSize before stepping back keeps
        // the index from going negative: with 24 lines and Next() at 0 this gives 23.
        const LineFx::Line& line = At((_fx->Next() + LineFx::PoolSize - 1) % LineFx::PoolSize);
        for (int i = 0; i < line.Count; ++i) {
            glm::vec3 p = line.Points[static_cast<std::size_t>(i)];
            // Eight points leave seven gaps, so point 1 has t = 1/7 and x of about 1.43.
            float t = static_cast<float>(i) / 7.0f;
            EXPECT_FLOAT_EQ(p.y, 0.5f);
            EXPECT_NEAR(p.x, 10.0f * t, 1e-5f);
            // The sideways limit follows a half sine, zero at both ends and widest in the middle:
            // about 0.52 at point 1 and 1.17 at point 3.
            EXPECT_LE(std::abs(p.z), 1.2f * std::sin(t * glm::pi<float>()) + 1e-5f);
        }
    }
}

TEST_F(LineFxTest, AVerticalBoltJagsInTwoDirections) {
    // One random bolt might barely move along one axis, so the flags gather evidence over ten
    // bolts.
    bool alongX = false;
    bool alongZ = false;
    for (int round = 0; round < 10; ++round) {
        _fx->Bolt({2, 10, 2}, {2, 0, 2}, Blue, 0.1f, 0.5f, 1.0f);
        const LineFx::Line& line = At((_fx->Next() + LineFx::PoolSize - 1) % LineFx::PoolSize);
        // The end points are skipped because they are pinned to the requested positions and would
        // never show any jag.
        for (int i = 1; i < line.Count - 1; ++i) {
            glm::vec3 p = line.Points[static_cast<std::size_t>(i)];
            alongX = alongX || std::abs(p.x - 2.0f) > 0.05f;
            alongZ = alongZ || std::abs(p.z - 2.0f) > 0.05f;
            EXPECT_LE(std::abs(p.z - 2.0f), 0.5f + 1e-5f);
        }
    }
    EXPECT_TRUE(alongX);
    EXPECT_TRUE(alongZ);
}

TEST_F(LineFxTest, RequestsTakeLinesInStrictRotation) {
    // The pool holds 24 lines, so the 25th beam, with x = 24, takes slot 0 again while slot 1
    // keeps x = 1.
    for (int i = 0; i < 25; ++i) {
        _fx->Beam({0, 0, 0}, {static_cast<float>(i), 1, 0}, Blue, 0.1f, 5.0f);
    }
    EXPECT_EQ(At(0).To.x, 24.0f);
    EXPECT_EQ(At(1).To.x, 1.0f);
    EXPECT_EQ(_fx->Next(), 1);
    _fx->ClearAll();
    for (int i = 0; i < LineFx::PoolSize; ++i) {
        EXPECT_FALSE(At(i).R->Enabled());
    }
    // Clearing hides the lines but does not rewind the rotation, so this beam goes to slot 1, not
    // slot 0.
    _fx->Beam({0, 0, 0}, {1, 0, 0}, Blue, 0.1f, 5.0f);
    EXPECT_TRUE(At(1).R->Enabled());
    EXPECT_EQ(_fx->Next(), 2);
}

TEST_F(LineFxTest, SteadyLinesHoldAThirdOfTheirLifeThenFade) {
    Time::SetCaptureStep(0.25f);
    _fx->Beam({0, 0, 0}, {1, 0, 0}, Blue, 0.1f, 3.0f);
    EXPECT_FLOAT_EQ(Alpha(0), 0.8f);
    // One second is gone and 2 of 3 remain: 2/3 * 1.5 reaches 1, so the alpha is still full. Four
    // frames later 1/3 * 1.5 gives one half. Steps of 0.25 s add up exactly in binary, so no
    // rounding blurs the moment the fade begins.
    Frames(4);
    EXPECT_FLOAT_EQ(Alpha(0), 0.8f);
    Frames(4);
    EXPECT_NEAR(Alpha(0), 0.8f * 0.5f, 1e-5f);
    Frames(3);
    EXPECT_TRUE(At(0).R->Enabled());
    Frames(1);
    EXPECT_FALSE(At(0).R->Enabled());
}

TEST_F(LineFxTest, FlickeringLinesReshapeAndJitter) {
    Time::SetCaptureStep(0.06f);
    _fx->Bolt({0, 4, 0}, {3, 0, 0}, Blue, 0.1f, 10.0f, 0.8f);
    glm::vec3 middle = At(0).Points[5];
    Frames(1);
    EXPECT_NE(At(0).Points[5], middle);
    EXPECT_EQ(At(0).Points[0], glm::vec3(0, 4, 0));
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        // The life of 10 s keeps this cap at 1 throughout the loop. The lower limit below uses the
        // uncapped ratio: at 9.4 s left it is 0.8 * 0.6 * 1.41, about 0.68, against an upper limit
        // of 0.8.
        float k = std::min(1.0f, At(0).Life / At(0).MaxLife * 1.5f);
        EXPECT_LE(Alpha(0), 0.8f * k + 1e-5f);
        EXPECT_GE(Alpha(0), 0.8f * 0.6f * At(0).Life / At(0).MaxLife * 1.5f - 1e-5f);
    }
}

}  // namespace
}  // namespace tarvik
