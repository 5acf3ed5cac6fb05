// The occlusion scenario: on a generated sky-island map, a tank hidden behind terrain or foliage shows through it,
// nothing fades where nothing hides a tank, faded cover keeps a visible edge, and the see-through levels order as
// they should.

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "client/app/battle/battle_controller.h"
#include "client/app/battle/status_presenter.h"
#include "client/app/game_app.h"
#include "client/app/maps/map_catalog.h"
#include "client/app/maps/map_entry.h"
#include "client/app/match/match_config.h"
#include "client/app/session/battle_session.h"
#include "client/scenarios/smoke_runner.h"
#include "client/world/camera/battlefield_pip.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/env/prop_meshes.h"
#include "client/world/fx/fx_quality.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/occlusion_fader.h"
#include "client/world/scene/tarvik_materials.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/mesh_factory.h"
#include "client/world/terrain/tank_view.h"
#include "client/world/terrain/terrain_view.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/statuses/status_effects.h"
#include "core/effects/effect_context.h"
#include "core/env/state/env_state.h"
#include "core/hex/hex_coord.h"
#include "core/rules/ruleset.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/material_catalog.h"
#include "host/app/log.h"
#include "host/render/cameras/camera.h"
#include "host/render/renderers/renderer.h"
#include "host/render/shading/material.h"
#include "host/render/shading/shader_globals.h"
#include "host/scene/scene.h"
#include "host/scene/scene_object.h"

namespace tarvik {

namespace {

constexpr float ViewLift = 8.0f;
constexpr float WallLift = 4.0f;
constexpr float CoverShare = 0.18f;
constexpr float FoliageDrop = 0.75f;
constexpr float FoliageScale = 2.2f;
constexpr float CoverWhiten = 0.18f;
constexpr int WallLayers = 6;

// Pixel positions whose values differ in any channel.
int ExactlyDifferent(const std::vector<Color32>& a, const std::vector<Color32>& b) {
    const size_t n = std::min(a.size(), b.size());
    int count = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!(a[i] == b[i])) {
            ++count;
        }
    }
    return count;
}

int ChannelSum(Color32 p) {
    return static_cast<int>(p.R) + static_cast<int>(p.G) + static_cast<int>(p.B);
}

int ChannelDifference(Color32 a, Color32 b) {
    return std::abs(static_cast<int>(a.R) - static_cast<int>(b.R)) +
           std::abs(static_cast<int>(a.G) - static_cast<int>(b.G)) +
           std::abs(static_cast<int>(a.B) - static_cast<int>(b.B));
}

// The tank centre's viewport point in pixels of a width x height frame.
glm::vec2 CentrePixels(const Camera& camera, const TankView& tank, int width, int height) {
    const glm::vec3 v = camera.WorldToViewportPoint(tank.Center());
    return {v.x * static_cast<float>(width), v.y * static_cast<float>(height)};
}

// Calls visit(index, distance) for every pixel of a width x height frame.
template <class Visit>
void EachPixel(glm::vec2 centre, int width, int height, Visit visit) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float dx = static_cast<float>(x) - centre.x;
            const float dy = static_cast<float>(y) - centre.y;
            visit(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x),
                  std::sqrt(dx * dx + dy * dy), x, y);
        }
    }
}

std::string LevelName(SeeThroughLevel level) {
    switch (level) {
        case SeeThroughLevel::Off:
            return "Off";
        case SeeThroughLevel::Low:
            return "Low";
        case SeeThroughLevel::Normal:
            return "Normal";
        case SeeThroughLevel::High:
            return "High";
    }
    return "Normal";
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return text;
}

}  // namespace

// --- Shared steps ---

TankView* SmokeRunner::SeeTank(int seat) const {
    BattleWorld* world = World();
    return world != nullptr ? world->Tank(seat) : nullptr;
}

Camera* SmokeRunner::SeeCamera() const {
    BattleController* c = Controller();
    CameraRig* rig = c != nullptr ? c->Rig() : nullptr;
    return rig != nullptr ? rig->Camera() : nullptr;
}

OcclusionFader* SmokeRunner::SeeFader() const {
    BattleWorld* world = World();
    return world != nullptr ? world->Fader() : nullptr;
}

void SmokeRunner::LiftTank(int seat, float height) {
    TankView* tank = SeeTank(seat);
    BattleController* c = Controller();
    if (tank == nullptr || c == nullptr) {
        return;
    }
    _seeRest = tank->RestPosition();
    if (TankView* other = SeeTank(1 - seat)) {
        other->SetVisible(false);
    }
    tank->Place(_seeRest + glm::vec3(0.0f, height, 0.0f));
    if (CameraRig* rig = c->Rig()) {
        rig->SetFocus(tank->Center(), true);
    }
}

Routine SmokeRunner::PutBack(int seat) {
    if (TankView* tank = SeeTank(seat)) {
        tank->Place(_seeRest);
    }
    if (TankView* other = SeeTank(1 - seat)) {
        other->SetVisible(true);
    }
    if (BattleController* c = Controller()) {
        c->CenterOnActive();
    }
    co_await Wait(0.3f);
}

