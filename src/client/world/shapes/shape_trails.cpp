/*
 * Turns a shell's movement in one frame into particles, rings, puffs and bolts. Emit works out the
 * backward direction and sends the kind down one of two paths. Pulsed kinds count
 * TrailState::Pulse down through Every and fire at most once a frame; rate-based kinds save
 * fractions of a particle in TrailState::Carry and call EmitOne for each whole one. A TrailState
 * therefore has to stay with one trail slot of one shell, or the timings mix. Sizes and offsets
 * scale with the shell's radius, while speeds and lifetimes are fixed.
 */
#include "client/world/shapes/shape_trails.h"

#include <glm/geometric.hpp>

#include "client/world/fx/fx_quality.h"
#include "client/world/fx/line_fx.h"
#include "client/world/fx/particle_fx.h"
#include "client/world/fx/ring_fx.h"
#include "host/math/random.h"

namespace tarvik::ShapeTrails {
namespace {

constexpr glm::vec3 Down{0.0f, -1.0f, 0.0f};
constexpr glm::vec3 Up{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 Zero{0.0f};
constexpr float RingAlpha = 0.7f;
constexpr float RingLife = 0.4f;

void Particle(ParticleFx& fx, ParticleStyle style, glm::vec3 at, glm::vec3 velocity, float size, float life,
              const Color& c) {
    fx.Emit(style, at, velocity, size, life, c, 1, 0.0f);
}

void Rings(ShellTrail kind, TrailState& st, RingFx* rings, glm::vec3 pos, glm::vec3 back, float size,
           const Color& trail, float dt) {
    // The null test comes first, so without a pool Every is not called and the timer stands still.
    // Puff and Arc do the same.
    if (rings == nullptr || !Every(st.Pulse, dt, RingInterval)) {
        return;
    }
    // For a radius of 0.5 the plain ring opens from 0.6 to 1.2, RingIn closes from 1.2 to 0.48 and
    // RingUp closes from 1.0 to 0.55.
    float from = 1.2f * size;
    float to = 2.4f * size;
    if (kind == ShellTrail::RingIn) {
        from = 2.4f * size;
        to = 0.96f * size;
    } else if (kind == ShellTrail::RingUp) {
        from = 2.0f * size;
        to = 1.1f * size;
    }
    rings->Ring(pos, -back, from, to, Color{trail.R, trail.G, trail.B, RingAlpha}, RingLife);
}

void Puff(TrailState& st, ParticleFx* p, glm::vec3 pos, glm::vec3 back, float size, const Color& trail, float dt) {
    if (p == nullptr || !Every(st.Pulse, dt, PuffInterval)) {
        return;
    }
    // Moves the trail colour 45 % of the way to a dark grey, so puffs read as smoke but keep a
    // tint: pure red becomes about (0.71, 0.16, 0.17).
    Color c{trail.R + (0.35f - trail.R) * 0.45f, trail.G + (0.35f - trail.G) * 0.45f,
            trail.B + (0.37f - trail.B) * 0.45f, 0.6f};
    Particle(*p, ParticleStyle::Soft, pos + back * size, {0.0f, 0.15f, 0.0f}, 3.0f * size, 1.1f, c);
}

void Arc(TrailState& st, LineFx* lines, glm::vec3 pos, glm::vec3 back, float size, const Color& trail, float dt) {
    if (lines == nullptr || !Every(st.Pulse, dt, ArcInterval)) {
        return;
    }
    // Halfway to white in red and green with blue at full, so even a black trail colour gives a
    // bright, bluish bolt of (0.5, 0.5, 1).
    Color c{(trail.R + 1.0f) / 2.0f, (trail.G + 1.0f) / 2.0f, 1.0f, 0.9f};
    glm::vec3 u = Random::InsideUnitSphere();
    // The bolt starts 0.6 radii behind the shell and ends 2.6 radii behind it, with the end
    // scattered by up to one radius.
    lines->Bolt(pos + back * 0.6f * size, pos + back * 2.6f * size + u * size, c, 0.12f * size, 0.12f, 0.35f * size);
    if (FxQuality::Level() > FxQualityLevel::Low) {
        glm::vec3 v = Random::OnUnitSphere();
        lines->Bolt(pos, pos + v * 1.4f * size, c, 0.08f * size, 0.1f, 0.25f * size);
    }
}

}  // namespace

// The overshoot is carried over, which keeps the average rate independent of the frame rate. With
// interval 0.12 and dt 0.05, a timer at 0 fires and becomes 0.07, then 0.02 without firing, then
// fires at -0.03 and becomes 0.09. A freshly reset timer fires on its first frame.
bool Every(float& timer, float dt, float interval) {
    timer -= dt;
    if (timer > 0.0f) {
        return false;
    }
    timer += interval;
    // After a frame longer than the interval the missed pulses are dropped; otherwise the timer
    // would stay negative and fire on each of the following frames until it caught up.
    if (timer < 0.0f) {
        timer = interval;
    }
    return true;
}

float RateOf(ShellTrail k) {
    switch (k) {
        case ShellTrail::Wisp:
            return 12.0f;
        case ShellTrail::Glitch:
            return 20.0f;
        case ShellTrail::Clod:
            return 12.0f;
        case ShellTrail::Drip:
            return 14.0f;
        // Covers the remaining particle kinds. Pulsed kinds would get 30 as well, but Emit returns
        // before asking for their rate.
        default:
            return 30.0f;
    }
}

void Emit(ShellTrail kind, TrailState& st, ParticleFx* p, RingFx* rings, LineFx* lines, glm::vec3 pos, glm::vec3 moved,
          float size, const Color& trail, float dt) {
    if (kind == ShellTrail::None) {
        return;
    }
    // Normalizing a zero step would give NaN, so a shell at rest trails straight down.
    glm::vec3 back = glm::dot(moved, moved) > 1e-8f ? -glm::normalize(moved) : Down;
    switch (kind) {
        case ShellTrail::Ring:
        case ShellTrail::RingIn:
        case ShellTrail::RingUp:
            Rings(kind, st, rings, pos, back, size, trail, dt);
            return;
        case ShellTrail::Puff:
            Puff(st, p, pos, back, size, trail, dt);
            return;
        case ShellTrail::Arc:
            Arc(st, lines, pos, back, size, trail, dt);
            return;
        default:
            break;
    }
    if (p == nullptr) {
        return;
    }
    // At low quality Wisp drops from 12 to 6 particles a second and Glitch from 20 to 10; the
    // other kinds keep their rate.
    bool halve = (kind == ShellTrail::Wisp || kind == ShellTrail::Glitch) && FxQuality::Level() == FxQualityLevel::Low;
    // Carry makes low rates work at short frames. At 30 a second and dt 0.016 each frame adds
    // 0.48: two frames emit nothing, the third reaches 1.44, emits one and keeps 0.44.
    float n = st.Carry + RateOf(kind) * (halve ? 0.5f : 1.0f) * dt;
    int count = static_cast<int>(n);
    st.Carry = n - static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        EmitOne(kind, *p, pos, back, size, trail, i);
    }
}

// Only Sparks takes the weapon's trail colour; the other kinds have fixed colours. Pulsed kinds
// reach the default and emit nothing.
void EmitOne(ShellTrail kind, ParticleFx& fx, glm::vec3 p, glm::vec3 back, float s, const Color& trail, int i) {
    using enum ParticleStyle;
    switch (kind) {
        case ShellTrail::Smoke:
            Particle(fx, Soft, p, 0.2f * Up, 1.6f * s, 0.7f, {0.35f, 0.33f, 0.32f, 0.35f});
            break;
        case ShellTrail::Dust:
            Particle(fx, Soft, p, Zero, 1.8f * s, 0.6f, {0.55f, 0.42f, 0.3f, 0.4f});
            break;
        case ShellTrail::Sparks:
            Particle(fx, Glow, p, 0.6f * Random::InsideUnitSphere(), 0.6f * s, 0.35f, trail);
            break;
        case ShellTrail::Embers: {
            glm::vec3 u = Random::InsideUnitSphere();
            // The random part is weaker than the downward one, so embers sink at 0.2 to 1.0 units
            // a second however u falls.
            Particle(fx, Glow, p, 0.6f * Down + 0.4f * u, 0.7f * s, 0.6f, {1.0f, 0.5f, 0.1f, 1.0f});
            break;
        }
        case ShellTrail::Wind:
            Particle(fx, Soft, p, 0.4f * back, 1.2f * s, 0.4f, {1.0f, 1.0f, 1.0f, 0.25f});
            break;
        case ShellTrail::Water:
            Particle(fx, Heavy, p, 0.5f * Random::InsideUnitSphere(), 0.6f * s, 0.4f, {0.55f, 0.8f, 1.0f, 0.7f});
            break;
        case ShellTrail::Meteor:
            Particle(fx, Glow, p, 0.3f * Random::InsideUnitSphere(), 1.1f * s, 0.4f, {1.0f, 0.55f, 0.15f, 1.0f});
            break;
        case ShellTrail::Wisp:
            Particle(fx, Soft, p + back * s, 0.2f * back + 0.1f * Up, 1.4f * s, 1.2f, {0.88f, 0.89f, 0.9f, 0.35f});
            break;
        case ShellTrail::Glitch: {
            glm::vec3 u = Random::InsideUnitSphere();
            Color c = i % 2 == 0 ? Color{0.08f, 0.08f, 0.1f, 0.9f} : Color{1.0f, 1.0f, 1.0f, 0.9f};
            Particle(fx, Heavy, p + u * s, Zero, 0.35f * s, 0.25f, c);
            break;
        }
        case ShellTrail::Clod:
            Particle(fx, Heavy, p, 0.3f * back + 0.4f * Down, 0.45f * s, 0.6f, {0.42f, 0.3f, 0.18f, 0.95f});
            break;
        case ShellTrail::Drip: {
            glm::vec3 u = Random::InsideUnitSphere();
            Particle(fx, Heavy, p + 0.6f * s * u, 0.8f * Down, 0.35f * s, 0.8f, {0.7f, 0.85f, 1.0f, 0.85f});
            break;
        }
        default:
            break;
    }
}

void Ribbon(const ShapeSpec* s, float styleWidth, float styleTime, float& width, float& time) {
    if (s == nullptr) {
        width = styleWidth;
        time = styleTime;
        return;
    }
    // Width and time fall back separately: a spec with RibbonWidth 1.5 and RibbonTime 0 gets its
    // own width and the style's time.
    width = s->RibbonWidth > 0.0f ? s->RibbonWidth : styleWidth;
    time = s->RibbonTime > 0.0f ? s->RibbonTime : styleTime;
}

}  // namespace tarvik::ShapeTrails
