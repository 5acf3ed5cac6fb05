/*
 * Turns a muzzle kind into a brief spray of particles and rings at the point of fire. The overload
 * taking a spec runs its first kind and then its second through the overload taking a kind, which
 * builds a frame from the shot direction and picks the effect in a switch. Particle sizes, speeds
 * and ring radii grow with the clamped scale, while lifetimes are fixed. The big central flashes
 * must first pass a time gate shared by all kinds, so rapid fire drops flashes but keeps the other
 * particles and rings.
 */
#include "client/world/shapes/muzzle_variants.h"

#include <algorithm>
#include <array>

#include <glm/geometric.hpp>

#include "client/world/fx/fx_quality.h"
#include "client/world/fx/particle_fx.h"
#include "client/world/fx/ring_fx.h"
#include "host/app/time.h"
#include "host/math/random.h"

namespace tarvik {
namespace {

using enum ParticleStyle;

constexpr glm::vec3 Zero{0.0f};
// Floor for the caller's scale: zero or a negative value would give empty sizes or reverse the
// velocities.
constexpr float MinScale = 0.05f;

/// The frame of a shot: its direction, a side axis and the second axis across it.
struct Frame {
    glm::vec3 D;
    glm::vec3 Side;
    glm::vec3 Up2;
};

// Builds the side axis from the direction and world up, then the second axis from those two. A
// direction of (0, 0, 2) gives D (0, 0, 1), Side (-1, 0, 0) and Up2 (0, 1, 0).
Frame ShotFrame(glm::vec3 dir) {
    Frame f;
    // Too short a direction, below 1e-4 in length, cannot be normalized without blowing up, so the
    // shot is taken to point along +Z.
    f.D = glm::dot(dir, dir) > 1e-8f ? glm::normalize(dir) : glm::vec3(0.0f, 0.0f, 1.0f);
    glm::vec3 side = glm::cross(f.D, glm::vec3(0.0f, 1.0f, 0.0f));
    // The squared length is tested, so the X fallback starts where the sine is below 0.01, about
    // 0.6 degrees from straight up or down. There the cross product with world up is too small to
    // trust.
    f.Side = glm::dot(side, side) < 1e-4f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::normalize(side);
    glm::vec3 up2 = glm::cross(f.Side, f.D);
    f.Up2 = glm::dot(up2, up2) > 0.0f ? glm::normalize(up2) : Zero;
    return f;
}

// Emits exactly one particle, so callers wanting a spread loop and put their own randomness into
// the position or velocity.
void One(ParticleFx& p, ParticleStyle style, glm::vec3 at, glm::vec3 velocity, float size, float life, const Color& c) {
    p.Emit(style, at, velocity, size, life, c, 1, 0.0f);
}

}  // namespace

// Asking also claims the slot, so call this only when a flash will follow. A refusal leaves the
// stored time alone; otherwise steady fire faster than the gap would never flash again.
bool MuzzleVariants::Flash() {
    double now = Time::UnscaledNow();
    // The second test covers a clock that has gone backwards: with 10 stored and 2 now, the
    // difference is -8 and flashes would otherwise stay blocked until the clock caught up.
    if (now - _lastFlash < static_cast<double>(MinFlashGap) && now >= _lastFlash) {
        return false;
    }
    _lastFlash = now;
    return true;
}

void MuzzleVariants::Ring(RingFx* rings, glm::vec3 at, float from, float to, const Color& c, float life, float height) {
    if (rings != nullptr) {
        rings->Ring(at, from, to, c, life, height, nullptr);
    }
}

// Scales alpha only, leaving the hue as it is; the result is not clamped.
Color MuzzleVariants::Scale(const Color& c, float k) {
    return {c.R, c.G, c.B, c.A * k};
}

void MuzzleVariants::Play(const ShapeSpec* spec, ParticleFx* p, RingFx* rings, glm::vec3 at, glm::vec3 dir, float scale,
                          const Color& core) {
    if (spec == nullptr) {
        return;
    }
    // A first kind of None returns at once in the callee, so a spec with only a second kind still
    // plays. When both kinds want a flash within the gap, the first one gets it.
    Play(spec->Muzzle, p, rings, at, dir, scale, core);
    if (spec->Muzzle2 != MuzzleKind::None) {
        Play(spec->Muzzle2, p, rings, at, dir, scale, core);
    }
}

void MuzzleVariants::Play(MuzzleKind kind, ParticleFx* p, RingFx* rings, glm::vec3 at, glm::vec3 dir, float scale,
                          const Color& core) {
    // Without a particle system nothing plays, not even rings, whereas missing rings only cost the
    // rings.
    if (kind == MuzzleKind::None || p == nullptr) {
        return;
    }
    Frame f = ShotFrame(dir);
    glm::vec3 d = f.D;
    float s = std::max(scale, MinScale);
    float flash = FxQuality::FlashScale();
    switch (kind) {
        case MuzzleKind::F1: {
            if (Flash()) {
                One(*p, Glow, at, Zero, 2.0f * s, 0.08f, Scale(Orange, flash));
            }
            // Four glows fly outward across the shot, forming a star seen along the barrel.
            const std::array<glm::vec3, 4> out{f.Side, -f.Side, f.Up2, -f.Up2};
            for (glm::vec3 o : out) {
                One(*p, Glow, at + 0.4f * s * o, 6.0f * s * o, 0.6f * s, 0.08f, Orange);
            }
            Ring(rings, at, 0.3f * s, 1.5f * s, SmokeGrey, 0.5f, 1.0f);
            break;
        }
        case MuzzleKind::F2:
            for (int i = 0; i < 8; ++i) {
                // Adding half a random vector from the unit ball to the unit direction keeps the
                // dust within 30 degrees of the shot, at speeds from 1.5 to 4.5 times s. Other
                // kinds vary the factor to widen or narrow the cone.
                glm::vec3 u = Random::InsideUnitSphere();
                One(*p, Soft, at, 3.0f * s * (d + 0.5f * u), 1.4f * s, 0.6f, DirtBrown);
            }
            for (int i = 0; i < 4; ++i) {
                glm::vec3 u = Random::InsideUnitSphere();
                One(*p, Heavy, at, 5.0f * s * (d + 0.4f * u), 0.4f * s, 0.6f, {0.38f, 0.26f, 0.15f, 1.0f});
            }
            break;
        case MuzzleKind::F3:
            Ring(rings, at, 0.2f * s, 1.2f * s, CyanLens, 0.25f, 1.0f);
            for (int i = 0; i < 6; ++i) {
                glm::vec3 u = Random::InsideUnitSphere();
                One(*p, Glow, at, 4.0f * s * (d + 0.8f * u), 0.35f * s, 0.3f, CyanLens);
            }
            break;
        case MuzzleKind::F4:
            if (Flash()) {
                One(*p, Glow, at, Zero, 3.2f * s, 0.12f, {1.0f, 0.9f, 0.7f, flash});
            }
            Ring(rings, at, 0.4f * s, 2.2f * s, SmokeGrey, 0.6f, 1.0f);
            Ring(rings, at, 0.2f * s, 1.4f * s, SmokeGrey, 0.8f, 1.6f);
            break;
        case MuzzleKind::F5:
            Ring(rings, at, 0.3f * s, 2.0f * s, {1.0f, 1.0f, 1.0f, 0.6f}, 0.35f, 1.0f);
            for (int i = 0; i < 6; ++i) {
                glm::vec3 u = Random::InsideUnitSphere();
                One(*p, Soft, at, 2.0f * s * (d + 0.6f * u), s, 0.8f, {1.0f, 1.0f, 1.0f, 0.3f});
            }
            break;
        case MuzzleKind::F6:
            for (int i = 0; i < 10; ++i) {
                glm::vec3 u = Random::InsideUnitSphere();
                One(*p, Heavy, at, 5.0f * s * (d + 0.45f * u), 0.35f * s, 0.6f, Water);
            }
            break;
        case MuzzleKind::F7:
            Ring(rings, at, 0.3f * s, 2.6f * s, Gold, 0.5f, 1.0f);
            for (int i = 0; i < 8; ++i) {
                // Points on the sphere, not inside it, give all eight glows the same speed, so
                // they spread as a shell. Their colour is the caller's core with alpha forced to
                // 1.
                glm::vec3 v = Random::OnUnitSphere();
                One(*p, Glow, at, 2.0f * s * v, 0.45f * s, 0.5f, {core.R, core.G, core.B, 1.0f});
            }
            break;
        case MuzzleKind::F8:
            // The radii run from large to small, so this ring closes in on the muzzle.
            Ring(rings, at, 2.4f * s, 0.2f * s, Purple, 0.35f, 1.0f);
            for (int i = 0; i < 6; ++i) {
                glm::vec3 u = Random::InsideUnitSphere();
                One(*p, Glow, at + s * u, Zero, 0.3f * s, 0.35f, {0.8f, 0.7f, 1.0f, 0.8f});
            }
            break;
        case MuzzleKind::F9:
            for (int i = 0; i < 4; ++i) {
                glm::vec3 u = Random::InsideUnitSphere();
                One(*p, Soft, at, 1.5f * s * (d + 0.5f * u), 1.2f * s, 0.7f, {0.6f, 0.6f, 0.62f, 0.5f});
            }
            if (Flash()) {
                One(*p, Glow, at, Zero, 0.9f * s, 0.08f, {1.0f, 1.0f, 1.0f, flash});
            }
            break;
        case MuzzleKind::F10:
            p->Burst(Glow, at, 4.0f * s, 0.4f * s, 0.6f, {1.0f, 0.5f, 0.1f, 1.0f}, 10, 0.6f);
            break;
        case MuzzleKind::F11:
            // Two chevrons pointing along the shot. Each arm steps back and sideways equally: with
            // s 1, the first tip is 1.2 ahead and its pairs sit at 0.95, 0.7 and 0.45, spread
            // 0.25, 0.5 and 0.75 to each side. The shared velocity keeps the shape together as it
            // drifts.
            for (float w : {1.2f, 2.0f}) {
                glm::vec3 a = at + d * s * w;
                for (int j = 1; j <= 3; ++j) {
                    float step = 0.25f * static_cast<float>(j);
                    glm::vec3 b = a - d * s * step;
                    One(*p, Glow, b + f.Side * s * step, d * s, 0.3f * s, 0.3f, Green);
                    One(*p, Glow, b - f.Side * s * step, d * s, 0.3f * s, 0.3f, Green);
                }
            }
            break;
        default:
            break;
    }
}

}  // namespace tarvik