int SmokeRunner::InsideTankColour(const std::vector<Color32>& frame, const Camera& camera, const TankView& tank,
                                  const Color& team) const {
    const float radius = TankRadiusPixels(camera, tank, SeeHeight);
    int count = 0;
    EachPixel(CentrePixels(camera, tank, SeeWidth, SeeHeight), SeeWidth, SeeHeight, [&](size_t i, float d, int, int) {
        if (d < radius && i < frame.size() && TankColour(frame[i], team)) {
            ++count;
        }
    });
    return count;
}

// --- The scenario ---

Routine SmokeRunner::OcclusionScenario() {
    const std::shared_ptr<MapEntry> entry = MapCatalog::Find("random-sky-islands");
    const std::shared_ptr<const CompiledMap> map = entry != nullptr ? MapCatalog::Compile(entry.get()) : nullptr;
    if (map == nullptr) {
        Check(false, "random islands available for occlusion check");
        co_return;
    }
    MatchConfig cfg;
    cfg.SetMap(entry->Slug, entry->Name, map);
    cfg.RandomizeMap = true;
    cfg.FixedSeed = 20261205;
    cfg.PlayerCount = 2;
    cfg.Seats[0] = SeatKind::Human;
    cfg.Seats[1] = SeatKind::Human;
    cfg.PassDevicePrompt = false;
    cfg.Weather = WeatherMode::Off;
    GameApp* app = App();
    Check(app != nullptr && app->StartMatch(cfg), "occlusion check starts a battle");
    AttachRound();
    BattleController* c = Controller();
    if (c == nullptr) {
        co_return;
    }
    c->Session().AiSuspended = true;
    co_await Wait(0.7f);

    co_await CheckClearTank();
    co_await CheckPartialOcclusion();
    co_await CheckFoliageCover();
    co_await CheckSimilarColorCover(0, SeeWidth, SeeHeight);
    co_await CheckSimilarColorCover(1, SeeWidth, SeeHeight);
    co_await CheckSimilarColorCover(0, 1920, 1080);
    co_await CheckOccludedTank(0);
    co_await CheckOccludedTank(1);
    co_await CheckNeverHidden();
    co_await CheckClearTank();

    if (BattleWorld* world = World()) {
        for (TankView* tank : world->Tanks()) {
            if (tank != nullptr) {
                tank->SetVisible(true);
            }
        }
    }
}

Routine SmokeRunner::CheckClearTank() {
    LiftTank(0, ViewLift);
    co_await Wait(0.8f);
    OcclusionFader* fader = SeeFader();
    Check(fader != nullptr && fader->Strength(0) > 0.9f && fader->ActiveTargets() > 0,
          "a visible tank gets a see-through window");
    if (Camera* camera = SeeCamera()) {
        const std::vector<Color32> off =
            OcclusionFrame(*camera, false, std::string("occlusion-clear-opaque.png"), SeeWidth, SeeHeight);
        const std::vector<Color32> on =
            OcclusionFrame(*camera, true, std::string("occlusion-clear-enabled.png"), SeeWidth, SeeHeight);
        const int n = ExactlyDifferent(off, on);
        Check(n == 0, fmt::format("terrain remains fully opaque when the tank is unobstructed ({} pixels changed)", n));
    }
    co_await PutBack(0);
}

Routine SmokeRunner::CheckPartialOcclusion() {
    LiftTank(0, WallLift);
    BattleController* c = Controller();
    CameraRig* rig = c != nullptr ? c->Rig() : nullptr;
    std::optional<CellKey> wall;
    for (int heading = 0; heading < 360 && !wall.has_value(); heading += 45) {
        if (rig == nullptr) {
            break;
        }
        rig->LookAlong(static_cast<float>(heading));
        co_await Wait(0.4f);
        Camera* camera = SeeCamera();
        TankView* tank = SeeTank(0);
        BattleWorld* world = World();
        c = Controller();
        if (camera == nullptr || tank == nullptr || world == nullptr || c == nullptr || world->Terrain() == nullptr) {
            break;
        }
        const glm::vec3 centre = tank->Center();
        if (AnySolid(RayCells(*camera, centre))) {
            continue;
        }
        const float side = WorldSpace::HexRadius(world->Layout()) * 0.35f;
        const glm::vec3 right = camera->Object().Transform().Right();
        const std::vector<CellKey> middle = RayCells(*camera, centre);
        const std::vector<CellKey> left = RayCells(*camera, centre - right * side);
        const std::vector<CellKey> rightRay = RayCells(*camera, centre + right * side);
        for (const CellKey& cell : rightRay) {
            const bool shared = std::find(middle.begin(), middle.end(), cell) != middle.end() ||
                                std::find(left.begin(), left.end(), cell) != left.end();
            if (!shared && !world->Terrain()->Grid().IsSolid(cell) &&
                BoundsMath::Contains(c->State()->Bounds(), cell)) {
                wall = cell;
                break;
            }
        }
    }
    Check(wall.has_value(), "a terrain cell can hide one side of a tank");
    if (wall.has_value()) {
        BattleWorld* world = World();
        c = Controller();
        if (world != nullptr && world->Terrain() != nullptr && c != nullptr) {
            world->Terrain()->SetCell(*wall, "rock", c->Session().Rules->Materials->Get("rock").Durability, 0);
            world->Terrain()->Flush();
        }
        co_await Wait(0.35f);
        Camera* camera = SeeCamera();
        TankView* tank = SeeTank(0);
        OcclusionFader* fader = SeeFader();
        if (camera != nullptr && tank != nullptr) {
            const std::vector<Color32> off =
                OcclusionFrame(*camera, false, std::string("occlusion-partial-opaque.png"), SeeWidth, SeeHeight);
            const std::vector<Color32> on =
                OcclusionFrame(*camera, true, std::string("occlusion-partial-see-through.png"), SeeWidth, SeeHeight);
            const int n = ChangedNear(*camera, *tank, off, on, SeeWidth, SeeHeight, 1.0f);
            const float s = fader != nullptr ? fader->Strength(0) : 0.0f;
            Check(n > 30 && s > 0.8f,
                  fmt::format("partial terrain cover in front of the tank becomes see-through ({} pixels)", n));
            co_await Shot("partial-occlusion");
        }
        if ((world = World()) != nullptr && world->Terrain() != nullptr) {
            world->Terrain()->SetCell(*wall, std::nullopt, 0, 0);
            world->Terrain()->Flush();
        }
    }
    co_await PutBack(0);
}

