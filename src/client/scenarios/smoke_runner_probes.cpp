/*
 * Renders, compares and prepares battle scenes so that checks can tell whether a tank shows
 * through the terrain. OcclusionFrame and OcclusionPipFrame set the fade switch, render and hand
 * back pixels; TankPixels pairs two such frames and lets ChangedNear count what differs round the
 * tank. ApplyFixture reshapes the ground from a list of solid cells, such as the ones Crater,
 * Overhang and Tower append, and returns the saved cells that RestoreCells later needs to undo it.
 * Synthetic key input and view checks complete the set, with results going to Check.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "client/app/battle/battle_controller.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/occlusion_probe.h"
#include "client/scenarios/smoke_report.h"
#include "client/scenarios/smoke_runner.h"
#include "client/world/camera/battlefield_pip.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/tank_view.h"
#include "client/world/terrain/terrain_view.h"
#include "core/battle/state/battle_state.h"
#include "core/hex/hex_coord.h"
#include "core/hex/hex_layout.h"
#include "core/rules/ruleset.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/material_catalog.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/gpu/texture.h"
#include "host/render/renderers/renderer.h"
#include "host/render/shading/shader_globals.h"

namespace tarvik {

namespace {

// A fixture first clears this many layers above the support round the tank.
constexpr int ClearedLayers = 16;
// A pixel is dark when every channel lies below this.
constexpr int DarkChannel = 48;
// The tower stands this many cell spacings from the tank towards the camera; neighbouring cell centres lie the root
// of three hex radii apart.
constexpr float TowerCells = 2.0f;
constexpr float CellSpacingRadii = 1.732f;

// The id is built on the first call and then shared, so no PropertyId is constructed during static
// initialisation.
const PropertyId& FadeSwitch() {
    static const PropertyId id("_TarvikFadeEnabled");
    return id;
}

// Drops the height and scales the rest to length one: (3, 9, 4) becomes (0.6, 0, 0.8). A vector
// that is almost vertical gives zero instead of a division by a tiny length, so callers must
// accept a zero direction.
glm::vec3 FlatNormalised(glm::vec3 v) {
    v.y = 0.0f;
    const float length = glm::length(v);
    return length > 0.00001f ? v / length : glm::vec3(0.0f);
}

CellKey Cell(HexCoord hex, int layer) {
    return {hex.Q, hex.R, layer};
}

HexCoord HexOf(CellKey key) {
    return {key.Q, key.R};
}

// Puts the fade switch, the active target and a camera's target back, whatever happened in between.
class FrameRestore {
public:
    // The members are read here, so the guard has to be built before the switch or a target is
    // changed. A null camera is allowed and means that there is no camera target to put back.
    explicit FrameRestore(Camera* camera)
        : _fade(ShaderGlobals::GetFloat(FadeSwitch()).value_or(0.0f)),
          _active(RenderTexture::Active()),
          _camera(camera),
          _target(camera != nullptr ? camera->Target : nullptr) {}
    ~FrameRestore() {
        // A switch that was never set reads as 0 in the shaders, so that is what goes back.
        ShaderGlobals::SetFloat(FadeSwitch(), _fade);
        // The active target goes back before the camera's. The assignment below can release the
        // last reference to a probe texture, which by then must no longer be the active one.
        RenderTexture::SetActive(_active);
        if (_camera != nullptr) {
            _camera->Target = _target;
        }
    }
    // A copy would put the same values back a second time, at a moment of its own.
    FrameRestore(const FrameRestore&) = delete;
    FrameRestore& operator=(const FrameRestore&) = delete;

private:
    float _fade;
    RenderTexture* _active;
    Camera* _camera;
    std::shared_ptr<RenderTexture> _target;
};

}  // namespace

// --- Synthetic keys ---

Routine SmokeRunner::Tap(Key key, bool shift) {
    // Shift goes down before the tap is queued, so that the key is read together with it.
    if (shift) {
        _keys.Hold(Key::LeftShift, 0.2f);
    }
    _keys.Tap(key);
    for (int i = 0; i < 3; ++i) {
        co_await Wait::NextFrame();
    }
}

// Waits a tenth of a second longer than the press, so the key is up again when the routine ends: a
// hold of 0.5 seconds takes 0.6.
Routine SmokeRunner::Hold(Key key, float seconds) {
    _keys.Hold(key, seconds);
    co_await Wait(seconds + 0.1f);
}

// Waits until seat 0 may act. It ends just the same when time runs out, the battle is over or the
// controller has gone, so a caller can't take its return as proof that the turn has come.
Routine SmokeRunner::KeyTurn() {
    while (true) {
        if (TimeUp()) {
            co_return;
        }
        // Looked up anew in each frame, since the battle can go away during the wait at the end of
        // the loop.
        BattleController* c = Controller();
        if (c == nullptr || c->Session().IsOver() || (c->CanAct() && c->State()->CurrentSeat == 0)) {
            co_return;
        }
        co_await Wait::NextFrame();
    }
}

// --- Frames and framing ---

int SmokeRunner::DifferentPixels(std::span<const Color32> a, std::span<const Color32> b) {
    // Frames of unequal size are compared over the shorter length, and the surplus doesn't count
    // as different. An empty frame therefore gives 0.
    const size_t n = std::min(a.size(), b.size());
    int count = 0;
    for (size_t i = 0; i < n; ++i) {
        if (Changed(a[i], b[i])) {
            ++count;
        }
    }
    return count;
}

void SmokeRunner::CheckPipFrame() {
    static constexpr std::string_view Ready = "battlefield PIP has a framed camera and render texture";
    BattleWorld* world = World();
    BattlefieldPip* pip = world != nullptr ? world->Pip() : nullptr;
    if (pip == nullptr || !pip->Framed() || pip->Camera() == nullptr) {
        Check(false, std::string(Ready));
        return;
    }
    // Reports under the same wording as the branch above, so the report shows one check whichever
    // part of the view is absent.
    Check(pip->Texture() != nullptr, std::string(Ready));
    if (!pip->Texture()) {
        return;
    }
    bool allInside = true;
    // Null, dead and inactive tanks are passed over, so a world without a live tank passes.
    for (const TankView* tank : world->Tanks()) {
        if (tank == nullptr || !tank->Alive() || !tank->Object().ActiveInScene()) {
            continue;
        }
        const glm::vec3 v = pip->Camera()->WorldToViewportPoint(tank->Center());
        // A point behind the camera can still project into the 0 to 1 square, which is why depth
        // is tested too. Because the whole condition is negated, a NaN coordinate also counts as
        // outside.
        if (!(v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f && v.z > 0.0f)) {
            allInside = false;
        }
    }
    Check(allInside, "battlefield PIP contains every live tank");
}

// Records nothing when there is no running battle, no camera or no shown tank. The absence of this
// check in a report is thus not a failure.
void SmokeRunner::CheckActiveInView(std::string_view label) {
    BattleController* c = Controller();
    if (c == nullptr || c->Session().IsOver()) {
        return;
    }
    BattleWorld* world = c->World();
    TankView* tank = world != nullptr ? world->Tank(c->CurrentSeat()) : nullptr;
    CameraRig* rig = c->Rig();
    Camera* camera = rig != nullptr ? rig->Camera() : nullptr;
    if (tank == nullptr || camera == nullptr || !tank->Object().ActiveInScene()) {
        return;
    }
    const glm::vec3 v = camera->WorldToViewportPoint(tank->Center());
    // Viewport coordinates run from 0 to 1 and the free rectangle is given in -1 to 1, so 0.75
    // becomes 0.5 before the two are compared.
    const glm::vec2 ndc(2.0f * v.x - 1.0f, 2.0f * v.y - 1.0f);
    const NdcRect& free = rig->ViewNdc();
    constexpr float Slack = 0.03f;
    const bool ok = v.z > 0.0f && free.XMin - Slack <= ndc.x && ndc.x <= free.XMin + free.Width + Slack &&
                    free.YMin - Slack <= ndc.y && ndc.y <= free.YMin + free.Height + Slack;
    Check(ok, std::string(label) + ": active tank inside the HUD-free view (ndc (" + SmokeReport::F(ndc.x) + ", " +
                  SmokeReport::F(ndc.y) + "), free (x:" + SmokeReport::F(free.XMin) +
                  ", y:" + SmokeReport::F(free.YMin) + ", width:" + SmokeReport::F(free.Width) +
                  ", height:" + SmokeReport::F(free.Height) + "))");
}

// --- Probe frames ---

std::vector<Color32> SmokeRunner::OcclusionFrame(Camera& camera, bool enabled,
                                                 const std::optional<std::string>& filename, int width, int height) {
    // Declared first and so destroyed last. The camera still shares the probe texture when the
    // local pointer goes, and the guard then puts everything back, also when the file below can't
    // be written.
    FrameRestore restore(&camera);
    auto target = std::make_shared<RenderTexture>(width, height);
    Texture picture(width, height, false);
    ShaderGlobals::SetFloat(FadeSwitch(), enabled ? 1.0f : 0.0f);
    camera.Target = target;
    camera.Render();
    // ReadPixels is given no source and takes the active target, so the texture is made active
    // after the render, whatever that left active.
    RenderTexture::SetActive(target.get());
    picture.ReadPixels(0, 0, width, height, 0, 0);
    picture.Apply(false);
    if (filename) {
        const std::vector<std::uint8_t> png = picture.EncodeToPng();
        const std::string path = (std::filesystem::path(_dir) / *filename).string();
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        // A stream that failed to open also tests false here, so one test covers both the open and
        // the write.
        if (!out) {
            throw std::runtime_error("cannot write the probe frame " + path);
        }
    }
    // Copied into a vector of its own, because the picture is destroyed on return.
    auto pixels = picture.Pixels();
    return {pixels.begin(), pixels.end()};
}

// Takes a fade value instead of on or off, and passes no camera to the guard, since the PIP
// renders into its own texture and no camera target is changed here. The pixels have that
// texture's size, which a caller must use when it indexes them.
std::vector<Color32> SmokeRunner::OcclusionPipFrame(BattlefieldPip& pip, float fade) {
    FrameRestore restore(nullptr);
    const std::shared_ptr<RenderTexture>& texture = pip.Texture();
    if (!texture) {
        throw std::logic_error("the battlefield PIP has no render texture");
    }
    Texture picture(texture->Width(), texture->Height(), false);
    ShaderGlobals::SetFloat(FadeSwitch(), fade);
    (void)pip.RenderOnce();
    RenderTexture::SetActive(texture.get());
    picture.ReadPixels(0, 0, texture->Width(), texture->Height(), 0, 0);
    picture.Apply(false);
    auto pixels = picture.Pixels();
    return {pixels.begin(), pixels.end()};
}

// Picks the test by the team's strongest channel. Where blue leads, (100, 120, 140) passes, as 140
// is above 135 and above 132. Any other team, ties included, is tested for red: (140, 100, 100)
// passes, as 135 and 130 both lie below 140. The margins keep greyish pixels out.
bool SmokeRunner::TankColour(Color32 pixel, const Color& team) {
    const float r = pixel.R;
    const float g = pixel.G;
    const float b = pixel.B;
    if (team.B > team.R && team.B > team.G) {
        return b > 1.35f * r && 1.1f * g < b;
    }
    return 1.35f * g < r && 1.3f * b < r;
}

bool SmokeRunner::Dark(Color32 pixel) {
    return pixel.R < DarkChannel && pixel.G < DarkChannel && pixel.B < DarkChannel;
}

bool SmokeRunner::Changed(Color32 a, Color32 b) {
    return OcclusionProbe::ChannelDifference(a, b) > OcclusionProbe::ChangeTolerance;
}

// Projects the tank's centre and a point 1.2 hex radii from it, and turns their vertical gap into
// pixels: a gap of 0.1 in a frame 360 high gives 36. The offset follows the camera's own up axis,
// so a steep view doesn't foreshorten it. Without a world the hex radius counts as 1.
float SmokeRunner::TankRadiusPixels(const Camera& camera, const TankView& tank, int height) const {
    BattleWorld* world = World();
    const float hexRadius = world != nullptr ? WorldSpace::HexRadius(world->Layout()) : 1.0f;
    const glm::vec3 c = tank.Center();
    const glm::vec3 m = camera.WorldToViewportPoint(c);
    const glm::vec3 t = camera.WorldToViewportPoint(c + camera.Object().Transform().Up() * hexRadius * 1.2f);
    return std::abs(t.y - m.y) * static_cast<float>(height);
}

int SmokeRunner::ChangedNear(const Camera& camera, const TankView& tank, std::span<const Color32> a,
                             std::span<const Color32> b, int width, int height, float scale) const {
    // Counts changed pixels inside a circle round the tank, which keeps differences elsewhere in
    // the frame out of the result. The centre is scaled straight from viewport to pixels, so the
    // rows of both frames must run in the same direction as viewport y.
    const glm::vec3 v = camera.WorldToViewportPoint(tank.Center());
    const float radius = TankRadiusPixels(camera, tank, height) * scale;
    const float cx = v.x * static_cast<float>(width);
    const float cy = v.y * static_cast<float>(height);
    const float r2 = radius * radius;
    int count = 0;
    for (int y = 0; y < height; ++y) {
        const float dy = static_cast<float>(y) - cy;
        for (int x = 0; x < width; ++x) {
            const float dx = static_cast<float>(x) - cx;
            if (dx * dx + dy * dy >= r2) {
                continue;
            }
            // Frames are stored row by row: at width 640, x 5 and y 2 give index 1285. The bounds
            // test keeps a frame shorter than width times height from being read past its end.
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            if (i < a.size() && i < b.size() && Changed(a[i], b[i])) {
                ++count;
            }
        }
    }
    return count;
}

// Renders the scene with and without the tank under the same fade setting, so what differs near it
// is what the tank adds to the picture. A tank that is fully hidden gives about 0. Only the frame
// with the tank is written to a file.
int SmokeRunner::TankPixels(Camera& camera, TankView& tank, bool enabled, const std::optional<std::string>& filename) {
    const std::vector<Color32> with = OcclusionFrame(camera, enabled, filename, SeeWidth, SeeHeight);
    SetTankRenderers(tank, false);
    std::vector<Color32> without;
    try {
        without = OcclusionFrame(camera, enabled, std::nullopt, SeeWidth, SeeHeight);
    } catch (...) {
        // The tank has to be shown again before the error travels on, or it would stay invisible
        // for the rest of the battle.
        SetTankRenderers(tank, true);
        throw;
    }
    SetTankRenderers(tank, true);
    return ChangedNear(camera, tank, with, without, SeeWidth, SeeHeight, OcclusionProbe::VisibleRadii);
}

void SmokeRunner::SetTankRenderers(TankView& tank, bool on) {
    std::vector<Renderer*> renderers;
    tank.Object().CollectInDescendants(renderers, true);
    for (Renderer* renderer : renderers) {
        renderer->SetEnabled(on);
    }
}

// --- Rays over the shown grid ---

std::vector<CellKey> SmokeRunner::RayCells(const Camera& camera, const glm::vec3& target) const {
    // Lists the distinct cells on the line from the target to the camera, nearest to the target
    // first, by sampling points along it. Without a world, or with the camera exactly on the
    // target, the list is empty.
    std::vector<CellKey> cells;
    BattleWorld* world = World();
    if (world == nullptr) {
        return cells;
    }
    const HexLayout& layout = world->Layout();
    const glm::vec3 d = camera.Object().Transform().Position() - target;
    const float length = glm::length(d);
    if (length <= 0.0f) {
        return cells;
    }
    const glm::vec3 u = d / length;
    // The step is a fraction of the smaller cell dimension, so that samples rarely jump over a
    // cell. A hex radius of 1 and a layer height of 0.5 give the smaller of 0.22 and 0.2, so 0.2;
    // the limits keep the sample count and the coarseness in hand.
    const float step = std::clamp(
        std::min(WorldSpace::HexRadius(layout) * 0.22f, WorldSpace::LayerHeight(layout) * 0.4f), 0.04f, 0.25f);
    for (int i = 0;; ++i) {
        // Sampling starts half a unit away from the target: with a step of 0.2 the points lie at
        // 0.5, 0.7, 0.9 and so on. Working from the index avoids the rounding error of a running
        // sum.
        const float f = 0.5f + static_cast<float>(i) * step;
        if (!(f < length)) {
            break;
        }
        const CellKey cell = WorldSpace::CellAt(layout, target + u * f);
        if (std::find(cells.begin(), cells.end(), cell) == cells.end()) {
            cells.push_back(cell);
        }
    }
    return cells;
}

// Without terrain the answer is false, the same as for a clear ray.
bool SmokeRunner::AnySolid(std::span<const CellKey> cells) const {
    BattleWorld* world = World();
    TerrainView* terrain = world != nullptr ? world->Terrain() : nullptr;
    if (terrain == nullptr) {
        return false;
    }
    return std::any_of(cells.begin(), cells.end(),
                       [terrain](const CellKey& key) { return terrain->Grid().IsSolid(key); });
}

// Finds the neighbour whose direction agrees best with the flat bearing to the camera, or with the
// camera's right when sideways, by the largest dot product. Only a larger score replaces the best
// one, so the lowest index wins a tie, and direction 0 is returned when the camera stands straight
// above.
int SmokeRunner::DirectionToCamera(CellKey support, const Camera& camera, bool sideways) const {
    BattleWorld* world = World();
    if (world == nullptr) {
        return 0;
    }
    const HexLayout& layout = world->Layout();
    const glm::vec3 p = WorldSpace::ToScene(layout.ColumnPoint(support.Q, support.R, 0.0));
    const glm::vec3 v =
        FlatNormalised(sideways ? camera.Object().Transform().Right() : camera.Object().Transform().Position() - p);
    int best = 0;
    float bestScore = std::numeric_limits<float>::lowest();
    for (int d = 0; d < HexCoord::DirectionCount; ++d) {
        const HexCoord n = HexOf(support).Neighbor(d);
        glm::vec3 w = WorldSpace::ToScene(layout.ColumnPoint(n.Q, n.R, 0.0)) - p;
        const float length = glm::length(w);
        w = length > 0.00001f ? w / length : glm::vec3(0.0f);
        const float score = glm::dot(w, v);
        if (score > bestScore) {
            bestScore = score;
            best = d;
        }
    }
    return best;
}

// --- Fixtures ---

void SmokeRunner::SetFixtureCell(CellKey cell, bool solid, std::vector<OcclusionCell>& saved,
                                 std::vector<CellKey>& touched) {
    // Changes one cell and notes what it held before. Cells outside the battle's bounds are
    // skipped, so a fixture near the edge may come out smaller than its list.
    BattleController* c = Controller();
    BattleWorld* world = c != nullptr ? c->World() : nullptr;
    TerrainView* terrain = world != nullptr ? world->Terrain() : nullptr;
    if (terrain == nullptr || !BoundsMath::Contains(c->State()->Bounds(), cell)) {
        return;
    }
    const std::optional<TerrainCell> earlier = terrain->Grid().TryGet(cell);
    // Emptying an empty cell changes nothing, so it needs no entry to undo.
    if (!solid && !earlier) {
        return;
    }
    // Only the first change of a cell is saved. A cell that is cleared and then filled with rock
    // keeps one entry with its first content, not the cleared state in between.
    if (std::find(touched.begin(), touched.end(), cell) == touched.end()) {
        touched.push_back(cell);
        saved.push_back({cell, earlier.has_value(), earlier.value_or(TerrainCell())});
    }
    if (solid) {
        const int durability = c->Session().Rules->Materials->Get("rock").Durability;
        terrain->SetCell(cell, "rock", durability, 0);
    } else {
        terrain->SetCell(cell, std::nullopt, 0, 0);
    }
}

// Clears the space round the support, then places the solid cells. The centre and three hexes for
// each of six directions make 19 columns: the two rings round the tank, given that directions are
// numbered in turn round the hex.
std::vector<OcclusionCell> SmokeRunner::ApplyFixture(CellKey support, std::span<const CellKey> solid) {
    std::vector<OcclusionCell> saved;
    std::vector<CellKey> touched;
    std::vector<HexCoord> hexes;
    const HexCoord centre = HexOf(support);
    hexes.push_back(centre);
    for (int d = 0; d < HexCoord::DirectionCount; ++d) {
        const HexCoord n = centre.Neighbor(d);
        hexes.push_back(n);
        hexes.push_back(n.Neighbor(d));
        hexes.push_back(n.Neighbor((d + 1) % HexCoord::DirectionCount));
    }
    for (const HexCoord& hex : hexes) {
        // Starts one layer above the support, so the ground under the tank stays: support layer 5
        // clears layers 6 to 21.
        for (int layer = support.Layer + 1; layer <= support.Layer + ClearedLayers; ++layer) {
            SetFixtureCell(Cell(hex, layer), false, saved, touched);
        }
    }
    // Must follow the clearing, which would otherwise remove these cells again.
    for (const CellKey& cell : solid) {
        SetFixtureCell(cell, true, saved, touched);
    }
    BattleWorld* world = World();
    if (TerrainView* terrain = world != nullptr ? world->Terrain() : nullptr) {
        terrain->Flush();
    }
    return saved;
}

// Puts back material, durability and object id, and empties the cells that held nothing before. It
// needs the list from ApplyFixture as returned, and flushes once after the last cell.
void SmokeRunner::RestoreCells(std::span<const OcclusionCell> saved) {
    BattleWorld* world = World();
    TerrainView* terrain = world != nullptr ? world->Terrain() : nullptr;
    if (terrain == nullptr) {
        return;
    }
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
        if (it->Had) {
            terrain->SetCell(it->Key, it->Original.MaterialId.Name(), it->Original.Durability, it->Original.ObjectId);
        } else {
            terrain->SetCell(it->Key, std::nullopt, 0, 0);
        }
    }
    terrain->Flush();
}

// Appends a ring of walls that is tall only towards the camera. With support layer 5 and height 4
// that side fills layers 5 to 9 and the others 5 and 6. Nothing in the terrain changes until the
// list goes through ApplyFixture.
void SmokeRunner::Crater(CellKey support, int toCamera, int height, std::vector<CellKey>& solid) {
    const int top = support.Layer;
    for (int d = 0; d < HexCoord::DirectionCount; ++d) {
        const HexCoord n = HexOf(support).Neighbor(d);
        const int last = d == toCamera ? top + height : top + 1;
        for (int layer = top; layer <= last; ++layer) {
            solid.push_back(Cell(n, layer));
        }
    }
}

// Appends a roof three layers above the support, leaving two open layers between. Here height sets
// the reach: 4 gives two steps towards the camera with three cells each, so seven with the one
// overhead, while 2 or less leaves that one alone.
void SmokeRunner::Overhang(CellKey support, int toCamera, int height, std::vector<CellKey>& solid) {
    const int roof = support.Layer + 3;
    HexCoord h = HexOf(support);
    solid.push_back(Cell(h, roof));
    for (int i = 0; i < height - 2; ++i) {
        h = h.Neighbor(toCamera);
        solid.push_back(Cell(h, roof));
        solid.push_back(Cell(h.Neighbor((toCamera + 1) % HexCoord::DirectionCount), roof));
        // The count is added before subtracting, so the index can't go negative: direction 0 gives
        // 5.
        solid.push_back(Cell(h.Neighbor((toCamera + HexCoord::DirectionCount - 1) % HexCoord::DirectionCount), roof));
    }
}

// Uses the camera's true bearing instead of the nearest hex direction, so the column stands in the
// line of sight even when the camera looks between two neighbours. Without a camera nothing is
// appended.
void SmokeRunner::Tower(CellKey support, int /*toCamera*/, int height, std::vector<CellKey>& solid) {
    BattleWorld* world = World();
    BattleController* c = Controller();
    Camera* camera = c != nullptr && c->Rig() != nullptr ? c->Rig()->Camera() : nullptr;
    if (world == nullptr || camera == nullptr) {
        return;
    }
    const HexLayout& layout = world->Layout();
    const glm::vec3 p = WorldSpace::ToScene(layout.ColumnPoint(support.Q, support.R, layout.CellTopY(support.Layer)));
    const glm::vec3 h = FlatNormalised(camera->Object().Transform().Position() - p);
    const glm::vec3 q =
        p + h * (WorldSpace::HexRadius(layout) * CellSpacingRadii * TowerCells) + glm::vec3(0.0f, 0.01f, 0.0f);
    // Only the column of this cell is used. The layers come from the loop, both ends included:
    // support 5 and height 6 give seven cells, 5 to 11.
    const CellKey at = WorldSpace::CellAt(layout, q);
    for (int layer = support.Layer; layer <= support.Layer + height; ++layer) {
        solid.push_back({at.Q, at.R, layer});
    }
}

}  // namespace tarvik
