/*
 * Tests the forecast in two stages. EnvForecastView gathers sky, sea level, pending items and
 * remaining turns from a battle state; ForecastView turns such a record into three meshes, for
 * strikes, quakes and next fires. The view tests write the record by hand instead of filling it,
 * so each mesh can be checked against a known input. Most mesh checks count vertices or index
 * fixed blocks, and therefore depend on the order in which the shapes are appended.
 */
#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "client/world/overlays/env_forecast_view.h"
#include "client/world/overlays/forecast_view.h"
#include "client/world/scene/world_space.h"
#include "core/env/forecast/forecast_item.h"
#include "host/render/gpu/mesh.h"
#include "host/render/renderers/renderer.h"
#include "host/scene/scene.h"
#include "support/host_fixture.h"
#include "support/small_island.h"

namespace tarvik {
namespace {

// The value is used by the sea items here, as the level they announce; for the others it stays 0.
std::shared_ptr<ForecastItem> Item(std::string_view kind, CellKey centre, int32_t radius, int32_t value = 0) {
    auto item = std::make_shared<ForecastItem>();
    item->Kind = std::string(kind);
    item->Center = centre;
    item->Radius = radius;
    item->Value = value;
    return item;
}

TEST(EnvForecastViewTest, WithoutEnvironmentTheForecastIsEmptyAndTheSeaUnknown) {
    test::SmallIsland island;
    island.AddTank(0, 0, 0);
    EnvForecastView view;
    // Stale values are planted first, so the test shows that Fill clears them and does not merely
    // leave defaults alone.
    view.Sky = Sky::Storm;
    view.TurnsUntilPhase = 4;
    view.FireNext.push_back({1, 1, 1});
    view.Items.push_back(Item(ForecastKinds::SeaLevel, {}, 0, 3));
    view.Fill(*island.State);
    EXPECT_TRUE(view.Items.empty());
    EXPECT_TRUE(view.FireNext.empty());
    EXPECT_EQ(view.TurnsUntilPhase, 0);
    // The lowest int32 stands for an unknown sea level, since 0 could be a real one.
    EXPECT_EQ(view.SeaLevel, INT32_MIN);
    EXPECT_EQ(view.NextSeaLevel(), std::nullopt);
    EXPECT_FALSE(view.Fog);
    EXPECT_EQ(view.Sky, Sky::Storm) << "the skies keep what they held";
}

TEST(EnvForecastViewTest, FillsSkiesSeaItemsAndTheTurnsLeftInTheLap) {
    test::SmallIsland island;
    for (int seat = 0; seat < 4; ++seat) {
        island.AddTank(seat, 0, 0);
    }
    island.State->Tanks[3].Alive = false;
    // Bit n stands for seat n, so this marks seat 1. Seats 0, 1 and 2 are alive and one has acted,
    // which leaves 2 turns.
    island.State->LapActedSeats = 1u << 1;
    EnvState& env = island.AddEnv();
    env.Sky = Sky::Fog;
    env.Forecast = {Sky::Rain, Sky::Storm, Sky::Windstorm};
    env.SeaLevel = 2;
    // The strike zone comes first with value 0 and must be passed over. A flood warning counts as
    // a sea item, so its 4 is found before the 6.
    env.Pending = {Item(ForecastKinds::StrikeZone, {1, 0, 0}, 1), Item(ForecastKinds::FloodWarning, {}, 0, 4),
                   Item(ForecastKinds::SeaLevel, {}, 0, 6)};

    EnvForecastView view = EnvForecastView::From(*island.State);
    EXPECT_EQ(view.Sky, Sky::Fog);
    EXPECT_TRUE(view.Fog);
    EXPECT_EQ(view.Next[0], Sky::Rain);
    EXPECT_EQ(view.Next[2], Sky::Windstorm);
    EXPECT_EQ(view.SeaLevel, 2);
    ASSERT_EQ(view.Items.size(), 3u);
    EXPECT_EQ(view.Items[0], env.Pending[0]) << "the environment's own items, not copies";
    EXPECT_EQ(view.NextSeaLevel(), 4) << "the first sea item wins";
    EXPECT_EQ(view.TurnsUntilPhase, 2) << "three alive, one of them acted";

    // Seats beyond the lap mask have never acted.
    island.State->Tanks[3].Alive = true;
    // The mask has 64 bits, and shifting by 70 is undefined in C++, so the seat has to be
    // range-checked before its bit is read. With all bits set, seats 0 to 2 have acted and seat 70
    // alone remains.
    island.State->Tanks[3].Seat = 70;
    island.State->LapActedSeats = ~uint64_t{0};
    view.Fill(*island.State);
    EXPECT_EQ(view.TurnsUntilPhase, 1);
    EXPECT_EQ(view.Items.size(), 3u) << "a refill replaces the items";
}

class ForecastViewTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        _view = &Scene::Create("Forecast").Add<ForecastView>();
    }

