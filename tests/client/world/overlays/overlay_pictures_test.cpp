// Renders the overlays over a small lit island into build/test-pictures/overlays/ for a person to look at: the aim
// line with its wind marks, move highlights, every marker kind, the forecast marks, and a tank hidden behind a hill
// as the occlusion fader shows it with and without fading.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "client/world/camera/camera_rig.h"
#include "client/world/fx/fx_quality.h"
#include "client/world/overlays/aim_preview.h"
#include "client/world/overlays/cell_highlighter.h"
#include "client/world/overlays/cell_markers.h"
#include "client/world/overlays/env_forecast_view.h"
#include "client/world/overlays/forecast_view.h"
#include "client/world/scene/occlusion_fader.h"
#include "client/world/scene/tarvik_materials.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/mesh_factory.h"
#include "client/world/terrain/tank_view.h"
#include "client/world/terrain/terrain_view.h"
#include "core/env/forecast/forecast_item.h"
#include "core/env/local_weather/local_weather.h"
#include "core/terrain/material_catalog.h"
#include "host/app/frame.h"
#include "host/app/time.h"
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
#include "support/small_island.h"

namespace tarvik {
namespace {

// The pixel thresholds in the tests are counts out of 960 * 540 = 518,400, so another picture size
// means choosing them again.
constexpr int Width = 960;
constexpr int Height = 540;

/// Cells of a small island: turf over soil, gently stepped, with a rock ridge between the camera and a hollow.
void RaiseIsland(TerrainGrid& grid) {
    // Starts from an empty grid, so cells that the small island brought along do not mix with
    // these.
    grid = TerrainGrid();
    for (int32_t q = -5; q <= 5; ++q) {
        for (int32_t r = -5; r <= 5; ++r) {
            // The loops run over an 11 by 11 square of axial coordinates; this cuts it down to a
            // hexagon of radius 5.
            if (HexCoord(q, r).Length() > 5) {
                continue;
            }
            // The top layer is 1, one more where the sum divides by 3, and one more within two
            // cells of the centre. (0, 0) gets 1 + 1 + 1 = 3, (-2, 1) gets 1 + 0 + 1 = 2. Negative
            // sums work too, as the remainder is only compared with zero. Tests name support
            // layers as plain numbers, so a change here moves the ground under their tanks.
            int top = 1 + ((q * 7 + r * 13) % 3 == 0 ? 1 : 0) + (HexCoord(q, r).Length() <= 2 ? 1 : 0);
            for (int layer = 0; layer <= top; ++layer) {
                grid.Set({q, r, layer}, TerrainCell(layer == top ? "turf" : "soil", 30));
            }
        }
    }
}

// Tests here mostly take a picture, change one thing and count the pixels that differ, so camera,
// screen size and shader time must stay the same between the two pictures of a pair.
class OverlayPictures : public ::testing::Test {
protected:
    void SetUp() override {
        std::string failure;
        // A fatal failure in SetUp keeps the test body from running, so the tests need not check
        // for graphics themselves.
        ASSERT_NE(test::HeadlessGraphics(&failure), nullptr) << failure;
        Scene::Clear();
        Time::Reset();
        Time::SetCaptureStep(1.0f / 60.0f);
        FxQuality::Reset();
        Graphics::SetScreenSize(Width, Height);
        test::AddBattleSun();
        _camera = &test::AddPictureCamera(std::make_shared<RenderTexture>(Width, Height));
        _camera->FarClip = 200.0f;
        // The grid has to be filled before the view is initialised from it. Tests that change
        // cells later call Init again for the same reason.
        RaiseIsland(_island.State->Terrain);
        _terrain = &Scene::Create("Terrain").Add<TerrainView>();
        _terrain->Init(_island.State->Terrain, _island.State->Layout(), MaterialCatalog::CreateV2(), false, 1.0f);
        _tanks.reserve(8);
    }
    void TearDown() override {
        // Scene components were handed addresses of fixture members such as the tank pool and the
        // terrain. Clearing the scene here ends them while those members still exist.
        Scene::Clear();
        FxQuality::Reset();
        ShaderGlobals::Reset();
        Graphics::EndFrame();
    }

    void Look(glm::vec3 focus, float distance, float yaw = 20.0f, float pitch = test::BattlePitchDegrees) {
        test::LookAt(*_camera, focus, distance, yaw, pitch);
    }