Routine SmokeRunner::CheckFoliageCover() {
    LiftTank(1, ViewLift);
    co_await Wait(0.8f);
    Camera* camera = SeeCamera();
    TankView* tank = SeeTank(1);
    BattleController* c = Controller();
    if (camera == nullptr || tank == nullptr || c == nullptr) {
        co_await PutBack(1);
        co_return;
    }
    const Color team = c->SeatColor(1);
    const std::vector<Color32> clear =
        OcclusionFrame(*camera, false, std::string("occlusion-foliage-clear.png"), SeeWidth, SeeHeight);
    const glm::vec3 centre = tank->Center();
    const glm::vec3 eye = camera->Object().Transform().Position();
    SceneObject& fixture = Scene::Create("OcclusionFoliageFixture");
    fixture.Transform().SetPosition(centre + (eye - centre) * CoverShare + glm::vec3(0.0f, -FoliageDrop, 0.0f));
    fixture.Transform().SetLocalScale(glm::vec3(FoliageScale));
    auto& leaves = fixture.Add<MeshRenderer>();
    leaves.Mesh = PropMeshes::Canopy();
    std::shared_ptr<Material> material = TarvikMaterials::NewProp(0.0f, 0.12f);
    leaves.SetMaterial(material);
    co_await Wait::NextFrame();

    if ((camera = SeeCamera()) != nullptr && (tank = SeeTank(1)) != nullptr) {
        const std::vector<Color32> covered =
            OcclusionFrame(*camera, false, std::string("occlusion-foliage-covered.png"), SeeWidth, SeeHeight);
        const int clearTank = InsideTankColour(clear, *camera, *tank, team);
        const int coveredTank = InsideTankColour(covered, *camera, *tank, team);
        Check(coveredTank + 20 < clearTank, "foreground foliage actually hides the tank without its visibility effect");
        const std::vector<Color32> see =
            OcclusionFrame(*camera, true, std::string("occlusion-foliage-see-through.png"), SeeWidth, SeeHeight);
        const int seeTank = InsideTankColour(see, *camera, *tank, team);
        const float radius = TankRadiusPixels(*camera, *tank, SeeHeight);
        int outline = 0;
        EachPixel(CentrePixels(*camera, *tank, SeeWidth, SeeHeight), SeeWidth, SeeHeight,
                  [&](size_t i, float d, int, int) {
                      if (d < radius && i < see.size() && i < clear.size() && i < covered.size() && Dark(see[i]) &&
                          !Dark(clear[i]) && !Dark(covered[i])) {
                          ++outline;
                      }
                  });
        Check(coveredTank + 20 < seeTank, fmt::format("foliage between the camera and the tank becomes see-through "
                                                      "({} -> {} pixels)",
                                                      coveredTank, seeTank));
        Check(outline < 15,
              fmt::format("see-through foliage draws no silhouette outline over the tank ({} pixels)", outline));
        co_await CheckSeeThroughOff(1, team, "foliage-covered tank");
        co_await Shot("foliage-occlusion");
        if ((tank = SeeTank(1)) != nullptr) {
            tank->SetAlive(false);
        }
        co_await Wait::NextFrame();
        if ((camera = SeeCamera()) != nullptr) {
            const std::vector<Color32> deadOff =
                OcclusionFrame(*camera, false, std::string("occlusion-dead-opaque.png"), SeeWidth, SeeHeight);
            const std::vector<Color32> deadOn =
                OcclusionFrame(*camera, true, std::string("occlusion-dead-enabled.png"), SeeWidth, SeeHeight);
            Check(DifferentPixels(deadOff, deadOn) == 0, "destroyed tanks do not show a through-cover silhouette");
        }
        if ((tank = SeeTank(1)) != nullptr) {
            tank->SetAlive(true);
        }
    }
    fixture.Destroy();
    material.reset();
    co_await PutBack(1);
}