    // Terrain, layout and bounds come from one state, so they agree with each other.
    void Show() {
        _view->Show(&_forecast, &_island.State->Terrain, &_island.State->Layout(), &_island.State->Bounds());
    }

    test::SmallIsland _island;
    EnvForecastView _forecast;
    ForecastView* _view = nullptr;
};

TEST_F(ForecastViewTest, MakesThreeMarkRenderersWithTheirPulseAndDash) {
    SceneObject& root = _view->Object();
    struct Case {
        const char* Name;
        // An empty optional expects the property to be unset, which differs from a property set to
        // 0.
        std::optional<float> Pulse;
        std::optional<float> Dash;
    } cases[] = {
        {"StrikeZones", 6.0f, std::nullopt}, {"QuakeRings", 4.5f, std::nullopt}, {"FireNext", std::nullopt, 0.5f}};
    for (const Case& c : cases) {
        SceneObject* child = root.Find(c.Name);
        ASSERT_NE(child, nullptr) << c.Name;
        auto* renderer = child->Get<MeshRenderer>();
        ASSERT_NE(renderer, nullptr) << c.Name;
        EXPECT_EQ(renderer->GetPropertyBlock().GetFloat("_Pulse"), c.Pulse) << c.Name;
        EXPECT_EQ(renderer->GetPropertyBlock().GetFloat("_Dash"), c.Dash) << c.Name;
        EXPECT_EQ(renderer->Mesh->Name, c.Name);
    }
}

TEST_F(ForecastViewTest, StrikeZonesMarkTheColumnsInsideTheMapAndBeamOnlyAtTheCentre) {
    constexpr int Outline = 24;
    constexpr int Column = 24;
    constexpr int Fill = 7;
    struct Case {
        CellKey Centre;
        int32_t Radius;
        int Outlines;
        // Drawn when the centre column itself is marked. The default covers the usual case, and
        // the rows without a beam say so.
        bool Beam = true;
    } cases[] = {
        {{0, 0, 0}, 1, 7},
        {{0, 0, 0}, -3, 1},
        // On the rim of the soil (radius 4): of the seven columns, three lie past it, on empty map columns.
        {{4, 0, 0}, 1, 4},
        // At the map's edge (radius 6) nothing is solid; the zone marks nothing and has no beam.
        {{6, 0, 0}, 1, 0, false},
        // Zones of any size cost no more than the map: every soil column, the beam only on a centre inside it.
        {{0, 0, 0}, 2147483647, 61},
        {{2000000000, 0, 0}, 2147483647, 61, false},
        {{-2000000000, 5, 0}, 3, 0, false},
    };
    // Radius 1 at the centre gives 7 x 24 + 24 = 192 vertices, and a negative radius counts as 0.
    // The soil of radius 4 has 1 + 3 x 4 x 5 = 61 columns, the most any zone can mark. For the far
    // centre, 2000000000 + 2147483647 does not fit in int32, so the range must be clipped without
    // that sum wrapping.
    for (const Case& c : cases) {
        _forecast.Items = {Item(ForecastKinds::StrikeZone, c.Centre, c.Radius)};
        Show();
        const int beam = c.Beam ? Column : 0;
        EXPECT_EQ(_view->StrikeMesh()->VertexCount(), c.Outlines * Outline + beam) << c.Radius;
    }

    // A beam fades from the strike colour at its foot to clear ten layers up; an ignition is outlined and filled.
    _forecast.Items = {Item(ForecastKinds::StrikeZone, {0, 0, 0}, 0), Item(ForecastKinds::Ignition, {1, 0, 0}, 5)};
    Show();
    const Mesh& strike = *_view->StrikeMesh();
    // Blocks follow item order: strike outline 0 to 23, beam 24 to 47, ignition outline 48 to 71,
    // fill 72 to 78. The ignition's radius of 5 adds nothing; it marks its centre alone.
    ASSERT_EQ(strike.VertexCount(), Outline + Column + Outline + Fill);
    EXPECT_EQ(strike.Colors()[0], ForecastView::StrikeColor);
    // Layer 0 has its top at 0.3, and the mark floats 0.05 above it. Ten layers of 0.3 give the
    // beam's 3.0.
    EXPECT_FLOAT_EQ(strike.Vertices()[0].y, 0.3f + 0.05f);
    EXPECT_EQ(strike.Colors()[Outline], ForecastView::StrikeColumn);
    EXPECT_FLOAT_EQ(strike.Vertices()[Outline + 2].y, 0.35f + 3.0f);
    EXPECT_EQ(strike.Colors()[Outline + 2].A, 0);
    EXPECT_EQ(strike.Colors()[Outline + Column], ForecastView::IgniteColor);
    EXPECT_EQ(strike.Colors()[Outline + Column + Outline], ForecastView::IgniteColor);
}

