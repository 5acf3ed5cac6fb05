// Renders the environment views under the battle sun from the battle camera's usual angle into
// build/test-pictures/env/ for a person to look at: water standing in cells, the sea round an island, a burning
// forest and the props of the game's wild maps.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "client/world/env/env_view.h"
#include "client/world/env/fire_view.h"
#include "client/world/env/prop_meshes.h"
#include "client/world/env/prop_view.h"
#include "client/world/env/sea_view.h"
#include "client/world/env/water_view.h"
#include "client/world/fx/particle_fx.h"
#include "client/world/scene/tarvik_materials.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/terrain_view.h"
#include "core/battle/setup/battle_factory.h"
#include "core/battle/state/battle_state.h"
#include "core/env/state/env_state.h"
#include "core/maps/compiled_map.h"
#include "core/rules/ruleset.h"
#include "core/terrain/map_object.h"
#include "core/terrain/material_catalog.h"
#include "host/app/frame.h"
#include "host/app/time.h"
#include "host/math/random.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/graphics.h"
#include "host/render/gpu/mesh.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/renderers/renderer.h"
#include "host/render/shading/light.h"
#include "host/render/shading/shader.h"
#include "host/render/shading/shader_globals.h"
#include "host/scene/scene.h"
#include "support/picture_fixture.h"

namespace tarvik {
namespace {

// The pixel limits in the tests below are counts out of 960 * 540 = 518,400 pixels, so another
// picture size shifts them all.
constexpr int Width = 960;
constexpr int Height = 540;
// Also the reference colour that tells an uncovered pixel from a covered one in the see-through
// test.
const Color Background = test::PictureSky;

// Derives straight from the test framework's base class, so it clears the scene and resets the
// clock itself. The usual order in a test is Show, Run, Look, Picture, and then the pixel
// counters, which read what Picture left behind.
class EnvPictures : public ::testing::Test {
protected:
    void SetUp() override {
        std::string failure;
        // A fatal failure here keeps the test body from running, so no test goes on with the null
        // camera; TearDown still runs.
        ASSERT_NE(test::HeadlessGraphics(&failure), nullptr) << failure;
        Scene::Clear();
        Time::Reset();
        // The fixed seed and the fixed frame step below keep random draws and elapsed time the
        // same from run to run.
        Random::Seed(5);
        test::AddBattleSun();
        _camera = &test::AddPictureCamera(std::make_shared<RenderTexture>(Width, Height), Background);
        Time::SetCaptureStep(1.0f / 60.0f);
    }
    void TearDown() override {
        // The capture step belongs to the global clock, so it is put back to 0 before the next
        // test.
        Time::SetCaptureStep(0.0f);
        Scene::Clear();
        Time::Reset();
        Graphics::EndFrame();
    }

    /// Terrain view, particles and the mirror on the state.
    EnvView& Show(const BattleState& state, const HexLayout& layout) {
        // The terrain, the particles and the mirror all hang under this one object, so destroying
        // it removes them together. Each call overwrites the three pointers of the fixture.
        SceneObject& world = Scene::Create("BattleWorld");
        _terrain = &Scene::Create("Terrain", &world).Add<TerrainView>();
        _terrain->Init(state.Terrain, layout, MaterialCatalog::CreateV2(), false, 3.0f);
        _particles = &Scene::Create("Particles", &world).Add<ParticleFx>();
        _env = &Scene::Create("Environment", &world).Add<EnvView>();
        _env->Init(state, *_terrain, _particles, nullptr);
        return *_env;
    }

    void Look(glm::vec3 centre, float distance, float yaw = test::BattleYawDegrees) {
        test::LookAt(*_camera, centre, distance, yaw);
        // The far plane grows with the distance: 22 gives 132, so a wide view of the sea is not
        // cut off where a close view would be.
        _camera->FarClip = distance * 6.0f;
    }

    // Advances the scene without drawing it. With the capture step of 1/60 s, Run(90) covers 1.5
    // s, and the graphics clock is kept level with the scene's.
    static void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            Frame::Step();
            Graphics::SetFrameTime(Time::Now(), Time::Delta(), Time::UnscaledNow());
        }
    }