    // Puts the tank in two places: a view in the scene for drawing, and a tank in the battle state
    // for code that works from the state, such as the aim preview. The support is the cell stood
    // on, so the view is placed on its top face.
    TankView& AddTank(CellKey support, float yaw) {
        if (_tankRoot == nullptr) {
            _tankRoot = &Scene::Create("Tanks");
        }
        TankView& tank = TankView::Create(*_tankRoot, static_cast<int>(_tanks.size()));
        tank.Place(WorldSpace::TopFace(_island.State->Layout(), support));
        tank.SetBodyYaw(yaw);
        tank.ResetAim();
        _island.AddTank(support.Q, support.R, support.Layer);
        _tanks.push_back(&tank);
        return tank;
    }

    /// Renders at one fixed shader time (so that pictures compare), writes the PNG and gives the pixels.
    std::vector<Color32> Picture(const std::string& name) {
        Graphics::SetFrameTime(1.0f, 1.0f / 60.0f, 1.0f);
        return test::RenderPicture(*_camera, "overlays", name);
    }

    // Counts pixels without any tolerance, so a slight change of shade weighs as much as a new
    // colour. Both pictures must have the same size, because the second is indexed by the length
    // of the first.
    static int Differ(const std::vector<Color32>& a, const std::vector<Color32>& b) {
        int count = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            count += a[i] == b[i] ? 0 : 1;
        }
        return count;
    }

