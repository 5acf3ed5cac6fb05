/*
 * Checks the sea's disc, its height for each level, the animated rise and the ghost that previews
 * another level. Most tests build an initialised view through the fixture, change its level and
 * read the plane's position back. Time advances by a fixed capture step where a rise is involved,
 * so heights part way can be computed exactly. The view also publishes its state through a shader
 * global, which outlives a single view and is therefore reset around the test that reads it.
 */
#include <gtest/gtest.h>

#include "client/world/env/sea_view.h"
#include "core/env/state/env_state.h"
#include "core/maps/map_bounds.h"
#include "host/app/time.h"
#include "host/render/gpu/mesh.h"
#include "host/render/shading/shader_globals.h"
#include "host/scene/scene.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

const HexLayout Layout{100.0, 30.0};

class SeaViewTest : public test::HostTest {
protected:
    // Each call makes a new object and view, and Height follows the latest one. With the default
    // level the sea starts out hidden.
    SeaView& Sea(int radius = 6, int level = EnvState::NoSea) {
        _sea = &Scene::Create("Sea").Add<SeaView>();
        MapBounds bounds;
        bounds.Radius = radius;
        _sea->Init(Layout, bounds, level);
        return *_sea;
    }
    [[nodiscard]] float Height() const { return _sea->Plane()->Transform().LocalPosition().y; }

private:
    SeaView* _sea = nullptr;
};

TEST_F(SeaViewTest, TheDiscIsOpaqueInsideAndFadesAtTheRim) {
    std::shared_ptr<Mesh> disc = SeaView::BuildDisc(10.0f, 48);
    EXPECT_EQ(disc->Name, "SeaDisc");
    // One centre vertex and two rings of 48 make 97. The fan inside takes 48 triangles and the
    // band between the rings 96, so 144 triangles give 432 indices.
    ASSERT_EQ(disc->VertexCount(), 97);
    EXPECT_EQ(disc->Triangles().size(), 432u);
    EXPECT_EQ(disc->Colors()[0].A, 255);
    EXPECT_EQ(disc->Colors()[48].A, 255);
    EXPECT_EQ(disc->Colors()[49].A, 0);
    // Indices 1 to 48 form the inner ring at 82 % of the radius and 49 to 96 the rim, so the fade
    // to zero alpha takes up the outer 18 %.
    EXPECT_NEAR(glm::length(disc->Vertices()[1]), 8.2f, 1e-4f);
    EXPECT_NEAR(glm::length(disc->Vertices()[96]), 10.0f, 1e-4f);
    // Every triangle faces the same way (all up or all down), so no part of the disc is culled alone.
    const auto& t = disc->Triangles();
    const auto& v = disc->Vertices();
    float first = 0.0f;
    for (size_t i = 0; i < t.size(); i += 3) {
        float y = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]).y;
        ASSERT_NE(y, 0.0f);
        // The first triangle sets the reference sign; a product above zero means that a later one
        // has the same sign.
        first = i == 0 ? y : first;
        EXPECT_GT(y * first, 0.0f) << i / 3;
    }
}

TEST_F(SeaViewTest, SurfaceStandsJustBelowTheLayerTop) {
    SeaView& sea = Sea(6, 5);
    EXPECT_FLOAT_EQ(sea.SurfaceY(5), 1.8f - 0.04f);
    EXPECT_FLOAT_EQ(Height(), 1.8f - 0.04f);
    EXPECT_EQ(sea.Level(), 5);
    EXPECT_FALSE(sea.Animating());
    SeaView& loose = Scene::Create("Loose").Add<SeaView>();
    EXPECT_EQ(loose.SurfaceY(5), 0.0f);
    loose.SetLevel(3, false);
    EXPECT_EQ(loose.Level(), EnvState::NoSea) << "ignored before Init";
}

