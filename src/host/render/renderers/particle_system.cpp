/*
 * Ages, moves and emits particles in Simulate, then writes one quad for each in CollectDraws.
 * Update passes the frame's time to Simulate, whose rate-driven emission goes through the same
 * Emit that callers use, so the maximum and the lifetime check apply to both. The particle list
 * stays in emission order, and _emitCarry holds the fraction of a particle still owed between
 * steps.
 */
#include "host/render/renderers/particle_system.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "host/app/time.h"
#include "host/render/shading/material.h"
#include "host/scene/transform.h"

namespace tarvik {

namespace {

// Very short vectors have no usable direction, and dividing by a zero length would give NaN, so
// the fallback is returned for them.
glm::vec3 Unit(const glm::vec3& v, const glm::vec3& fallback) {
    float length = glm::length(v);
    return length > 1e-6f ? v / length : fallback;
}

}  // namespace

void ParticleSystem::SetMaxParticles(int max) {
    _max = std::max(max, 0);
    if (static_cast<int>(_particles.size()) > _max) {
        _particles.resize(static_cast<std::size_t>(_max));
    }
    // Room for the full maximum is taken here, so emitting up to it does not reallocate.
    _particles.reserve(static_cast<std::size_t>(_max));
}

void ParticleSystem::Emit(const ParticleEmission& p) {
    // Written as a negation so that a NaN lifetime is refused too. SizeOf and ColorOf divide by
    // the lifetime and need it above zero.
    if (static_cast<int>(_particles.size()) >= _max || !(p.StartLifetime > 0.0f)) {
        return;
    }
    _particles.push_back({p.Position, p.Velocity, p.StartSize, p.StartLifetime, 0.0f, p.StartColor, p.Rotation});
}

// The description is built once, so all count particles start alike, with rotation 0. A count of
// zero or less emits nothing.
void ParticleSystem::Emit(int count) {
    ParticleEmission p;
    p.Position = Transform().Position();
    p.Velocity = Transform().Forward() * StartSpeed;
    p.StartSize = StartSize;
    p.StartLifetime = StartLifetime;
    p.StartColor = StartColor.ToColor32();
    for (int i = 0; i < count; ++i) {
        Emit(p);
    }
}

void ParticleSystem::Play() {
    _playing = true;
}

void ParticleSystem::Stop(bool clear) {
    _playing = false;
    // Drops the owed fraction, so that playing again starts a fresh count.
    _emitCarry = 0.0f;
    if (clear) {
        Clear();
    }
}

void ParticleSystem::Clear() {
    _particles.clear();
}

void ParticleSystem::Start() {
    if (PlayOnStart) {
        Play();
    }
}

void ParticleSystem::Update() {
    Simulate(Time::Delta());
}

void ParticleSystem::Simulate(float seconds) {
    if (seconds <= 0.0f) {
        return;
    }
    glm::vec3 gravity(0.0f, -StandardGravity * GravityModifier * seconds, 0.0f);
    // Dead particles are dropped in place, keeping the others in emission order.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _particles.size(); ++i) {
        // Works on a copy; kept never passes i, so writing back cannot overwrite a particle not
        // yet read.
        Particle p = _particles[i];
        p.Age += seconds;
        if (p.Age >= p.StartLifetime) {
            continue;
        }
        // Velocity changes before position, so gravity already acts on this step's movement: from
        // rest, with GravityModifier 1 and a step of 0.1, velocity becomes -0.981 and the particle
        // falls 0.0981.
        p.Velocity += gravity;
        p.Position += p.Velocity * seconds;
        _particles[kept++] = p;
    }
    _particles.resize(kept);
    // Emission follows the ageing loop, so new particles keep age 0 and their start position until
    // the next step.
    if (_playing && EmissionRate > 0.0f) {
        // At a rate of 25 and steps of 0.1, the first step makes 2.5, emits 2 and carries 0.5; the
        // second reaches 3 and emits 3. Particles refused at the maximum are not carried over.
        _emitCarry += EmissionRate * seconds;
        auto whole = static_cast<int>(_emitCarry);
        _emitCarry -= static_cast<float>(whole);
        Emit(whole);
    }
    // A system that neither loops nor emits by rate stops playing once the particles given to it
    // by hand are gone.
    if (_playing && !Looping && EmissionRate <= 0.0f && _particles.empty()) {
        _playing = false;
    }
}

float ParticleSystem::SizeOf(const Particle& p) const {
    float size = p.StartSize;
    if (SizeOverLifetimeEnabled) {
        // Simulate drops particles that reach their lifetime, so for live ones this ratio stays
        // below 1.
        size *= SizeOverLifetime.Evaluate(p.Age / p.StartLifetime);
    }
    return size;
}

Color32 ParticleSystem::ColorOf(const Particle& p) const {
    if (!ColorOverLifetimeEnabled) {
        return p.StartColor;
    }
    Color over = ColorOverLifetime.Evaluate(p.Age / p.StartLifetime);
    return (p.StartColor.ToColor() * over).ToColor32();
}

