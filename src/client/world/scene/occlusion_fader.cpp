/*
 * Ranks the tanks in view by distance from the camera's focus and opens windows for the nearest,
 * with up to two more for a followed shell and its target. One late pass each frame rebuilds the
 * window arrays, tells the tanks their slots and sends the shaders only what differs from the last
 * upload. _slot ties it together: it maps a seat to an entry of _targets and _shapes, and last
 * frame's values also steady the new ranking.
 */
#include "client/world/scene/occlusion_fader.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "client/world/camera/camera_rig.h"
#include "client/world/fx/fx_quality.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/tank_view.h"
#include "client/world/terrain/terrain_view.h"
#include "host/app/time.h"
#include "host/render/cameras/camera.h"
#include "host/render/shading/shader_globals.h"
#include "host/scene/scene_object.h"

namespace tarvik {
namespace {

/// The stencil bits a tank's silhouette must not be drawn over: the tank mask (64) alone when nothing fades, and
/// also cover that can fade (128) while windows are open, so the silhouette shows only through cover that cannot.
/// A tank without a window this frame keeps the plain mask: nothing opens the cover in front of it.
constexpr float MaskWithFading = 192.0f;
constexpr float MaskWithoutFading = 64.0f;
/// A window kept from the last frame wins unless another tank is this much nearer the focus (squared).
constexpr float KeepBonus = 0.7f;
// Compared with the squared length of the local scale, so a tank counts as vanished below a length
// of 0.01.
constexpr float MinScale = 1e-4f;
/// A quarter of the screen of margin on every side.
constexpr float ScreenMargin = 0.25f;
/// Shell windows: at least this many hexes wide, or this share of the distance, and a depth margin in hexes.
constexpr float ShellHexes = 0.8f;
constexpr float ShellDistanceShare = 0.05f;
constexpr float ShellDepthHexes = 0.3f;
constexpr float SameVector = 1e-10f;

/// The fader that owns the globals: the last one initialised, until it is destroyed.
Ref<OcclusionFader>& OwnerRef() {
    static Ref<OcclusionFader> owner;
    return owner;
}

bool SameVec(const glm::vec4& a, const glm::vec4& b) {
    glm::vec4 d = a - b;
    return glm::dot(d, d) < SameVector;
}

}  // namespace

OcclusionFader::OcclusionFader() {
    _slot.fill(-1);
}

OcclusionFader::~OcclusionFader() = default;

OcclusionFader* OcclusionFader::Owner() {
    return OwnerRef().Get();
}

PropertyId OcclusionFader::TargetsId() {
    static const PropertyId id("_TarvikSeeTargets");
    return id;
}

PropertyId OcclusionFader::ShapesId() {
    static const PropertyId id("_TarvikSeeShapes");
    return id;
}

PropertyId OcclusionFader::ParamsId() {
    static const PropertyId id("_TarvikSeeParams");
    return id;
}

PropertyId OcclusionFader::FadeEnabledId() {
    static const PropertyId id("_TarvikFadeEnabled");
    return id;
}

void OcclusionFader::Init(TerrainView* terrain, CameraRig* rig, const std::vector<TankView*>* tanks) {
    _terrain = terrain;
    _rig = rig;
    _camera = rig != nullptr ? rig->Camera() : nullptr;
    _tanks = tanks;
    OwnerRef() = this;
    _slot.fill(-1);
    // Sent without a comparison: on a new fader _targets and _uploaded are both zero, so Upload
    // would see no change and leave another fader's windows in the globals.
    ShaderGlobals::SetVectorArray(TargetsId(), _targets);
    ShaderGlobals::SetVectorArray(ShapesId(), _shapes);
    ShaderGlobals::SetFloat(FadeEnabledId(), 1.0f);
}

float OcclusionFader::Strength(int seat) const {
    return seat >= 0 && seat < MaxTanks ? _strength[static_cast<std::size_t>(seat)] : 0.0f;
}

// The sizes already include the fade-in strength, so a window that is still opening reports less
// than its full size.
bool OcclusionFader::Window(int seat, glm::vec3& point, float& horizontal, float& vertical) const {
    const int slot = seat >= 0 && seat < MaxTanks ? _slot[static_cast<std::size_t>(seat)] : -1;
    if (slot < 0) {
        point = glm::vec3(0.0f);
        horizontal = 0.0f;
        vertical = 0.0f;
        return false;
    }
    const glm::vec4& target = _targets[static_cast<std::size_t>(slot)];
    point = glm::vec3(target);
    horizontal = target.w;
    vertical = _shapes[static_cast<std::size_t>(slot)].x;
    return true;
}

TankView* OcclusionFader::TankAt(int seat) const {
    if (_tanks == nullptr || seat < 0 || static_cast<std::size_t>(seat) >= _tanks->size()) {
        return nullptr;
    }
    return (*_tanks)[static_cast<std::size_t>(seat)];
}

void OcclusionFader::LateUpdate() {
    if (Owner() != this) {
        return;
    }
    _targets.fill(glm::vec4(0.0f));
    _shapes.fill(glm::vec4(0.0f));
    const float fade = FxQuality::SeeThroughFade();
    auto* rig = static_cast<CameraRig*>(_rig.Get());
    if (_camera.Get() == nullptr && rig != nullptr) {
        _camera = rig->Camera();
    }
    auto* terrain = static_cast<TerrainView*>(_terrain.Get());
    auto* camera = static_cast<Camera*>(_camera.Get());
    int count = 0;
    if (terrain != nullptr && terrain->Layout().has_value() && camera != nullptr && _tanks != nullptr) {
        const float hex = WorldSpace::HexRadius(*terrain->Layout());
        const float scale = FxQuality::SeeThroughRadius();
        const glm::vec3 cameraPos = camera->Transform().Position();
        // Must run before _slot is cleared, because it reads last frame's slots to favour the
        // tanks that had a window.
        int n = CollectTanks();
        _slot.fill(-1);
        n = std::min(n, FxQuality::SeeThroughTanks());
        if (n > 0 && fade > 0.0f) {
            // At most 8 tanks are ranked, so two of the 10 entries stay free for the shell and its
            // target. TankAt cannot give null here: CollectTanks ranks only seats whose tank it
            // found.
            for (; count < n; ++count) {
                const int seat = _order[static_cast<std::size_t>(count)];
                const TankView& tank = *TankAt(seat);
                const glm::vec3 c = tank.Center();
                float h = 0.0f;
                float v = 0.0f;
                TankWindow(tank, c, cameraPos, h, v);
                const float grow = scale * _strength[static_cast<std::size_t>(seat)];
                _targets[static_cast<std::size_t>(count)] = glm::vec4(c, grow * h);
                _slot[static_cast<std::size_t>(seat)] = count;
                // x is the half-height, y the height of the tank's own position, z a depth margin
                // that only shell windows fill.
                _shapes[static_cast<std::size_t>(count)] = {grow * v, tank.Transform().Position().y, 0.0f, 0.0f};
            }
        }
        glm::vec3 shell{0.0f};
        glm::vec3 target{0.0f};
        bool hasTarget = false;
        if (fade > 0.0f && rig != nullptr && rig->FollowedShell(shell, target, hasTarget)) {
            count = AddPoint(count, shell, hex, scale, cameraPos);
            if (hasTarget) {
                count = AddPoint(count, target, hex, scale, cameraPos);
            }
        }
        _params = {fade, 0.0f, 0.0f, static_cast<float>(count)};
    } else {
        _params = glm::vec4(0.0f);
        _slot.fill(-1);
    }
    _activeTargets = count;
    UpdateTankWindows(fade > 0.0f ? MaskWithFading : MaskWithoutFading);
    Upload();
}

// Steps the strength of each seat and fills _order with the visible ones, best score first.
// Without a rig the camera's position is the focus, so a camera must exist.
int OcclusionFader::CollectTanks() {
    auto* rig = static_cast<CameraRig*>(_rig.Get());
    auto* camera = static_cast<Camera*>(_camera.Get());
    const glm::vec3 focus = rig != nullptr ? rig->Focus() : camera->Transform().Position();
    // At 60 frames a second this is 0.1, so a window takes about ten frames to open; unscaled time
    // keeps that pace when the game is slowed.
    const float step = FadeSpeed * Time::UnscaledDelta();
    int ranked = 0;
    for (int seat = 0; seat < MaxTanks; ++seat) {
        const auto index = static_cast<std::size_t>(seat);
        const TankView* tank = TankAt(seat);
        const bool eligible = tank != nullptr && tank->Alive() && tank->Object().ActiveInScene() &&
                              glm::dot(tank->Transform().LocalScale(), tank->Transform().LocalScale()) >= MinScale;
        if (eligible && OnScreen(tank->Center())) {
            _strength[index] = std::min(1.0f, _strength[index] + step);
        } else {
            // There is no fade-out: a tank that dies, hides or leaves the screen loses its window
            // at once and starts from zero when it returns.
            _strength[index] = 0.0f;
        }
        if (_strength[index] <= 0.0f) {
            continue;
        }
        const glm::vec3 d = tank->Center() - focus;
        float score = glm::dot(d, d);
        // Keeps a window from flickering between two tanks at nearly the same distance: a holder
        // 10 units away scores 70 instead of 100, so a rival must come within about 8.4 to pass
        // it.
        if (_slot[index] != -1) {
            score *= KeepBonus;
        }
        int at = ranked;
        // Insertion sort, nearest first; the strict comparison leaves the lower seat ahead on a
        // tie.
        while (at > 0 && _score[static_cast<std::size_t>(at - 1)] > score) {
            _score[static_cast<std::size_t>(at)] = _score[static_cast<std::size_t>(at - 1)];
            _order[static_cast<std::size_t>(at)] = _order[static_cast<std::size_t>(at - 1)];
            --at;
        }
        _score[static_cast<std::size_t>(at)] = score;
        _order[static_cast<std::size_t>(at)] = seat;
        ++ranked;
    }
    return ranked;
}

void OcclusionFader::TankWindow(const TankView& tank, glm::vec3 c, glm::vec3 cameraPos, float& horizontal,
                                float& vertical) const {
    const glm::vec3 d = c - cameraPos;
    const float dist = std::max(glm::length(d), 0.01f);
    const glm::vec3 dir = d / dist;
    glm::vec3 right{dir.z, 0.0f, -dir.x};
    // Looking straight up or down leaves no horizontal direction to normalise, so the X axis
    // stands in.
    right = glm::dot(right, right) > 1e-6f ? glm::normalize(right) : glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 up{right.y * dir.z - right.z * dir.y, right.z * dir.x - right.x * dir.z,
                       right.x * dir.y - right.y * dir.x};
    const auto* camera = static_cast<const Camera*>(_camera.Get());
    // Height of the view, in scene units, at the tank's distance. For 20 units and a 60 degree
    // field of view that is 2 * 20 * 0.577 = 23.1, or 0.021 per pixel on a 1080 pixel screen.
    const float viewHeight = camera->Projection == Projection::Orthographic
                                 ? 2.0f * camera->OrthographicSize
                                 : 2.0f * dist * std::tan(glm::radians(camera->FieldOfView) * 0.5f);
    const float pixel = viewHeight / std::max(1.0f, static_cast<float>(camera->PixelHeight()));
    // Dividing by FullFadeShare makes the fully faded inner part, not the soft rim, cover the tank
    // plus 4 pixels: a half-extent of 0.5 at 0.021 per pixel gives 0.584 / 0.83 = 0.70.
    horizontal = std::max(MinWindowPixels * pixel, (EdgePixels * pixel + tank.HalfExtent(right, c)) / FullFadeShare);
    vertical = std::max(MinWindowPixels * pixel, (EdgePixels * pixel + tank.HalfExtent(up, c)) / FullFadeShare);
}

int OcclusionFader::AddPoint(int count, glm::vec3 p, float hex, float scale, glm::vec3 cameraPos) {
    if (count > MaxTargets - 1 || !OnScreen(p)) {
        return count;
    }
    // With a hex radius of 1 the distance share takes over beyond 16 units, so a far shell still
    // gets a visible window: at 40 units, 2 before scaling.
    const float r = std::max(ShellHexes * hex, ShellDistanceShare * glm::distance(p, cameraPos)) * scale;
    // The minus sign tells a shell window from a tank's; the plain radius is in the shape's x.
    _targets[static_cast<std::size_t>(count)] = glm::vec4(p, -r);
    _shapes[static_cast<std::size_t>(count)] = {r, 0.0f, ShellDepthHexes * hex, 0.0f};
    return count + 1;
}

bool OcclusionFader::OnScreen(glm::vec3 p) const {
    const auto* camera = static_cast<const Camera*>(_camera.Get());
    if (camera == nullptr) {
        return false;
    }
    const glm::vec3 v = camera->WorldToViewportPoint(p);
    // A point behind the camera can still project inside the frame, so depth is tested too. The
    // margin lets windows begin to open before a tank comes into view.
    return v.z > 0.0f && v.x >= -ScreenMargin && v.x <= 1.0f + ScreenMargin && v.y >= -ScreenMargin &&
           v.y <= 1.0f + ScreenMargin;
}

void OcclusionFader::UpdateTankWindows(float mask) {
    if (_tanks == nullptr) {
        return;
    }
    // Runs over every tank, also those without a window or beyond seat 7, so that none keeps last
    // frame's index.
    for (std::size_t seat = 0; seat < _tanks->size(); ++seat) {
        TankView* tank = (*_tanks)[seat];
        if (tank == nullptr) {
            continue;
        }
        const int slot = seat < static_cast<std::size_t>(MaxTanks) ? _slot[seat] : -1;
        tank->SetOccluderMask(slot >= 0 ? mask : MaskWithoutFading);
        tank->SetSeeIndex(slot);
    }
}

bool OcclusionFader::Changed(const Windows& now, const Windows& uploaded) {
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (!SameVec(now[i], uploaded[i])) {
            return true;
        }
    }
    return false;
}

