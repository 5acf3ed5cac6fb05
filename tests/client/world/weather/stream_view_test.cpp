/*
 * Checks the stream sheets together with the root object that holds streams, local weather and
 * ground marks. Streams are written as overlay cells through the environment view, and the next
 * Advance of the stream view turns them into sources, a mesh and particles. A snap of the root
 * passes the state on to the local weather and also sets the lean of the flames, which is static
 * and outlives a test.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "client/world/env/env_v3_view.h"
#include "client/world/env/env_view.h"
#include "client/world/env/fire_lean.h"
#include "client/world/env/local_weather_view.h"
#include "client/world/env/stream_view.h"
#include "client/world/overlays/ground_marks_view.h"
#include "core/env/local_weather/local_weather.h"
#include "core/env/water/stream_system.h"
#include "core/terrain/overlay_cell.h"
#include "host/render/gpu/mesh.h"
#include "world_fixture.h"

namespace tarvik {
namespace {

class StreamViewTest : public test::WeatherWorldTest {
protected:
    void SetUp() override {
        WeatherWorldTest::SetUp();
        Env = &Scene::Create("Environment").Add<EnvView>();
        // The environment view has to be set up first, since the root below is found through it or
        // made as its child.
        Env->Init(State, *Terrain, Particles, nullptr);
        // The root as the mirror makes it.
        Root = Env->V3() != nullptr ? Env->V3() : &Env->Child<EnvV3View>("WeatherV3");
        Root->Init(Env, Terrain, Particles, nullptr);
        // Read after Init, which makes the root's children.
        Streams = Root->Streams();
        ASSERT_NE(Streams, nullptr);
    }
    // Packs flow and direction into the overlay's single value; a direction of -1 makes a pool.
    void Stream(CellKey at, int flow, int dir) {
        Env->SetOverlay(at, {OverlayKind::Stream, StreamSystem::Encode(flow, dir), 0});
    }

    EnvView* Env = nullptr;
    EnvV3View* Root = nullptr;
    StreamView* Streams = nullptr;
};

TEST_F(StreamViewTest, TheRootMakesItsChildrenOnceAndPointsBetweenNeighbours) {
    EnvV3View* root = Root;
    EXPECT_EQ(root->Object().Name(), "WeatherV3");
    StreamView* streams = root->Streams();
    LocalWeatherView* locals = root->Locals();
    GroundMarksView* ground = root->Ground();
    EXPECT_EQ(streams->Object().Name(), "Streams");
    EXPECT_EQ(locals->Object().Name(), "LocalWeather");
    EXPECT_EQ(ground->Object().Name(), "GroundMarks");
    // A second Init must find the existing children; new ones would leave the pointers taken above
    // out of date.
    root->Init(Env, Terrain, Particles, nullptr);
    EXPECT_EQ(root->Streams(), streams);
    EXPECT_EQ(root->Locals(), locals);
    EXPECT_EQ(root->Ground(), ground);

    const HexLayout& layout = *Terrain->Layout();
    // Numbers outside 0 to 5 name no neighbour and give no offset.
    for (int dir : {6, 7, -1, 100}) {
        EXPECT_EQ(EnvV3View::DirOffset(layout, {0, 0, 0}, dir), glm::vec3(0.0f)) << dir;
    }
    for (int dir = 0; dir < 6; ++dir) {
        // The offset lies flat although the start cell is on layer 5.
        glm::vec3 o = EnvV3View::DirOffset(layout, {2, -1, 5}, dir);
        EXPECT_NEAR(glm::length(o), std::sqrt(3.0f), 1e-5f) << dir;
        EXPECT_EQ(o.y, 0.0f);
    }
}

TEST_F(StreamViewTest, ASnapLeansTheFlamesAndReconcilesTheLocalWeather) {
    State.WindX = 30;
    State.WindZ = -40;
    auto fog = std::make_shared<LocalWeather>();
    fog->Id = 3;
    fog->Kind = "fog";
    fog->Center = {0, 0, 2};
    State.Env->Local.push_back(fog);
    Root->SnapTo(State);
    // Both winds reach the limit of 0.9. In rain they give 0.45 and -0.6, in the ratio of 30 to
    // 40, so the limit is applied after the rain has weakened the lean.
    EXPECT_FLOAT_EQ(FireLean::X, 0.9f);
    EXPECT_FLOAT_EQ(FireLean::Z, -0.9f);
    ASSERT_EQ(Root->Locals()->Items().size(), 1u);
    EXPECT_EQ(Root->Locals()->Items()[0]->Id, 3);

    State.Env->Sky = Sky::Rain;
    Root->SnapTo(State);
    EXPECT_FLOAT_EQ(FireLean::X, 0.45f);
    EXPECT_FLOAT_EQ(FireLean::Z, -0.6f);
    // Puts the static lean back so that later tests do not inherit it.
    FireLean::Reset();
}

TEST_F(StreamViewTest, SheetsFollowTheOverlayWithChevronsOrPoolSpots) {
    Streams->Advance(0.01f);
    EXPECT_EQ(Streams->Count(), 0);
    EXPECT_EQ(Streams->Mesh()->VertexCount(), 0);
    EXPECT_EQ(Live(ParticleStyle::Streak) + Live(ParticleStyle::Soft), 0);

    struct Case {
        int Flow;
        int Dir;
        float Speed;
        int Vertices;
    };
    // Speed is 0.4 plus 0.06 per unit of flow, up to 2: a flow of 3 gives 0.58, and 27 would give
    // 2.02 but is held at 2. The sheet has seven vertices, and its chevron or pool spots have
    // seven more.
    const Case cases[] = {
        {0, 0, 0.4f, 7 + 7},
        {10, 3, 1.0f, 7 + 7},
        {27, 5, 2.0f, 7 + 7},
        {3, -1, 0.58f, 7 + 7},
    };
    for (const Case& c : cases) {
        // Clears the cell so that each case starts from a fresh overlay; on the first pass there
        // is nothing to remove.
        Env->RemoveOverlay({0, 0, 3});
        Stream({0, 0, 3}, c.Flow, c.Dir);
        // A step of no length picks up the new overlay without letting time pass.
        Streams->Advance(0.0f);
        ASSERT_EQ(Streams->Count(), 1);
        const StreamView::Src& src = Streams->Sources()[0];
        SCOPED_TRACE(c.Flow);
        EXPECT_FLOAT_EQ(src.Speed, c.Speed);
        EXPECT_EQ(Streams->Mesh()->VertexCount(), c.Vertices);
        EXPECT_FLOAT_EQ(src.Pos.y, 0.9f + 0.04f);
        // A stream has a unit direction, a pool the zero vector.
        EXPECT_NEAR(glm::length(src.Dir), c.Dir >= 0 ? 1.0f : 0.0f, 1e-5f);
    }
    // A pool gives off slow rising puffs.
    ClearParticles();
    Streams->Advance(1.0f);
    EXPECT_EQ(Live(ParticleStyle::Soft), 6);
    EXPECT_EQ(Live(ParticleStyle::Streak), 0);
}

TEST_F(StreamViewTest, OnlyTheSheetsNearestTheCameraEmit) {
    FxQuality::SetLevel(FxQualityLevel::Medium);
    int cells = 0;
    for (int q = -IslandRadius; q <= IslandRadius; ++q) {
        for (int r = -IslandRadius; r <= IslandRadius; ++r) {
            if (State.Terrain.IsSolid(q, r, 2)) {
                Stream({q, r, 3}, 5, 0);
                ++cells;
            }
        }
    }
    // Three more sheets just beyond the island's edge bring the 37 columns to 40, well over the 16
    // that may emit.
    Stream({4, 0, 3}, 5, 0);
    Stream({-4, 0, 3}, 5, 0);
    Stream({0, 4, 3}, 5, 1);
    ASSERT_EQ(cells + 3, 40);
    // Gathers the sheets first, so that the timed step below starts with all of them known and no
    // particles alive.
    Streams->Advance(0.0f);
    ClearParticles();
    // Without a rig the camera counts as standing at the origin: one particle each from the 16 nearest.
    Streams->Advance(1.0f / 6.0f);
    EXPECT_EQ(Live(ParticleStyle::Streak), 16);
    float nearest = 0.0f;
    for (int i = 0; i < 16; ++i) {
        nearest = std::max(nearest, Streams->Sources()[static_cast<std::size_t>(i)].Dist);
    }
    // The nearest 16 must come first in the list; their order among themselves is left open.
    for (std::size_t i = 16; i < Streams->Sources().size(); ++i) {
        EXPECT_GE(Streams->Sources()[i].Dist, nearest);
    }
}

}  // namespace
}  // namespace tarvik