Routine SmokeRunner::CheckSimilarColorCover(int seat, int width, int height) {
    LiftTank(seat, ViewLift);
    co_await Wait(0.8f);
    Camera* camera = SeeCamera();
    TankView* tank = SeeTank(seat);
    BattleController* c = Controller();
    if (camera == nullptr || tank == nullptr || c == nullptr) {
        co_await PutBack(seat);
        co_return;
    }
    const Color team = c->SeatColor(seat);
    const glm::vec3 centre = tank->Center();
    const glm::vec3 eye = camera->Object().Transform().Position();
    SceneObject& cover = Scene::Create("SimilarColorCover");
    cover.Transform().SetPosition(centre + (eye - centre) * CoverShare);
    cover.Transform().SetRotation(camera->Object().Transform().Rotation());
    const Color tint{team.R + (1.0f - team.R) * CoverWhiten, team.G + (1.0f - team.G) * CoverWhiten,
                     team.B + (1.0f - team.B) * CoverWhiten, team.A + (1.0f - team.A) * CoverWhiten};
    MeshFactory factory;
    factory.Quad({-2.0f, -2.0f, 0.0f}, {2.0f, -2.0f, 0.0f}, {2.0f, 2.0f, 0.0f}, {-2.0f, 2.0f, 0.0f},
                 {0.0f, 0.0f, -1.0f}, tint.ToColor32());
    std::shared_ptr<Mesh> mesh = factory.Build("SimilarColorCover");
    auto& renderer = cover.Add<MeshRenderer>();
    renderer.Mesh = mesh;
    std::shared_ptr<Material> material = TarvikMaterials::NewLit(Color{1.0f, 1.0f, 1.0f, 1.0f});
    material->SetFloat(PropertyId("_Ambient"), 1.0f);
    renderer.SetMaterial(material);
    co_await Wait::NextFrame();

    if ((camera = SeeCamera()) != nullptr && (tank = SeeTank(seat)) != nullptr) {
        const std::string suffix = fmt::format("{}-{}.png", seat, width);
        const std::vector<Color32> before =
            OcclusionFrame(*camera, false, "occlusion-same-color-before-" + suffix, width, height);
        const std::vector<Color32> after =
            OcclusionFrame(*camera, true, "occlusion-same-color-after-" + suffix, width, height);
        const float radius = TankRadiusPixels(*camera, *tank, height);
        int edge = 0;
        EachPixel(CentrePixels(*camera, *tank, width, height), width, height, [&](size_t i, float d, int, int) {
            if (d <= radius && i < before.size() && i < after.size() && ChannelSum(before[i]) > 180 && Dark(after[i])) {
                ++edge;
            }
        });
        Check(height > 0 && edge > 15,
              fmt::format("hidden tank {} has a contrasting edge at {}px over similar-coloured cover ({} pixels)", seat,
                          width, edge));
    }
    cover.Destroy();
    mesh.reset();
    material.reset();
    co_await PutBack(seat);
}

Routine SmokeRunner::CheckSeeThroughLevels(int seat) {
    const SeeThroughLevel saved = FxQuality::SeeThrough;
    FxQuality::SeeThrough = SeeThroughLevel::Low;
    co_await Wait::NextFrame();
    int low = 0;
    int high = 0;
    const std::string reference = fmt::format("occlusion-level-reference-{}.png", seat);
    if (Camera* camera = SeeCamera(); camera != nullptr && SeeTank(seat) != nullptr) {
        const std::vector<Color32> off = OcclusionFrame(*camera, false, reference, SeeWidth, SeeHeight);
        const std::vector<Color32> on =
            OcclusionFrame(*camera, true, fmt::format("occlusion-level-low-{}.png", seat), SeeWidth, SeeHeight);
        low = ChangedNear(*camera, *SeeTank(seat), off, on, SeeWidth, SeeHeight, 1.0f);
    }
    FxQuality::SeeThrough = SeeThroughLevel::High;
    co_await Wait::NextFrame();
    if (Camera* camera = SeeCamera(); camera != nullptr && SeeTank(seat) != nullptr) {
        const std::vector<Color32> off = OcclusionFrame(*camera, false, reference, SeeWidth, SeeHeight);
        const std::vector<Color32> on =
            OcclusionFrame(*camera, true, fmt::format("occlusion-level-high-{}.png", seat), SeeWidth, SeeHeight);
        high = ChangedNear(*camera, *SeeTank(seat), off, on, SeeWidth, SeeHeight, 1.0f);
    }
    FxQuality::SeeThrough = saved;
    co_await Wait::NextFrame();
    Check(low < high && low > 20,
          fmt::format("see-through strength low < high around tank {} ({} < {} pixels)", seat, low, high));
}

Routine SmokeRunner::CheckSeeThroughOff(int seat, Color team, std::string label) {
    const SeeThroughLevel saved = FxQuality::SeeThrough;
    FxQuality::SeeThrough = SeeThroughLevel::Off;
    co_await Wait::NextFrame();
    std::string tag = label;
    std::replace(tag.begin(), tag.end(), ' ', '-');
    std::vector<Color32> off;
    std::vector<Color32> on;
    if (Camera* camera = SeeCamera()) {
        off = OcclusionFrame(*camera, false, "occlusion-off-reference-" + tag + ".png", SeeWidth, SeeHeight);
        on = OcclusionFrame(*camera, true, "occlusion-off-" + tag + ".png", SeeWidth, SeeHeight);
    }
    FxQuality::SeeThrough = saved;
    co_await Wait::NextFrame();
    Camera* camera = SeeCamera();
    TankView* tank = SeeTank(seat);
    int offTank = 0;
    int onTank = 0;
    int far = 0;
    if (camera != nullptr && tank != nullptr) {
        const float radius = TankRadiusPixels(*camera, *tank, SeeHeight);
        EachPixel(CentrePixels(*camera, *tank, SeeWidth, SeeHeight), SeeWidth, SeeHeight,
                  [&](size_t i, float d, int, int) {
                      if (i >= off.size() || i >= on.size()) {
                          return;
                      }
                      if (d < radius) {
                          offTank += TankColour(off[i], team) ? 1 : 0;
                          onTank += TankColour(on[i], team) ? 1 : 0;
                      } else if (d > 1.5f * radius && Changed(off[i], on[i])) {
                          ++far;
                      }
                  });
    }
    Check(offTank + 20 < onTank,
          fmt::format("{} stays recognizable with the see-through off ({} -> {} pixels)", label, offTank, onTank));
    Check(far < 20,
          fmt::format("{} leaves distant scenery opaque with the see-through off ({} pixels changed)", label, far));
}