TEST_F(ForecastViewTest, QuakesRingTheirCentreAndWideOnesGetAMiddleRing) {
    constexpr int RingQuad = 4;
    // 192 + 96 + 7 = 295 vertices for a quake without a middle ring.
    const int small = 48 * RingQuad + 24 * RingQuad + 7;
    _forecast.Items = {Item(ForecastKinds::Quake, {0, 0, 0}, 0)};
    Show();
    EXPECT_EQ(_view->QuakeMesh()->VertexCount(), small);
    // The outer ring's outer edge lies 0.865 hex from the centre, on the top of the solid column.
    const glm::vec3 outer = _view->QuakeMesh()->Vertices()[2];
    EXPECT_NEAR(glm::length(glm::vec2(outer.x, outer.z)), 0.865f, 1e-5f);
    EXPECT_FLOAT_EQ(outer.y, 0.3f + 0.06f);

    _forecast.Items = {Item(ForecastKinds::Aftershock, {0, 0, 0}, 1)};
    Show();
    const Mesh& wide = *_view->QuakeMesh();
    ASSERT_EQ(wide.VertexCount(), small + 36 * RingQuad);
    // The middle ring follows directly after the outer one's 192 vertices, so index 194 is the
    // same corner of its first quad as index 2 is of the outer ring's.
    const glm::vec3 middle = wide.Vertices()[48 * static_cast<std::size_t>(RingQuad) + 2];
    // For radius 1 the outer reach is 2.595, three times the 0.865 of radius 0; the middle ring
    // lies at 0.55 of it, about 1.427.
    EXPECT_NEAR(glm::length(glm::vec2(middle.x, middle.z)), 0.55f * 2.595f, 1e-5f);
    EXPECT_EQ(wide.Colors()[48 * static_cast<std::size_t>(RingQuad)], ForecastView::QuakeInner);

    // A quake over an empty column falls back to the bounds' lowest layer.
    _forecast.Items = {Item(ForecastKinds::Quake, {6, 0, 0}, 0)};
    Show();
    EXPECT_FLOAT_EQ(_view->QuakeMesh()->Vertices()[0].y, 0.3f + 0.06f);
}

TEST_F(ForecastViewTest, NextPhaseFiresSitOnSolidTopsOrAtTheirOwnLayersFoot) {
    _forecast.FireNext = {{0, 0, 0}, {1, 0, 3}};
    Show();
    const Mesh& fire = *_view->FireMesh();
    ASSERT_EQ(fire.VertexCount(), 48);
    EXPECT_FLOAT_EQ(fire.Vertices()[0].y, 0.3f + 0.04f);
    // Layer 3 has its foot at 3 x 0.3 = 0.9. The first fire's own cell is solid, so that one is
    // lifted to the top at 0.3.
    EXPECT_FLOAT_EQ(fire.Vertices()[24].y, 0.9f + 0.04f);
    EXPECT_EQ(fire.Colors()[24], ForecastView::FireColor);

    // The fixture's record still lists both fires; a null forecast empties the meshes regardless.
    _view->Show(nullptr, &_island.State->Terrain, &_island.State->Layout(), &_island.State->Bounds());
    EXPECT_EQ(_view->StrikeMesh()->VertexCount(), 0);
    EXPECT_EQ(_view->QuakeMesh()->VertexCount(), 0);
    EXPECT_EQ(_view->FireMesh()->VertexCount(), 0);
}

TEST(ForecastTopSolidTest, FindsTheHighestSolidLayerWithinTheBounds) {
    TerrainGrid grid;
    MapBounds bounds{6, 0, 12};
    // No solid cell gives one below the lowest layer: -1 for bounds from 0, and 2 for bounds from
    // 3.
    EXPECT_EQ(ForecastView::TopSolid(grid, bounds, 0, 0), -1);
    grid.Set({0, 0, 2}, TerrainCell("soil", 30));
    grid.Set({0, 0, 5}, TerrainCell("soil", 30));
    // Solid, but above the top layer 12, so it must not be found. The empty layers 3 and 4 do not
    // end the search either.
    grid.Set({0, 0, 13}, TerrainCell("soil", 30));
    EXPECT_EQ(ForecastView::TopSolid(grid, bounds, 0, 0), 5);
    EXPECT_EQ(ForecastView::TopSolid(grid, MapBounds{6, 3, 4}, 0, 0), 2) << "nothing in 3..4";
}

}  // namespace
}  // namespace tarvik
