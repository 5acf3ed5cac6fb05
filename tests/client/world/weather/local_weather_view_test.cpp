/*
 * Checks the view of local weather items such as clouds, tornadoes, floods and quakes. Items enter
 * either one at a time through Add, Move and End, or all together when SnapTo matches the view to
 * the state's list. Advance then moves them, rebuilds the ring and flood meshes and emits
 * particles. The tests read the items, the meshes and the number of live particles, which are
 * shared by all items and so are cleared before a count that must stand alone.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "client/world/env/local_weather_view.h"
#include "client/world/scene/world_space.h"
#include "core/env/local_weather/local_weather.h"
#include "host/render/gpu/mesh.h"
#include "world_fixture.h"

namespace tarvik {
namespace {

class LocalWeatherViewTest : public test::WeatherWorldTest {
protected:
    void SetUp() override {
        WeatherWorldTest::SetUp();
        View = &Scene::Create("LocalWeather").Add<LocalWeatherView>();
        View->Init(Terrain, Particles);
    }
    // Puts an item in the state's list only; the view learns of it at the next SnapTo. The default
    // direction of -1 is none of the six.
    void AddToState(int id, const char* kind, CellKey center, int radius, int dir = -1) {
        auto w = std::make_shared<LocalWeather>();
        w->Id = id;
        w->Kind = kind;
        w->Center = center;
        w->Radius = radius;
        w->Dir = dir;
        State.Env->Local.push_back(w);
    }
    // Furthest ring vertex from the item's centre, in the ground plane.
    [[nodiscard]] float RingReach(const glm::vec3& centre) const {
        // Covers the whole ring mesh, so the result means something only while a single item has
        // rings.
        float reach = 0.0f;
        for (const glm::vec3& v : View->Rings()->Vertices()) {
            reach = std::max(reach, glm::length(glm::vec2(v.x - centre.x, v.z - centre.z)));
        }
        return reach;
    }

    LocalWeatherView* View = nullptr;
};

TEST_F(LocalWeatherViewTest, ItemsAreHeldByIdAndEndedWithAPuff) {
    // The last argument asks for the opening puff, 14 soft particles here; tests that count other
    // particles pass false.
    View->Add(7, "tornado", {0, 0, 0}, 1, 2, true);
    EXPECT_EQ(Live(ParticleStyle::Soft), 14);
    ASSERT_EQ(View->Items().size(), 1u);
    // Copies the handle rather than binding a reference, because the next Add under this id
    // replaces the entry in the list.
    const auto first = View->Items()[0];
    ASSERT_NE(first->Funnel.Get(), nullptr);
    EXPECT_EQ(first->Funnel->Name(), "Tornado7");
    // Anchored on the first free layer above the column: three solid layers of 0.3.
    EXPECT_FLOAT_EQ(first->Target.y, 0.9f);

    ClearParticles();
    View->Add(7, "cloud", {1, 0, 2}, 2, -1, true);
    // An id that is already held is ended first: 8 particles for the tornado's end and 14 for the
    // cloud's start. The list still has one entry.
    EXPECT_EQ(Live(ParticleStyle::Soft), 8 + 14);
    ASSERT_EQ(View->Items().size(), 1u);
    EXPECT_EQ(View->Items()[0]->Kind, "cloud");
    ASSERT_NE(View->Items()[0]->Cloud.Get(), nullptr);
    EXPECT_EQ(View->Items()[0]->Cloud->Name(), "RainCloud7");
    // The width follows the radius plus a half: 2 gives 2.5, times 0.75 is 1.875.
    EXPECT_FLOAT_EQ(View->Items()[0]->Cloud->Transform().LocalScale().x, 2.5f * 1.0f * 0.75f);
    // A reader holding the replaced item still has it.
    EXPECT_EQ(first->Id, 7);

    ClearParticles();
    // An unknown id is ignored: nothing is removed and no puff appears.
    View->End(99);
    EXPECT_EQ(View->Items().size(), 1u);
    EXPECT_EQ(Live(ParticleStyle::Soft), 0);
    View->End(7);
    EXPECT_TRUE(View->Items().empty());
    EXPECT_EQ(Live(ParticleStyle::Soft), 8);
}

TEST_F(LocalWeatherViewTest, SnapReconcilesWithTheStateWithoutPuffs) {
    View->Add(1, "fog", {0, 0, 0}, 1, -1, false);
    View->Add(2, "smoke", {1, 0, 0}, 1, -1, false);
    View->Add(3, "cloud", {0, 1, 0}, 1, -1, false);
    // Leaves item 1 short of its target, so the snap also has to deal with an item in mid-glide.
    View->Move(1, {2, 0, 0});
    // The state lists item 3 first, gives item 1 another kind and leaves out item 2, which the
    // snap must therefore drop.
    AddToState(3, "cloud", {-1, 0, 0}, 3);
    AddToState(1, "tornado", {0, 0, 0}, -4, 4);
    AddToState(5, "flood", {0, -1, 0}, 1);
    ClearParticles();
    View->SnapTo(State);

    EXPECT_EQ(Live(ParticleStyle::Soft), 0);
    ASSERT_EQ(View->Items().size(), 3u);
    // Kept in place and jumped to its centre; the changed kind is made anew after it; the new one last.
    EXPECT_EQ(View->Items()[0]->Id, 3);
    EXPECT_EQ(View->Items()[0]->Radius, 3);
    EXPECT_EQ(View->Items()[0]->Pos, View->Anchor({-1, 0, 0}));
    // Equal position and target mean that the snap left no glide to finish.
    EXPECT_EQ(View->Items()[0]->Pos, View->Items()[0]->Target);
    EXPECT_FLOAT_EQ(View->Items()[0]->Cloud->Transform().LocalScale().x, 3.5f * 0.75f);
    EXPECT_EQ(View->Items()[1]->Kind, "tornado");
    // The state's radius of -4 is raised to 0.
    EXPECT_EQ(View->Items()[1]->Radius, 0);
    EXPECT_EQ(View->Items()[2]->Id, 5);

    // A state without an environment has no local weather, so the view is emptied instead of
    // keeping its old items.
    State.Env.reset();
    View->SnapTo(State);
    EXPECT_TRUE(View->Items().empty());
}

TEST_F(LocalWeatherViewTest, MovesGlideAndRingsWaitUntilTheyArrive) {
    View->Add(4, "quake", {0, 0, 0}, -2, -1, false);
    View->Advance(0.01f);
    EXPECT_FALSE(View->Dirty());
    // A negative radius counts as 0: the ring reaches half a hex beyond the centre, times 1.73.
    EXPECT_NEAR(RingReach(View->Items()[0]->Target), 0.5f * 1.73f, 1e-4f);

    View->Move(4, {2, 0, 0});
    glm::vec3 from = View->Items()[0]->Pos;
    glm::vec3 to = View->Items()[0]->Target;
    float way = glm::length(to - from);
    // One step of 0.5 s covers 1.25, so the way must be longer than that for the item to be still
    // moving when it is checked.
    ASSERT_GT(way, 2.5f);
    View->Advance(0.5f);
    EXPECT_NEAR(glm::length(View->Items()[0]->Pos - from), 1.25f, 1e-4f);
    // The rings stay due for a rebuild during the glide and are made once the item stands still.
    EXPECT_TRUE(View->Dirty());
    // Five more seconds at 2.5 a second cover 12.5, far more than the two columns of about 3.46.
    for (int i = 0; i < 10; ++i) {
        View->Advance(0.5f);
    }
    EXPECT_EQ(View->Items()[0]->Pos, to);
    EXPECT_FALSE(View->Dirty());
    EXPECT_NEAR(RingReach(to), 0.5f * 1.73f, 1e-4f);
}

TEST_F(LocalWeatherViewTest, AnchorsClimbAtMostThirtyTwoLayers) {
    // Fills the column up to layer 49 on top of its three solid layers, so a climb from the bottom
    // runs into the limit before it finds a free layer.
    for (int layer = 3; layer < 50; ++layer) {
        Terrain->SetCell({3, -3, layer}, "rock", 30, 0);
    }
    EXPECT_FLOAT_EQ(View->Anchor({3, -3, 0}).y, 32 * 0.3f);
    // From layer 40 the first free layer is 50, only ten steps up, so the limit plays no part: 50
    // * 0.3 = 15. Column (9, 9) has no ground and stays at height 0.
    EXPECT_FLOAT_EQ(View->Anchor({3, -3, 40}).y, 49 * 0.3f + 0.3f);
    EXPECT_EQ(View->Anchor({9, 9, 0}), glm::vec3(WorldSpace::ToScene(State.Layout().ColumnPoint(9, 9, 0.0))));
}

TEST_F(LocalWeatherViewTest, RainCloudsShareTheRainBudget) {
    struct Case {
        FxQualityLevel Level;
        int Clouds;
        int DropsPerCloud;
    };
    // At Low one cloud sheds 15 drops a step, and two shed 8 each, half of 15 rounded up. At
    // Medium and High a cloud sheds 24, even with three of them at High.
    const Case cases[] = {
        {FxQualityLevel::Low, 1, 15},
        {FxQualityLevel::Low, 2, 8},
        {FxQualityLevel::Medium, 1, 24},
        {FxQualityLevel::High, 3, 24},
    };
    for (const Case& c : cases) {
        FxQuality::SetLevel(c.Level);
        // The level has to be set before the budget is applied, since the particle systems take
        // their limits from it.
        Particles->ApplyBudget();
        for (int i = 0; i < c.Clouds; ++i) {
            View->Add(10 + i, "cloud", {i, 0, 0}, 0, -1, false);
        }
        // Removes what the previous case left behind, its rain and closing puffs, which would
        // spoil the counts below.
        ClearParticles();
        // One emission step every 0.1 s.
        View->Advance(0.1f);
        SCOPED_TRACE(c.Clouds);
        EXPECT_EQ(Live(ParticleStyle::Streak), c.Clouds * c.DropsPerCloud);
        // A puff for every twelve raindrops, the first included.
        EXPECT_EQ(Live(ParticleStyle::Soft), c.Clouds * ((c.DropsPerCloud + 11) / 12));
        for (int i = 0; i < c.Clouds; ++i) {
            View->End(10 + i);
        }
        View->Advance(0.01f);
    }
}

TEST_F(LocalWeatherViewTest, FloodsCoverTheirColumnsAndFollowTheTerrain) {
    AddToState(6, "flood", {0, 0, 0}, 1);
    View->SnapTo(State);
    View->Advance(0.01f);
    // Seven columns: a filled hex and an outline each.
    EXPECT_EQ(View->Flood()->VertexCount(), 7 * (7 + 24));
    float top = 0.0f;
    for (const glm::vec3& v : View->Flood()->Vertices()) {
        top = std::max(top, v.y);
    }
    EXPECT_FLOAT_EQ(top, 0.9f + 0.09f);

    // Only the ground changes here, not the flood item, so the next Advance has to notice it: four
    // layers make 1.2.
    Terrain->SetCell({0, 0, 3}, "rock", 30, 0);
    View->Advance(0.01f);
    top = 0.0f;
    for (const glm::vec3& v : View->Flood()->Vertices()) {
        top = std::max(top, v.y);
    }
    EXPECT_FLOAT_EQ(top, 1.2f + 0.09f);
}

TEST_F(LocalWeatherViewTest, TornadoesPointWhereTheyHeadAndSpin) {
    View->Add(8, "tornado", {0, 0, 0}, 1, 0, false);
    View->Advance(0.01f);
    // Ring of 40 segments plus the arrow's seven vertices.
    EXPECT_EQ(View->Rings()->VertexCount(), 40 * 4 + 7);
    ClearParticles();
    View->Advance(0.1f);
    EXPECT_EQ(Live(ParticleStyle::Soft), 6);
    EXPECT_FLOAT_EQ(View->Items()[0]->Spin, 2.4f);
    // The quaternion is the identity, w first, so any turn of the funnel makes the two differ.
    EXPECT_NE(View->Items()[0]->Funnel->Transform().Rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

}  // namespace
}  // namespace tarvik