    /// Renders and saves; the number of distinct colours.
    int Picture(const std::string& name) {
        // Set again because a picture may be taken without a Run before it, as the see-through
        // test does.
        Graphics::SetFrameTime(Time::Now(), Time::Delta(), Time::UnscaledNow());
        Pixels = test::RenderPicture(*_camera, "env", name);
        Graphics::EndFrame();
        return test::DistinctColours(Pixels);
    }
    /// Pixels whose blue stands clearly above red: water.
    [[nodiscard]] int Bluish() const {
        // A pixel of (100, 150, 160) counts, since 160 is above both 140 and 110. The last
        // condition drops pixels with red 140 and green 189 even where their blue would pass.
        int n = 0;
        for (Color32 p : Pixels) {
            n += p.B > p.R + 40 && p.B > 110 && !(p.R == 140 && p.G == 189) ? 1 : 0;
        }
        return n;
    }
    /// Bright orange and yellow pixels: flames.
    [[nodiscard]] int Fiery() const {
        // The gap between red and blue decides close cases: (230, 140, 100) counts because 230 >
        // 210, while (210, 140, 110) does not because 210 < 220.
        int n = 0;
        for (Color32 p : Pixels) {
            n += p.R > 200 && p.G > 90 && p.B < 120 && p.R > p.B + 110 ? 1 : 0;
        }
        return n;
    }

    // The pixels of the last Picture. Bluish and Fiery judge these alone, so they must be called
    // before the next Picture replaces them.
    std::vector<Color32> Pixels;
    Camera* _camera = nullptr;
    TerrainView* _terrain = nullptr;
    ParticleFx* _particles = nullptr;
    EnvView* _env = nullptr;
};