// --- The walled-in tank ---

Routine SmokeRunner::CheckOccludedTank(int seat) {
    BattleWorld* world = World();
    BattleController* c = Controller();
    if (world == nullptr || c == nullptr || SeeTank(seat) == nullptr || c->State()->Tank(seat) == nullptr) {
        Check(false, fmt::format("terrain in front of tank {} becomes translucent (0 pixels)", seat));
        co_return;
    }
    std::vector<bool> wasVisible;
    for (TankView* view : world->Tanks()) {
        wasVisible.push_back(view != nullptr && view->Object().ActiveSelf());
        if (view != nullptr) {
            view->SetVisible(view->Seat() == seat);
        }
    }
    const CellKey support = c->State()->Tank(seat)->Support;
    const Color team = c->SeatColor(seat);
    if (CameraRig* rig = c->Rig()) {
        rig->SetFocus(SeeTank(seat)->Center(), true);
        rig->LookAlong(0.0f);
        rig->Zoom(0.7f);
    }
    co_await Wait(0.8f);

    // The wall ring.
    std::vector<OcclusionCell> saved;
    if ((world = World()) != nullptr && world->Terrain() != nullptr && (c = Controller()) != nullptr) {
        TerrainView& terrain = *world->Terrain();
        const int durability = c->Session().Rules->Materials->Get("rock").Durability;
        for (int d = 0; d < HexCoord::DirectionCount; ++d) {
            const HexCoord next = HexCoord(support.Q, support.R).Neighbor(d);
            for (int layer = support.Layer; layer <= support.Layer + WallLayers; ++layer) {
                const CellKey k(next.Q, next.R, layer);
                if (!BoundsMath::Contains(c->State()->Bounds(), k)) {
                    continue;
                }
                const std::optional<TerrainCell> found = terrain.Grid().TryGet(k);
                saved.push_back({k, found.has_value(), found.value_or(TerrainCell())});
                terrain.SetCell(k, "rock", durability, 0);
            }
        }
        terrain.Flush();
    }
    co_await Wait(0.4f);

    // The cover in front of the tank.
    if (Camera* camera = SeeCamera(); camera != nullptr && SeeTank(seat) != nullptr) {
        const TankView& tank = *SeeTank(seat);
        const std::vector<Color32> off =
            OcclusionFrame(*camera, false, fmt::format("occlusion-opaque-{}.png", seat), SeeWidth, SeeHeight);
        const std::vector<Color32> on =
            OcclusionFrame(*camera, true, fmt::format("occlusion-faded-{}.png", seat), SeeWidth, SeeHeight);
        const float radius = TankRadiusPixels(*camera, tank, SeeHeight);
        int front = 0;
        int cover = 0;
        int kept = 0;
        int away = 0;
        int offTank = 0;
        int onTank = 0;
        EachPixel(CentrePixels(*camera, tank, SeeWidth, SeeHeight), SeeWidth, SeeHeight,
                  [&](size_t i, float d, int, int) {
                      if (i >= off.size() || i >= on.size()) {
                          return;
                      }
                      const bool changed = ChannelDifference(off[i], on[i]) > 12;
                      if (d < 0.8f * radius) {
                          front += changed ? 1 : 0;
                          offTank += TankColour(off[i], team) ? 1 : 0;
                          onTank += TankColour(on[i], team) ? 1 : 0;
                          if (d < 0.5f * radius && !TankColour(on[i], team)) {
                              ++cover;
                              kept += changed ? 0 : 1;
                          }
                      } else if (d > 1.5f * radius && changed) {
                          ++away;
                      }
                  });
        Check(front > 50, fmt::format("terrain in front of tank {} becomes translucent ({} pixels)", seat, front));
        Check(offTank + 10 < onTank, fmt::format("occluded tank {} becomes more visible through the terrain", seat));
        Check(away < 20, fmt::format("terrain away from tank {} remains opaque ({} pixels changed)", seat, away));
        Check(cover > 0 && static_cast<float>(kept) > 0.15f * static_cast<float>(cover),
              fmt::format("terrain in front of tank {} is faded, never removed ({} of {} cover pixels kept)", seat,
                          kept, cover));
        co_await CheckSeeThroughLevels(seat);
    }
    co_await CheckSeeThroughOff(seat, team, fmt::format("tank {}", seat));
    co_await Shot(fmt::format("occlusion-tank-{}", seat));

    // A turned camera and the minimap.
    if ((c = Controller()) != nullptr && c->Rig() != nullptr) {
        c->Rig()->Orbit(60.0f, 0.0f);
    }
    co_await Wait(0.5f);
    if (Camera* camera = SeeCamera(); camera != nullptr && SeeTank(seat) != nullptr) {
        const std::vector<Color32> off =
            OcclusionFrame(*camera, false, fmt::format("occlusion-rotated-opaque-{}.png", seat), SeeWidth, SeeHeight);
        const std::vector<Color32> on = OcclusionFrame(
            *camera, true, fmt::format("occlusion-rotated-see-through-{}.png", seat), SeeWidth, SeeHeight);
        const int n = ChangedNear(*camera, *SeeTank(seat), off, on, SeeWidth, SeeHeight, 1.0f);
        const float s = SeeFader() != nullptr ? SeeFader()->Strength(seat) : 0.0f;
        Check(n > 50 && s > 0.8f,
              fmt::format("terrain stays see-through around tank {} as the camera turns ({} pixels)", seat, n));
    }
    world = World();
    BattlefieldPip* pip = world != nullptr ? world->Pip() : nullptr;
    if (pip != nullptr && pip->RenderOnce()) {
        static const PropertyId fadeSwitch("_TarvikFadeEnabled");
        const float v = ShaderGlobals::GetFloat(fadeSwitch).value_or(0.0f);
        const float tolerance =
            std::max(0.000001f * std::max(std::abs(v), 1.0f), 8.0f * std::numeric_limits<float>::denorm_min());
        Check(std::abs(1.0f - v) < tolerance, "minimap renders without changing the main camera's fade state");
        const std::vector<Color32> a = OcclusionPipFrame(*pip, 0.0f);
        const std::vector<Color32> b = OcclusionPipFrame(*pip, 1.0f);
        const int m = ExactlyDifferent(a, b);
        Check(m == 0, fmt::format("minimap terrain stays opaque while the main view fades ({} pixels changed)", m));
    } else {
        Check(false, "minimap renders without changing the main camera's fade state");
    }
    if (TankView* tank = SeeTank(seat)) {
        tank->SetVisible(false);
    }
    co_await Wait(0.2f);

    // A hidden tank.
    Check(SeeFader() != nullptr && SeeFader()->Strength(seat) == 0.0f,
          "a hidden tank does not reveal itself through terrain");
    if (Camera* camera = SeeCamera()) {
        const std::vector<Color32> off =
            OcclusionFrame(*camera, false, fmt::format("occlusion-hidden-opaque-{}.png", seat), SeeWidth, SeeHeight);
        const std::vector<Color32> on =
            OcclusionFrame(*camera, true, fmt::format("occlusion-hidden-enabled-{}.png", seat), SeeWidth, SeeHeight);
        Check(DifferentPixels(off, on) == 0, "a hidden tank has no visible silhouette");
    }
    if (TankView* tank = SeeTank(seat)) {
        tank->SetVisible(true);
    }

    // A tank that a blinded viewer cannot see.
    c = Controller();
    if (seat == 1 && c != nullptr && c->State()->CurrentSeat == 0) {
        std::shared_ptr<BattleState> shown = std::const_pointer_cast<BattleState>(c->Shown());
        if (shown == nullptr) {
            shown = c->State();
        }
        {
            EffectContext ctx(*shown, *c->Session().Rules);
            StatusEffects::Apply(ctx, 0, "blind", 1, 0, false);
        }
        co_await Wait(0.2f);
        Check(StatusPresenter::IsConcealed(seat) && SeeFader() != nullptr && SeeFader()->Strength(seat) == 0.0f,
              "blindness-concealed tanks do not reveal themselves through terrain");
        if (Camera* camera = SeeCamera()) {
            const std::vector<Color32> off =
                OcclusionFrame(*camera, false, std::string("occlusion-concealed-opaque.png"), SeeWidth, SeeHeight);
            const std::vector<Color32> on =
                OcclusionFrame(*camera, true, std::string("occlusion-concealed-enabled.png"), SeeWidth, SeeHeight);
            Check(DifferentPixels(off, on) == 0, "blindness-concealed tanks have no visible silhouette");
        }
        if (shown->Env != nullptr) {
            shown->Env->Status.erase(0);
        }
    }

    // Everything back as it was.
    if ((world = World()) != nullptr && world->Terrain() != nullptr) {
        TerrainView& terrain = *world->Terrain();
        for (const OcclusionCell& cell : saved) {
            if (cell.Had) {
                terrain.SetCell(cell.Key, cell.Original.MaterialId.Name(), cell.Original.Durability,
                                cell.Original.ObjectId);
            } else {
                terrain.SetCell(cell.Key, std::nullopt, 0, 0);
            }
        }
        terrain.Flush();
        size_t i = 0;
        for (TankView* view : world->Tanks()) {
            if (view != nullptr && i < wasVisible.size()) {
                view->SetVisible(wasVisible[i]);
            }
            ++i;
        }
    }
    co_await Wait(0.2f);
}

