#pragma once

namespace tarvik {

/// The four shared particle systems, by look.
enum class ParticleStyle : int {
    /// Sparks and glows, additive, weightless.
    Glow = 0,
    /// Soft smoke and dust that grows as it fades.
    Soft = 1,
    /// Droplets and grit that fall.
    Heavy = 2,
    /// Rain streaks stretched along their velocity.
    Streak = 3,
};

inline constexpr int ParticleStyleCount = 4;

}  // namespace tarvik
