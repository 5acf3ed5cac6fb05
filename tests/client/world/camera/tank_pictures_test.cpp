// Renders the tanks of several seats on a small island, alive and wrecked and with every attachment, from the
// battle camera's usual angle, and the same island through the battlefield picture, into
// build/test-pictures/tanks/ for a person to look at.
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/world/camera/battlefield_pip.h"
#include "client/world/camera/camera_framing.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/tank_attachments.h"
#include "client/world/terrain/tank_view.h"
#include "client/world/terrain/terrain_view.h"
#include "core/hex/hex_coord.h"
#include "core/hex/hex_layout.h"
#include "core/terrain/material_catalog.h"
#include "core/terrain/terrain_grid.h"
#include "host/app/frame.h"
#include "host/app/time.h"
#include "host/app/window.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/graphics.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/gpu/texture.h"
#include "host/render/images/png.h"
#include "host/render/shading/light.h"
#include "host/render/shading/shader_globals.h"
#include "host/scene/scene.h"
#include "support/host_fixture.h"
#include "support/host_gl_fixture.h"
#include "support/picture_fixture.h"

namespace tarvik {
namespace {

constexpr int Width = 960;
constexpr int Height = 540;
const Color Sky{0.55f, 0.74f, 0.93f, 1.0f};

/// The pixels of a target.
std::vector<Color32> Read(RenderTexture& target) {
    // ReadPixels copies from whichever target is active, so this target is made active just for
    // the copy and the active one is set back to null afterwards. The returned vector holds its
    // own copy, because the local texture and its pixels go away with the function.
    Texture picture(target.Width(), target.Height());
    RenderTexture::SetActive(&target);
    picture.ReadPixels(0, 0, target.Width(), target.Height(), 0, 0);
    RenderTexture::SetActive(nullptr);
    return {picture.Pixels().begin(), picture.Pixels().end()};
}

/// Pixels of a target, written as a PNG; the number of distinct colours.
int Save(RenderTexture& target, const std::string& name) {
    std::vector<Color32> pixels = Read(target);
    // An ofstream does not create missing folders, so they must exist before the file is opened.
    // The path is relative, so the pictures land under the directory the test is run from.
    std::filesystem::create_directories("build/test-pictures/tanks");
    auto bytes = Png::Encode(target.Width(), target.Height(), pixels);
    std::ofstream("build/test-pictures/tanks/" + name + ".png", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Each pixel is packed into one integer, so (64, 140, 255) becomes 0x408CFF. Alpha is left
    // out: two pixels that differ only in alpha count as one colour. A picture that is one flat
    // colour gives 1, which is what the callers' lower bounds rule out.
    std::set<std::uint32_t> colours;
    for (Color32 p : pixels) {
        colours.insert(static_cast<std::uint32_t>(p.R) << 16 | static_cast<std::uint32_t>(p.G) << 8 | p.B);
    }
    return static_cast<int>(colours.size());
}

class TankPictures : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        std::string failure;
        // A fatal failure here leaves SetUp, and GoogleTest then skips the test body, so no test
        // runs with the null _camera and _rig. The check comes before the first RenderTexture is
        // made.
        ASSERT_NE(test::HeadlessGraphics(&failure), nullptr) << failure;
        // A fixed step makes the frame counts in the tests mean scene time instead of machine
        // speed: 60 steps are one second.
        Time::SetCaptureStep(1.0f / 60.0f);
        SceneObject& sun = Scene::Create("Sun");
        sun.Transform().SetLocalEulerAngles({52.0f, -35.0f, 0.0f});
        auto& light = sun.Add<Light>();
        light.Color = {1.0f, 0.96f, 0.88f, 1.0f};
        _target = std::make_shared<RenderTexture>(Width, Height);
        SceneObject& eye = Scene::Create("Main Camera");
        _camera = &eye.Add<Camera>();
        _camera->Target = _target;
        _camera->Clear = CameraClear::SolidColor;
        _camera->Background = Sky;
        _camera->FieldOfView = 40.0f;
        _camera->IsMain = true;
        _rig = &CameraRig::Attach(*_camera);
    }
    void TearDown() override {
        Scene::Clear();
        // Shader globals outlive the scene, and the silhouette test sets one, so they are reset
        // here to keep it out of the next test.
        ShaderGlobals::Reset();
        Graphics::EndFrame();
        HostTest::TearDown();
    }

