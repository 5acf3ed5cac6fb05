/*
 * Marks where the aim line runs through tornado columns. Recompute tests the preview's segments
 * against the columns and stores one enter and one exit fraction per segment; Draw turns those
 * fractions into continuous runs on the shown, possibly shortened line. Flush sends a finished run
 * from the shared point buffer to its renderer and adds the spiral at its start. Recompute has to
 * see the same preview that Draw later gets, because both go by segment index. Draw can then
 * repeat for new cameras without another search.
 */
#include "client/world/overlays/aim_wind_overlay.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "client/world/scene/tarvik_materials.h"
#include "client/world/scene/world_space.h"
#include "core/battle/state/battle_state.h"
#include "core/env/local_weather/local_weather.h"
#include "core/env/state/env_state.h"
#include "core/hex/hex_layout.h"
#include "core/projectiles/projectile_wind.h"
#include "core/rules/ruleset.h"
#include "core/terrain/terrain_grid.h"
#include "host/render/cameras/camera.h"
#include "host/scene/scene.h"
#include "host/scene/scene_object.h"

namespace tarvik {
namespace {

constexpr int RunOrder = 3;
constexpr int SwirlOrder = 4;
/// A column's foot is searched this far up through solid cells; never from above this layer (it would wrap).
constexpr int32_t HighestSearchStart = 2147483615;
constexpr float RunWidth = 1.15f;
constexpr float SwirlWidth = 0.75f;
/// Dash cycles a run gets per this many hex radii of its length, and at least MinRunDash.
constexpr float DashSpacing = 0.32f;
constexpr float MinRunDash = 2.0f;
/// Spiral: radius in hex radii, turns in half turns, and how far in front of the run's start it sits.
constexpr float SwirlRadius = 0.32f;
constexpr float SwirlHalfTurns = 3.5f;
constexpr float SwirlLift = 0.05f;
/// A shown segment enters a zone this far past its start only after a gap; it leaves before this share.
constexpr float GapShare = 0.001f;
constexpr float EndShare = 0.999f;

float Clamp01(double v) {
    return static_cast<float>(std::clamp(v, 0.0, 1.0));
}

glm::vec3 Along(glm::vec3 a, glm::vec3 b, float t) {
    return a + (b - a) * t;
}

const PropertyId& DashId() {
    static const PropertyId id("_Dash");
    return id;
}

}  // namespace

AimWindOverlay& AimWindOverlay::Create(SceneObject& parent) {
    return Scene::Create("AimWind", &parent).Add<AimWindOverlay>();
}

// Makes the renderers once; later calls only enable, disable and refill them.
void AimWindOverlay::Awake() {
    _enter.reserve(64);
    _exit.reserve(64);
    for (int i = 0; i < MaxRuns; ++i) {
        _runs[static_cast<std::size_t>(i)] = &Line("WindRun" + std::to_string(i), RunOrder);
        _swirls[static_cast<std::size_t>(i)] = &Line("WindSwirl" + std::to_string(i), SwirlOrder);
    }
}

LineRenderer& AimWindOverlay::Line(const std::string& name, int order) {
    auto& line = Scene::Create(name, &Object()).Add<LineRenderer>();
    line.SetMaterial(TarvikMaterials::Unlit());
    line.UseWorldSpace = true;
    line.SortingOrder = order;
    line.Colors = Gradient::Solid(WindColor);
    line.SetEnabled(false);
    return line;
}

// Gives null for an index out of range, as the spiral getter does, so callers test the result
// before use.
LineRenderer* AimWindOverlay::Run(int i) const {
    return i >= 0 && i < MaxRuns ? _runs[static_cast<std::size_t>(i)].Get() : nullptr;
}

LineRenderer* AimWindOverlay::Swirl(int i) const {
    return i >= 0 && i < MaxRuns ? _swirls[static_cast<std::size_t>(i)].Get() : nullptr;
}

void AimWindOverlay::Recompute(const BattleState& state, const Ruleset* rules, const TerrainGrid* terrain,
                               std::span<const Vec3> points) {
    _enter.clear();
    _exit.clear();
    // Without a map there is no layout to ask: _hex keeps its last value and the segments below
    // are recorded as touching no zone.
    const HexLayout* layout = state.Map != nullptr ? &state.Layout() : nullptr;
    if (layout != nullptr) {
        _hex = WorldSpace::HexRadius(*layout);
    }
    const TerrainGrid& grid = terrain != nullptr ? *terrain : state.Terrain;
    const bool active = rules != nullptr && rules->ProjectileWindZones && layout != nullptr && state.Env != nullptr;
    for (std::size_t i = 1; i < points.size(); ++i) {
        // -1 marks a segment outside all zones. Real fractions are clamped to 0..1 and so cannot
        // be mistaken for it.
        double enter = -1.0;
        double exit = -1.0;
        if (active) {
            for (const std::shared_ptr<LocalWeather>& item : state.Env->Local) {
                if (item == nullptr || item->Kind != LocalWeatherKinds::Tornado) {
                    continue;
                }
                const CellKey& centre = item->Center;
                // Climbs from the weather's centre layer to the first open one, within the search
                // limit. With layers 3 and 4 solid and a centre at 3, the column stands on layer
                // 5.
                int32_t foot = centre.Layer;
                if (foot <= HighestSearchStart) {
                    for (int step = 0;
                         step < ProjectileWind::ColumnSearchLayers && grid.IsSolid(centre.Q, centre.R, foot); ++step) {
                        ++foot;
                    }
                }
                const double bottom = layout->LayerHeight() * foot;
                const double top = bottom + ProjectileWind::ColumnHeightRadii * layout->Radius();
                // Neighbouring cell centres lie two apothems apart, so a radius of 2 reaches 2 * 2
                // + 1 = 5 apothems, out to the far edge of the second ring. A negative radius
                // counts as 0.
                const double radius = layout->Apothem() * (2.0 * std::max(0, item->Radius) + 1.0);
                double e = 0.0;
                double x = 0.0;
                if (ProjectileWind::SegmentInterval(points[i - 1], points[i], layout->CenterX(centre.Q, centre.R),
                                                    layout->CenterZ(centre.R), radius, bottom, top, e, x)) {
                    // Several zones on one segment merge into one interval: 0.1 to 0.3 and 0.6 to
                    // 0.8 become 0.1 to 0.8, with the gap marked too.
                    enter = enter < 0.0 ? Clamp01(e) : std::min(enter, static_cast<double>(Clamp01(e)));
                    exit = std::max(exit, static_cast<double>(Clamp01(x)));
                }
            }
        }
        // Pushed for each segment, touched or not, so that the index here stays the segment's
        // index in Draw.
        _enter.push_back(static_cast<float>(enter));
        _exit.push_back(static_cast<float>(exit));
    }
}

// Keeps one run open while zones continue from segment to segment. If a zone is entered at 0.4 of
// one segment, fills the next and is left at 0.3 of the third, the run has four points: the entry,
// two segment ends and the exit.
void AimWindOverlay::Draw(std::span<const glm::vec3> shown, std::span<const glm::vec3> preview, const Camera* camera,
                          float width) {
    int n = 0;
    bool open = false;
    int run = 0;
    for (std::size_t i = 0; i + 1 < shown.size() && i < _enter.size() && i + 1 < preview.size() && run < MaxRuns; ++i) {
        const glm::vec3 a = shown[i];
        const glm::vec3 b = shown[i + 1];
        const float previewLength = glm::length(preview[i + 1] - preview[i]);
        // Share of the preview segment that is still shown, below 1 where the line was cut.
        // Zero-length segments count as whole, which avoids dividing by zero.
        const float frac = previewLength < 0.00001f ? 1.0f : std::min(glm::length(b - a) / previewLength, 1.0f);
        const float enter = _enter[i];
        // A zone that begins at or beyond the cut is not on the shown line, so it ends an open run
        // just as a segment without a zone does.
        if (!(enter >= 0.0f && enter < frac && frac > 0.0001f)) {
            if (open) {
                Flush(run, n, camera, width);
                ++run;
                open = false;
            }
            continue;
        }
        // The stored fractions refer to the full preview segment and are rescaled to the shown
        // part. With frac 0.5, an interval of 0.2 to 0.8 becomes 0.4 to 1.0, the exit being capped
        // at the cut.
        const float en = enter / frac;
        const float ex = std::min(_exit[i] / frac, 1.0f);
        // The open run reached the end of the last segment, so a later start here means a gap and
        // a new run. The comparisons with 1 go with a MaxRuns of 2 and have to change with it.
        if (open && en > GapShare) {
            Flush(run, n, camera, width);
            open = false;
            if (run == 1) {
                run = MaxRuns;
                break;
            }
            run = 1;
        }
        if (open) {
            // Only the exit is added, because the run already holds this segment's start. Once the
            // buffer is full, further points are dropped and the run's line ends there.
            if (n < MaxRunPoints) {
                _buffer[static_cast<std::size_t>(n++)] = Along(a, b, std::max(ex, 0.0f));
            }
        } else {
            n = 0;
            _buffer[static_cast<std::size_t>(n++)] = Along(a, b, std::min(en, 1.0f));
            _buffer[static_cast<std::size_t>(n++)] = Along(a, b, std::max(ex, 0.0f));
            open = true;
        }
        // The zone is left inside this segment. An exit nearer to the end keeps the run open for
        // the next one.
        if (ex < EndShare) {
            Flush(run, n, camera, width);
            ++run;
            open = false;
        }
    }
    if (open && run < MaxRuns) {
        Flush(run, n, camera, width);
        ++run;
    }
    // Disables renderers that an earlier Draw may have left on.
    for (int r = run; r < MaxRuns; ++r) {
        if (LineRenderer* line = Run(r)) {
            line->SetEnabled(false);
        }
        if (LineRenderer* swirl = Swirl(r)) {
            swirl->SetEnabled(false);
        }
    }
}

// Leaves n and run as they are; Draw advances them.
void AimWindOverlay::Flush(int run, int n, const Camera* camera, float width) {
    LineRenderer* line = Run(run);
    LineRenderer* swirl = Swirl(run);
    if (line == nullptr || swirl == nullptr) {
        return;
    }
    if (n < 2) {
        line->SetEnabled(false);
        swirl->SetEnabled(false);
        return;
    }
    std::span<const glm::vec3> points(_buffer.data(), static_cast<std::size_t>(n));
    float length = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) {
        length += glm::length(points[i] - points[i - 1]);
    }
    line->SetPositions(points);
    line->WidthMultiplier = RunWidth * width;
    // Dashes keep their spacing as the run grows: with _hex at 1, a length of 3.2 gives 10 cycles,
    // while 0.3 would give less than one and is raised to 2.
    _block.SetFloat(DashId(), std::max(length / (DashSpacing * _hex), MinRunDash));
    line->SetPropertyBlock(_block);
    line->SetEnabled(true);
    Swirl(*swirl, points[0], camera, width);
}

