// Renders every map of the game, and one random island, with the terrain view under the battle sun from the
// battle camera's usual angle, into build/test-pictures/terrain/ for a person to look at.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "client/world/scene/tarvik_materials.h"
#include "client/world/terrain/terrain_view.h"
#include "core/maps/compiled_map.h"
#include "core/maps/islands/random_island_map.h"
#include "core/maps/map_compile_result.h"
#include "core/maps/map_compiler.h"
#include "core/maps/map_source_json.h"
#include "core/terrain/material_catalog.h"
#include "host/app/window.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/graphics.h"
#include "host/render/gpu/mesh.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/gpu/texture.h"
#include "host/render/images/png.h"
#include "host/render/shading/light.h"
#include "host/render/shading/shader_globals.h"
#include "host/scene/scene.h"
#include "host/system/resources.h"
#include "support/host_gl_fixture.h"

namespace tarvik {
namespace {

// Compiles map sources, draws each terrain in a headless GL window and expects more than 200
// distinct colours in the picture, a cheap sign that materials and light reached it. SetUp builds
// a scene with one sun, one camera and a render target. Picture then adds the terrain of one map,
// frames it, renders, reads the pixels back, writes a PNG and takes the terrain out again, so
// several maps can pass through the same camera and target within one test.
constexpr int Width = 960;
constexpr int Height = 540;
constexpr float PitchDegrees = 38.0f;
constexpr float YawDegrees = 30.0f;
const Color Background{0.55f, 0.74f, 0.93f, 1.0f};

// Null means that the resource is missing or that its JSON does not parse. The compiler's Map is
// handed on unchecked, so the caller has a single pointer to test.
std::shared_ptr<CompiledMap> Compile(const std::string& slug) {
    std::optional<std::string> text = Resources::ReadText("Maps/" + slug, ".json");
    if (!text.has_value()) {
        return nullptr;
    }
    MapParseResult parsed = MapSourceJson::Parse(*text);
    if (!parsed.Source.has_value()) {
        return nullptr;
    }
    return MapCompiler::Compile(*parsed.Source).Map;
}

class TerrainPictures : public ::testing::Test {
protected:
    void SetUp() override {
        std::string failure;
        Window* window = test::HeadlessGlWindow(&failure);
        ASSERT_NE(window, nullptr) << failure;
        // Graphics is shared by the whole process, so the context is attached only if no earlier
        // test has done it.
        if (!Graphics::HasContext()) {
            Graphics::AttachContext(window->Size().x, window->Size().y);
        }
        Scene::Clear();
        SceneObject& sun = Scene::Create("Sun");
        sun.Transform().SetLocalEulerAngles({52.0f, -35.0f, 0.0f});
        auto& light = sun.Add<Light>();
        light.Color = {1.0f, 0.96f, 0.88f, 1.0f};
        _target = std::make_shared<RenderTexture>(Width, Height);
        SceneObject& eye = Scene::Create("Camera");
        _camera = &eye.Add<Camera>();
        // Picture calls Render itself, once the terrain is in place and framed.
        _camera->SetEnabled(false);
        _camera->Target = _target;
        _camera->Clear = CameraClear::SolidColor;
        _camera->Background = Background;
        _camera->FieldOfView = 40.0f;
    }
    void TearDown() override {
        Scene::Clear();
        Graphics::EndFrame();
    }

