// Renders every map of the game, and one random island, with the terrain view under the battle sun from the
// battle camera's usual angle, into build/test-pictures/terrain/ for a person to look at.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "client/world/terrain/terrain_view.h"
#include "core/maps/compiled_map.h"
#include "core/maps/islands/random_island_map.h"
#include "core/maps/map_compile_result.h"
#include "core/terrain/material_catalog.h"
#include "host/render/cameras/bounds.h"
#include "host/render/gpu/graphics.h"
#include "host/render/gpu/render_texture.h"
#include "host/scene/scene.h"
#include "support/picture_fixture.h"

namespace tarvik {
namespace {

// Size in pixels of the render texture, and so of each saved picture.
constexpr int Width = 960;
constexpr int Height = 540;

class TerrainPictures : public ::testing::Test {
protected:
    void SetUp() override {
        std::string failure;
        // A fatal failure in SetUp makes the test framework skip the test body, so no picture is
        // tried without a graphics device. TearDown still runs.
        ASSERT_NE(test::HeadlessGraphics(&failure), nullptr) << failure;
        Scene::Clear();
        test::AddBattleSun();
        // The scene owns the camera; the fixture only keeps a pointer, which is valid until
        // TearDown clears the scene.
        _camera = &test::AddPictureCamera(std::make_shared<RenderTexture>(Width, Height));
    }
    void TearDown() override {
        Scene::Clear();
        Graphics::EndFrame();
    }

    /// Frames the terrain from the battle camera's angle, renders and saves; the number of distinct colours.
    int Picture(const std::string& name, const CompiledMap& map, bool heightContrast) {
        SceneObject& root = Scene::Create("Terrain");
        auto& view = root.Add<TerrainView>();
        // Halving as a float keeps a half layer: layers 0 and 13 give 6.5, where integer division
        // would give 6.
        float middle = 0.5f * static_cast<float>(map.Bounds.MinLayer + map.Bounds.MaxLayer);
        view.Init(map.Terrain, map.CreateLayout(), MaterialCatalog::CreateV2(), heightContrast, middle);
        test::TerrainBox drawn = test::DrawnTerrainBox(view);
        Bounds box{.Center = (drawn.Low + drawn.High) * 0.5f, .Extents = (drawn.High - drawn.Low) * 0.5f};
        // The length of the half extents is the radius of a sphere around the box, so the island
        // fits from whichever side it is seen.
        float distance = test::FittingDistance(*_camera, glm::length(box.Extents));
        test::LookAt(*_camera, box.Center, distance);
        // Scales with the distance so that the far side of a large map is not clipped.
        _camera->FarClip = distance * 4.0f;
        std::vector<Color32> pixels = test::RenderPicture(*_camera, "terrain", name);
        // Both steps are needed before the next map, or its picture would also show this terrain.
        root.Destroy();
        Scene::RemoveDestroyed();
        return test::DistinctColours(pixels);
    }

    Camera* _camera = nullptr;
};

TEST_F(TerrainPictures, EveryMapRendersAsALitIsland) {
    const std::vector<std::string> slugs{"three-islands",        "twin-plateaus-m",        "twin-plateaus-wild-m",
                                         "sky-archipelago-s",    "sky-archipelago-wild-s", "cloud-fortress-l",
                                         "cloud-fortress-wild-l"};
    for (const std::string& slug : slugs) {
        std::shared_ptr<CompiledMap> map = test::CompileResourceMap(slug);
        ASSERT_NE(map, nullptr) << slug;
        // A blank or evenly coloured picture has far fewer distinct colours, so this catches a
        // render that failed without an error.
        EXPECT_GT(Picture(slug, *map, false), 200) << slug;
    }
    // The seed is fixed, so each run draws the same island and pictures can be compared.
    MapCompileResult island = RandomIslandMap::Generate(20240611u);
    ASSERT_NE(island.Map, nullptr);
    EXPECT_GT(Picture("random-sky-islands", *island.Map, true), 200);
}

}  // namespace
}  // namespace tarvik
