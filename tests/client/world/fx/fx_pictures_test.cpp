// Renders the effect primitives over a small island under the battle sun, from the battle camera's usual angle,
// into build/test-pictures/fx/ for a person to look at: an explosion, lightning, rings and shields, ground marks
// and rain.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "client/world/fx/hex_mark_builder.h"
#include "client/world/fx/impact_fx.h"
#include "client/world/fx/line_fx.h"
#include "client/world/fx/particle_fx.h"
#include "client/world/fx/ring_fx.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/terrain_view.h"
#include "core/hex/hex_layout.h"
#include "core/terrain/material_catalog.h"
#include "core/terrain/terrain_grid.h"
#include "host/app/frame.h"
#include "host/app/time.h"
#include "host/math/random.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/graphics.h"
#include "host/render/gpu/mesh.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/renderers/renderer.h"
#include "host/render/shading/light.h"
#include "host/render/shading/shader_globals.h"
#include "host/scene/scene.h"
#include "support/picture_fixture.h"

namespace tarvik {
namespace {

constexpr int Width = 960;
constexpr int Height = 540;
// The terrain and Top() share this one layout. If they used different ones, blasts and marks would
// be placed off the ground that is drawn.
const HexLayout Layout(100.0, 30.0);

// Each test gets a fresh scene with the island, a sun, a camera and one parent object that holds
// the four effect components. A test aims with Look, starts effects at the Top of a column, lets
// Run step them for some frames and then calls Picture. The order matters: without Run, a picture
// shows effects that have had no time to develop. More than 300 colours is only a floor that an
// empty or flat picture misses.
class FxPictures : public ::testing::Test {
protected:
    void SetUp() override {
        std::string failure;
        // A fatal failure here ends SetUp. gtest then skips the test body but still runs TearDown,
        // which uses none of the pointers set below.
        ASSERT_NE(test::HeadlessGraphics(&failure), nullptr) << failure;
        Scene::Clear();
        Time::Reset();
        // Seeding for each test makes the draws from Random the same on every run, whichever tests
        // ran before.
        Random::Seed(11);
        test::AddBattleSun();
        _camera = &test::AddPictureCamera(std::make_shared<RenderTexture>(Width, Height));
        BuildIsland();
        _world = &Scene::Create("BattleWorld");
        _fx = &Scene::Create("Fx", _world).Add<ImpactFx>();
        _particles = &Scene::Create("Particles", _world).Add<ParticleFx>();
        _lines = &Scene::Create("Lines", _world).Add<LineFx>();
        _rings = &Scene::Create("Rings", _world).Add<RingFx>();
        // From here on a frame counts as 1/60 s however long it really takes, so Run(12) means 0.2
        // s of effect time on a slow machine too.
        Time::SetCaptureStep(1.0f / 60.0f);
        Look({0.0f, 1.0f, 0.0f}, 13.0f);
    }
    void TearDown() override {
        // Shader globals are not part of the scene. Without this reset the fog set by
        // AnExplosionInFog would carry over into later tests.
        ShaderGlobals::Reset();
        Time::SetCaptureStep(0.0f);
        Scene::Clear();
        Time::Reset();
        Graphics::EndFrame();
    }

    // A hill of turf on rock, sand towards the shore, a little stone tower.
    void BuildIsland() {
        TerrainGrid grid;
        for (int q = -6; q <= 6; ++q) {
            for (int r = -6; r <= 6; ++r) {
                // The three cube coordinates of a hex sum to zero, and the largest magnitude is
                // its distance from the middle column. The loops cover a rhombus; cells such as q
                // = 6, r = 6, where s = -12, are skipped so that a hexagon remains.
                int s = -q - r;
                int ring = std::max({std::abs(q), std::abs(r), std::abs(s)});
                if (ring > 6) {
                    continue;
                }
                // The hill loses one layer every two rings, and an odd q + r adds one for
                // roughness. Column (0,0) gets 4, (1,0) gets 4 - 0 + 1 = 5 and (6,0) gets 4 - 3 +
                // 0 = 1. The & 1 yields 0 or 1 for negative sums too, where % 2 could yield -1.
                int height = std::max(1, 4 - ring / 2 + ((q * 7 + r * 13) & 1));
                for (int layer = 0; layer < height; ++layer) {
                    bool top = layer == height - 1;
                    const char* material = top ? (ring >= 5 ? "sand" : "turf") : "rock";
                    grid.Set({q, r, layer}, TerrainCell(material, 30));
                }
            }
        }
        for (int layer = 4; layer < 8; ++layer) {
            grid.Set({-3, 1, layer}, TerrainCell("brick", 40));
        }
        _terrain = &Scene::Create("Terrain").Add<TerrainView>();
        _terrain->Init(grid, Layout, MaterialCatalog::CreateV2(), false, 2.0f);
    }

