#pragma once

#include "core/env/state/sky.h"
#include "host/render/shading/color.h"

namespace tarvik {

/// What each sky looks like over the island: the colour behind it, the sun's strength and tint, and how much rain
/// and how many wind gusts fall. Fog is not in the table; the weather view takes it from the sky kind itself.
namespace SkyLook {

/// One row of the look table.
struct Look {
    Color Background;
    /// Multiplier of the sun light's intensity, 0.45..1.12.
    float Sun = 1.0f;
    Color SunTint = Color::White();
    /// 0 none .. 1 full.
    float Rain = 0.0f;
    /// 0 none .. 1 full.
    float Gust = 0.0f;
};

/// Fills the five outputs for the sky; "clear" skies (and any unknown value) show clearBackground, the colour the
/// camera had at the start.
void Get(Sky sky, const Color& clearBackground, Color& background, float& sun, Color& sunTint, float& rain,
         float& gust);
/// The same as one record.
[[nodiscard]] Look Get(Sky sky, const Color& clearBackground);

}  // namespace SkyLook
}  // namespace tarvik
