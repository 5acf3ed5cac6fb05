#pragma once

#include "host/render/shading/color.h"
#include "host/scene/behaviour.h"

namespace tarvik {

/// A directional light shining along its object's +Z: the sun of lit shaders. The first enabled
/// light in the scene is the sun; without one lit surfaces get the ambient light alone.
class Light final : public Behaviour {
public:
    tarvik::Color Color = tarvik::Color::White();
    float Intensity = 1.0f;

    /// Hands the current sun to the shaders; cameras call it before they render.
    static void ApplySun();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace tarvik