    // Searches down from layer 12, above the highest brick at layer 7, so the first solid cell met
    // is the surface; for (1,0), five layers high, that is layer 4. A column with nothing solid
    // gives the top of layer 0. BuildIsland must have set _terrain first.
    glm::vec3 Top(int q, int r) const {
        for (int layer = 12; layer >= 0; --layer) {
            if (_terrain->Grid().IsSolid({q, r, layer})) {
                return WorldSpace::TopFace(Layout, {q, r, layer});
            }
        }
        return WorldSpace::TopFace(Layout, {q, r, 0});
    }

    // The far plane grows with the viewing distance, so a view from 7 units clips at 28.
    void Look(glm::vec3 centre, float distance) {
        test::LookAt(*_camera, centre, distance);
        _camera->FarClip = distance * 4.0f;
    }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            Frame::Step();
        }
    }

    /// Renders and saves; the number of distinct colours.
    int Picture(const std::string& name) { return test::DistinctColours(test::RenderPicture(*_camera, "fx", name)); }

    // Starts all parts of one blast in the same frame, so they share one clock and a single Run
    // moves them on together.
    void Explosion(glm::vec3 at) {
        _fx->Flash(at + glm::vec3(0, 0.3f, 0), 1.1f, {1.0f, 0.62f, 0.25f, 1.0f});
        _fx->Debris(at, {0.42f, 0.34f, 0.26f, 1.0f}, 26, 5.0f);
        _fx->Debris(at, {0.35f, 0.62f, 0.28f, 1.0f}, 10, 4.0f);
        _particles->Burst(ParticleStyle::Glow, at + glm::vec3(0, 0.2f, 0), 4.6f, 0.14f, 0.7f, {1.0f, 0.72f, 0.3f, 1.0f},
                          40, 0.5f);
        _particles->Burst(ParticleStyle::Glow, at + glm::vec3(0, 0.3f, 0), 1.2f, 0.9f, 0.35f, {1.0f, 0.85f, 0.5f, 0.9f},
                          6, 0.3f);
        _particles->Emit(ParticleStyle::Soft, at + glm::vec3(0, 0.4f, 0), {0, 1.2f, 0}, 0.9f, 1.6f,
                         {0.38f, 0.36f, 0.34f, 0.7f}, 18, 0.45f);
        _particles->Burst(ParticleStyle::Heavy, at, 4.0f, 0.12f, 0.9f, {0.45f, 0.36f, 0.28f, 1.0f}, 24, 0.8f);
        // The ring and the disc lie flat, 0.06 and 0.03 above the ground. At equal heights they
        // would share a plane and fight in the depth test.
        _rings->Ring(at + glm::vec3(0, 0.06f, 0), 0.3f, 2.6f, {1.0f, 0.9f, 0.7f, 0.9f}, 0.6f);
        _rings->Disc(at + glm::vec3(0, 0.03f, 0), 0.2f, 1.3f, {1.0f, 0.55f, 0.2f, 0.55f}, 0.5f);
    }

    // Borrowed pointers into the scene, set by SetUp for each test. Scene::Clear in TearDown ends
    // their use.
    Camera* _camera = nullptr;
    TerrainView* _terrain = nullptr;
    SceneObject* _world = nullptr;
    ImpactFx* _fx = nullptr;
    ParticleFx* _particles = nullptr;
    LineFx* _lines = nullptr;
    RingFx* _rings = nullptr;
};

TEST_F(FxPictures, AnExplosionFlashesThrowsDebrisAndSmokes) {
    Look(Top(1, 0) + glm::vec3(0, 0.6f, 0), 7.0f);
    Explosion(Top(1, 0));
    // Seven frames put the first picture at about 0.12 s. The 20 frames after it put the second at
    // 27 / 60 = 0.45 s into the same blast.
    Run(7);
    EXPECT_GT(Picture("explosion-early"), 300);
    Run(20);
    EXPECT_GT(Picture("explosion-late"), 300);
}

