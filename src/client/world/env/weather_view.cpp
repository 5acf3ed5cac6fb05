/*
 * Eases the current weather toward target values each frame, writes the result to the camera, sky
 * backdrop, sun and shader globals, and emits rain and gust particles round the camera rig's
 * focus. SetSky, SetFog and SetWet change targets, which Advance then follows; Flash raises a
 * level that decays by itself. Init stores the camera's background and the sun's colour and
 * intensity as a baseline, from which the outputs are computed and which Restore puts back. Driver
 * names the one view in charge, and a view that has been replaced stops advancing.
 */
#include "client/world/env/weather_view.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

#include "client/world/camera/camera_rig.h"
#include "client/world/env/sky_backdrop.h"
#include "client/world/env/sky_look.h"
#include "client/world/fx/fx_quality.h"
#include "client/world/fx/particle_fx.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/terrain_view.h"
#include "host/app/time.h"
#include "host/math/random.h"
#include "host/render/shading/shader_globals.h"
#include "host/scene/scene.h"

namespace tarvik {

namespace {

// The weather view that drives the camera, sun and globals now. A rematch makes the new world before the old one
// goes, so the new view must hand the old one back its scene before it reads the scene as its baseline.
Ref<Behaviour>& Driver() {
    static Ref<Behaviour> driver;
    return driver;
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// Constant speed, landing exactly on the target without passing it, unlike the exponential easing
// of the other values, which only draws near.
float MoveTowards(float value, float target, float step) {
    if (std::abs(target - value) <= step) {
        return target;
    }
    return value + (target > value ? step : -step);
}

void EaseColor(Color& value, const Color& target, float a) {
    value.R += a * (target.R - value.R);
    value.G += a * (target.G - value.G);
    value.B += a * (target.B - value.B);
    value.A += a * (target.A - value.A);
}

constexpr float RainHeightMin = 3.0f;
constexpr float RainHeightMax = 12.0f;
constexpr float RainFall = 16.0f;
constexpr float RainDrift = 0.15f;
constexpr float RainLife = 0.7f;
constexpr Color RainColor{0.75f, 0.82f, 0.95f, 0.55f};
constexpr float SplashChance = 0.08f;
constexpr float GustRate = 40.0f;
constexpr float GustSpeed = 18.0f;
constexpr float GustBack = 4.0f;
constexpr Color GustColor{1.0f, 1.0f, 1.0f, 0.45f};
constexpr Color SplashColor{0.8f, 0.88f, 1.0f, 0.6f};
// Below this a stream of rain or gusts is not shown at all.
constexpr float MinStream = 0.02f;

}  // namespace

WeatherView::WeatherView() = default;
WeatherView::~WeatherView() = default;

PropertyId WeatherView::WetId() {
    static const PropertyId id("_TarvikWet");
    return id;
}

PropertyId WeatherView::WindId() {
    static const PropertyId id("_TarvikWind");
    return id;
}

PropertyId WeatherView::FlashId() {
    static const PropertyId id("_TarvikFlash");
    return id;
}

PropertyId WeatherView::FogColorId() {
    static const PropertyId id("_TarvikFogColor");
    return id;
}

PropertyId WeatherView::FogRangeId() {
    static const PropertyId id("_TarvikFogRange");
    return id;
}

SkyBackdrop* WeatherView::Backdrop() const {
    return static_cast<SkyBackdrop*>(_backdrop.Get());
}

void WeatherView::Init(CameraRig* rig, ParticleFx* particles, TerrainView* terrain) {
    // Restoring comes before retiring and before anything is read below; the old view's dimmed sun
    // and tinted background would otherwise become this view's baseline.
    if (auto* previous = static_cast<WeatherView*>(Driver().Get()); previous != nullptr && previous != this) {
        previous->Restore();
        previous->_retired = true;
    }
    // The same on a second Init of this view: its own weather must be off the scene before the
    // baseline is read again.
    if (_driving) {
        Restore();
    }
    _retired = false;
    _rig = rig;
    _particles = particles;
    _terrain = terrain;
    Camera* camera = rig != nullptr ? rig->Camera() : nullptr;
    _camera = camera;
    _origBackground = camera != nullptr ? camera->Background : DefaultBackground;

    _backdrop = SkyBackdrop::Attach(camera, this);
    if (SkyBackdrop* backdrop = Backdrop()) {
        backdrop->SetLook(_origBackground, 1.0f, 0.0f, glm::vec3(0.0f));
    }

    std::vector<Light*> lights;
    Scene::FindAll(lights);
    // The first light found is taken as the sun; without one the sun outputs are skipped.
    _sun = lights.empty() ? nullptr : lights.front();
    if (Light* sun = _sun.Get()) {
        _origSun = sun->Color;
        _origIntensity = sun->Intensity;
    }
    _bg = _origBackground;
    // Only the background is reset here; sun, rain, gust and fog values stay as they were until
    // SetSky gives new targets.
    _bgTarget = _origBackground;
    _driving = true;
    Driver() = this;
}

void WeatherView::SetSky(tarvik::Sky sky, bool animate) {
    _sky = sky;
    SkyLook::Get(sky, _origBackground, _bgTarget, _sunTarget, _sunTintTarget, _rainTarget, _gustTarget);
    // Either source is enough for fog: a clear sky with forced fog stays foggy, and SetFog(false)
    // under Sky::Fog does not lift it.
    _fogTarget = sky == tarvik::Sky::Fog || _forcedFog ? 1.0f : 0.0f;
    if (!animate) {
        Snap();
    }
}

void WeatherView::SetFog(bool on) {
    _forcedFog = on;
    _fogTarget = on || _sky == tarvik::Sky::Fog ? 1.0f : 0.0f;
}

void WeatherView::SetWet(float wet01, bool animate) {
    _wetTarget = Clamp01(wet01);
    if (!animate) {
        _wet = _wetTarget;
    }
}

// Overlapping flashes do not add up; the stronger one wins, so 0.5 during a remaining 0.8 changes
// nothing. A FlashScale() of 0 turns flashes off.
void WeatherView::Flash(float strength) {
    float level = FxQuality::FlashScale() * strength;
    if (level > _flash) {
        _flash = level;
    }
}

// Wetness and flash are left alone: SetWet has its own jump, and a flash should still fade.
void WeatherView::Snap() {
    _bg = _bgTarget;
    _sunK = _sunTarget;
    _sunTint = _sunTintTarget;
    _rain = _rainTarget;
    _gust = _gustTarget;
    _fog = _fogTarget;
}

void WeatherView::Update() {
    Advance(Time::Delta());
}

void WeatherView::Advance(float dt) {
    // A retired view shares camera, sun and globals with its successor, and writing here would
    // overwrite the successor's values.
    if (_retired) {
        return;
    }
    Ease(dt);
    WriteOutputs();
    EmitRain(dt);
    EmitGusts(dt);
}

void WeatherView::Ease(float dt) {
    // The share of the remaining gap closed this frame, about 0.63 for a dt of 0.25. The
    // exponential makes two half steps come out the same as one whole step, so the easing looks
    // alike at any frame rate.
    float a = Clamp01(1.0f - std::exp(-4.0f * dt));
    EaseColor(_bg, _bgTarget, a);
    EaseColor(_sunTint, _sunTintTarget, a);
    _sunK += a * (_sunTarget - _sunK);
    _rain += a * (_rainTarget - _rain);
    _gust += a * (_gustTarget - _gust);
    _fog += a * (_fogTarget - _fog);
    // Drying or soaking fully takes two seconds; a flash of strength 1 is gone after a quarter of
    // a second.
    _wet = MoveTowards(_wet, _wetTarget, 0.5f * dt);
    _flash = MoveTowards(_flash, 0.0f, 4.0f * dt);
}

void WeatherView::WriteOutputs() {
    float fog = Clamp01(_fog);
    // Full fog moves the background 70 percent of the way to a pale grey, so some of the sky's own
    // colour remains.
    float k = Clamp01(_fog * 0.7f);
    Color fogged{Lerp(_bg.R, 0.78f, k), Lerp(_bg.G, 0.80f, k), Lerp(_bg.B, 0.82f, k), Lerp(_bg.A, 1.0f, k)};
    float f = _flash * 0.6f;
    Color shown{fogged.R + f, fogged.G + f, fogged.B + f, fogged.A + 0.6f};
    if (Camera* camera = _camera.Get()) {
        camera->Background = shown;
    }
    if (SkyBackdrop* backdrop = Backdrop()) {
        backdrop->SetLook(shown, _sunK, _fog, _wind);
    }
    if (Light* sun = _sun.Get()) {
        // Multiplies the stored baseline, not the light's present value, which would shrink or
        // grow further with each frame.
        sun->Intensity = _sunK * _origIntensity;
        sun->Color = {_origSun.R * _sunTint.R, _origSun.G * _sunTint.G, _origSun.B * _sunTint.B,
                      _origSun.A * _sunTint.A};
    }
    auto* rig = static_cast<CameraRig*>(_rig.Get());
    float distance = rig != nullptr ? rig->Distance() : 20.0f;
    ShaderGlobals::SetFloat(WetId(), _wet);
    ShaderGlobals::SetFloat(FlashId(), _flash);
    ShaderGlobals::SetVector(WindId(), {_wind.x * 0.02f, 0.0f, _wind.z * 0.02f, 0.0f});
    // Uses the colour before the flash is added, so lightning brightens the background but not the
    // fog. Alpha runs from 0.45 without fog to 1 in full fog.
    ShaderGlobals::SetColor(FogColorId(), {fogged.R, fogged.G, fogged.B, 0.45f + 0.55f * fog});
    // The range scales with the camera's distance. At 20 it runs from 26 to 64 in clear weather
    // and from 7 to 25 in full fog.
    ShaderGlobals::SetVector(FogRangeId(), {Lerp(1.3f * distance, 0.35f * distance, fog),
                                            Lerp(3.2f * distance, 1.25f * distance, fog), 0.0f, 0.0f});
}

void WeatherView::SpawnBox(float& halfWidth, float& sizeFactor) const {
    auto* rig = static_cast<CameraRig*>(_rig.Get());
    float distance = rig != nullptr ? rig->Distance() : 20.0f;
    // The box grows with the view so that particles fill it when zoomed out: distance 20 gives a
    // half width of 12 and a size factor of about 1.43. The limits apply below distance 10 and
    // above 50.
    halfWidth = std::clamp(distance * 0.6f, 6.0f, 30.0f);
    sizeFactor = std::max(1.0f, distance / 14.0f);
}

int WeatherView::EmitRain(float dt) {
    auto* particles = static_cast<ParticleFx*>(_particles.Get());
    auto* rig = static_cast<CameraRig*>(_rig.Get());
    if (particles == nullptr || rig == nullptr || _rain < MinStream) {
        return 0;
    }
    // Dividing by 0.7, the same as RainLife, turns a number of living drops into a rate. If
    // RainParticles() gave 700, rain of 0.45 would emit 450 drops a second and keep about 315 in
    // the air. The fraction is carried over, so short frames lose no drops.
    _rainCarry += _rain * static_cast<float>(FxQuality::RainParticles()) / 0.7f * dt;
    int n = static_cast<int>(_rainCarry);
    _rainCarry -= static_cast<float>(n);
    float halfWidth = 0.0f;
    float size = 0.0f;
    SpawnBox(halfWidth, size);
    glm::vec3 focus = rig->Focus();
    glm::vec3 velocity{_wind.x * RainDrift, -RainFall, _wind.z * RainDrift};
    bool splashes = FxQuality::Splashes();
    for (int i = 0; i < n; ++i) {
        float x = Random::Range(-halfWidth, halfWidth);
        float y = Random::Range(RainHeightMin, RainHeightMax);
        float z = Random::Range(-halfWidth, halfWidth);
        glm::vec3 p = focus + glm::vec3(x, y, z);
        particles->Emit(ParticleStyle::Streak, p, velocity, 0.035f * size, RainLife, RainColor, 1, 0.0f);
        // A splash is drawn at once under the drop's starting point, not when the drop lands.
        if (splashes && Random::Value() < SplashChance) {
            Splash(p);
        }
    }
    return n;
}

int WeatherView::EmitGusts(float dt) {
    auto* particles = static_cast<ParticleFx*>(_particles.Get());
    auto* rig = static_cast<CameraRig*>(_rig.Get());
    if (particles == nullptr || rig == nullptr || _gust < MinStream) {
        return 0;
    }
    _gustCarry += _gust * GustRate * dt;
    int n = static_cast<int>(_gustCarry);
    _gustCarry -= static_cast<float>(n);
    // Normalizing a zero vector gives no usable direction, so a wind of length 0.1 or less blows
    // the gusts along +x.
    glm::vec3 g = glm::dot(_wind, _wind) > 0.01f ? glm::normalize(_wind) : glm::vec3(1.0f, 0.0f, 0.0f);
    float halfWidth = 0.0f;
    float size = 0.0f;
    SpawnBox(halfWidth, size);
    glm::vec3 focus = rig->Focus();
    for (int i = 0; i < n; ++i) {
        float x = Random::Range(-halfWidth, halfWidth);
        float y = Random::Range(-1.0f, 5.0f);
        float z = Random::Range(-halfWidth, halfWidth);
        // Streaks start 4 units upwind of their random point and travel 18 * 0.8 = 14.4 units,
        // which carries them through the box rather than out of it.
        glm::vec3 p = focus + glm::vec3(x, y, z) - GustBack * g;
        particles->Emit(ParticleStyle::Streak, p, GustSpeed * g, 0.05f * size, 0.8f, GustColor, 1, 0.0f);
    }
    return n;
}

bool WeatherView::Splash(const glm::vec3& p) {
    auto* terrain = static_cast<TerrainView*>(_terrain.Get());
    auto* particles = static_cast<ParticleFx*>(_particles.Get());
    if (terrain == nullptr || !terrain->Layout().has_value()) {
        return false;
    }
    const HexLayout& layout = *terrain->Layout();
    auto* rig = static_cast<CameraRig*>(_rig.Get());
    float focusY = rig != nullptr ? rig->Focus().y : 0.0f;
    CellKey cell = WorldSpace::CellAt(layout, {p.x, focusY - 1.0f, p.z});
    // Searches the column downward from 12 layers above the starting cell to 8 below, so the first
    // solid cell is the highest in that range and the splash lies on top of it. From layer 10 this
    // covers 22 down to 2. The result tells whether ground was found, even with no particles to
    // show it.
    for (int layer = cell.Layer + 12; layer >= cell.Layer - 8; --layer) {
        if (terrain->Grid().IsSolid(cell.Q, cell.R, layer)) {
            if (particles != nullptr) {
                // Layout heights are in the layout's own units; Scale brings them to scene units
                // like p.
                auto top = static_cast<float>(layout.CellTopY(layer) * static_cast<double>(WorldSpace::Scale));
                particles->Emit(ParticleStyle::Heavy, {p.x, top + 0.02f, p.z}, {0.0f, 1.2f, 0.0f}, 0.06f, 0.25f,
                                SplashColor, 2, 0.05f);
            }
            return true;
        }
    }
    return false;
}

void WeatherView::Restore() {
    // Makes a second call harmless: the scene may belong to another view by then, and the old
    // baseline must not overwrite it.
    if (!_driving) {
        return;
    }
    _driving = false;
    if (SkyBackdrop* backdrop = Backdrop()) {
        backdrop->Release(this);
    }
    if (Camera* camera = _camera.Get()) {
        camera->Background = _origBackground;
    }
    if (Light* sun = _sun.Get()) {
        sun->Color = _origSun;
        sun->Intensity = _origIntensity;
    }
    ShaderGlobals::SetFloat(WetId(), 0.0f);
    ShaderGlobals::SetFloat(FlashId(), 0.0f);
    ShaderGlobals::SetVector(WindId(), glm::vec4(0.0f));
    ShaderGlobals::SetColor(FogColorId(), Color::Clear());
    // Clears the driver only when it is this view, so another view's claim is not dropped.
    if (Driver().Get() == this) {
        Driver().Reset();
    }
}

void WeatherView::OnDestroy() {
    // A retired view has already given the scene back, and while another view is the driver the
    // globals are that view's, so neither case touches them.
    if (_driving) {
        Restore();
    } else if (!_retired && !Driver()) {
        // Never started, yet its frames wrote the globals.
        ShaderGlobals::SetFloat(WetId(), 0.0f);
        ShaderGlobals::SetFloat(FlashId(), 0.0f);
        ShaderGlobals::SetVector(WindId(), glm::vec4(0.0f));
        ShaderGlobals::SetColor(FogColorId(), Color::Clear());
    }
}

}  // namespace tarvik
