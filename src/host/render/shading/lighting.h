#pragma once

#include <glm/vec3.hpp>

#include "host/render/shading/color.h"

namespace tarvik {

/// The one sun and the ambient light that lit shaders see (tv_SunDirection, tv_SunColor,
/// tv_Ambient). A Light behaviour sets the sun before each render; without one the sun is dark.
namespace Lighting {

struct Sun {
    /// Unit vector from the scene towards the sun.
    glm::vec3 TowardsSun{0.0f, 1.0f, 0.0f};
    /// Colour times intensity.
    Color Light{0.0f, 0.0f, 0.0f, 1.0f};
};

[[nodiscard]] const Sun& CurrentSun();
void SetSun(const Sun& sun);
/// Gamma-space ambient term added to every lit surface: (0.4, 0.4, 0.4).
[[nodiscard]] const Color& Ambient();
/// Back to no sun (tests).
void Reset();

}  // namespace Lighting
}  // namespace tarvik