    test::SmallIsland _island;
    Camera* _camera = nullptr;
    TerrainView* _terrain = nullptr;
    SceneObject* _tankRoot = nullptr;
    std::vector<TankView*> _tanks;
};

TEST_F(OverlayPictures, AimLineWithWindMarks) {
    AddTank({-2, 1, 2}, 30.0f);
    AddTank({2, 1, 2}, 200.0f);
    _island.Rules->ProjectileWindZones = true;
    // Comes before the tornado is added, since that goes through State->Env.
    _island.AddEnv();
    auto tornado = std::make_shared<LocalWeather>();
    tornado->Kind = std::string(LocalWeatherKinds::Tornado);
    // The tornado's column (0, 1) lies midway between the tanks at (-2, 1) and (2, 1), which puts
    // wind marks on the stretch between them.
    tornado->Center = {0, 1, 2};
    tornado->Radius = 0;
    _island.State->Env->Local.push_back(tornado);
    Look({0.0f, 1.0f, 1.5f}, 11.0f);
    // Taken after Look, so that the change of view itself does not count as a difference.
    std::vector<Color32> before = Picture("aim_none");
    auto& aim = Scene::Create("AimPreview").Add<AimPreview>();
    aim.Show(_island.State, _island.Rules, &_terrain->Grid(), 0, "standard", 900, 500, 62, _camera);
    ASSERT_TRUE(aim.EndPoint.has_value());
    EXPECT_TRUE(aim.Wind()->Run(0)->Enabled());
    EXPECT_GT(Differ(before, Picture("aim_preview")), 1500);
    // Closer, from the side: the line is re-cut for the new view, its width kept in pixels.
    Look({-0.5f, 1.8f, 1.5f}, 6.0f, 60.0f, 30.0f);
    aim.Show(_island.State, _island.Rules, &_terrain->Grid(), 0, "standard", 900, 500, 62, _camera);
    // The second Show had the same shot and a moved camera. The count stays at 1, so a new view
    // alone does not rebuild the preview.
    EXPECT_EQ(aim.Rebuilds(), 1);
    Picture("aim_preview_close");
}

TEST_F(OverlayPictures, MoveHighlightsAndEveryMarkerKind) {
    AddTank({0, 0, 3}, 0.0f);
    Look({0.0f, 1.0f, 0.5f}, 10.0f);
    std::vector<Color32> before = Picture("highlights_none");
    auto& highlights = Scene::Create("MoveHighlights").Add<CellHighlighter>();
    std::vector<MoveOption> options;
    for (HexCoord c : {HexCoord(1, 0), HexCoord(1, -1), HexCoord(0, -1), HexCoord(-1, 0), HexCoord(-1, 1),
                       HexCoord(0, 1), HexCoord(2, -1), HexCoord(-2, 1), HexCoord(1, 1)}) {
        // Asks the terrain for the top layer, so the highlights follow the ground even if
        // RaiseIsland changes.
        const int top = ForecastView::TopSolid(_island.State->Terrain, _island.State->Bounds(), c.Q, c.R);
        // Cells two steps out cost 2 and neighbours cost 1, so both costs appear among the nine
        // options.
        options.push_back({.Destination = {c.Q, c.R, top}, .Path = {}, .FuelCost = HexCoord(c).Length() > 1 ? 2 : 1});
    }
    highlights.Show(_island.State->Layout(), options, options[0].Destination);
    EXPECT_GT(Differ(before, Picture("move_highlights")), 3000);
    // Hidden so that the move highlights do not mix with the markers in the later picture.
    highlights.Hide();

    auto& markers = Scene::Create("Markers").Add<CellMarkers>();
    // Kinds are made by casting 0 to KindCount - 1, so their values must run without gaps. Each
    // kind gets its own column and two cells, two rows apart: kind 3 takes (-1, 0) and (-1, 2).
    // Nine kinds fit on the island; a tenth would reach (5, 2), outside radius 5.
    for (int k = 0; k < CellMarkers::KindCount; ++k) {
        const int q = -4 + k;
        const int r = k % 2 == 0 ? -1 : 0;
        const CellKey cells[] = {
            {q, r, ForecastView::TopSolid(_island.State->Terrain, _island.State->Bounds(), q, r)},
            {q, r + 2, ForecastView::TopSolid(_island.State->Terrain, _island.State->Bounds(), q, r + 2)}};
        markers.Set(_island.State->Layout(), cells, static_cast<HighlightKind>(k));
    }
    Look({0.0f, 1.0f, 0.5f}, 12.0f, 0.0f, 50.0f);
    EXPECT_GT(Differ(before, Picture("markers")), 3000);
}

TEST_F(OverlayPictures, ForecastMarks) {
    EnvForecastView view;
    // Appends to the view through the captured reference, so the items are all in place before
    // Show receives the view.
    auto item = [&](std::string_view kind, CellKey c, int radius) {
        auto made = std::make_shared<ForecastItem>();
        made->Kind = std::string(kind);
        made->Center = c;
        made->Radius = radius;
        view.Items.push_back(made);
    };
    item(ForecastKinds::StrikeZone, {-2, 1, 0}, 1);
    item(ForecastKinds::Quake, {2, -1, 0}, 1);
    item(ForecastKinds::Aftershock, {3, 1, 0}, 0);
    item(ForecastKinds::Ignition, {0, -3, 0}, 0);
    view.FireNext = {{-1, -2, 2}, {0, -2, 2}, {1, 3, 1}};
    auto& forecast = Scene::Create("Forecast").Add<ForecastView>();
    Look({0.0f, 1.0f, 0.0f}, 13.0f);
    // The forecast component already exists but has shown nothing yet, so the difference comes
    // from Show alone.
    std::vector<Color32> before = Picture("forecast_none");
    forecast.Show(&view, &_terrain->Grid(), &_island.State->Layout(), &_island.State->Bounds());
    EXPECT_GT(Differ(before, Picture("forecast")), 5000);
}

TEST_F(OverlayPictures, TankBehindAHillThroughTheFadersWindow) {
    // A rock ridge between the camera and a tank in a hollow.
    for (HexCoord c : {HexCoord(0, 1), HexCoord(1, 1), HexCoord(-1, 1), HexCoord(0, 0), HexCoord(-1, 2)}) {
        // Nine layers reach far above the natural ground, whose top layer is at most 3.
        for (int layer = 0; layer < 9; ++layer) {
            _island.State->Terrain.Set({c.Q, c.R, layer}, TerrainCell("rock", 30));
        }
    }
    // Column (0, 2) has layers 0 to 2. Taking away the upper two leaves layer 0 as the floor of
    // the hollow, the support given to the tank below.
    _island.State->Terrain.Remove({0, 2, 2});
    _island.State->Terrain.Remove({0, 2, 1});
    // The view was initialised in SetUp from the unchanged grid, so it has to be built again to
    // show the ridge.
    _terrain->Init(_island.State->Terrain, _island.State->Layout(), MaterialCatalog::CreateV2(), false, 1.0f);
    TankView& hidden = AddTank({0, 2, 0}, 150.0f);
    AddTank({3, -2, 2}, 60.0f);

    CameraRig& rig = CameraRig::Attach(*_camera);
    rig.SetFocus(hidden.Center(), true);
    rig.Zoom(0.6f);
    auto& fader = Scene::Create("BattleWorld").Add<OcclusionFader>();
    fader.Init(_terrain, &rig, &_tanks);

    struct Level {
        SeeThroughLevel See;
        const char* Name;
    } levels[] = {{SeeThroughLevel::Off, "tank_behind_hill_off"},
                  {SeeThroughLevel::Low, "tank_behind_hill_low"},
                  {SeeThroughLevel::Normal, "tank_behind_hill_normal"},
                  {SeeThroughLevel::High, "tank_behind_hill_high"}};
    std::vector<std::vector<Color32>> pictures;
    for (const Level& level : levels) {
        FxQuality::SeeThrough = level.See;
        // 90 frames are 1.5 s, far more than the ten a window needs to open, and the rig gets time
        // to move. The same fader runs through all levels and takes up each new setting while
        // stepping.
        for (int i = 0; i < 90; ++i) {
            Frame::Step();
        }
        pictures.push_back(Picture(level.Name));
    }
    // Hiding the tank also closes its window, so this picture shows the ridge whole. The
    // differences below therefore include both the silhouette and the cover that was faded.
    hidden.SetVisible(false);
    Frame::Step();
    std::vector<Color32> without = Picture("tank_behind_hill_gone");
    EXPECT_GT(Differ(pictures[0], without), 100) << "the silhouette shows with the see-through off";
    auto dark = [](const std::vector<Color32>& pixels) {
        return std::count_if(pixels.begin(), pixels.end(), [](Color32 c) { return c.R < 48 && c.G < 48 && c.B < 48; });
    };
    // The scene has dark pixels of its own, so they are subtracted. The counts are signed, and a
    // loss of dark pixels gives a negative number instead of a huge one.
    EXPECT_GT(dark(pictures[0]) - dark(without), 15) << "the silhouette has a dark outline";
    const int low = Differ(pictures[1], without);
    const int high = Differ(pictures[3], without);
    EXPECT_GT(low, 20);
    // A higher level must change more of the picture than a lower one. The normal level is
    // rendered for viewing but not compared.
    EXPECT_GT(high, low);
}

TEST_F(OverlayPictures, ATankWithAWindowKeepsItsOutlineBehindCoverThatCannotFade) {
    // A plain lit panel of nearly the tank's own colour between the camera and a tank that has a window: the
    // panel does not fade, so the silhouette must show through it, its dark outline standing out.
    TankView& tank = AddTank({1, -1, 3}, 80.0f);
    CameraRig& rig = CameraRig::Attach(*_camera);
    rig.SetFocus(tank.Center(), true);
    rig.Zoom(0.5f);
    auto& fader = Scene::Create("BattleWorld").Add<OcclusionFader>();
    fader.Init(_terrain, &rig, &_tanks);
    FxQuality::SeeThrough = SeeThroughLevel::High;
    for (int i = 0; i < 90; ++i) {
        Frame::Step();
    }
    glm::vec3 point{0.0f};
    float horizontal = 0.0f;
    float vertical = 0.0f;
    // Without an open window the test would say nothing about tanks that have one, so it stops
    // here.
    ASSERT_TRUE(fader.Window(0, point, horizontal, vertical));

    const glm::vec3 eye = _camera->Transform().Position();
    SceneObject& cover = Scene::Create("SimilarColorCover");
    // The panel stands 18% of the way from the tank to the eye and takes the camera's rotation, so
    // it covers the tank squarely.
    cover.Transform().SetPosition(tank.Center() + (eye - tank.Center()) * 0.18f);
    cover.Transform().SetRotation(_camera->Transform().Rotation());
    const Color team = TarvikMaterials::TeamColor(0);
    // Moves a channel 18% of the way to white: 0.5 becomes 0.5 + 0.5 * 0.18 = 0.59.
    const auto paler = [](float x) { return x + (1.0f - x) * 0.18f; };
    const Color32 colour = Color{paler(team.R), paler(team.G), paler(team.B), 1.0f}.ToColor32();
    MeshFactory factory;
    factory.Quad({-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}, {0, 0, -1}, colour);
    auto mesh = std::make_shared<Mesh>();
    factory.BuildInto(*mesh);
    auto& renderer = cover.Add<MeshRenderer>();
    renderer.Mesh = mesh;
    auto material = TarvikMaterials::NewLit(Color::White());
    material->SetFloat("_Ambient", 1.0f);
    renderer.SetMaterial(material);

    // The switch is set by hand and no frame is stepped between the two pictures, so camera and
    // scene stay put and this value is all that differs.
    ShaderGlobals::SetFloat("_TarvikFadeEnabled", 0.0f);
    std::vector<Color32> before = Picture("tank_behind_panel_off");
    ShaderGlobals::SetFloat("_TarvikFadeEnabled", 1.0f);
    std::vector<Color32> after = Picture("tank_behind_panel_high");
    int edge = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        const Color32 b = before[i];
        const Color32 a = after[i];
        // Counts pixels that went from bright to dark. Three channels below 48 add up to at most
        // 141, under the 180 asked for here, so one colour cannot meet both conditions and an
        // unchanged pixel never counts.
        const bool bright = b.R + b.G + b.B > 180;
        edge += bright && a.R < 48 && a.G < 48 && a.B < 48 ? 1 : 0;
    }
    EXPECT_GT(edge, 15);
    material.reset();
}

