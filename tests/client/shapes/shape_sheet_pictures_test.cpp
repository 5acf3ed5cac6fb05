// Renders every registered shell shape in its full and its lite build, side by side, under the
// battle sun into build/test-pictures/shapes/ for a person to look at.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/shapes/shape_kit.h"
#include "client/shapes/shape_recipes.h"
#include "client/shapes/shape_rig.h"
#include "host/app/window.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/graphics.h"
#include "host/render/gpu/mesh.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/gpu/texture.h"
#include "host/render/images/png.h"
#include "host/render/renderers/renderer.h"
#include "host/render/shading/light.h"
#include "host/scene/scene.h"
#include "support/host_gl_fixture.h"

namespace tarvik {
namespace {

// Columns counts pairs, not cells. Each shape takes a full cell and a lite cell next to it, so the
// sheet is 8 cells or 1440 pixels wide.
constexpr int Columns = 4;
constexpr int CellPixels = 180;
// Side of a square cell in world units. With 180 pixels to a cell this gives about 78 pixels per
// unit on both axes, so changing one of the two constants changes how large the shapes appear in
// the picture.
constexpr float CellWorld = 2.3f;
/// The battle camera's usual angle.
constexpr float PitchDegrees = 38.0f;
constexpr float YawDegrees = 30.0f;
const Color Background{0.55f, 0.74f, 0.93f, 1.0f};

class ShapeSheetPictures : public ::testing::Test {
protected:
    void SetUp() override {
        std::string failure;
        Window* window = test::HeadlessGlWindow(&failure);
        ASSERT_NE(window, nullptr) << failure;
        // The context may already be attached by an earlier test in the same process, so it is
        // attached only when there is none.
        if (!Graphics::HasContext()) {
            Graphics::AttachContext(window->Size().x, window->Size().y);
        }
        Scene::Clear();
    }
    void TearDown() override {
        Scene::Clear();
        Graphics::EndFrame();
    }

    /// One shape's layers as scene objects at a place on the sheet, turned to show its side.
    void Place(const std::string& id, bool lite, glm::vec3 at, glm::quat turn) {
        ShapeKit kit;
        kit.Reset(lite, 1.0f);
        ShapeRecipes::Build(id, kit);
        SceneObject& shell = Scene::Create(id);
        // The turn is set on the parent alone; the layer nodes are its children and follow it
        // together.
        shell.Transform().SetLocal(at, turn);
        for (int layer = 0; layer < ShapeKit::LayerCount; ++layer) {
            // A recipe need not fill every layer, and an empty one gets neither mesh nor node.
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

    /// Renders the sheet and saves it; the number of distinct colours.
    /// `yaw` turns the shells' noses about the world's up axis, from the camera's own heading.
    int Sheet(const std::string& name, const std::vector<std::string>& ids, float yaw) {
        SceneObject& sun = Scene::Create("Sun");
        sun.Transform().SetLocalEulerAngles({52.0f, -35.0f, 0.0f});
        sun.Add<Light>().Color = {1.0f, 0.96f, 0.88f, 1.0f};
        // Rounds up so that a part-filled last row still gets its height: 9 shapes give (9 + 3) /
        // 4 = 3 rows.
        int rows = (static_cast<int>(ids.size()) + Columns - 1) / Columns;
        int width = Columns * 2 * CellPixels;
        int height = rows * CellPixels;
        // The same rotation serves the camera and the grid's right and up axes. The grid therefore
        // lies parallel to the image, and its cells fall on straight pixel rows and columns
        // despite the tilted view.
        glm::quat view = ShapeRecipes::Q(PitchDegrees, YawDegrees, 0.0f);
        glm::vec3 right = view * glm::vec3(1.0f, 0.0f, 0.0f);
        glm::vec3 up = view * glm::vec3(0.0f, 1.0f, 0.0f);
        // Only yaw is used, so the shells stay level in the world while the camera looks down on
        // them. A yaw of 65 gives a heading of 30 + 65 = 95 degrees.
        glm::quat turn = ShapeRecipes::Q(0.0f, YawDegrees + yaw, 0.0f);
        for (int i = 0; i < static_cast<int>(ids.size()); ++i) {
            int column = i % Columns;
            int row = i / Columns;
            // Centre of the full build's cell; the lite build goes one cell further right. In
            // column 1 that is 2.5 * 2.3 = 5.75 and then 8.05.
            float x = (static_cast<float>(2 * column) + 0.5f) * CellWorld;
            // Negative, so that row 0 is at the top and later rows go down.
            float y = -(static_cast<float>(row) + 0.5f) * CellWorld;
            Place(ids[i], false, right * x + up * y, turn);
            Place(ids[i], true, right * (x + CellWorld) + up * y, turn);
        }
        auto target = std::make_shared<RenderTexture>(width, height);
        SceneObject& eye = Scene::Create("Camera");
        auto& camera = eye.Add<Camera>();
        camera.SetEnabled(false);
        camera.Target = target;
        camera.Clear = CameraClear::SolidColor;
        camera.Background = Background;
        camera.Projection = Projection::Orthographic;
        // The orthographic size is half the view's height. Three rows give 3 * 2.3 / 2 = 3.45, and
        // the target's aspect ratio then makes the width exactly eight cells.
        camera.OrthographicSize = static_cast<float>(rows) * CellWorld * 0.5f;
        camera.NearClip = 0.1f;
        camera.FarClip = 40.0f;
        float sheetWidth = static_cast<float>(Columns * 2) * CellWorld;
        glm::vec3 middle = right * (sheetWidth * 0.5f) - up * camera.OrthographicSize;
        // Steps back 10 units along the viewing direction, which puts the grid's plane well
        // between the clip planes at 0.1 and 40.
        eye.Transform().SetPositionAndRotation(middle - view * glm::vec3(0.0f, 0.0f, 10.0f), view);
        camera.Render();

        Texture picture(width, height);
        // ReadPixels takes from the active target, so the sheet is made active for the copy and
        // released straight after.
        RenderTexture::SetActive(target.get());
        picture.ReadPixels(0, 0, width, height, 0, 0);
        RenderTexture::SetActive(nullptr);
        std::vector<Color32> pixels(picture.Pixels().begin(), picture.Pixels().end());
        std::filesystem::create_directories("build/test-pictures/shapes");
        auto bytes = Png::Encode(width, height, pixels);
        std::ofstream("build/test-pictures/shapes/" + name + ".png", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        std::set<std::uint32_t> colours;
        for (Color32 p : pixels) {
            // Packs red, green and blue into one number and leaves alpha out, so pixels that
            // differ only in alpha count once.
            colours.insert(static_cast<std::uint32_t>(p.R) << 16 | static_cast<std::uint32_t>(p.G) << 8 | p.B);
        }
        // The test draws two sheets in one run; without this the first sheet's shells, sun and
        // camera would still be in the scene for the second.
        Scene::Clear();
        return static_cast<int>(colours.size());
    }
};

TEST_F(ShapeSheetPictures, EveryShapeInBothLevelsOfDetail) {
    const std::vector<std::string>& ids = ShapeRecipes::ShapeIds();
    // Flying across the view to the right, a little towards the camera.
    EXPECT_GT(Sheet("sheet-side", ids, 65.0f), 200);
    // Coming in towards the camera, nose to the sun.
    EXPECT_GT(Sheet("sheet-front", ids, 140.0f), 200);
}

}  // namespace
}  // namespace tarvik