// --- Tanks that must never be lost from view ---

Routine SmokeRunner::CheckNeverHidden() {
    BattleController* c = Controller();
    if (TankView* other = SeeTank(1)) {
        other->SetVisible(false);
    }
    if (c != nullptr && c->Rig() != nullptr && SeeTank(0) != nullptr) {
        c->Rig()->SetFocus(SeeTank(0)->Center(), true);
        c->Rig()->LookAlong(0.0f);
    }
    co_await Wait(0.8f);
    const SeeThroughLevel saved = FxQuality::SeeThrough;
    co_await NeverHiddenCase("crater", 1, 6, &SmokeRunner::Crater);
    co_await NeverHiddenCase("overhang", 3, 6, &SmokeRunner::Overhang);
    co_await NeverHiddenCase("tower", 3, 14, &SmokeRunner::Tower);
    co_await CheckWindowBeside();
    co_await CheckPanStability();
    FxQuality::SeeThrough = saved;
    if (TankView* other = SeeTank(1)) {
        other->SetVisible(true);
    }
    if ((c = Controller()) != nullptr) {
        c->CenterOnActive();
    }
    co_await Wait(0.3f);
}

Routine SmokeRunner::NeverHiddenCase(std::string name, int fromHeight, int toHeight, SeeFixture fixture) {
    BattleController* c = Controller();
    Camera* camera = SeeCamera();
    if (c == nullptr || camera == nullptr || SeeTank(0) == nullptr || c->State()->Tank(0) == nullptr) {
        co_return;
    }
    const CellKey support = c->State()->Tank(0)->Support;
    const int toCamera = DirectionToCamera(support, *camera, false);
    std::vector<OcclusionCell> saved;
    bool applied = false;
    int height = fromHeight;
    int full = 0;
    int hidden = 0;
    for (; height <= toHeight; ++height) {
        if (applied) {
            RestoreCells(saved);
        }
        std::vector<CellKey> solid;
        (this->*fixture)(support, toCamera, height, solid);
        saved = ApplyFixture(support, solid);
        applied = true;
        co_await Wait(0.15f);
        FxQuality::SeeThrough = SeeThroughLevel::Off;
        co_await Wait::NextFrame();
        if ((camera = SeeCamera()) == nullptr || SeeTank(0) == nullptr) {
            break;
        }
        full = TankPixels(*camera, *SeeTank(0), true, std::nullopt);
        hidden = TankPixels(*camera, *SeeTank(0), false, std::nullopt);
        if (static_cast<float>(hidden) <= static_cast<float>(full) * 0.35f) {
            break;
        }
    }
    _seeFixtureHeight = height;
    Check(static_cast<float>(hidden) <= static_cast<float>(full) * 0.35f && full > 40,
          fmt::format("{}: the fixture hides the tank without visibility aids ({} of {} pixels, height {})", name,
                      hidden, full, std::min(height, toHeight)));
    for (const SeeThroughLevel level : SeeLevels) {
        FxQuality::SeeThrough = level;
        co_await Wait::NextFrame();
        int shown = 0;
        if ((camera = SeeCamera()) != nullptr && SeeTank(0) != nullptr) {
            shown =
                TankPixels(*camera, *SeeTank(0), true, "occlusion-" + name + "-" + Lower(LevelName(level)) + ".png");
        }
        Check(static_cast<float>(shown) >= std::max(static_cast<float>(full) * 0.3f, 25.0f),
              fmt::format("{}: tank shows at see-through {} ({} of {} pixels)", name, LevelName(level), shown, full));
    }
    FxQuality::SeeThrough = SeeThroughLevel::Normal;
    co_await Wait::NextFrame();
    co_await Shot("occlusion-" + name);
    RestoreCells(saved);
    co_await Wait(0.1f);
}