// Compares with what was last sent, not with the previous frame, so slow drift adds up until it is
// sent. _uploadedParams starts with x at -1, so even all-zero parameters are sent the first time.
void OcclusionFader::Upload() {
    if (!SameVec(_params, _uploadedParams)) {
        ShaderGlobals::SetVector(ParamsId(), _params);
        _uploadedParams = _params;
    }
    if (Changed(_targets, _uploaded)) {
        ShaderGlobals::SetVectorArray(TargetsId(), _targets);
        _uploaded = _targets;
    }
    if (Changed(_shapes, _uploadedShapes)) {
        ShaderGlobals::SetVectorArray(ShapesId(), _shapes);
        _uploadedShapes = _shapes;
    }
}

void OcclusionFader::OnDestroy() {
    // If a newer fader has taken over, the globals are its own and must stay.
    if (Owner() != this) {
        return;
    }
    OwnerRef().Reset();
    _targets.fill(glm::vec4(0.0f));
    _shapes.fill(glm::vec4(0.0f));
    ShaderGlobals::SetVectorArray(TargetsId(), _targets);
    ShaderGlobals::SetVectorArray(ShapesId(), _shapes);
    ShaderGlobals::SetVector(ParamsId(), glm::vec4(0.0f));
    ShaderGlobals::SetFloat(FadeEnabledId(), 0.0f);
}

}  // namespace tarvik