void AimWindOverlay::Swirl(LineRenderer& line, glm::vec3 center, const Camera* camera, float width) {
    // Without a camera there is no plane to face, so only the dashed run is shown.
    if (camera == nullptr) {
        line.SetEnabled(false);
        return;
    }
    const glm::vec3 right = camera->Transform().Right();
    const glm::vec3 up = camera->Transform().Up();
    const glm::vec3 forward = camera->Transform().Forward();
    for (int i = 0; i < SwirlPoints; ++i) {
        // Dividing by one less than the point count makes u end at exactly 1. With _hex at 1 the
        // radius grows from 0.064 to 0.32 over one and three quarter turns.
        const float u = static_cast<float>(i) / static_cast<float>(SwirlPoints - 1);
        const float angle = u * std::numbers::pi_v<float> * SwirlHalfTurns;
        const float radius = SwirlRadius * _hex * (0.8f * u + 0.2f);
        _swirlBuffer[static_cast<std::size_t>(i)] =
            center - SwirlLift * forward + radius * (std::cos(angle) * right + std::sin(angle) * up);
    }
    line.SetPositions(_swirlBuffer);
    line.WidthMultiplier = SwirlWidth * width;
    // The shared block still holds the run's dash count from Flush, so it is overwritten before
    // the spiral uses it.
    _block.SetFloat(DashId(), 0.0f);
    line.SetPropertyBlock(_block);
    line.SetEnabled(true);
}

// Keeps the stored intervals, so a later Draw of the same preview can show the marks without
// Recompute.
void AimWindOverlay::Hide() {
    for (int i = 0; i < MaxRuns; ++i) {
        if (LineRenderer* line = Run(i)) {
            line->SetEnabled(false);
        }
        if (LineRenderer* swirl = Swirl(i)) {
            swirl->SetEnabled(false);
        }
    }
}

}  // namespace tarvik