TEST_F(SeaViewTest, TheTerrainSeesWhereTheWaterStands) {
    ShaderGlobals::Reset();
    SeaView& sea = Sea(6, 5);
    // Surface height, shown, one layer's height in scene units.
    const std::optional<glm::vec4> shown = ShaderGlobals::GetVector("_TarvikSea");
    ASSERT_TRUE(shown);
    EXPECT_FLOAT_EQ(shown->x, 1.8f - 0.04f);
    EXPECT_EQ(shown->y, 1.0f);
    EXPECT_FLOAT_EQ(shown->z, 0.3f);
    Time::SetCaptureStep(0.15f);
    sea.SetLevel(6, true);
    Frames(2);
    const std::optional<glm::vec4> rising = ShaderGlobals::GetVector("_TarvikSea");
    ASSERT_TRUE(rising);
    EXPECT_FLOAT_EQ(rising->x, Height());
    EXPECT_GT(rising->x, sea.SurfaceY(5));
    EXPECT_LT(rising->x, sea.SurfaceY(6));
    sea.SetLevel(EnvState::NoSea, false);
    // Hiding the sea clears the whole vector, the layer height included, and not just the shown
    // flag.
    EXPECT_EQ(ShaderGlobals::GetVector("_TarvikSea"), glm::vec4(0.0f));
    ShaderGlobals::Reset();
}

TEST_F(SeaViewTest, AHiddenSeaAppearsAtOnceAndAShownOneRisesSmoothly) {
    SeaView& sea = Sea();
    EXPECT_FALSE(sea.Plane()->ActiveSelf());
    sea.SetLevel(5, true);
    EXPECT_TRUE(sea.Plane()->ActiveSelf());
    EXPECT_FALSE(sea.Animating());
    EXPECT_FLOAT_EQ(Height(), sea.SurfaceY(5));

    Time::SetCaptureStep(0.15f);
    sea.SetLevel(6, true);
    EXPECT_TRUE(sea.Animating());
    Frames(1);
    float from = sea.SurfaceY(5);
    float to = sea.SurfaceY(6);
    float t = Time::Delta() / SeaView::RiseSeconds;
    // The rise eases in and out: a quarter of the way through time, the factor is 0.0625 * 2.5 =
    // 0.156, so between levels 5 and 6 the water has climbed about 0.047 of its 0.3.
    EXPECT_NEAR(Height(), from + t * t * (3.0f - 2.0f * t) * (to - from), 1e-5f);
    Frames(6);
    EXPECT_FALSE(sea.Animating());
    EXPECT_FLOAT_EQ(Height(), to);

    sea.SetLevel(4, true);
    Frames(1);
    // Asking for no sea in the middle of a fall ends the animation and hides the plane at once,
    // even with animation requested.
    sea.SetLevel(EnvState::NoSea, true);
    EXPECT_FALSE(sea.Animating());
    EXPECT_FALSE(sea.Plane()->ActiveSelf());
}

TEST_F(SeaViewTest, TheGhostShowsOnlyAnotherLevel) {
    SeaView& sea = Sea(6, 3);
    SceneObject& ghost = *sea.GhostObject();
    EXPECT_FALSE(ghost.ActiveSelf());
    for (std::optional<int> hidden :
         {std::optional<int>(3), std::optional<int>(EnvState::NoSea), std::optional<int>()}) {
        // Showing a valid ghost first makes sure that the next call really hides it, rather than
        // finding it hidden already.
        sea.SetGhost(4);
        sea.SetGhost(hidden);
        EXPECT_FALSE(ghost.ActiveSelf());
    }
    sea.SetGhost(5);
    EXPECT_TRUE(ghost.ActiveSelf());
    EXPECT_FLOAT_EQ(ghost.Transform().LocalPosition().y, sea.SurfaceY(5) + 0.02f);
    EXPECT_GT(sea.GhostMesh()->VertexCount(), 0);
}

TEST_F(SeaViewTest, ALaterInitKeepsTheFirstDisc) {
    SeaView& sea = Sea(4, 2);
    std::shared_ptr<Mesh> disc = sea.Disc();
    float radius = glm::length(disc->Vertices()[96]);
    // The first radius is 6.5 * 1.75 = 11.375. A disc rebuilt for the larger map would have 14.5 *
    // 1.75 = 25.375, so the unchanged length shows that the old one was kept.
    EXPECT_FLOAT_EQ(radius, (4.0f + 2.5f) * 1.75f);
    sea.SetGhost(5);
    MapBounds larger;
    larger.Radius = 12;
    sea.Init(Layout, larger, 7);
    EXPECT_EQ(sea.Disc(), disc);
    EXPECT_FLOAT_EQ(glm::length(sea.Disc()->Vertices()[96]), radius);
    EXPECT_FALSE(sea.GhostObject()->ActiveSelf());
    EXPECT_EQ(sea.Level(), 7);
    // The second Init must reuse both child objects; creating them again would leave four.
    EXPECT_EQ(sea.Object().Children().size(), 2u);
}

}  // namespace
}  // namespace tarvik
