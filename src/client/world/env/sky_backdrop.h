#pragma once

#include <memory>
#include <span>

#include <glm/vec3.hpp>

#include "host/render/cameras/camera.h"
#include "host/render/cameras/render_pipeline.h"
#include "host/render/cameras/sky_box.h"
#include "host/render/shading/color.h"
#include "host/render/shading/property_id.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"

namespace tarvik {

class Material;
class Texture;
class WeatherView;

/// The cloud sky behind the island: a behaviour on the camera's object that replaces the flat background with the
/// "Tarvik/CloudSky" material drawn as the camera's sky box, fed with a tiling cloud noise made once at run time.
/// One per camera, shared by whichever weather view currently owns it. Where the shader cannot run the camera keeps
/// its solid background. Main thread only.
class SkyBackdrop final : public Behaviour {
public:
    SkyBackdrop();
    ~SkyBackdrop() override;

    /// The camera's backdrop, started and owned by owner; none without camera or owner, or when it cannot start
    /// (a behaviour added for a failed start stays on the camera, inactive).
    static SkyBackdrop* Attach(Camera* camera, WeatherView* owner);

    /// Makes the material on first use and takes the camera over; false when the shader is missing or unsupported.
    /// Again while active it only changes the owner.
    bool Begin(Camera* camera, WeatherView* owner);
    /// Per-frame look: the background colour (already fogged and flashed), sun strength, fog amount 0..1 and the
    /// weather view's wind (handed on unscaled). Ignored unless active.
    void SetLook(const Color& background, float sun, float fog, const glm::vec3& wind);
    /// Gives the camera back its clear mode and sky-box material; ignored unless active and owner owns it.
    void Release(const WeatherView* owner);

    [[nodiscard]] bool Active() const { return _active; }
    /// None until the first successful Begin.
    [[nodiscard]] const std::shared_ptr<tarvik::Material>& Material() const { return _material; }
    /// The owning weather view; none when released or when the owner is gone.
    [[nodiscard]] WeatherView* Owner() const;

    /// The 256 x 256 grey cloud noise "TarvikCloudNoise": repeat, bilinear, mipmapped, uploaded and not kept
    /// readable. Needs no GL context until drawn.
    [[nodiscard]] static std::shared_ptr<Texture> MakeCloudNoise();
    /// The pixel values of MakeCloudNoise, row 0 first, for tests and tools.
    static void CloudNoisePixels(std::span<Color32> into);
    /// Seamlessly tiling noise over the unit square from four gradient noise samples, about 0..1.
    [[nodiscard]] static float TileNoise(float x, float y, float scale, float seed);

    [[nodiscard]] static PropertyId SkyColorId();
    [[nodiscard]] static PropertyId CloudMapId();
    [[nodiscard]] static PropertyId SunId();
    [[nodiscard]] static PropertyId FogId();
    [[nodiscard]] static PropertyId WindId();

    /// Side of the cloud noise texture in pixels.
    static constexpr int NoiseSize = 256;

protected:
    void OnDestroy() override;

private:
    Ref<Camera> _camera;
    Ref<SkyBox> _box;
    std::shared_ptr<tarvik::Material> _material;
    std::shared_ptr<tarvik::Material> _previousMaterial;
    std::shared_ptr<Texture> _clouds;
    CameraClear _previousFlags = CameraClear::Sky;
    bool _previousEnabled = false;
    bool _active = false;
    Ref<Behaviour> _owner;
};

}  // namespace tarvik
