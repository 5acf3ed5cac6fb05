#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <glm/ext/quaternion_float.hpp>
#include <glm/vec3.hpp>

#include "client/world/shapes/shape_kit.h"
#include "client/world/shapes/shape_recipes.h"
#include "client/world/shapes/shape_rig.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/graphics.h"
#include "host/render/gpu/mesh.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/renderers/renderer.h"
#include "host/scene/scene.h"
#include "support/picture_fixture.h"

namespace tarvik::test {

/// Sheets drawn with the graphics device on an empty scene, emptied again after each test.
class ShapeSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string failure;
        ASSERT_NE(HeadlessGraphics(&failure), nullptr) << failure;
        Scene::Clear();
    }
    void TearDown() override {
        Scene::Clear();
        Graphics::EndFrame();
    }
};

/// The sheets are seen from the battle camera's usual angle.
[[nodiscard]] inline glm::quat SheetView() {
    return ShapeRecipes::Q(BattlePitchDegrees, BattleYawDegrees, 0.0f);
}

/// One shape's layers, in its full or its lite build, as scene objects at a place on the sheet, turned to show its
/// side.
inline void PlaceShape(const std::string& id, bool lite, glm::vec3 at, glm::quat turn) {
    ShapeKit kit;
    kit.Reset(lite, 1.0f);
    ShapeRecipes::Build(id, kit);
    SceneObject& shell = Scene::Create(id);
    shell.Transform().SetLocal(at, turn);
    for (int layer = 0; layer < ShapeKit::LayerCount; ++layer) {
        if (kit.Layers[layer].IsEmpty()) {
            continue;
        }
        auto mesh = std::make_shared<Mesh>();
        kit.Layers[layer].BuildInto(*mesh);
        SceneObject& node = Scene::Create("Layer", &shell);
        auto& renderer = node.Add<MeshRenderer>();
        renderer.Mesh = mesh;
        renderer.SetMaterial(ShapeRig::LayerMaterial(kit.Emissive[layer]));
    }
}

/// Renders the shapes placed from the sheet's top left corner, `rows` cells of `cellWorld` high and `sheetWidth`
/// wide, into a picture of `width` x `height` saved in build/test-pictures/shapes/; then empties the scene. The
/// number of distinct colours.
inline int ShootSheet(const std::string& name, int width, int height, int rows, float cellWorld, float sheetWidth) {
    const glm::quat view = SheetView();
    const glm::vec3 right = view * glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 up = view * glm::vec3(0.0f, 1.0f, 0.0f);
    Camera& camera = AddPictureCamera(std::make_shared<RenderTexture>(width, height));
    camera.Projection = Projection::Orthographic;
    camera.OrthographicSize = static_cast<float>(rows) * cellWorld * 0.5f;
    camera.NearClip = 0.1f;
    camera.FarClip = 40.0f;
    const glm::vec3 middle = right * (sheetWidth * 0.5f) - up * camera.OrthographicSize;
    camera.Transform().SetPositionAndRotation(middle - view * glm::vec3(0.0f, 0.0f, 10.0f), view);
    const int colours = DistinctColours(RenderPicture(camera, "shapes", name));
    Scene::Clear();
    return colours;
}

}  // namespace tarvik::test