    /// Frames the terrain from the battle camera's angle, renders and saves; the number of distinct colours.
    int Picture(const std::string& name, const CompiledMap& map, bool heightContrast) {
        SceneObject& root = Scene::Create("Terrain");
        auto& view = root.Add<TerrainView>();
        // Halfway between the lowest and highest layer, kept as a float so that half layers
        // survive: layers 0 to 13 give 6.5.
        float middle = 0.5f * static_cast<float>(map.Bounds.MinLayer + map.Bounds.MaxLayer);
        view.Init(map.Terrain, map.CreateLayout(), MaterialCatalog::CreateV2(), heightContrast, middle);
        // The box starts inside out, so the first chunk with vertices sets both corners. Empty
        // chunks are left out because they hold no ground to frame.
        glm::vec3 low(1e9f);
        glm::vec3 high(-1e9f);
        for (const auto& [key, chunk] : view.Chunks()) {
            if (chunk.Mesh->VertexCount() > 0) {
                low = glm::min(low, chunk.Mesh->Bounds().Min());
                high = glm::max(high, chunk.Mesh->Bounds().Max());
            }
        }
        Bounds box{.Center = (low + high) * 0.5f, .Extents = (high - low) * 0.5f};
        float reach = glm::length(box.Extents);
        // Reach over the tangent of half the view angle is where the box's half diagonal fills
        // half the picture height; 0.6 of that moves closer. With 40 degrees, a reach of 100 gives
        // 100 / 0.364 * 0.6, about 165.
        float distance = reach / std::tan(glm::radians(_camera->FieldOfView * 0.5f)) * 0.6f;
        float pitch = glm::radians(PitchDegrees);
        float yaw = glm::radians(YawDegrees);
        // The unit vector for the same pitch and yaw that the camera gets below, about (0.39,
        // -0.62, 0.68). The two must agree, or the terrain leaves the middle of the picture.
        glm::vec3 forward{std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
        _camera->Transform().SetPosition(box.Center - forward * distance);
        _camera->Transform().SetLocalEulerAngles({PitchDegrees, YawDegrees, 0.0f});
        // The far side of the box lies at most reach, about 0.61 of the distance, behind its
        // centre, so four times the distance clips nothing.
        _camera->FarClip = distance * 4.0f;
        _camera->Render();

        Texture picture(Width, Height);
        // ReadPixels names no source and reads the active target, so the target is set just before
        // and released right after.
        RenderTexture::SetActive(_target.get());
        picture.ReadPixels(0, 0, Width, Height, 0, 0);
        RenderTexture::SetActive(nullptr);
        std::vector<Color32> pixels(picture.Pixels().begin(), picture.Pixels().end());
        std::filesystem::create_directories("build/test-pictures/terrain");
        auto bytes = Png::Encode(Width, Height, pixels);
        std::ofstream("build/test-pictures/terrain/" + name + ".png", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Both calls are needed before the next map, or its picture would show this terrain too.
        root.Destroy();
        Scene::RemoveDestroyed();
        std::set<std::uint32_t> colours;
        for (Color32 p : pixels) {
            // Packs red, green and blue into 24 bits and leaves alpha out, so (1, 2, 3) becomes
            // 0x010203.
            colours.insert(static_cast<std::uint32_t>(p.R) << 16 | static_cast<std::uint32_t>(p.G) << 8 | p.B);
        }
        return static_cast<int>(colours.size());
    }

    std::shared_ptr<RenderTexture> _target;
    // Belongs to the scene, so it is valid only from SetUp until TearDown clears the scene.
    Camera* _camera = nullptr;
};

TEST_F(TerrainPictures, EveryMapRendersAsALitIsland) {
    const std::vector<std::string> slugs{"three-islands",        "twin-plateaus-m",        "twin-plateaus-wild-m",
                                         "sky-archipelago-s",    "sky-archipelago-wild-s", "cloud-fortress-l",
                                         "cloud-fortress-wild-l"};
    for (const std::string& slug : slugs) {
        std::shared_ptr<CompiledMap> map = Compile(slug);
        ASSERT_NE(map, nullptr) << slug;
        // An EXPECT, so one dull map does not keep the later pictures from being written. The null
        // check above has to be an ASSERT because the map is dereferenced here.
        EXPECT_GT(Picture(slug, *map, false), 200) << slug;
    }
    MapCompileResult island = RandomIslandMap::Generate(20240611u);
    ASSERT_NE(island.Map, nullptr);
    EXPECT_GT(Picture("random-sky-islands", *island.Map, true), 200);
}

}  // namespace
}  // namespace tarvik
