/*
 * Draws the predicted shot as a line cut to a share of its on-screen length, and repeats only the
 * work that a change calls for. Show compares its inputs with those of the last simulation; on a
 * difference it simulates, converts the points to scene space and has the wind overlay find its
 * zones before UpdateLine cuts and draws. With equal inputs, only a camera change leads to
 * UpdateLine. The camera snapshot and _cachedEnd stored there decide what later frames do. Awake
 * has to run first, since the drawing steps skip renderers that are not there.
 */
#include "client/world/overlays/aim_preview.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "client/world/scene/tarvik_materials.h"
#include "client/world/scene/world_space.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/statuses/status_view.h"
#include "core/projectiles/aim_trajectory.h"
#include "core/projectiles/trajectory_sample.h"
#include "core/rules/ruleset.h"
#include "core/terrain/terrain_grid.h"
#include "host/scene/scene.h"
#include "host/scene/scene_object.h"

namespace tarvik {
namespace {

// ScreenWidth falls back to LineWidth without a camera or points. In Awake both widths are only
// starting values, which UpdateLine overwrites.
constexpr float LineWidth = 0.1f;
constexpr float OutlineWidth = 0.18f;
constexpr float OutlineShare = 1.8f;
/// The visible line is at most this share of the whole flight's length on screen.
constexpr float ScreenShare = 0.7f;
/// A matrix column moved by at least this squared length counts as a camera change.
constexpr float MatrixChange = 1e-10f;
/// Line thickness: this share of the screen height, at least MinLinePixels, within MinWidth..MaxWidth scene units.
constexpr float HeightShare = 0.0042f;
constexpr float MinLinePixels = 4.5f;
constexpr float MinWidth = 0.06f;
constexpr float MaxWidth = 0.6f;
// Depth floor for perspective cameras, so that a path point beside or behind the camera still
// gives a positive view height.
constexpr float MinDepth = 0.5f;
constexpr float Tiny = 0.00001f;

const Gradient& LineColors() {
    static const Gradient colours(
        {{.Value = {1.0f, 1.0f, 0.6f, 1.0f}, .Time = 0.0f}, {.Value = {1.0f, 0.6f, 0.2f, 1.0f}, .Time = 1.0f}},
        {{.Alpha = 0.95f, .Time = 0.0f}, {.Alpha = 0.8f, .Time = 1.0f}});
    return colours;
}

void Style(LineRenderer& line, float width, const Gradient& colours, int order) {
    line.SetMaterial(TarvikMaterials::Unlit());
    line.UseWorldSpace = true;
    line.WidthMultiplier = width;
    line.Colors = colours;
    line.SortingOrder = order;
}

// Compares squared lengths, so the threshold means a shift of about 0.00001: a column moved by
// 0.00002 gives 4e-10 and counts, one moved by 0.000005 gives 2.5e-11 and does not.
bool ColumnsDiffer(const glm::mat4& a, const glm::mat4& b) {
    for (int c = 0; c < 4; ++c) {
        glm::vec4 d = a[c] - b[c];
        if (glm::dot(d, d) >= MatrixChange) {
            return true;
        }
    }
    return false;
}

glm::vec4 PixelRect(const Camera& camera) {
    return {camera.Viewport.x, camera.Viewport.y, static_cast<float>(camera.PixelWidth()),
            static_cast<float>(camera.PixelHeight())};
}

}  // namespace

AimPreview::AimPreview() = default;
AimPreview::~AimPreview() = default;

void AimPreview::Awake() {
    auto& line = Object().Add<LineRenderer>();
    Style(line, LineWidth, LineColors(), 1);
    _line = &line;
    auto& outline = Scene::Create("AimOutline", &Object()).Add<LineRenderer>();
    Style(outline, OutlineWidth, Gradient::Between({0.04f, 0.06f, 0.11f, 0.6f}, {0.04f, 0.06f, 0.11f, 0.45f}), 0);
    _outline = &outline;
    _wind = &AimWindOverlay::Create(Object());
    Hide();
}

LineRenderer* AimPreview::Line() const {
    return _line.Get();
}

LineRenderer* AimPreview::Outline() const {
    return _outline.Get();
}

AimWindOverlay* AimPreview::Wind() const {
    return _wind.Get();
}

void AimPreview::Show(const std::shared_ptr<const BattleState>& state, const std::shared_ptr<const Ruleset>& rules,
                      const TerrainGrid* displayed, int32_t seat, std::string_view weapon, int32_t yaw10,
                      int32_t pitch10, int32_t power, const Camera* camera) {
    const TankState* tank = state != nullptr ? state->Tank(seat) : nullptr;
    if (tank == nullptr || !tank->Alive || rules == nullptr) {
        Hide();
        return;
    }
    // Read before the cache test because the limit is part of the key: a change in it alone must
    // simulate again.
    const int32_t limit = StatusView::PreviewTicks(*state, *rules, seat);
    const int revision = displayed != nullptr ? displayed->Revision() : -1;
    const std::optional<uint64_t> terrain =
        displayed != nullptr ? std::optional<uint64_t>(displayed->Serial()) : std::nullopt;
    // After Hide, _state is null while state is not null here, so the test fails and the path is
    // built anew. The camera is left out because it affects only the cut, not the flight.
    const bool cached = state == _state && rules == _rules && terrain == _terrain && state->Version == _version &&
                        revision == _revision && seat == _seat && weapon == _weapon && yaw10 == _yaw &&
                        pitch10 == _pitch && power == _power && limit == _limit && state->WindX == _windX &&
                        state->WindZ == _windZ && tank->Support == _support;
    if (cached) {
        if (CameraChanged(camera)) {
            UpdateLine(camera);
        }
        // Runs on cached frames too, and so writes EndPoint again from _cachedEnd.
        SetVisible(_cachedEnd.has_value());
        return;
    }
    _state = state;
    _rules = rules;
    _terrain = terrain;
    _version = state->Version;
    _revision = revision;
    _seat = seat;
    _weapon.assign(weapon);
    _yaw = yaw10;
    _pitch = pitch10;
    _power = power;
    _limit = limit;
    _windX = state->WindX;
    _windZ = state->WindZ;
    _support = tank->Support;

    // The line is drawn from points, the part the seat may see, while its allowed length is
    // measured on fullPath.
    std::vector<TrajectorySample> fullPath;
    std::vector<Vec3> points =
        AimTrajectory::Build(*state, *rules, displayed, seat, weapon, yaw10, pitch10, power, &fullPath);
    ++_rebuilds;
    _preview.clear();
    for (const Vec3& p : points) {
        _preview.push_back(WorldSpace::ToScene(p));
    }
    _full.clear();
    for (const TrajectorySample& sample : fullPath) {
        _full.push_back(WorldSpace::ToScene(sample.Position()));
    }
    // Must come before UpdateLine, whose Draw call reads these intervals by segment index. The
    // core points passed here pair one to one with _preview.
    if (AimWindOverlay* wind = Wind()) {
        wind->Recompute(*state, rules.get(), displayed, points);
    }
    UpdateLine(camera);
    SetVisible(_cachedEnd.has_value());
}

void AimPreview::Hide() {
    // A later Show must draw the wind marks again too, so the cached path goes with the picture.
    _state.reset();
    _rules.reset();
    _terrain.reset();
    // Cleared before SetVisible, which copies it into EndPoint.
    _cachedEnd.reset();
    SetVisible(false);
}

// Switching on leaves the wind marks alone, because Draw has already chosen which of them to
// enable. Switching off hides them all.
void AimPreview::SetVisible(bool on) {
    if (LineRenderer* line = Line()) {
        line->SetEnabled(on);
    }
    if (LineRenderer* outline = Outline()) {
        outline->SetEnabled(on);
    }
    if (!on) {
        if (AimWindOverlay* wind = Wind()) {
            wind->Hide();
        }
    }
    EndPoint = _cachedEnd;
}

// Presence is compared besides the reference, so a change between a camera and none counts by
// itself. The matrices have a tolerance but the pixel rectangle has none, so a resize by one pixel
// cuts the line again.
bool AimPreview::CameraChanged(const Camera* camera) const {
    if (Ref<const Camera>(camera) != _camera || (camera != nullptr) != _hasCamera) {
        return true;
    }
    if (camera == nullptr) {
        return false;
    }
    return ColumnsDiffer(camera->WorldToViewMatrix(), _view) ||
           ColumnsDiffer(camera->ProjectionMatrix(), _projection) || PixelRect(*camera) != _pixelRect;
}

// Leaves _shown as the leading points of _preview, with at most its last point moved back along a
// segment. The wind overlay pairs both lists by index and depends on this.
void AimPreview::UpdateLine(const Camera* camera) {
    _camera = camera;
    _hasCamera = camera != nullptr;
    if (camera != nullptr) {
        _view = camera->WorldToViewMatrix();
        _projection = camera->ProjectionMatrix();
        _pixelRect = PixelRect(*camera);
    }
    _shown.clear();
    if (!_preview.empty()) {
        _shown.push_back(_preview[0]);
        float budget = 0.0f;
        // Without a usable budget the whole visible path is drawn uncut.
        if (!ProjectedBudget(camera, budget)) {
            _shown.insert(_shown.end(), _preview.begin() + 1, _preview.end());
        } else {
            const bool perspective = camera->Projection == Projection::Perspective;
            glm::vec3 s0 = camera->WorldToScreenPoint(_preview[0]);
            for (std::size_t k = 1; k < _preview.size(); ++k) {
                const glm::vec3 s1 = camera->WorldToScreenPoint(_preview[k]);
                const float l = glm::length(glm::vec2(s1) - glm::vec2(s0));
                // A segment that projects to almost nothing, such as one along the view direction,
                // is kept whole and never used as a divisor.
                if (l > Tiny && budget < l) {
                    float t = budget / l;
                    if (perspective) {
                        // Under perspective, equal steps on screen are not equal steps in space,
                        // so the fraction is weighted by depth. With s0.z = 10, s1.z = 30 and t =
                        // 0.5, q is 5 + 15 = 20 and t becomes 5 / 20 = 0.25.
                        const float q = s0.z * t + s1.z * (1.0f - t);
                        if (q > Tiny) {
                            t = s0.z * t / q;
                        }
                    }
                    if (t > Tiny) {
                        const glm::vec3 a = _preview[k - 1];
                        _shown.push_back(a + (_preview[k] - a) * std::clamp(t, 0.0f, 1.0f));
                    }
                    break;
                }
                _shown.push_back(_preview[k]);
                // With a budget of 70 and segments of 50 and 40 pixels, 20 remain after the first
                // and the second is cut at t = 0.5.
                budget -= l;
                s0 = s1;
            }
        }
    }
    // Needs the filled _shown, since a perspective camera measures depth at its middle point.
    const float width = ScreenWidth(camera);
    for (LineRenderer* line : {Line(), Outline()}) {
        if (line != nullptr) {
            line->SetPositions(_shown);
        }
    }
    if (LineRenderer* line = Line()) {
        line->WidthMultiplier = width;
    }
    if (LineRenderer* outline = Outline()) {
        outline->WidthMultiplier = OutlineShare * width;
    }
    if (AimWindOverlay* wind = Wind()) {
        wind->Draw(_shown, _preview, camera, width);
    }
    // A single point makes no line, so the end stays empty and Show turns the renderers off.
    _cachedEnd = _shown.size() >= 2 ? std::optional<glm::vec3>(_shown.back()) : std::nullopt;
}

// Measures _full rather than _preview, so the allowance follows the whole flight even where the
// seat sees less of it: a flight of 1000 pixels allows 700.
bool AimPreview::ProjectedBudget(const Camera* camera, float& budget) const {
    budget = 0.0f;
    if (camera == nullptr || _full.size() < 2) {
        return false;
    }
    float sum = 0.0f;
    glm::vec3 previous{0.0f};
    for (std::size_t i = 0; i < _full.size(); ++i) {
        const glm::vec3 s = camera->WorldToScreenPoint(_full[i]);
        // A point at or before the near plane has no usable projection, so one such sample gives
        // up the cut for the whole path.
        if (s.z <= camera->NearClip) {
            return false;
        }
        if (i > 0) {
            sum += glm::length(glm::vec2(s) - glm::vec2(previous));
        }
        previous = s;
    }
    if (!std::isfinite(sum) || sum < 0.0001f) {
        return false;
    }
    budget = ScreenShare * sum;
    return true;
}

// Turns a thickness in pixels into scene units. An orthographic size of 10 on 1080 pixels gives a
// view height of 20 and max(4.536, 4.5) pixels, so the width is 4.536 * 20 / 1080 = 0.084.
float AimPreview::ScreenWidth(const Camera* camera) const {
    if (camera == nullptr || _shown.empty()) {
        return LineWidth;
    }
    float viewHeight = 0.0f;
    if (camera->Projection == Projection::Orthographic) {
        viewHeight = 2.0f * camera->OrthographicSize;
    } else {
        const glm::vec3 m = _shown[_shown.size() / 2];
        const float depth = glm::dot(m - camera->Transform().Position(), camera->Transform().Forward());
        viewHeight = 2.0f * std::tan(glm::radians(camera->FieldOfView) * 0.5f) * std::max(depth, MinDepth);
    }
    const float h = std::max(static_cast<float>(camera->PixelHeight()), 1.0f);
    return std::clamp(std::max(HeightShare * h, MinLinePixels) * viewHeight / h, MinWidth, MaxWidth);
}

}  // namespace tarvik