    /// A round island of radius 5 in turf and sand over soil, with a rocky rise in the middle and a clay step.
    TerrainView& Island() {
        // The loops visit 11 x 11 = 121 coordinates and the distance check keeps the 91 columns of
        // a hexagon of radius 5. The value of top is the layer of the surface cell, with soil in
        // the layers below it, so a middle column with top 3 is four cells high.
        for (int q = -5; q <= 5; ++q) {
            for (int r = -5; r <= 5; ++r) {
                int d = HexCoord::Distance(0, 0, q, r);
                if (d > 5) {
                    continue;
                }
                int top = d <= 1 ? 3 : (q > 2 && r < 0 ? 2 : 1);
                for (int layer = 0; layer < top; ++layer) {
                    _grid.Set({q, r, layer}, TerrainCell("soil", 3, 0));
                }
                // The shore is tested first, so a column such as (5, -2) has the height of the
                // clay step but a sand surface, while (3, -2), at distance 3, is clay.
                const char* surface = d == 5 ? "sand" : (d <= 1 ? "rock" : (q > 2 && r < 0 ? "clay" : "turf"));
                _grid.Set({q, r, top}, TerrainCell(surface, 3, 0));
            }
        }
        SceneObject& root = Scene::Create("Terrain");
        auto& view = root.Add<TerrainView>();
        view.Init(_grid, _layout, MaterialCatalog::CreateV2(), false, 2.0f);
        return view;
    }

    // Stands a tank on the upper face of the support cell. Angles are in degrees, and aimYaw is a
    // heading of its own, not an offset from yaw: turning the body does not turn the turret with
    // it.
    TankView& TankAt(SceneObject& parent, int seat, CellKey support, float yaw, float aimYaw, float pitch) {
        TankView& tank = TankView::Create(parent, seat);
        tank.Place(WorldSpace::TopFace(_layout, support));
        tank.SetBodyYaw(yaw);
        tank.SetAim(aimYaw, pitch);
        return tank;
    }

    /// The top cell of a column.
    [[nodiscard]] CellKey Top(int q, int r) const {
        // Searches downwards from layer 6, well above the island's highest surface at layer 3, so
        // the first solid cell is the top one. A column with no solid cell yields layer 0. The
        // grid must be filled by Island() before this is of use.
        for (int layer = 6; layer >= 0; --layer) {
            if (_grid.IsSolid(q, r, layer)) {
                return {q, r, layer};
            }
        }
        return {q, r, 0};
    }

    /// Renders the main camera and saves the picture.
    int Shot(const std::string& name) {
        // Each render replaces what the target held, so a test that compares two renders has to
        // read the first one before calling this.
        _camera->Render();
        return Save(*_target, name);
    }