Routine SmokeRunner::CheckWindowBeside() {
    BattleController* c = Controller();
    Camera* camera = SeeCamera();
    if (c == nullptr || camera == nullptr || SeeTank(0) == nullptr || c->State()->Tank(0) == nullptr) {
        co_return;
    }
    const CellKey support = c->State()->Tank(0)->Support;
    const int d = DirectionToCamera(support, *camera, true);
    const HexCoord next = HexCoord(support.Q, support.R).Neighbor(d);
    std::vector<CellKey> solid;
    for (int layer = support.Layer; layer <= support.Layer + WallLayers; ++layer) {
        solid.emplace_back(next.Q, next.R, layer);
    }
    const std::vector<OcclusionCell> saved = ApplyFixture(support, solid);
    co_await Wait(0.15f);
    FxQuality::SeeThrough = SeeThroughLevel::High;
    co_await Wait::NextFrame();
    if ((camera = SeeCamera()) != nullptr && SeeTank(0) != nullptr) {
        TankView& tank = *SeeTank(0);
        const glm::vec2 centre = CentrePixels(*camera, tank, SeeWidth, SeeHeight);
        const std::vector<Color32> a =
            OcclusionFrame(*camera, false, std::string("occlusion-beside-opaque.png"), SeeWidth, SeeHeight);
        SetTankRenderers(tank, false);
        const std::vector<Color32> b = OcclusionFrame(*camera, false, std::nullopt, SeeWidth, SeeHeight);
        SetTankRenderers(tank, true);
        const float radius = TankRadiusPixels(*camera, tank, SeeHeight);
        float h = 0.0f;
        float w = 0.0f;
        EachPixel(centre, SeeWidth, SeeHeight, [&](size_t i, float, int x, int y) {
            const float dy = std::abs(static_cast<float>(y) - centre.y);
            const float dx = std::abs(static_cast<float>(x) - centre.x);
            if (dy <= 1.6f * radius && dx <= 1.6f * radius && i < a.size() && i < b.size() && Changed(a[i], b[i])) {
                h = std::max(h, dy);
                w = std::max(w, dx);
            }
        });
        const std::vector<Color32> seeThrough =
            OcclusionFrame(*camera, true, std::string("occlusion-beside-see-through.png"), SeeWidth, SeeHeight);
        int changed = 0;
        float maxReach = 0.0f;
        EachPixel(centre, SeeWidth, SeeHeight, [&](size_t i, float, int x, int y) {
            if (i < a.size() && i < seeThrough.size() && Changed(a[i], seeThrough[i])) {
                ++changed;
                const float reach = std::max(std::abs(static_cast<float>(y) - centre.y) / (h + 8.0f),
                                             std::abs(static_cast<float>(x) - centre.x) / (w + 8.0f));
                maxReach = std::max(maxReach, reach);
            }
        });
        Check(h > 4.0f && w > 4.0f && maxReach <= 1.6f,
              fmt::format("scenery beside a tank that does not block it stays solid (window reach {:.2f} x the "
                          "silhouette {:.0f}x{:.0f} px, {} pixels changed)",
                          maxReach, w, h, changed));
    }
    RestoreCells(saved);
    co_await Wait(0.1f);
}