TEST_F(FxPictures, SparksAndSmokeUpClose) {
    glm::vec3 at = Top(0, 0);
    Look(at + glm::vec3(0, 0.8f, 0), 3.2f);
    _particles->Burst(ParticleStyle::Glow, at + glm::vec3(0, 0.2f, 0), 3.0f, 0.14f, 0.9f, {1.0f, 0.72f, 0.3f, 1.0f}, 50,
                      0.6f);
    _particles->Emit(ParticleStyle::Soft, at + glm::vec3(0, 0.4f, 0), {0, 0.8f, 0}, 0.7f, 1.6f,
                     {0.36f, 0.34f, 0.33f, 0.75f}, 14, 0.35f);
    _particles->Burst(ParticleStyle::Heavy, at + glm::vec3(0, 0.1f, 0), 2.5f, 0.1f, 0.9f, {0.72f, 0.93f, 1.0f, 0.95f},
                      20, 0.9f);
    Run(10);
    EXPECT_GT(Picture("sparks-close"), 300);
}

TEST_F(FxPictures, AnExplosionInFog) {
    // Both range values are scaled by the distance of 9 given to Look below, which makes them 3.15
    // and 11.25. Change them together, or the fog shifts against the island.
    ShaderGlobals::SetVector("_TarvikFogRange", {0.35f * 9.0f, 1.25f * 9.0f, 0.0f, 0.0f});
    ShaderGlobals::SetColor("_TarvikFogColor", {0.72f, 0.76f, 0.8f, 1.0f});
    // The backdrop has the fog colour, so that ground lost in fog melts into it instead of
    // standing out as a silhouette.
    _camera->Background = {0.72f, 0.76f, 0.8f, 1.0f};
    Look(Top(1, 0) + glm::vec3(0, 0.6f, 0), 9.0f);
    Explosion(Top(1, 0));
    Explosion(Top(-3, 4));
    Run(9);
    EXPECT_GT(Picture("explosion-fog"), 300);
}

TEST_F(FxPictures, LightningStrikesAndCracksTheGround) {
    glm::vec3 at = Top(0, 1);
    Look(at + glm::vec3(0, 1.5f, 0), 10.0f);
    // Both bolts end at the same ground point but start apart, 9 and 8 units above it.
    _lines->Bolt(at + glm::vec3(0.6f, 9.0f, -0.4f), at, {0.82f, 0.9f, 1.0f, 1.0f}, 0.12f, 0.6f, 0.9f);
    _lines->Bolt(at + glm::vec3(-0.8f, 8.0f, 0.5f), at, {0.7f, 0.8f, 1.0f, 0.8f}, 0.06f, 0.6f, 1.1f);
    _lines->Arc(Top(2, -1) + glm::vec3(0, 0.1f, 0), Top(3, -2) + glm::vec3(0, 0.1f, 0), {0.6f, 0.95f, 1.0f, 1.0f},
                0.05f, 0.6f);
    // Five cracks leave the strike point 72 degrees apart, at 20, 92, 164, 236 and 308 degrees,
    // each ending 1.6 units out.
    for (int k = 0; k < 5; ++k) {
        float angle = glm::radians(72.0f * static_cast<float>(k) + 20.0f);
        glm::vec3 out(std::cos(angle) * 1.6f, 0.0f, std::sin(angle) * 1.6f);
        _lines->Crack(at + glm::vec3(0, 0.02f, 0), at + out + glm::vec3(0, 0.02f, 0), 1.5f, 0.07f);
    }
    _particles->Burst(ParticleStyle::Glow, at + glm::vec3(0, 0.1f, 0), 3.0f, 0.1f, 0.5f, {0.7f, 0.85f, 1.0f, 1.0f}, 30,
                      0.7f);
    _rings->Ring(at + glm::vec3(0, 0.05f, 0), 0.2f, 1.8f, {0.75f, 0.88f, 1.0f, 0.9f}, 0.5f);
    Run(4);
    EXPECT_GT(Picture("lightning"), 300);
}

TEST_F(FxPictures, RingsShieldsAndSplashes) {
    glm::vec3 a = Top(-1, 0);
    Look(Top(0, 0), 9.0f);
    _rings->Ring(a + glm::vec3(0, 0.05f, 0), 0.4f, 1.6f, {1.0f, 0.85f, 0.3f, 1.0f}, 1.2f);
    // Same centre as the ring before, but with the larger number first, so both directions are in
    // one picture.
    _rings->Ring(a + glm::vec3(0, 0.05f, 0), 1.8f, 0.2f, {0.5f, 1.0f, 0.6f, 1.0f}, 1.2f);
    glm::vec3 b = Top(2, 0) + glm::vec3(0, 0.45f, 0);
    // One hexagon is tilted by a normalised direction, and the next lies level around the same
    // centre.
    _rings->HexRing(b, glm::normalize(glm::vec3(-0.5f, 0.6f, -1.0f)), 0.4f, 1.0f, {0.45f, 0.8f, 1.0f, 1.0f}, 1.0f);
    _rings->HexRing(b, {0, 1, 0}, 0.2f, 0.9f, {0.45f, 0.8f, 1.0f, 1.0f}, 1.0f);
    glm::vec3 c = Top(1, 1);
    _rings->Disc(c + glm::vec3(0, 0.03f, 0), 0.2f, 1.1f, {0.6f, 0.85f, 1.0f, 0.7f}, 1.0f);
    _particles->Burst(ParticleStyle::Heavy, c + glm::vec3(0, 0.1f, 0), 3.5f, 0.14f, 0.8f, {0.72f, 0.93f, 1.0f, 0.95f},
                      30, 0.9f);
    Run(12);
    EXPECT_GT(Picture("rings"), 300);
}

