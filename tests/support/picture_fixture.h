#pragma once

// The pieces that the picture tests share: a drawing context, the battle sun, a camera that draws into a picture,
// the battle camera's angle, and the capture that writes build/test-pictures/<area>/<name>.png for a person to look
// at and returns the pixels for the checks.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <glm/common.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec3.hpp>

#include "client/world/terrain/terrain_view.h"
#include "core/maps/compiled_map.h"
#include "core/maps/map_compile_result.h"
#include "core/maps/map_compiler.h"
#include "core/maps/map_source_json.h"
#include "host/app/window.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/graphics.h"
#include "host/render/gpu/mesh.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/gpu/texture.h"
#include "host/render/images/png.h"
#include "host/render/shading/color.h"
#include "host/render/shading/light.h"
#include "host/scene/scene.h"
#include "host/system/resources.h"
#include "support/host_gl_fixture.h"

namespace tarvik::test {

/// The clear sky behind the pictures.
inline const Color PictureSky{0.55f, 0.74f, 0.93f, 1.0f};

/// The battle camera's usual angle, in degrees.
inline constexpr float BattlePitchDegrees = 38.0f;
inline constexpr float BattleYawDegrees = 30.0f;

/// The shared offscreen window with the graphics device attached to it; null with the reason in `failure`.
inline Window* HeadlessGraphics(std::string* failure = nullptr) {
    Window* window = HeadlessGlWindow(failure);
    if (window != nullptr && !Graphics::HasContext()) {
        Graphics::AttachContext(window->Size().x, window->Size().y);
    }
    return window;
}

/// The battle's low, warm sun.
inline Light& AddBattleSun() {
    SceneObject& sun = Scene::Create("Sun");
    sun.Transform().SetLocalEulerAngles({52.0f, -35.0f, 0.0f});
    auto& light = sun.Add<Light>();
    light.Color = {1.0f, 0.96f, 0.88f, 1.0f};
    return light;
}

/// A camera that draws only when told to, into `target`, over a plain `background`, with a 40 degree view.
inline Camera& AddPictureCamera(std::shared_ptr<RenderTexture> target, Color background = PictureSky) {
    SceneObject& eye = Scene::Create("Camera");
    auto& camera = eye.Add<Camera>();
    camera.SetEnabled(false);
    camera.Target = std::move(target);
    camera.Clear = CameraClear::SolidColor;
    camera.Background = background;
    camera.FieldOfView = 40.0f;
    return camera;
}

/// Puts the camera `distance` back from `focus`, turned `yaw` degrees about the up axis and tilted `pitch` degrees
/// down towards it.
inline void LookAt(Camera& camera, glm::vec3 focus, float distance, float yaw = BattleYawDegrees,
                   float pitch = BattlePitchDegrees) {
    const float p = glm::radians(pitch);
    const float y = glm::radians(yaw);
    const glm::vec3 forward{std::sin(y) * std::cos(p), -std::sin(p), std::cos(y) * std::cos(p)};
    camera.Transform().SetPosition(focus - forward * distance);
    camera.Transform().SetLocalEulerAngles({pitch, yaw, 0.0f});
}

/// How far back a camera stands to hold something of radius `reach` with room round it.
inline float FittingDistance(const Camera& camera, float reach) {
    return reach / std::tan(glm::radians(camera.FieldOfView * 0.5f)) * 0.6f;
}

/// The corners of the box round the terrain's drawn chunks.
struct TerrainBox {
    glm::vec3 Low{1e9f};
    glm::vec3 High{-1e9f};
};

[[nodiscard]] inline TerrainBox DrawnTerrainBox(const TerrainView& view) {
    TerrainBox box;
    for (const auto& [key, chunk] : view.Chunks()) {
        if (chunk.Mesh->VertexCount() > 0) {
            box.Low = glm::min(box.Low, chunk.Mesh->Bounds().Min());
            box.High = glm::max(box.High, chunk.Mesh->Bounds().Max());
        }
    }
    return box;
}

/// The compiled map of a map file among the resources; null when it is missing or does not compile.
[[nodiscard]] inline std::shared_ptr<CompiledMap> CompileResourceMap(const std::string& slug) {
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

/// Writes the encoded picture `png` as build/test-pictures/`area`/`file`.
inline void WriteTestPicture(const std::string& area, const std::string& file, const std::vector<std::uint8_t>& png) {
    const std::string folder = "build/test-pictures/" + area;
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/" + file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

/// The pixels of `target`, bottom row first.
[[nodiscard]] inline std::vector<Color32> ReadTarget(RenderTexture& target) {
    Texture picture(target.Width(), target.Height());
    RenderTexture::SetActive(&target);
    picture.ReadPixels(0, 0, target.Width(), target.Height(), 0, 0);
    RenderTexture::SetActive(nullptr);
    return {picture.Pixels().begin(), picture.Pixels().end()};
}

/// Draws the camera into its target, writes the picture as build/test-pictures/`area`/`name`.png and returns its
/// pixels.
inline std::vector<Color32> RenderPicture(Camera& camera, const std::string& area, const std::string& name) {
    camera.Render();
    std::vector<Color32> pixels = ReadTarget(*camera.Target);
    WriteTestPicture(area, name + ".png", Png::Encode(camera.Target->Width(), camera.Target->Height(), pixels));
    return pixels;
}

/// The number of distinct colours, alpha aside.
[[nodiscard]] inline int DistinctColours(const std::vector<Color32>& pixels) {
    std::set<std::uint32_t> colours;
    for (Color32 p : pixels) {
        colours.insert(static_cast<std::uint32_t>(p.R) << 16 | static_cast<std::uint32_t>(p.G) << 8 | p.B);
    }
    return static_cast<int>(colours.size());
}

}  // namespace tarvik::test