Routine SmokeRunner::CheckPanStability() {
    constexpr int Frames = 30;
    BattleController* c = Controller();
    Camera* camera = SeeCamera();
    if (c == nullptr || camera == nullptr || SeeTank(0) == nullptr || c->State()->Tank(0) == nullptr) {
        co_return;
    }
    const CellKey support = c->State()->Tank(0)->Support;
    std::vector<CellKey> solid;
    Crater(support, DirectionToCamera(support, *camera, false), _seeFixtureHeight >= 3 ? _seeFixtureHeight : 2, solid);
    const std::vector<OcclusionCell> saved = ApplyFixture(support, solid);
    co_await Wait(0.15f);
    FxQuality::SeeThrough = SeeThroughLevel::Off;
    co_await Wait::NextFrame();
    int full = 0;
    if ((camera = SeeCamera()) != nullptr && SeeTank(0) != nullptr) {
        full = TankPixels(*camera, *SeeTank(0), true, std::nullopt);
    }
    FxQuality::SeeThrough = SeeThroughLevel::Normal;
    co_await Wait::NextFrame();
    std::vector<int> shown(Frames, 0);
    std::vector<int> window(Frames, 0);
    for (int f = 0; f < Frames; ++f) {
        if ((c = Controller()) != nullptr && c->Rig() != nullptr) {
            c->Rig()->Orbit(1.5f, 0.0f);
        }
        co_await Wait::NextFrame();
        if ((camera = SeeCamera()) == nullptr || SeeTank(0) == nullptr) {
            break;
        }
        const std::optional<std::string> file =
            f % 10 == 0 ? std::optional<std::string>(fmt::format("occlusion-pan-{:02}.png", f)) : std::nullopt;
        shown[static_cast<size_t>(f)] = TankPixels(*camera, *SeeTank(0), true, file);
        const std::vector<Color32> off = OcclusionFrame(*camera, false, std::nullopt, SeeWidth, SeeHeight);
        const std::vector<Color32> on = OcclusionFrame(*camera, true, std::nullopt, SeeWidth, SeeHeight);
        window[static_cast<size_t>(f)] = ChangedNear(*camera, *SeeTank(0), off, on, SeeWidth, SeeHeight, 1.3f);
    }
    const int least = *std::min_element(shown.begin(), shown.end());
    const auto mean = [](const std::vector<int>& values) {
        float sum = 0.0f;
        for (const int v : values) {
            sum += static_cast<float>(v);
        }
        return sum / static_cast<float>(values.size());
    };
    const auto jump = [](const std::vector<int>& values, float average) {
        float largest = 0.0f;
        for (size_t i = 0; i + 1 < values.size(); ++i) {
            largest =
                std::max(largest, static_cast<float>(std::abs(values[i + 1] - values[i])) / std::max(average, 1.0f));
        }
        return largest;
    };
    const float tankJump = jump(shown, mean(shown));
    const float windowJump = jump(window, mean(window));
    Check(static_cast<float>(least) >= std::max(static_cast<float>(full) * 0.3f, 25.0f),
          fmt::format("tank in the crater stays visible in every frame of a camera pan (least {} of {} pixels over {} "
                      "frames)",
                      least, full, Frames));
    Check(tankJump <= 0.35f && windowJump <= 0.35f,
          fmt::format("see-through does not flicker while the camera pans (largest frame-to-frame change: tank "
                      "{:.0f}%, faded area {:.0f}%)",
                      tankJump * 100.0f, windowJump * 100.0f));
    std::string line = "[Smoke] pan tank pixels ";
    for (int f = 0; f < Frames; ++f) {
        line += (f > 0 ? "," : "") + std::to_string(shown[static_cast<size_t>(f)]);
    }
    line += " | window ";
    for (int f = 0; f < Frames; ++f) {
        line += (f > 0 ? "," : "") + std::to_string(window[static_cast<size_t>(f)]);
    }
    Log::Info(line);
    RestoreCells(saved);
    co_await Wait(0.1f);
}

}  // namespace tarvik