    HexLayout _layout{100.0, 30.0};
    TerrainGrid _grid;
    std::shared_ptr<RenderTexture> _target;
    // The scene owns the camera and the rig. Both pointers are good only until TearDown clears the
    // scene.
    Camera* _camera = nullptr;
    CameraRig* _rig = nullptr;
};

TEST_F(TankPictures, TanksOfEverySeatAliveWreckedAndDressed) {
    Island();
    SceneObject& tanks = Scene::Create("Tanks");
    TankView& blue = TankAt(tanks, 0, Top(-2, 1), 20, 60, 12);
    TankView& red = TankAt(tanks, 1, Top(3, -2), 200, 240, 20);
    TankView& third = TankAt(tanks, 2, Top(0, 0), 90, 130, 8);
    TankView& fourth = TankAt(tanks, 3, Top(-3, 3), 300, 300, 25);
    TankView& fifth = TankAt(tanks, 4, Top(2, 2), 150, 100, 5);
    TankView& wreck = TankAt(tanks, 5, Top(-1, -3), 45, 80, 3);
    TankView& sixth = TankAt(tanks, 6, Top(4, -4), 250, 200, 15);
    TankView& seventh = TankAt(tanks, 7, Top(-4, 0), 120, 60, 10);
    blue.Attachments()->SetShield(true);
    // The drone's 30 seconds outlast the whole test, which steps 1 + 40 + 60 + 60 = 161 frames, or
    // about 2.7 seconds.
    red.Attachments()->ShowDrone(30.0f);
    third.Attachments()->SetWings(true);
    // Place sets an absolute position, so the lift is added to the present resting place. The tank
    // then hangs 1.6 above its cell, as one under a parachute would.
    fourth.Place(fourth.RestPosition() + glm::vec3(0, 1.6f, 0));
    fourth.Attachments()->SetParachute(true);
    // A flash lasts 0.35 seconds, so it can be seen in the overview, one frame later, but has run
    // out before the close-up 40 frames after that.
    fifth.Attachments()->FlashShield();
    wreck.SetAlive(false);
    sixth.SetAlive(false);
    (void)seventh;

    std::vector<glm::vec3> outline;
    CameraFraming::IslandPoints(&_grid, &_layout, outline);
    _rig->SetMapPoints(outline, CameraFraming::HexSpacing(_layout));
    _rig->ShowOverview(true);
    Frame::Step();
    // The bound on distinct colours only shows that a varied picture was drawn; whether the tanks
    // look right is left to the person viewing it.
    EXPECT_GT(Shot("overview"), 300);

    _rig->FocusGameplay(blue.Center(), true, true);
    _rig->Zoom(0.45f);
    // Gives the camera two thirds of a second to reach its new view before the picture is taken.
    for (int i = 0; i < 40; ++i) {
        Frame::Step();
    }
    EXPECT_GT(Shot("close-up"), 300);

    _rig->Orbit(150.0f, 8.0f);
    _rig->SetFocus(red.Center(), false);
    for (int i = 0; i < 60; ++i) {
        Frame::Step();
    }
    EXPECT_GT(Shot("close-up-behind"), 300);

    _rig->Orbit(-100.0f, 0.0f);
    // Aiming at the midpoint between the two tanks brings both into one picture.
    _rig->SetFocus((wreck.Center() + fourth.Center()) * 0.5f, false);
    for (int i = 0; i < 60; ++i) {
        Frame::Step();
    }
    EXPECT_GT(Shot("wreck-and-parachute"), 300);
}

TEST_F(TankPictures, BattlefieldPictureShowsTheWholeIsland) {
    Island();
    SceneObject& tanks = Scene::Create("Tanks");
    TankAt(tanks, 0, Top(-2, 1), 20, 60, 12);
    TankAt(tanks, 1, Top(3, -2), 200, 240, 20);
    TankAt(tanks, 2, Top(0, 0), 90, 130, 8).SetAlive(false);
    TankAt(tanks, 3, Top(-3, 3), 300, 300, 25);
    _rig->Frame({0, 0, 0}, 10.0f);
    Frame::Step();

    std::vector<glm::vec3> outline;
    CameraFraming::IslandPoints(&_grid, &_layout, outline);
    SceneObject& holder = Scene::Create("BattlefieldPip");
    auto& pip = holder.Add<BattlefieldPip>();
    pip.Init(_camera);
    pip.Frame(outline);
    // Must succeed before the texture is dereferenced below, so it is an ASSERT and not an EXPECT.
    ASSERT_TRUE(pip.RenderOnce());
    EXPECT_GT(Save(*pip.Texture(), "battlefield-pip"), 150);
    // Viewport coordinates from 0 to 1 lie inside the picture. The depth check is needed too,
    // because a point behind the camera can still project to x and y within that range.
    for (const glm::vec3& p : outline) {
        glm::vec3 v = pip.Camera()->WorldToViewportPoint(p);
        EXPECT_GE(v.x, 0.0f);
        EXPECT_LE(v.x, 1.0f);
        EXPECT_GE(v.y, 0.0f);
        EXPECT_LE(v.y, 1.0f);
        EXPECT_GT(v.z, 0.0f);
    }
}

TEST_F(TankPictures, ATankBehindTheRiseShowsItsSilhouette) {
    Island();
    SceneObject& tanks = Scene::Create("Tanks");
    // Two tanks just behind the rocky rise as the camera sees it, one alive and one wrecked, and one in the open.
    TankAt(tanks, 0, Top(-1, 2), 70, 20, 10);
    TankAt(tanks, 3, Top(1, 1), 120, 160, 6);
    TankView& wreck = TankAt(tanks, 1, Top(0, 2), 200, 240, 20);
    // A wreck's occluded material has _Visible at 0, so this tank should add nothing to the pixels
    // counted below.
    wreck.SetAlive(false);
    TankAt(tanks, 2, Top(-3, 0), 30, 50, 12);
    // With the rig switched off, the frame step below cannot move the camera away from the pose
    // set by hand.
    _rig->SetEnabled(false);
    _camera->FieldOfView = 24.0f;
    _camera->Transform().SetPositionAndRotation({-0.6f, 3.0f, -5.2f}, CameraRig::Orientation(16.0f, 10.0f));
    Frame::Step();

    PropertyId fade("_TarvikFadeEnabled");
    // The same scene is rendered with the fade off and then on, with no frame step in between, so
    // animation cannot account for differing pixels.
    ShaderGlobals::SetFloat(fade, 0.0f);
    _camera->Render();
    std::vector<Color32> plain = Read(*_target);
    ShaderGlobals::SetFloat(fade, 1.0f);
    EXPECT_GT(Shot("behind-the-rise"), 300);
    std::vector<Color32> shown = Read(*_target);
    int changed = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        changed += plain[i] == shown[i] ? 0 : 1;
    }
    // The two live tanks fill about a tenth of the picture; their hidden lower halves change, nothing else does.
    EXPECT_GT(changed, 4000) << "the hidden tanks' silhouettes show through the rise";
    // The picture has 960 x 540 = 518400 pixels, so the accepted change runs from about 0.8 % to
    // 11.6 %. The upper bound catches an effect that spills over the terrain or the tank in the
    // open.
    EXPECT_LT(changed, 60000) << "and only there";
}

}  // namespace
}  // namespace tarvik