/// A round island of turf on soil and rock, a sandy shore at layer 0, a pond in a hollow, a raised pool on a
/// ledge, a grove of trees of three sizes, bushes and boulders.
class Island {
public:
    // The loops run over a square of q and r, and the ring test cuts it to a hexagon: with radius
    // 6 the corner (6, 6) has ring 12 and is skipped.
    explicit Island(int radius) {
        auto map = std::make_shared<CompiledMap>();
        map->Bounds.Radius = radius;
        map->Bounds.MinLayer = 0;
        map->Bounds.MaxLayer = 14;
        State.Map = map;
        State.Env = std::make_shared<EnvState>();
        State.Env->SeaLevel = EnvState::NoSea;
        for (int q = -radius; q <= radius; ++q) {
            for (int r = -radius; r <= radius; ++r) {
                int ring = Ring(q, r);
                if (ring > radius) {
                    continue;
                }
                // The two outer rings are one layer high. Further in, the height falls by one for
                // every two rings, and the odd bit adds a layer where q + r is odd: ring 0 gives
                // 4, ring 4 gives 2 or 3. The floor of 2 keeps inner columns from turning into
                // sand.
                int height = ring >= radius - 1 ? 1 : std::max(2, 5 - ring / 2 + ((q * 7 + r * 13) & 1) - 1);
                for (int layer = 0; layer < height; ++layer) {
                    bool top = layer == height - 1;
                    // A column of height 4 becomes rock, soil, soil, turf from the bottom up; a
                    // column of height 1 is a single cell of sand.
                    const char* material = top ? (height == 1 ? "sand" : "turf") : (layer < 1 ? "rock" : "soil");
                    Set({q, r, layer}, material);
                }
            }
        }
    }
    // The hex distance from (0, 0) in axial coordinates: (3, -2) and (2, 1) both lie in ring 3.
    // Passing differences, as Pond does, measures from another centre.
    static int Ring(int q, int r) { return std::max({std::abs(q), std::abs(r), std::abs(q + r)}); }
    // Looks at solid terrain only, so water, foliage and bushes do not raise the result, but a
    // trunk or a boulder does. An empty column gives -1, which makes Top + 1 its layer 0.
    [[nodiscard]] int Top(int q, int r) const {
        for (int layer = 14; layer >= 0; --layer) {
            if (State.Terrain.IsSolid({q, r, layer})) {
                return layer;
            }
        }
        return -1;
    }
    void Set(const CellKey& k, std::string_view material, int objectId = 0) {
        State.Terrain.Set(k, TerrainCell(material, 20, objectId));
    }
    /// Lowers the columns within reach of the centre to the given top and fills the hollow with water.
    void Pond(int cq, int cr, int reach, int top) {
        for (int q = cq - reach; q <= cq + reach; ++q) {
            for (int r = cr - reach; r <= cr + reach; ++r) {
                if (Ring(q - cq, r - cr) > reach) {
                    continue;
                }
                // For Pond(1, 1, 1, 1) the centre column has its top at layer 2: that layer is
                // removed, layer 1 turns to clay and water stands in layer 2. A column already at
                // or below the given top loses nothing. The water is one layer deep in every
                // column.
                for (int layer = Top(q, r); layer > top; --layer) {
                    State.Terrain.Remove({q, r, layer});
                }
                Set({q, r, top}, "clay");
                State.Env->Overlay.Set({q, r, top + 1}, OverlayCell::WaterUnit());
            }
        }
    }
    void Water(const CellKey& k) { State.Env->Overlay.Set(k, OverlayCell::WaterUnit()); }
    /// A tree whose trunk rises from the ground of the column, crowned by foliage on its top and around it.
    void Tree(int q, int r, std::string type, int trunk) {
        // Ids start at 1 because 0 marks cells that belong to no object. The trunk cells, the map
        // object and the foliage all carry the same id, which ties them together.
        int id = ++_nextId;
        // Read before the trunk is placed, since Top would climb with the wood.
        int ground = Top(q, r) + 1;
        for (int layer = ground; layer < ground + trunk; ++layer) {
            Set({q, r, layer}, "wood", id);
        }
        MapObject object;
        object.Id = id;
        object.Type = std::move(type);
        object.Base = {q, r, ground};
        object.Height = trunk;
        State.Env->Objects.Add(std::move(object));
        // With the ground at layer 4 and a trunk of 3, the wood fills layers 4 to 6, the crown
        // starts at 7 and its second leaf is at 8. A trunk shorter than 3 gets a single leaf.
        int crown = ground + trunk;
        State.Env->Overlay.Set({q, r, crown}, OverlayCell(OverlayKind::Foliage, 3, id));
        if (trunk >= 3) {
            State.Env->Overlay.Set({q, r, crown + 1}, OverlayCell(OverlayKind::Foliage, 3, id));
            for (int d = 0; d < 6; d += 2) {
                // Takes every other one of the six neighbours, turned by q + r so that trees
                // differ. Adding 60 keeps the sum positive, because % keeps the sign in C++: for q
                // + r = -3 and d = 0 it gives 57 % 6 = 3 instead of -3.
                HexCoord n = HexCoord(q, r).Neighbor((d + q + r + 60) % 6);
                // Higher ground or another trunk may already fill the neighbouring cell, and
                // leaves are not put into solid terrain.
                if (!State.Terrain.IsSolid({n.Q, n.R, crown})) {
                    State.Env->Overlay.Set({n.Q, n.R, crown}, OverlayCell(OverlayKind::Foliage, 3, id));
                }
            }
        }
    }
    // An overlay without an object id and without a map object. Top stays the same afterwards, so
    // a caller can find the bush again at Top + 1.
    void Bush(int q, int r) { State.Env->Overlay.Set({q, r, Top(q, r) + 1}, OverlayCell(OverlayKind::Bush, 2, 0)); }
    void Boulder(int q, int r) {
        int id = ++_nextId;
        // Kept in a variable because the granite is solid: after Set, Top + 1 would name the cell
        // above the boulder.
        CellKey at{q, r, Top(q, r) + 1};
        Set(at, "granite", id);
        MapObject object;
        object.Id = id;
        object.Type = "boulder";
        object.Base = at;
        object.Height = 1;
        State.Env->Objects.Add(std::move(object));
    }
    void Burn(const CellKey& k) { State.Env->Fire.Set(k, FireCell(3, FireKind::Surface, 0)); }
    [[nodiscard]] HexLayout Layout() const { return State.Map->CreateLayout(); }

    BattleState State;

private:
    int _nextId = 0;
};

TEST_F(EnvPictures, BothShadersCompileForPlainAndInstancedDraws) {
    // A name that is not found ends the test with the lookup's error; a shader that is found but
    // not supported reports its own error, and the loop goes on.
    for (const char* name : {"TarvikWater", "TarvikProp"}) {
        const Shader* shader = Shader::Find(name);
        ASSERT_NE(shader, nullptr) << Shader::LastError();
        EXPECT_TRUE(shader->IsSupported()) << shader->Error();
    }
}

