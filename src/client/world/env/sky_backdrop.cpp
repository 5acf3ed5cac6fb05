/*
 * Puts a cloud sky behind a camera for one owner at a time and gives the camera its former
 * background back afterwards. Attach finds or adds the component on the camera's object and calls
 * Begin, which builds the material and noise texture, saves the camera's clear mode and sky box
 * state, and switches both over. SetLook takes effect only from then until Release restores that
 * state. The noise functions compute a cloud texture whose opposite edges match, so it can repeat.
 */
#include "client/world/env/sky_backdrop.h"

#include <algorithm>
#include <vector>

#include "client/world/env/weather_view.h"
#include "client/world/scene/tarvik_materials.h"
#include "client/world/terrain/gradient_noise.h"
#include "core/math/rounding.h"
#include "host/app/log.h"
#include "host/render/gpu/texture.h"
#include "host/render/shading/material.h"
#include "host/render/shading/shader.h"
#include "host/scene/scene_object.h"

namespace tarvik {

SkyBackdrop::SkyBackdrop() = default;
SkyBackdrop::~SkyBackdrop() = default;

// The local static is built on the first call and reused, so the id is not made from its name
// again each time; the four accessors below work the same way.
PropertyId SkyBackdrop::SkyColorId() {
    static const PropertyId id("_SkyColor");
    return id;
}

PropertyId SkyBackdrop::CloudMapId() {
    static const PropertyId id("_CloudMap");
    return id;
}

PropertyId SkyBackdrop::SunId() {
    static const PropertyId id("_SunStrength");
    return id;
}

PropertyId SkyBackdrop::FogId() {
    static const PropertyId id("_FogAmount");
    return id;
}

PropertyId SkyBackdrop::WindId() {
    static const PropertyId id("_CloudWind");
    return id;
}

SkyBackdrop* SkyBackdrop::Attach(Camera* camera, WeatherView* owner) {
    if (camera == nullptr || owner == nullptr) {
        return nullptr;
    }
    SkyBackdrop* backdrop = camera->Object().Get<SkyBackdrop>();
    if (backdrop == nullptr) {
        backdrop = &camera->Object().Add<SkyBackdrop>();
    }
    // Null tells the caller that the shader cannot be used; Begin then returns before it touches
    // the camera's background.
    return backdrop->Begin(camera, owner) ? backdrop : nullptr;
}

bool SkyBackdrop::Begin(Camera* camera, WeatherView* owner) {
    if (camera == nullptr) {
        return false;
    }
    if (_material == nullptr) {
        const Shader* shader = TarvikMaterials::LoadShader("TarvikCloudSky", "Tarvik/CloudSky");
        if (shader == nullptr) {
            return false;
        }
        if (!shader->IsSupported()) {
            Log::Warning("[Tarvik] Cloud sky is not supported on this device; using a solid background.");
            return false;
        }
        _material = std::make_shared<tarvik::Material>(shader);
        _material->Name = "TarvikCloudSky";
        _clouds = MakeCloudNoise();
        _material->SetTexture(CloudMapId(), _clouds);
    }
    // Saves the state only while inactive. A second Begin would otherwise record the cloud
    // material and CameraClear::Sky as the state to go back to.
    if (!_active) {
        _camera = camera;
        _previousFlags = camera->Clear;
        SkyBox* box = camera->Object().Get<SkyBox>();
        if (box == nullptr) {
            box = &camera->Object().Add<SkyBox>();
            // Disabled before its state is saved below, so that Release switches off a box that
            // was added here.
            box->SetEnabled(false);
        }
        _box = box;
        _previousEnabled = box->Enabled();
        _previousMaterial = box->Material;
    }
    // A later owner takes over without a Release in between; the earlier owner's Release then no
    // longer matches and is ignored.
    _owner = owner;
    _active = true;
    if (SkyBox* box = _box.Get()) {
        box->Material = _material;
        box->SetEnabled(true);
    }
    if (Camera* cam = _camera.Get()) {
        cam->Clear = CameraClear::Sky;
    }
    return true;
}

void SkyBackdrop::SetLook(const Color& background, float sun, float fog, const glm::vec3& wind) {
    if (!_active || _material == nullptr) {
        return;
    }
    _material->SetColor(SkyColorId(), background);
    _material->SetFloat(SunId(), sun);
    _material->SetFloat(FogId(), fog);
    _material->SetVector(WindId(), {wind.x, 0.0f, wind.z, 0.0f});
}

void SkyBackdrop::Release(const WeatherView* owner) {
    if (!_active || owner == nullptr || _owner.Get() != owner) {
        return;
    }
    _owner.Reset();
    // Lets the next Begin save the camera's state afresh. The material is kept, so the noise need
    // not be computed again.
    _active = false;
    if (Camera* camera = _camera.Get()) {
        camera->Clear = _previousFlags;
    }
    if (SkyBox* box = _box.Get()) {
        box->Material = _previousMaterial;
        box->SetEnabled(_previousEnabled);
    }
    _previousMaterial.reset();
}

WeatherView* SkyBackdrop::Owner() const {
    // Begin stores nothing but a WeatherView here, which makes the downcast valid.
    return static_cast<WeatherView*>(_owner.Get());
}

void SkyBackdrop::OnDestroy() {
    // The texture's GL object goes at the end of the frame; a material holds none.
    _material.reset();
    _clouds.reset();
}

// Blends the noise at the point with copies shifted by one tile, weighted by position. At x = 0
// the mix along x is a, at x = 1 it is b, and both sample the same spot, so the edges meet. At x =
// 0.25 it is 0.75 a + 0.25 b.
float SkyBackdrop::TileNoise(float x, float y, float scale, float seed) {
    float a = GradientNoise::Sample(x * scale + seed, y * scale + seed);
    float b = GradientNoise::Sample((x - 1.0f) * scale + seed, y * scale + seed);
    float c = GradientNoise::Sample(x * scale + seed, (y - 1.0f) * scale + seed);
    float d = GradientNoise::Sample((x - 1.0f) * scale + seed, (y - 1.0f) * scale + seed);
    float tx = std::clamp(x, 0.0f, 1.0f);
    float ty = std::clamp(y, 0.0f, 1.0f);
    float top = a + (b - a) * tx;
    float bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

// The span must hold at least NoiseSize * NoiseSize pixels; they are written row by row.
void SkyBackdrop::CloudNoisePixels(std::span<Color32> into) {
    for (int y = 0; y < NoiseSize; ++y) {
        for (int x = 0; x < NoiseSize; ++x) {
            float u = static_cast<float>(x) / static_cast<float>(NoiseSize);
            float v = static_cast<float>(y) / static_cast<float>(NoiseSize);
            float n = 0.72f * TileNoise(u, v, 3.0f, 12.3f) + 0.28f * TileNoise(u, v, 7.0f, 42.7f);
            // For n = 0.5 this rounds 127.5 to the even 128. The clamp has to precede the cast,
            // because converting a float beyond the byte's range is undefined.
            float value = std::clamp(RoundHalfEven(n * 255.0f), 0.0f, 255.0f);
            auto grey = static_cast<std::uint8_t>(value);
            into[static_cast<std::size_t>(y) * NoiseSize + static_cast<std::size_t>(x)] = {grey, grey, grey, 255};
        }
    }
}

std::shared_ptr<Texture> SkyBackdrop::MakeCloudNoise() {
    auto texture = std::make_shared<Texture>(NoiseSize, NoiseSize, true);
    texture->Name = "TarvikCloudNoise";
    texture->SetWrap(TextureWrap::Repeat);
    texture->SetFilter(TextureFilter::Bilinear);
    std::vector<Color32> pixels(static_cast<std::size_t>(NoiseSize * NoiseSize));
    CloudNoisePixels(pixels);
    texture->SetPixels(pixels);
    texture->Apply(true, true);
    return texture;
}

}  // namespace tarvik
