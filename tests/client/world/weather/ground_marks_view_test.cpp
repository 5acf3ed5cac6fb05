/*
 * Checks the marks laid over the terrain: a mud film with puddles, rings for pending dangers and
 * arrows for spreading fires. Each test edits the shared State, calls SnapTo and then reads the
 * view's counts and vertex positions. Mud has its own mesh, but danger rings and fire arrows share
 * the risk mesh, so a test that counts its vertices has to control both the pending items and the
 * fires.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "client/world/overlays/ground_marks_view.h"
#include "core/contracts/action_resolved.h"
#include "core/env/forecast/forecast_item.h"
#include "core/env/local_weather/local_weather.h"
#include "core/rules/ruleset.h"
#include "core/terrain/fire_cell.h"
#include "host/render/gpu/mesh.h"
#include "world_fixture.h"

namespace tarvik {
namespace {

// The scene object owns the view, so the fixture keeps a plain pointer to it. The ruleset is held
// here because SnapTo is handed only a raw pointer.
class GroundMarksTest : public test::WeatherWorldTest {
protected:
    void SetUp() override {
        WeatherWorldTest::SetUp();
        Rules = Ruleset::CreateV2();
        ASSERT_NE(Rules->Environment, nullptr);
        View = &Scene::Create("GroundMarks").Add<GroundMarksView>();
        View->Init(Terrain);
    }
    // Queues a pending item in the state; the view shows it after the next SnapTo. For a
    // mudslideRisk the value picks the arrow's direction.
    void Risk(const char* kind, CellKey center, int value) {
        auto item = std::make_shared<ForecastItem>();
        item->Kind = kind;
        item->Center = center;
        item->Value = value;
        State.Env->Pending.push_back(item);
    }
    // Compares by distance, since the vertex positions are computed in floats and need not match
    // bit for bit.
    [[nodiscard]] static bool HasVertex(const Mesh& mesh, glm::vec3 p) {
        return std::any_of(mesh.Vertices().begin(), mesh.Vertices().end(),
                           [&](const glm::vec3& v) { return glm::length(v - p) < 1e-4f; });
    }

    std::shared_ptr<Ruleset> Rules;
    GroundMarksView* View = nullptr;
};

TEST_F(GroundMarksTest, WetSoilShowsMudWithPuddlesOnSomeCells) {
    State.Env->WetLevel = 2;
    View->SnapTo(State, Rules.get());
    // Every column of the island is exposed turf.
    EXPECT_EQ(View->MudCells(), 37);
    // Column (0, 0) hashes to 0: its puddle sits 0.3 hex along +x, just above the film.
    EXPECT_TRUE(HasVertex(*View->MudMesh(), {0.3f, 0.9f + 0.03f, 0.0f}));
    // The film's centre vertex is 0.02 above the ground at 0.9 and the puddle 0.03 above it, so
    // the puddle shows on top.
    EXPECT_TRUE(HasVertex(*View->MudMesh(), {0.0f, 0.92f, 0.0f}));

    // Without a ruleset there is no mud even on soil of level 2, and with one a level of 1 is
    // still too dry.
    View->SnapTo(State, nullptr);
    EXPECT_EQ(View->MudCells(), 0);
    EXPECT_EQ(View->MudMesh()->VertexCount(), 0);
    State.Env->WetLevel = 1;
    View->SnapTo(State, Rules.get());
    EXPECT_EQ(View->MudCells(), 0);
}

TEST_F(GroundMarksTest, RisksGetRingsAndSlidesAnArrowDownhill) {
    struct Case {
        const char* Kind;
        int Value;
        int Vertices;
    };
    // A ring has 24 vertices and an arrow 7. Directions run from 0 to 5, so 6 and -1 leave the
    // mudslide its ring but no arrow. A gullyRisk has 48 vertices yet counts as one mark, and a
    // quake gets none.
    const Case cases[] = {
        {"mudslideRisk", 1, 24 + 7}, {"mudslideRisk", 6, 24}, {"mudslideRisk", -1, 24},
        {"gullyRisk", 0, 48},        {"quake", 0, 0},
    };
    for (const Case& c : cases) {
        // Each case must be the only pending item, or the vertex counts would add up.
        State.Env->Pending.clear();
        Risk(c.Kind, {1, 1, 0}, c.Value);
        View->SnapTo(State, Rules.get());
        SCOPED_TRACE(std::string(c.Kind) + " " + std::to_string(c.Value));
        EXPECT_EQ(View->RiskMesh()->VertexCount(), c.Vertices);
        EXPECT_EQ(View->RiskMarks(), c.Vertices > 0 ? 1 : 0);
    }
    // Rings lie above the mud film on the same column, and both go once the battle is over; the mud stays.
    State.Env->WetLevel = 2;
    View->SnapTo(State, Rules.get());
    float ring = View->RiskMesh()->Vertices().front().y;
    EXPECT_FLOAT_EQ(ring, 0.9f + 0.07f);
    State.Phase = std::string(PhaseNames::Ended);
    View->SnapTo(State, Rules.get());
    EXPECT_EQ(View->RiskMesh()->VertexCount(), 0);
    EXPECT_EQ(View->RiskMarks(), 0);
    EXPECT_EQ(View->MudCells(), 37);
}

TEST_F(GroundMarksTest, ExposedDryFiresPointDownwind) {
    // Layer 3 is the first free one above three solid layers, so this fire is exposed. No wind has
    // been set yet, hence no arrow.
    State.Env->Fire.Set({0, 0, 3}, FireCell(2, FireKind::Material, 0));
    View->SnapTo(State, Rules.get());
    EXPECT_EQ(View->SpreadArrows(), 0);
    // Arrow tips: 0.35 hex out of the burning cell, then 0.55 to 1.1 hex spacings along the wind.
    struct Case {
        int WindX;
        float Tip;
    };
    // The spacing grows with the wind and stops growing at 12: a wind of 6 is halfway, 0.55 +
    // 0.275 = 0.825, while 40 gives the same 1.1 as 12. Neighbouring columns are the square root
    // of 3 apart.
    const Case cases[] = {{12, 0.35f + 1.1f * std::sqrt(3.0f)},
                          {40, 0.35f + 1.1f * std::sqrt(3.0f)},
                          {6, 0.35f + 0.825f * std::sqrt(3.0f)}};
    for (const Case& c : cases) {
        State.WindX = c.WindX;
        View->SnapTo(State, Rules.get());
        ASSERT_EQ(View->SpreadArrows(), 1);
        float tip = 0.0f;
        for (const glm::vec3& v : View->RiskMesh()->Vertices()) {
            tip = std::max(tip, v.x);
        }
        EXPECT_NEAR(tip, c.Tip, 1e-4f) << c.WindX;
    }

    int burning = 0;
    // Layer 3 takes 37 fires, one per column, and layer 4 the other 23. The fire set at the start
    // is overwritten, so exactly 60 burn.
    for (int layer = 3; layer <= 4 && burning < 60; ++layer) {
        for (int q = -IslandRadius; q <= IslandRadius && burning < 60; ++q) {
            for (int r = -IslandRadius; r <= IslandRadius && burning < 60; ++r) {
                if (State.Terrain.IsSolid(q, r, 2)) {
                    State.Env->Fire.Set({q, r, layer}, FireCell(2, FireKind::Material, 0));
                    ++burning;
                }
            }
        }
    }
    ASSERT_EQ(burning, 60);
    View->SnapTo(State, Rules.get());
    EXPECT_EQ(View->SpreadArrows(), GroundMarksView::MaxSpreadArrows);
    // With no risks pending the mesh holds arrows alone: 48 of them at seven vertices each.
    EXPECT_EQ(View->RiskMesh()->VertexCount(), 48 * 7);

    // A rain cloud over a column keeps its fires from spreading.
    State.Env->Fire = FireGrid();
    State.Env->Fire.Set({0, 0, 3}, FireCell(2, FireKind::Material, 0));
    State.Env->Fire.Set({2, 0, 3}, FireCell(2, FireKind::Material, 0));
    auto cloud = std::make_shared<LocalWeather>();
    cloud->Id = 1;
    cloud->Kind = "cloud";
    cloud->Center = {0, 0, 6};
    // Radius 0 covers just the cloud's own column, so the fire two columns away keeps its arrow.
    cloud->Radius = 0;
    State.Env->Local.push_back(cloud);
    View->SnapTo(State, Rules.get());
    EXPECT_EQ(View->SpreadArrows(), 1);
}

}  // namespace
}  // namespace tarvik