TEST_F(EnvPictures, PropsJoinTheSeeThroughDitherOnlyWhileItIsOn) {
    // A boulder on a plain renderer right in front of the camera, hiding a target behind it.
    SceneObject& rock = Scene::Create("Rock");
    rock.Transform().SetLocalScale({1.2f, 1.2f, 1.2f});
    auto& renderer = rock.Add<MeshRenderer>();
    renderer.Mesh = PropMeshes::Boulder();
    renderer.SetMaterial(TarvikMaterials::NewProp(0.0f, 0.1f));
    _camera->Transform().SetPosition({0.0f, 0.0f, -4.0f});
    _camera->Transform().SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    // Counts every pixel that is not exactly the background, so nothing but the rock may stand in
    // view.
    auto covered = [this](const std::string& name) {
        Picture(name);
        int n = 0;
        for (Color32 p : Pixels) {
            n += p == Background.ToColor32() ? 0 : 1;
        }
        return n;
    };
    // The target and the parameters stay the same for both pictures. Only _TarvikFadeEnabled
    // changes between them, so a difference in coverage comes from the dither.
    std::array<glm::vec4, 10> targets{};
    std::array<glm::vec4, 10> shapes{};
    targets[0] = {0.0f, 0.0f, 3.0f, 3.0f};
    shapes[0] = {3.0f, -5.0f, 0.3f, 0.0f};
    ShaderGlobals::SetVectorArray("_TarvikSeeTargets", targets);
    ShaderGlobals::SetVectorArray("_TarvikSeeShapes", shapes);
    ShaderGlobals::SetVector("_TarvikSeeParams", {0.7f, 0.0f, 0.0f, 1.0f});
    ShaderGlobals::SetFloat("_TarvikFadeEnabled", 0.0f);
    int solid = covered("see-through-off");
    ShaderGlobals::SetFloat("_TarvikFadeEnabled", 1.0f);
    int faded = covered("see-through-on");
    // Shader globals do not belong to the scene, and TearDown does not reset them, so the effect
    // is switched off here for later tests.
    ShaderGlobals::SetFloat("_TarvikFadeEnabled", 0.0f);
    ShaderGlobals::SetVector("_TarvikSeeParams", {0.0f, 0.0f, 0.0f, 0.0f});
    // The first limit makes sure that the rock fills enough of the picture for the ratios to mean
    // something. For 40,000 solid pixels the faded count must lie between 6,000 and 34,000.
    EXPECT_GT(solid, 20000);
    EXPECT_LT(faded, solid * 0.85) << "the window drops fragments";
    EXPECT_GT(faded, solid * 0.15) << "by a dither, not all of them";
}

TEST_F(EnvPictures, WaterStandsInItsCells) {
    Island island(6);
    island.Pond(1, 1, 1, 1);
    island.Pond(-2, -1, 0, 2);
    // A raised pool on the ledge, held by a rim of stone on three sides, open toward the camera.
    int ledge = island.Top(-3, 3);
    // Column (-3, 3) has its top at layer 2 and its neighbour (-2, 3) at layer 3. Water in layers
    // 3 and 4 here and in layer 4 there gives one level surface over two depths.
    island.Water({-3, 3, ledge + 1});
    island.Water({-3, 3, ledge + 2});
    island.Water({-2, 3, island.Top(-2, 3) + 1});
    island.Tree(3, -2, "tree.m", 2);
    island.Bush(2, -3);
    HexLayout layout = island.Layout();
    Show(island.State, layout);
    Run(3);
    Look(WorldSpace::TopFace(layout, {0, 1, 2}), 9.0f);
    EXPECT_GT(Picture("water-cells"), 200);
    EXPECT_GT(Bluish(), 300);

    // A flood's own colours and waves, as the flood view hands them to the same material.
    PropertyBlock flood;
    flood.SetColor("_Shallow", {0.28f, 0.78f, 1.0f, 0.82f});
    flood.SetColor("_Deep", {0.08f, 0.42f, 0.75f, 0.9f});
    flood.SetFloat("_Wave", 0.035f);
    // Each chunk draws with its own renderer, so the block has to go on every one of them, or part
    // of the water would keep the earlier colours.
    for (const auto& [key, chunk] : _env->Water()->Chunks()) {
        chunk.Go->Get<MeshRenderer>()->SetPropertyBlock(flood);
    }
    Run(20);
    EXPECT_GT(Picture("water-flood-colours"), 200);
    EXPECT_GT(Bluish(), 300);
}

