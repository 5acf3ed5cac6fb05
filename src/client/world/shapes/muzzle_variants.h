#pragma once

#include <glm/vec3.hpp>

#include "client/world/shapes/shape_spec.h"
#include "host/render/shading/color.h"

namespace tarvik {

class ParticleFx;
class RingFx;

/// The eleven muzzle effects a shell plays when it first moves: short compositions of particles and flat rings on
/// the battle scene's shared pools. Bright flash particles are rate-limited across all shells and dimmed by the
/// reduced-flashes switch. Allocates nothing. Main thread only.
class MuzzleVariants {
public:
    MuzzleVariants() = delete;

    /// Least unscaled time between two flash particles, across all shells.
    static constexpr float MinFlashGap = 1.0f / 3.0f;
    static constexpr Color Orange{1.0f, 0.6f, 0.15f, 1.0f};
    static constexpr Color SmokeGrey{0.45f, 0.44f, 0.43f, 0.5f};
    static constexpr Color DirtBrown{0.5f, 0.36f, 0.22f, 0.6f};
    static constexpr Color CyanLens{0.35f, 0.95f, 1.0f, 0.9f};
    static constexpr Color Gold{1.0f, 0.8f, 0.25f, 0.9f};
    static constexpr Color Purple{0.65f, 0.4f, 1.0f, 0.9f};
    static constexpr Color Green{0.4f, 1.0f, 0.5f, 1.0f};
    static constexpr Color Water{0.45f, 0.7f, 1.0f, 0.8f};

    /// The ShapeSpec's muzzle kind, then its second one unless None; nothing for none. at is the launch point, dir the
    /// shell's first movement, scale its diameter and core the weapon's body colour.
    static void Play(const ShapeSpec* spec, ParticleFx* p, RingFx* rings, glm::vec3 at, glm::vec3 dir, float scale,
                     const Color& core);
    /// One kind; nothing for None or without a particle pool. Without a ring pool its rings are skipped.
    static void Play(MuzzleKind kind, ParticleFx* p, RingFx* rings, glm::vec3 at, glm::vec3 dir, float scale,
                     const Color& core);
    /// The global flash gate: true at most once every MinFlashGap of unscaled time (always after the clock went
    /// back).
    [[nodiscard]] static bool Flash();
    /// A flat ring; nothing without a ring pool.
    static void Ring(RingFx* rings, glm::vec3 at, float from, float to, const Color& c, float life, float height);
    /// c with its alpha multiplied by k.
    [[nodiscard]] static Color Scale(const Color& c, float k);
    /// Forgets the last flash; for tests.
    static void Reset() { _lastFlash = -10.0; }

private:
    static inline double _lastFlash = -10.0;
};

}  // namespace tarvik