TEST_F(OverlayPictures, ATankInPlainViewIsUntouchedByItsSilhouette) {
    ASSERT_NE(TarvikMaterials::TankMask()->Shader(), nullptr);
    EXPECT_TRUE(TarvikMaterials::TankMask()->Shader()->IsSupported());
    EXPECT_TRUE(TarvikMaterials::NewOccludedTank(Color::White())->Shader()->IsSupported());
    EXPECT_TRUE(TarvikMaterials::Lit()->Shader()->IsSupported());
    TankView& tank = AddTank({1, 0, 3}, 40.0f);
    // No fader runs in this test, so the switch it would publish is set by hand.
    ShaderGlobals::SetFloat("_TarvikFadeEnabled", 1.0f);
    Look(tank.Center(), 4.5f);
    std::vector<Color32> shown = Picture("tank_in_view");
    tank.OccludedMaterial()->SetFloat("_Visible", 0.0f);
    // The tolerance is zero: where nothing covers the tank, drawing its silhouette must not alter
    // a single pixel.
    EXPECT_EQ(Differ(shown, Picture("tank_in_view_plain")), 0);
    // Switched back on, because the second half needs the silhouette in its first picture.
    tank.OccludedMaterial()->SetFloat("_Visible", 1.0f);

    // Half behind a rock column, close up, with the see-through off.
    for (int layer = 0; layer < 7; ++layer) {
        _island.State->Terrain.Set({1, -1, layer}, TerrainCell("rock", 30));
    }
    _terrain->Init(_island.State->Terrain, _island.State->Layout(), MaterialCatalog::CreateV2(), false, 1.0f);
    // Stands in for the fader, which gives this mask to a tank without a window.
    tank.SetOccluderMask(64.0f);
    Look(tank.Center() + glm::vec3(0.0f, 0.3f, 0.0f), 5.5f, 20.0f, 30.0f);
    std::vector<Color32> covered = Picture("tank_half_covered_off");
    tank.OccludedMaterial()->SetFloat("_Visible", 0.0f);
    EXPECT_GT(Differ(covered, Picture("tank_half_covered_plain")), 200);
}

