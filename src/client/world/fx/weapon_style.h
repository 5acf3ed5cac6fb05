#pragma once

#include "host/render/shading/color.h"

namespace tarvik {

/// What the projectile view sheds along a flight when the shell's shape has no trail of its own.
enum class TrailEmit : int {
    None = 0,
    Smoke = 1,
    Dust = 2,
    Sparks = 3,
    Embers = 4,
    Wind = 5,
    Water = 6,
    Meteor = 7,
};

/// The fixed look of one weapon in flight: body tint, trail ribbon, shed particles, muzzle size and weight. A plain
/// value, copied, never shared.
struct WeaponStyle {
    /// Tint of the shell body; also the base of muzzle and explosion flashes, sparks and smoke tints.
    Color Body;
    /// Start colour of the trail ribbon (fading to Body at alpha 0 at its tail); also shape-trail particles,
    /// explosion rings and some impact glows.
    Color Trail;
    /// Relative size of the weapon; the muzzle flash radius is 0.25 x Size scene units.
    float Size = 1.0f;
    /// Ribbon width as a multiple of the shell body's diameter.
    float TrailWidth = 1.0f;
    /// Ribbon lifetime in seconds.
    float TrailTime = 0.6f;
    /// The trail shader's "_Dash": 0 solid, 3 for the dashed styles.
    float Dash = 0.0f;
    TrailEmit Emit = TrailEmit::Smoke;
    /// A ground ring and a camera shake when fired, stronger haptics.
    bool Heavy = false;

    /// Body moved 25 % of the way to opaque white, channel by channel; alpha 1.
    [[nodiscard]] Color Glow() const {
        constexpr float ToWhite = 0.25f;
        return {Body.R + (1.0f - Body.R) * ToWhite, Body.G + (1.0f - Body.G) * ToWhite,
                Body.B + (1.0f - Body.B) * ToWhite, 1.0f};
    }

    friend bool operator==(const WeaponStyle&, const WeaponStyle&) = default;
};

}  // namespace tarvik
