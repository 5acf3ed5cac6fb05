// The occlusion scenario: on a generated sky-island map, a tank hidden behind terrain or foliage shows through it,
// nothing fades where nothing hides a tank, faded cover keeps a visible edge, and the see-through levels order as
// they should. The walled-in tank and the fixtures that must never hide a tank have files of their own.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "client/app/battle/battle_controller.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/occlusion_probe.h"
#include "client/scenarios/smoke_runner.h"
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
#include "core/rules/ruleset.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/material_catalog.h"
#include "host/render/cameras/camera.h"
#include "host/render/renderers/renderer.h"
#include "host/render/shading/material.h"
#include "host/scene/scene.h"
#include "host/scene/scene_object.h"

namespace tarvik {

using OcclusionProbe::CentrePixels;
using OcclusionProbe::EachPixel;

namespace {

// Heights, in world units, that a lifted tank is raised: clear of all cover, and to just behind a one-cell wall.
constexpr float ViewLift = 8.0f;
constexpr float WallLift = 4.0f;
// A see-through window at least this strong is fully open.
constexpr float FullWindow = 0.9f;

// The partial-cover search: camera headings tried, and how far beside the tank centre its side rays pass, in hex
// radii.
constexpr int HeadingStep = 45;
// Steps of 45 below 360 give eight headings, 0 to 315.
constexpr int FullTurn = 360;
// With a hex radius of 2 units the side rays would pass 0.7 units to either side of the centre.
constexpr float SideRay = 0.35f;
constexpr int MinPartialPixels = 30;

// Cover fixtures stand this share of the way from the tank to the camera.
constexpr float CoverShare = 0.18f;
// Foliage is also lowered by this many world units from the line between tank and camera.
constexpr float FoliageDrop = 0.75f;
constexpr float FoliageScale = 2.2f;
constexpr float FoliageSway = 0.0f;
constexpr float FoliageVariation = 0.12f;
// The similar-colour cover: a square of this half size, in the team colour moved this share towards white.
constexpr float CoverHalfSize = 2.0f;
// A team channel of 0.5 becomes 0.5 + 0.5 * 0.18 = 0.59, close to the tank's colour yet a little
// lighter.
constexpr float CoverWhiten = 0.18f;
// A pixel brighter than this in sum lies on the light cover; the dark edge round the tank needs this many.
constexpr int BrightCover = 180;
// Both limits are strict: a sum of exactly 180 is not bright, and 15 edge pixels are too few.
constexpr int MinEdgePixels = 15;
// The similar-colour check runs once more on a full-HD frame.
constexpr int SharpWidth = 1920;
constexpr int SharpHeight = 1080;

// Team-coloured pixels that a tank must gain or lose to count as shown or hidden.
constexpr int MinTankGain = 20;
// Dark pixels that see-through foliage may draw over the tank.
constexpr int MaxOutlinePixels = 15;
// Changed pixels round the tank that even the low see-through level must give.
constexpr int MinLowLevelPixels = 20;

}  // namespace

// --- Shared steps ---

TankView* SmokeRunner::SeeTank(int seat) const {
    // The See helpers look everything up afresh and return null if any link is missing. Callers
    // use them again after a co_await instead of keeping the old pointer.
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

// Opens a step that PutBack must close. The rest position lives in the single member _seeRest, so
// two lifts must not overlap: the second would overwrite the first tank's place.
void SmokeRunner::LiftTank(int seat, float height) {
    TankView* tank = SeeTank(seat);
    BattleController* c = Controller();
    if (tank == nullptr || c == nullptr) {
        return;
    }
    _seeRest = tank->RestPosition();
    // Works for seats 0 and 1, where 1 - seat is the opponent. It is hidden so that it adds
    // neither pixels nor a window of its own.
    if (TankView* other = SeeTank(1 - seat)) {
        other->SetVisible(false);
    }
    // Measured from the rest position, not from where the tank is drawn at the moment.
    tank->Place(_seeRest + glm::vec3(0.0f, height, 0.0f));
    if (CameraRig* rig = c->Rig()) {
        // Comes after Place, so that the camera aims at the raised centre.
        rig->SetFocus(tank->Center(), true);
    }
}

// Undoes LiftTank for the same seat: the tank returns to _seeRest, the opponent is shown and the
// camera goes back to the active tank. Each part has its own null test, so one missing object does
// not stop the others.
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
    // Gives the view time to settle before the next step starts.
    co_await Wait(0.3f);
}

// Counts team-coloured pixels within one tank radius of the tank's centre on screen. Centre and
// radius are worked out for SeeWidth by SeeHeight, so the frame must have been taken at that size;
// another size would pair pixels with wrong distances.
int SmokeRunner::InsideTankColour(const std::vector<Color32>& frame, const Camera& camera, const TankView& tank,
                                  const Color& team) const {
    const float radius = TankRadiusPixels(camera, tank, SeeHeight);
    int count = 0;
    EachPixel(CentrePixels(camera, tank, SeeWidth, SeeHeight), SeeWidth, SeeHeight, [&](size_t i, float d, int, int) {
        // The index test makes an empty frame count as 0 instead of reading past its end.
        if (d < radius && i < frame.size() && TankColour(frame[i], team)) {
            ++count;
        }
    });
    return count;
}

// --- The scenario ---

Routine SmokeRunner::OcclusionScenario() {
    // Without a battle there is nothing to check, and nothing has been altered yet that would need
    // undoing.
    if (!StartSkyIslands("random islands available for occlusion check", "occlusion check starts a battle")) {
        co_return;
    }
    // Set before the first wait, so that no computer move changes the field between two compared
    // frames.
    Controller()->Session().AiSuspended = true;
    co_await Wait(0.7f);

    // The checks are awaited one after another because they share _seeRest, the camera, the tanks'
    // visibility and the global see-through level. Each one puts its own changes back before the
    // next begins.
    co_await CheckClearTank();
    co_await CheckPartialOcclusion();
    co_await CheckFoliageCover();
    co_await CheckSimilarColorCover(0, SeeWidth, SeeHeight);
    co_await CheckSimilarColorCover(1, SeeWidth, SeeHeight);
    // Repeats the seat 0 check with more pixels, as an edge that shows at the usual size could be
    // lost in a sharper frame.
    co_await CheckSimilarColorCover(0, SharpWidth, SharpHeight);
    co_await CheckOccludedTank(0);
    co_await CheckOccludedTank(1);
    co_await CheckNeverHidden();
    // The opening check once more: cover left behind in front of the raised tank, or a fade that
    // stayed on, would show up here as changed pixels.
    co_await CheckClearTank();

    if (BattleWorld* world = World()) {
        for (TankView* tank : world->Tanks()) {
            if (tank != nullptr) {
                tank->SetVisible(true);
            }
        }
    }
}

// Shows that an open window alone alters nothing. The tank is raised clear of cover, the fader
// must report a strong window, and the frames with the fade off and on must still match exactly.
Routine SmokeRunner::CheckClearTank() {
    LiftTank(0, ViewLift);
    co_await Wait(OcclusionProbe::SettleSeconds);
    OcclusionFader* fader = SeeFader();
    // Without this check the comparison below could pass merely because the fader was idle.
    Check(fader != nullptr && fader->Strength(0) > FullWindow && fader->ActiveTargets() > 0,
          "a visible tank gets a see-through window");
    if (Camera* camera = SeeCamera()) {
        const std::vector<Color32> off =
            OcclusionFrame(*camera, false, std::string("occlusion-clear-opaque.png"), SeeWidth, SeeHeight);
        const std::vector<Color32> on =
            OcclusionFrame(*camera, true, std::string("occlusion-clear-enabled.png"), SeeWidth, SeeHeight);
        const int n = OcclusionProbe::ExactlyDifferent(off, on);
        Check(n == 0, fmt::format("terrain remains fully opaque when the tank is unobstructed ({} pixels changed)", n));
    }
    // Stands outside the camera test, so the tank comes down even when no frame could be taken.
    co_await PutBack(0);
}

// First looks for a heading with a clear view of the tank and a free cell that would cover one
// side of it, then fills that cell with rock and compares frames. The search result stays empty if
// no heading fits, which fails the first check and skips the rest.
Routine SmokeRunner::CheckPartialOcclusion() {
    LiftTank(0, WallLift);
    BattleController* c = Controller();
    CameraRig* rig = c != nullptr ? c->Rig() : nullptr;
    std::optional<CellKey> wall;
    for (int heading = 0; heading < FullTurn && !wall.has_value(); heading += HeadingStep) {
        if (rig == nullptr) {
            break;
        }
        rig->LookAlong(static_cast<float>(heading));
        // The rays start from the camera, so it needs time to reach the new heading before they
        // are cast.
        co_await Wait(0.4f);
        Camera* camera = SeeCamera();
        TankView* tank = SeeTank(0);
        BattleWorld* world = World();
        c = Controller();
        // Leaves the search with no wall, so a lost object ends in a failed check.
        if (camera == nullptr || tank == nullptr || world == nullptr || c == nullptr || world->Terrain() == nullptr) {
            break;
        }
        const glm::vec3 centre = tank->Center();
        // If terrain already blocks the centre, the test cell would not be the sole cause of the
        // cover, so the next heading is tried.
        if (AnySolid(RayCells(*camera, centre))) {
            continue;
        }
        const float side = WorldSpace::HexRadius(world->Layout()) * SideRay;
        // The camera's own right vector keeps the offset sideways on screen at every heading.
        const glm::vec3 right = camera->Object().Transform().Right();
        const std::vector<CellKey> middle = RayCells(*camera, centre);
        const std::vector<CellKey> left = RayCells(*camera, centre - right * side);
        const std::vector<CellKey> rightRay = RayCells(*camera, centre + right * side);
        for (const CellKey& cell : rightRay) {
            // A cell that the middle or left ray also crosses would hide more than one side. With
            // middle cells A and B, and right cells B and C, B is passed over and C can be taken.
            const bool shared = std::find(middle.begin(), middle.end(), cell) != middle.end() ||
                                std::find(left.begin(), left.end(), cell) != left.end();
            // The cell must also be free and within the map, or placing rock there would change
            // nothing in view.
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
            // Uses the catalogue's durability for rock, as the wall ring of the other tank check
            // does.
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
            // Compared near the tank, so changes elsewhere in the frame cannot stand in for a
            // faded wall.
            const int n = ChangedNear(*camera, *tank, off, on, SeeWidth, SeeHeight, 1.0f);
            const float s = fader != nullptr ? fader->Strength(0) : 0.0f;
            // Needs both signs at once: more than 30 changed pixels and an open window. A missing
            // fader gives strength 0.
            Check(n > MinPartialPixels && s > OcclusionProbe::OpenWindow,
                  fmt::format("partial terrain cover in front of the tank becomes see-through ({} pixels)", n));
            co_await Shot("partial-occlusion");
        }
        // The world is fetched again because the screenshot was awaited. Setting the cell to no
        // material takes the rock out, so it cannot cover a tank in later checks.
        if ((world = World()) != nullptr && world->Terrain() != nullptr) {
            world->Terrain()->SetCell(*wall, std::nullopt, 0, 0);
            world->Terrain()->Flush();
        }
    }
    co_await PutBack(0);
}

// Compares three frames by their team-coloured pixels: the bare tank, the tank behind a canopy
// with the fade off, and the same with the fade on. The canopy then stays up for the
// see-through-off check and for the destroyed tank. The high lift leaves the canopy as the cover
// in play.
Routine SmokeRunner::CheckFoliageCover() {
    LiftTank(1, ViewLift);
    co_await Wait(OcclusionProbe::SettleSeconds);
    Camera* camera = SeeCamera();
    TankView* tank = SeeTank(1);
    BattleController* c = Controller();
    if (camera == nullptr || tank == nullptr || c == nullptr) {
        // The early way out has to undo the lift as well.
        co_await PutBack(1);
        co_return;
    }
    const Color team = c->SeatColor(1);
    // Must be taken before the fixture exists, as it is the measure of how much the leaves hide.
    const std::vector<Color32> clear =
        OcclusionFrame(*camera, false, std::string("occlusion-foliage-clear.png"), SeeWidth, SeeHeight);
    const glm::vec3 centre = tank->Center();
    const glm::vec3 eye = camera->Object().Transform().Position();
    SceneObject& fixture = Scene::Create("OcclusionFoliageFixture");
    // With the camera 50 units away, the canopy's position is 9 units from the tank's centre
    // towards it, then 0.75 lower. So near the tank, it still lies between tank and camera.
    fixture.Transform().SetPosition(centre + (eye - centre) * CoverShare + glm::vec3(0.0f, -FoliageDrop, 0.0f));
    fixture.Transform().SetLocalScale(glm::vec3(FoliageScale));
    auto& leaves = fixture.Add<MeshRenderer>();
    leaves.Mesh = PropMeshes::Canopy();
    std::shared_ptr<Material> material = TarvikMaterials::NewProp(FoliageSway, FoliageVariation);
    leaves.SetMaterial(material);
    // Lets a frame pass with the canopy in the scene before it is captured.
    co_await Wait::NextFrame();

    if ((camera = SeeCamera()) != nullptr && (tank = SeeTank(1)) != nullptr) {
        const std::vector<Color32> covered =
            OcclusionFrame(*camera, false, std::string("occlusion-foliage-covered.png"), SeeWidth, SeeHeight);
        const int clearTank = InsideTankColour(clear, *camera, *tank, team);
        const int coveredTank = InsideTankColour(covered, *camera, *tank, team);
        // Proves the fixture does its job; otherwise the see-through result would mean nothing. If
        // the bare tank shows 100 pixels, the covered one may show 79 but not 80.
        Check(coveredTank + MinTankGain < clearTank,
              "foreground foliage actually hides the tank without its visibility effect");
        const std::vector<Color32> see =
            OcclusionFrame(*camera, true, std::string("occlusion-foliage-see-through.png"), SeeWidth, SeeHeight);
        const int seeTank = InsideTankColour(see, *camera, *tank, team);
        const float radius = TankRadiusPixels(*camera, *tank, SeeHeight);
        int outline = 0;
        EachPixel(CentrePixels(*camera, *tank, SeeWidth, SeeHeight), SeeWidth, SeeHeight,
                  [&](size_t i, float d, int, int) {
                      // Counts a pixel as outline when it is dark with the fade on but in neither
                      // other frame. Dark parts of the tank or the leaves are thus left out, and
                      // what remains was drawn by the effect.
                      if (d < radius && i < see.size() && i < clear.size() && i < covered.size() && Dark(see[i]) &&
                          !Dark(clear[i]) && !Dark(covered[i])) {
                          ++outline;
                      }
                  });
        Check(coveredTank + MinTankGain < seeTank,
              fmt::format("foliage between the camera and the tank becomes see-through "
                          "({} -> {} pixels)",
                          coveredTank, seeTank));
        Check(outline < MaxOutlinePixels,
              fmt::format("see-through foliage draws no silhouette outline over the tank ({} pixels)", outline));
        // Runs while the canopy still covers the tank, because it needs something to see through.
        co_await CheckSeeThroughOff(1, team, "foliage-covered tank");
        co_await Shot("foliage-occlusion");
        if ((tank = SeeTank(1)) != nullptr) {
            // The canopy stays in place, so the destroyed tank is tested under the same cover that
            // let the living one show through.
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
        // Brought back to life before the step ends, since later checks use the same tank.
        if ((tank = SeeTank(1)) != nullptr) {
            tank->SetAlive(true);
        }
    }
    // Outside the test above, so the fixture goes even if camera or tank was lost. The object is
    // destroyed before this routine gives up its hold on the material.
    fixture.Destroy();
    material.reset();
    co_await PutBack(1);
}

// Puts a square in nearly the team colour before the tank and looks for a dark edge, since colour
// alone could not set the two apart. Frame, centre and radius must all use the width and height
// passed in, not the usual SeeWidth and SeeHeight.
Routine SmokeRunner::CheckSimilarColorCover(int seat, int width, int height) {
    LiftTank(seat, ViewLift);
    co_await Wait(OcclusionProbe::SettleSeconds);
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
    // With the camera's rotation the flat square lies parallel to the image, so it is not seen at
    // a slant.
    cover.Transform().SetRotation(camera->Object().Transform().Rotation());
    const Color tint{team.R + (1.0f - team.R) * CoverWhiten, team.G + (1.0f - team.G) * CoverWhiten,
                     team.B + (1.0f - team.B) * CoverWhiten, team.A + (1.0f - team.A) * CoverWhiten};
    MeshFactory factory;
    // A half size of 2 makes a square 4 units wide centred on the cover's position. The near-team
    // tint goes into the quad itself, while the material below is plain white.
    factory.Quad({-CoverHalfSize, -CoverHalfSize, 0.0f}, {CoverHalfSize, -CoverHalfSize, 0.0f},
                 {CoverHalfSize, CoverHalfSize, 0.0f}, {-CoverHalfSize, CoverHalfSize, 0.0f}, {0.0f, 0.0f, -1.0f},
                 tint.ToColor32());
    std::shared_ptr<Mesh> mesh = factory.Build("SimilarColorCover");
    auto& renderer = cover.Add<MeshRenderer>();
    renderer.Mesh = mesh;
    std::shared_ptr<Material> material = TarvikMaterials::NewLit(Color{1.0f, 1.0f, 1.0f, 1.0f});
    material->SetFloat(PropertyId("_Ambient"), 1.0f);
    renderer.SetMaterial(material);
    co_await Wait::NextFrame();

    if ((camera = SeeCamera()) != nullptr && (tank = SeeTank(seat)) != nullptr) {
        // Seat and width keep the three runs apart: seat 0 in full HD ends in 0-1920.png.
        const std::string suffix = fmt::format("{}-{}.png", seat, width);
        const std::vector<Color32> before =
            OcclusionFrame(*camera, false, "occlusion-same-color-before-" + suffix, width, height);
        const std::vector<Color32> after =
            OcclusionFrame(*camera, true, "occlusion-same-color-after-" + suffix, width, height);
        const float radius = TankRadiusPixels(*camera, *tank, height);
        int edge = 0;
        EachPixel(CentrePixels(*camera, *tank, width, height), width, height, [&](size_t i, float d, int, int) {
            // An edge pixel is bright on the cover with the fade off and dark with it on. Pixels
            // that were dark beforehand do not count, so shadows or gaps in the cover cannot pass
            // for an edge.
            if (d <= radius && i < before.size() && i < after.size() &&
                OcclusionProbe::ChannelSum(before[i]) > BrightCover && Dark(after[i])) {
                ++edge;
            }
        });
        Check(height > 0 && edge > MinEdgePixels,
              fmt::format("hidden tank {} has a contrasting edge at {}px over similar-coloured cover ({} pixels)", seat,
                          width, edge));
    }
    // The object that uses the mesh and material goes first, then the routine drops its own
    // references to them.
    cover.Destroy();
    mesh.reset();
    material.reset();
    co_await PutBack(seat);
}

// Counts changed pixels round the tank at the low and the high level. It builds no cover itself,
// so the caller must have the tank behind some; in the open both counts would be near zero.
Routine SmokeRunner::CheckSeeThroughLevels(int seat) {
    // The level is a global setting, so it is saved here and must be written back before the
    // routine ends.
    const SeeThroughLevel saved = FxQuality::SeeThrough;
    FxQuality::SeeThrough = SeeThroughLevel::Low;
    // The new level gets a frame to take effect before anything is captured.
    co_await Wait::NextFrame();
    int low = 0;
    int high = 0;
    const std::string reference = fmt::format("occlusion-level-reference-{}.png", seat);
    if (Camera* camera = SeeCamera(); camera != nullptr && SeeTank(seat) != nullptr) {
        // The opaque frame is rendered anew for each level, so each count compares two frames of
        // the same moment.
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
    // Stands outside the camera tests, so the saved level returns even when no frame was taken.
    FxQuality::SeeThrough = saved;
    co_await Wait::NextFrame();
    // Both counts start at 0, so a missing camera fails here. Low must reach at least 21, and high
    // must be greater still: 21 and 21 fail, 21 and 22 pass.
    Check(low < high && low > MinLowLevelPixels,
          fmt::format("see-through strength low < high around tank {} ({} < {} pixels)", seat, low, high));
}

// Tests the Off level, at which the tank must still show through while distant scenery stays as it
// is. The caller must have the tank under cover. Colour and label are taken by value, so the
// routine keeps its own copies across its waits.
Routine SmokeRunner::CheckSeeThroughOff(int seat, Color team, std::string label) {
    const SeeThroughLevel saved = FxQuality::SeeThrough;
    FxQuality::SeeThrough = SeeThroughLevel::Off;
    co_await Wait::NextFrame();
    std::string tag = label;
    // Makes the label fit for file names: "tank 0" becomes "tank-0", while the check texts keep
    // the original.
    std::replace(tag.begin(), tag.end(), ' ', '-');
    // Declared outside the block because the pixels are counted after the level has been put back.
    std::vector<Color32> off;
    std::vector<Color32> on;
    if (Camera* camera = SeeCamera()) {
        off = OcclusionFrame(*camera, false, "occlusion-off-reference-" + tag + ".png", SeeWidth, SeeHeight);
        on = OcclusionFrame(*camera, true, "occlusion-off-" + tag + ".png", SeeWidth, SeeHeight);
    }
    FxQuality::SeeThrough = saved;
    co_await Wait::NextFrame();
    // Looked up again after the wait. Centre and radius come from the current view, so the camera
    // must still stand where it stood when the frames were taken.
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
                      // Inside the radius only team colour counts, and beyond FarRadii only change
                      // counts. The ring between them is ignored, so the soft surroundings of the
                      // tank cannot fail the distance check.
                      if (d < radius) {
                          offTank += TankColour(off[i], team) ? 1 : 0;
                          onTank += TankColour(on[i], team) ? 1 : 0;
                      } else if (d > OcclusionProbe::FarRadii * radius && Changed(off[i], on[i])) {
                          ++far;
                      }
                  });
    }
    // The frame with the fade switched on must gain more than 20 pixels even at this level: 5
    // without it call for at least 26 with it. Without a camera or tank both counts stay 0 and the
    // check fails.
    Check(offTank + MinTankGain < onTank,
          fmt::format("{} stays recognizable with the see-through off ({} -> {} pixels)", label, offTank, onTank));
    Check(far < OcclusionProbe::MaxFarChanges,
          fmt::format("{} leaves distant scenery opaque with the see-through off ({} pixels changed)", label, far));
}

}  // namespace tarvik