TEST_F(OverlayPictures, AWindowOverATankInTheOpenDropsNothing) {
    // On a top with no higher neighbour; one of them is as high, and its top is kept as ground.
    TankView& tank = AddTank({1, -1, 3}, 80.0f);
    CameraRig& rig = CameraRig::Attach(*_camera);
    rig.SetFocus(tank.Center(), true);
    rig.Zoom(0.5f);
    auto& fader = Scene::Create("BattleWorld").Add<OcclusionFader>();
    fader.Init(_terrain, &rig, &_tanks);
    FxQuality::SeeThrough = SeeThroughLevel::High;
    // Long enough for the rig's zoom to settle to the bit.
    for (int i = 0; i < 400; ++i) {
        Frame::Step();
    }
    // Equal pictures would prove nothing if no window had opened, so the count is checked first
    // here and again after switching off.
    ASSERT_EQ(fader.ActiveTargets(), 1);
    std::vector<Color32> open = Picture("tank_in_the_open_high");
    FxQuality::SeeThrough = SeeThroughLevel::Off;
    // One frame is enough, as switching off closes windows without a fade. The rig steps in this
    // frame too, so a zoom still creeping would shift the view and spoil the exact comparison.
    Frame::Step();
    ASSERT_EQ(fader.ActiveTargets(), 0);
    std::vector<Color32> off = Picture("tank_in_the_open_off");
    EXPECT_EQ(Differ(open, off), 0);
}

}  // namespace
}  // namespace tarvik