TEST_F(FxPictures, GroundMarksOutlineFillAndPoint) {
    Look(Top(0, 0), 9.0f);
    HexMarkBuilder builder;
    float hex = 1.0f;
    // The fill lies 0.01 below the outline. The outline's band runs inwards from 0.94 to 0.84, so
    // it covers the rim of the fill at 0.92 and leaves no gap.
    builder.Fill(Top(0, 0) + glm::vec3(0, 0.02f, 0), 0.92f * hex, {120, 220, 255, 70});
    builder.Outline(Top(0, 0) + glm::vec3(0, 0.03f, 0), 0.94f * hex, 0.1f, {120, 220, 255, 230});
    for (auto [q, r] : {std::pair{1, 0}, std::pair{1, -1}, std::pair{0, -1}}) {
        builder.DashedOutline(Top(q, r) + glm::vec3(0, 0.03f, 0), 0.9f * hex, 0.08f, {255, 230, 120, 220});
    }
    builder.Outline(Top(-2, 2) + glm::vec3(0, 0.03f, 0), 0.94f * hex, 0.12f, {255, 70, 50, 220});
    builder.Column(Top(-2, 2), 0.9f * hex, 1.2f, {255, 70, 50, 150});
    builder.Ring(Top(2, 1) + glm::vec3(0, 0.03f, 0), 1.6f, 0.08f, 48, {160, 200, 255, 200});
    builder.Arrow(Top(0, 0) + glm::vec3(0, 0.05f, 0), {-1, 0, -0.4f}, 0.8f, 0.12f, {255, 255, 255, 230});
    builder.Arrow(Top(-1, 1) + glm::vec3(0, 0.05f, 0), {-0.3f, 0, 1}, 1.6f, 0.12f, {255, 140, 60, 220});
    std::shared_ptr<Mesh> mesh;
    // CreateRenderer fills in the mesh pointer, so it has to come before BuildInto. All marks
    // above go into this one mesh.
    MeshRenderer& renderer = HexMarkBuilder::CreateRenderer(*_world, "Marks", mesh);
    builder.BuildInto(*mesh);

    HexMarkBuilder shadow;
    // ContactShadow takes no position and builds around the origin, so the shadow needs its own
    // renderer, which is moved to the column instead.
    shadow.ContactShadow(0.7f, 24);
    std::shared_ptr<Mesh> shadowMesh;
    MeshRenderer& shadowRenderer = HexMarkBuilder::CreateRenderer(*_world, "Shadow", shadowMesh);
    shadowRenderer.Object().Transform().SetPosition(Top(-1, 0) + glm::vec3(0, 0.02f, 0));
    shadow.BuildInto(*shadowMesh);
    // The marks add up to 7 + 24 + 3 * 48 + 24 + 24 + 4 * 48 + 2 * 7 = 429 vertices.
    EXPECT_GT(renderer.Mesh->VertexCount(), 100);
    EXPECT_GT(Picture("marks"), 300);
}

TEST_F(FxPictures, RainStreaksFallAcrossTheIsland) {
    for (int frame = 0; frame < 40; ++frame) {
        for (int i = 0; i < 14; ++i) {
            glm::vec2 spot = Random::InsideUnitCircle() * 7.0f;
            _particles->Emit(ParticleStyle::Streak, {spot.x, 7.0f, spot.y}, {0.8f, -11.0f, 0.3f}, 0.05f, 0.7f,
                             {0.75f, 0.82f, 0.95f, 0.55f}, 1, 0.0f);
        }
        // Stepping after each batch of 14 spreads the drops over the height of the fall. Emitting
        // all 560 at once would leave them in one sheet.
        Run(1);
    }
    EXPECT_GT(Picture("rain"), 300);
}

}  // namespace
}  // namespace tarvik
