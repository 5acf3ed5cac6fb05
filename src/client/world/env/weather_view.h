#pragma once

#include <glm/vec3.hpp>

#include "core/env/state/sky.h"
#include "host/render/cameras/camera.h"
#include "host/render/shading/color.h"
#include "host/render/shading/light.h"
#include "host/render/shading/property_id.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"

namespace tarvik {

class CameraRig;
class ParticleFx;
class SkyBackdrop;
class TerrainView;

/// The battle's sky weather on screen, on the child "Weather" of the battle world: sky colour, sun strength and
/// tint, wetness, wind, fog, lightning flashes, and rain and gust streaks round the camera focus with splashes where
/// rain meets the ground. It keeps eased values, moves each toward its target every frame and writes them to the
/// camera, the sun, the cloud sky and the globals "_TarvikWet", "_TarvikFlash", "_TarvikWind", "_TarvikFogColor" and
/// "_TarvikFogRange". Others only set targets. When destroyed (or when a newer weather view starts on the same
/// scene) it puts the camera, sun and globals back as it found them. Main thread only.
class WeatherView final : public Behaviour {
public:
    /// The camera background when there is no camera to take it from.
    static constexpr Color DefaultBackground{0.52f, 0.74f, 0.93f, 1.0f};

    WeatherView();
    ~WeatherView() override;

    /// Binds the collaborators (any may be none) and takes the scene's starting look as the clear-sky baseline.
    void Init(CameraRig* rig, ParticleFx* particles, TerrainView* terrain);
    /// New targets from the sky look table; without animate the look changes at once (not wetness or flash).
    void SetSky(tarvik::Sky sky, bool animate);
    /// Forces fog on, or hands it back to the sky kind; always eased.
    void SetFog(bool on);
    /// Wetness target, clamped to 0..1; without animate also the current wetness.
    void SetWet(float wet01, bool animate);
    /// The wind in scene units, stored unchanged; the world passes the battle wind times 0.35.
    void SetWind(const glm::vec3& wind) { _wind = wind; }
    /// Raises the flash to FxQuality.FlashScale x strength when that is higher; never lowers it.
    void Flash(float strength);
    /// Background, sun strength and tint, rain, gust and fog jump to their targets (not wetness, not the flash).
    void Snap();

    /// The current sky kind, set only by SetSky.
    [[nodiscard]] tarvik::Sky Sky() const { return _sky; }

    // Current eased values and their targets, as shown.
    [[nodiscard]] const Color& Background() const { return _bg; }
    [[nodiscard]] float SunStrength() const { return _sunK; }
    [[nodiscard]] float Wet() const { return _wet; }
    [[nodiscard]] float WetTarget() const { return _wetTarget; }
    [[nodiscard]] float Rain() const { return _rain; }
    [[nodiscard]] float Gust() const { return _gust; }
    [[nodiscard]] float Fog() const { return _fog; }
    [[nodiscard]] float FogTarget() const { return _fogTarget; }
    [[nodiscard]] float FlashLevel() const { return _flash; }
    /// The camera's background at Init: the clear-sky colour.
    [[nodiscard]] const Color& OriginalBackground() const { return _origBackground; }
    /// None without a camera or where the cloud sky cannot run.
    [[nodiscard]] SkyBackdrop* Backdrop() const;

    /// One frame of the weather: easing, outputs, then rain and gusts. The per-frame update calls it with the
    /// scaled time step.
    void Advance(float dt);
    /// Rain drops for this step; returns how many were emitted.
    int EmitRain(float dt);
    /// Gust streaks for this step; returns how many were emitted.
    int EmitGusts(float dt);
    /// Two droplets on the first solid cell of p's column near the focus height; false when there is none.
    bool Splash(const glm::vec3& p);

    [[nodiscard]] static PropertyId WetId();
    [[nodiscard]] static PropertyId WindId();
    [[nodiscard]] static PropertyId FlashId();
    [[nodiscard]] static PropertyId FogColorId();
    [[nodiscard]] static PropertyId FogRangeId();

protected:
    void Update() override;
    void OnDestroy() override;

private:
    /// Puts back what this view changed and stops it driving the scene.
    void Restore();
    void Ease(float dt);
    void WriteOutputs();
    /// Half-width of the spawn box round the focus and the size factor of its streaks.
    void SpawnBox(float& halfWidth, float& sizeFactor) const;

    // Held as behaviours so that this header needs no view header.
    Ref<Behaviour> _rig;
    Ref<Camera> _camera;
    Ref<Light> _sun;
    Ref<Behaviour> _particles;
    Ref<Behaviour> _terrain;
    Ref<Behaviour> _backdrop;
    Color _origBackground = DefaultBackground;
    Color _origSun = Color::White();
    float _origIntensity = 1.0f;
    Color _bg{0.0f, 0.0f, 0.0f, 0.0f};
    Color _bgTarget{0.0f, 0.0f, 0.0f, 0.0f};
    float _sunK = 1.0f;
    float _sunTarget = 1.0f;
    Color _sunTint = Color::White();
    Color _sunTintTarget = Color::White();
    float _wet = 0.0f;
    float _wetTarget = 0.0f;
    float _rain = 0.0f;
    float _rainTarget = 0.0f;
    float _gust = 0.0f;
    float _gustTarget = 0.0f;
    float _fog = 0.0f;
    float _fogTarget = 0.0f;
    float _flash = 0.0f;
    float _rainCarry = 0.0f;
    float _gustCarry = 0.0f;
    glm::vec3 _wind{0.0f};
    bool _forcedFog = false;
    tarvik::Sky _sky = tarvik::Sky::Clear;
    /// Init took the camera and sun over; cleared once they are given back.
    bool _driving = false;
    /// Given back for good: a newer weather view owns the scene now.
    bool _retired = false;
};

}  // namespace tarvik