TEST_F(EnvPictures, TheSeaSurroundsTheIsland) {
    Island island(6);
    // The sand of the two outer rings is a single cell at layer 0, so the sea stands level with
    // the shore's layer.
    island.State.Env->SeaLevel = 0;
    island.Pond(1, 1, 1, 1);
    // An even q + r gives a large tree with a trunk of 2, an odd one a small tree with a trunk of
    // 3. The abs matters for negative sums: at (-3, 0) the remainder would be -1 and the trunk
    // only 1.
    for (auto [q, r] : {std::pair{3, -2}, {2, 1}, {-1, 3}, {-3, 0}, {0, -3}, {4, 0}, {-2, -2}}) {
        island.Tree(q, r, (q + r) % 2 == 0 ? "tree.l" : "tree.s", 2 + std::abs(q + r) % 2);
    }
    island.Boulder(-4, 2);
    island.Boulder(4, -4);
    HexLayout layout = island.Layout();
    EnvView& env = Show(island.State, layout);
    Run(3);
    Look(WorldSpace::TopFace(layout, {0, 0, 1}), 22.0f);
    EXPECT_GT(Picture("sea-island"), 200);
    // Far above the 300 asked of the ponds, because here the open sea has to show.
    EXPECT_GT(Bluish(), 20000);

    env.Sea()->SetGhost(2);
    Run(2);
    EXPECT_GT(Picture("sea-ghost"), 200);
    // The ghost is taken away and, further down, the level is set back to 0, so that each later
    // picture shows only its own change.
    env.Sea()->SetGhost(std::nullopt);

    // A flood one layer up: the shore it reaches reads soaked, with foam at the water's edge.
    env.Sea()->SetLevel(1, false);
    Run(2);
    EXPECT_GT(Picture("sea-flood-shore"), 200);
    env.Sea()->SetLevel(0, false);

    // A storm: dim sun, wet, a grey haze from the middle distance on; then fog.
    Scene::Find("Sun")->Get<Light>()->Intensity = 0.5f;
    // The background takes the same red, green and blue as the fog colour, so the hazed distance
    // runs into the sky without an edge. The fog picture below does the same.
    _camera->Background = {0.36f, 0.4f, 0.46f, 1.0f};
    ShaderGlobals::SetFloat("_TarvikWet", 1.0f);
    ShaderGlobals::SetVector("_TarvikWind", {0.3f, 0.0f, -0.2f, 0.0f});
    ShaderGlobals::SetColor("_TarvikFogColor", {0.36f, 0.4f, 0.46f, 0.6f});
    // Scaled by the viewing distance of 22: the haze lies between 28.6 and 70.4, behind the centre
    // of the view, while the fog below lies between 7.7 and 27.5 and takes the centre in.
    ShaderGlobals::SetVector("_TarvikFogRange", {1.3f * 22.0f, 3.2f * 22.0f, 0.0f, 0.0f});
    Run(2);
    EXPECT_GT(Picture("sea-storm"), 200);
    EXPECT_GT(Bluish(), 5000);
    Scene::Find("Sun")->Get<Light>()->Intensity = 0.8f;
    _camera->Background = {0.72f, 0.76f, 0.8f, 1.0f};
    ShaderGlobals::SetFloat("_TarvikWet", 0.3f);
    ShaderGlobals::SetColor("_TarvikFogColor", {0.72f, 0.76f, 0.8f, 1.0f});
    ShaderGlobals::SetVector("_TarvikFogRange", {0.35f * 22.0f, 1.25f * 22.0f, 0.0f, 0.0f});
    Run(2);
    EXPECT_GT(Picture("sea-fog"), 100);
    // Reached even after a failed check, since this test uses only EXPECT, which does not leave
    // the body early.
    ShaderGlobals::Reset();
}