Bounds ParticleSystem::WorldBounds() const {
    if (_particles.empty()) {
        return {Transform().Position(), glm::vec3(0.0f)};
    }
    glm::vec3 min = _particles[0].Position;
    glm::vec3 max = min;
    float reach = 0.0f;
    for (const Particle& p : _particles) {
        min = glm::min(min, p.Position);
        max = glm::max(max, p.Position);
        // A turned square reaches out to its corners; a stretched one runs its length behind the
        // particle and half its width to the sides.
        float half = SizeOf(p) * 0.5f;
        // The factor is just above the square root of 2, the ratio of half a diagonal to half a
        // side: size 2 reaches 1.41422.
        float r = half * 1.41422f;
        if (RenderMode == ParticleRenderMode::StretchedBillboard) {
            // Size 1, LengthScale 2, speed 10 and VelocityScale 0.1 give 2 + 1 + 0.5 = 3.5.
            r = SizeOf(p) * LengthScale + glm::length(p.Velocity) * VelocityScale + half;
        }
        reach = std::max(reach, r);
    }
    // The largest reach pads every side, so the box may be loose but still holds each quad.
    return Bounds::FromMinMax(min - glm::vec3(reach), max + glm::vec3(reach));
}

Drawable::GeneratedRoom ParticleSystem::MostGenerated() const {
    // A quad for each particle that may live, so that the room does not grow on the busiest frame.
    int most = std::max(_max, static_cast<int>(_particles.size()));
    return {most * 4, most * 6};
}

void ParticleSystem::CollectDraws(DrawCollector& collector) {
    const auto& material = Material();
    if (!material || _particles.empty()) {
        return;
    }
    Bounds bounds = WorldBounds();
    if (!collector.Visible(bounds, Layer)) {
        return;
    }
    const RenderSetup& view = collector.Setup();
    auto count = static_cast<int>(_particles.size());
    // Reserved only after the visibility test; the loop below then fills all four vertices and six
    // indices of each particle.
    DrawCollector::Room room = collector.Reserve(count * 4, count * 6);
    glm::vec3 normal = -view.Forward;
    for (int i = 0; i < count; ++i) {
        const Particle& p = _particles[static_cast<std::size_t>(i)];
        float half = SizeOf(p) * 0.5f;
        Color32 colour = ColorOf(p);
        glm::vec3 right;
        glm::vec3 up;
        glm::vec3 centre = p.Position;
        if (RenderMode == ParticleRenderMode::StretchedBillboard) {
            // Long side along the velocity, trailing behind the particle; short side across it, facing the eye.
            glm::vec3 toEye = view.Orthographic ? -view.Forward : view.Position - p.Position;
            // A particle at rest has no direction, so it is stretched along the view's up axis.
            glm::vec3 along = Unit(p.Velocity, view.Up);
            float length = SizeOf(p) * LengthScale + glm::length(p.Velocity) * VelocityScale;
            // The cross product vanishes when the particle moves straight towards or away from the
            // eye; the view's right axis then gives the width.
            right = Unit(glm::cross(toEye, along), view.Right) * half;
            up = along * (length * 0.5f);
            // Moves the centre back half a length, so that the middle of the leading edge, centre
            // + up, lies on the particle.
            centre = p.Position - along * (length * 0.5f);
        } else {
            float angle = glm::radians(p.Rotation);
            float c = std::cos(angle);
            float s = std::sin(angle);
            // Turns both axes together, which keeps them perpendicular. At 90 degrees, right
            // becomes the view's up and up becomes its left.
            right = (view.Right * c + view.Up * s) * half;
            up = (view.Up * c - view.Right * s) * half;
        }
        std::size_t v = static_cast<std::size_t>(i) * 4;
        // Clockwise as the camera sees it: lower left, upper left, upper right, lower right.
        room.Vertices[v] = {centre - right - up, normal, {0.0f, 0.0f}, colour};
        room.Vertices[v + 1] = {centre - right + up, normal, {0.0f, 1.0f}, colour};
        room.Vertices[v + 2] = {centre + right + up, normal, {1.0f, 1.0f}, colour};
        room.Vertices[v + 3] = {centre + right - up, normal, {1.0f, 0.0f}, colour};
        // Indices count from the room's base vertex: particle 2 uses vertices base + 8 to base +
        // 11 and index slots 12 to 17.
        std::uint32_t base = room.BaseVertex + static_cast<std::uint32_t>(v);
        std::span<std::uint32_t> quad = room.Indices.subspan(static_cast<std::size_t>(i) * 6, 6);
        // Two triangles share the diagonal from lower left to upper right, both keeping the
        // clockwise order.
        quad[0] = base;
        quad[1] = base + 1;
        quad[2] = base + 2;
        quad[3] = base;
        quad[4] = base + 2;
        quad[5] = base + 3;
    }
    collector.AddGenerated(room, *material, Block(), bounds, SortingOrder);
}

}  // namespace tarvik