TEST_F(EnvPictures, AForestBurns) {
    Island island(6);
    island.State.Env->SeaLevel = 0;
    std::vector<std::pair<int, int>> trees{{0, 0},  {1, -1}, {2, -2},  {-1, 1}, {0, 2},  {2, 0},
                                           {-2, 0}, {1, 2},  {-1, -1}, {3, -1}, {-3, 2}, {0, -2}};
    const char* sizes[] = {"tree.l", "tree.m", "tree.s"};
    for (size_t i = 0; i < trees.size(); ++i) {
        auto [q, r] = trees[i];
        // The type repeats after three trees and the trunk after two, so the twelve trees show
        // each of the six combinations twice.
        island.Tree(q, r, sizes[i % 3], 2 + static_cast<int>(i % 2));
    }
    island.Bush(3, 1);
    island.Bush(-2, 3);
    island.Bush(-3, 0);
    // The fire runs through the crowns on one side of the grove.
    for (const auto& entry : island.State.Env->Overlay.Cells()) {
        // Burn writes to the fire grid, not to the overlay being walked, so the loop stays valid.
        // The crown over (0, 0) burns, the one over (2, 0) does not because its sum is 2.
        if (entry.Cell.Kind == OverlayKind::Foliage && entry.Key.Q + entry.Key.R <= 0 && entry.Key.Q >= -1) {
            island.Burn(entry.Key);
        }
    }
    HexLayout layout = island.Layout();
    Show(island.State, layout);
    // One and a half seconds let flames and smoke build up before the picture is taken.
    Run(90);
    Look(WorldSpace::TopFace(layout, {0, 0, 3}), 12.0f);
    EXPECT_GT(Picture("burning-forest"), 400);
    EXPECT_GT(Fiery(), 200);
}

TEST_F(EnvPictures, BurningGroundFlamesAndSmokes) {
    Island island(5);
    for (int q = -1; q <= 1; ++q) {
        for (int r = -1; r <= 1; ++r) {
            if (Island::Ring(q, r) <= 1) {
                // These seven fires burn in the solid top cell itself, while the bush below burns
                // in the open cell above its ground.
                island.Burn({q, r, island.Top(q, r)});
            }
        }
    }
    island.Bush(2, -1);
    island.Burn({2, -1, island.Top(2, -1) + 1});
    HexLayout layout = island.Layout();
    Show(island.State, layout);
    Run(90);
    Look(WorldSpace::TopFace(layout, {0, 0, 3}), 8.0f);
    EXPECT_GT(Picture("burning-ground"), 400);
    EXPECT_GT(Fiery(), 200);
}

TEST_F(EnvPictures, TheWildMapsAreLushAndVaried) {
    std::shared_ptr<Ruleset> rules = Ruleset::CreateV2();
    for (const std::string slug : {"twin-plateaus-wild-m", "sky-archipelago-wild-s", "cloud-fortress-wild-l"}) {
        std::shared_ptr<CompiledMap> map = test::CompileResourceMap(slug);
        ASSERT_NE(map, nullptr) << slug;
        std::shared_ptr<BattleState> state = BattleFactory::Create(map, rules.get(), 7u);
        ASSERT_NE(state, nullptr);
        HexLayout layout = state->Layout();
        EnvView& env = Show(*state, layout);
        Run(2);
        EXPECT_GT(env.Props()->FoliageInstances() + env.Props()->TrunkInstances(), 0) << slug;
        test::TerrainBox box = test::DrawnTerrainBox(*_terrain);
        // Half the diagonal of the box is the radius of a sphere around it, so the map fits from
        // any angle: a box of 2 by 3 by 6 has a diagonal of 7 and a reach of 3.5.
        float reach = glm::length(box.High - box.Low) * 0.5f;
        Look((box.Low + box.High) * 0.5f, test::FittingDistance(*_camera, reach));
        EXPECT_GT(Picture("props-" + slug), 400) << slug;
        // Without this the next map would be drawn together with this one. The camera and the sun
        // are not under BattleWorld and stay for the next round.
        Scene::Find("BattleWorld")->Destroy();
        Scene::RemoveDestroyed();
    }
}

}  // namespace
}  // namespace tarvik
