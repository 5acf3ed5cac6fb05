#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "host/render/renderers/curve.h"
#include "host/render/renderers/gradient.h"
#include "host/render/renderers/renderer.h"
#include "host/render/shading/color.h"

namespace tarvik {

enum class ParticleRenderMode : std::uint8_t { Billboard, StretchedBillboard };

/// One particle to emit, fully described.
struct ParticleEmission {
    glm::vec3 Position{0.0f};
    /// World units per second.
    glm::vec3 Velocity{0.0f};
    /// Full width of the particle's square, in world units.
    float StartSize = 1.0f;
    /// Seconds of scaled time.
    float StartLifetime = 1.0f;
    Color32 StartColor{255, 255, 255, 255};
    /// Degrees about the view axis.
    float Rotation = 0.0f;
};

/// Particles simulated in world space on scaled time: moving the object does not drag the live
/// ones. They fall with gravity 9.81 times GravityModifier, and draw as camera-facing squares whose
/// side is the particle's size, or stretched along their velocity. Emission beyond MaxParticles
/// live ones is dropped.
class ParticleSystem final : public Renderer {
public:
    static constexpr float StandardGravity = 9.81f;

    bool Looping = true;
    bool PlayOnStart = true;
    float GravityModifier = 0.0f;
    /// Emitted per second while playing, at the object's position along its +Z with StartSpeed.
    float EmissionRate = 0.0f;
    float StartSpeed = 5.0f;
    float StartSize = 1.0f;
    float StartLifetime = 5.0f;
    Color StartColor = Color::White();

    bool ColorOverLifetimeEnabled = false;
    Gradient ColorOverLifetime;
    bool SizeOverLifetimeEnabled = false;
    Curve SizeOverLifetime = Curve::Constant(1.0f);

    ParticleRenderMode RenderMode = ParticleRenderMode::Billboard;
    /// Stretched billboards: length = size x LengthScale + speed x VelocityScale.
    float VelocityScale = 0.0f;
    float LengthScale = 2.0f;

    [[nodiscard]] int MaxParticles() const { return _max; }
    /// Live particles beyond a lowered maximum are dropped, the oldest kept.
    void SetMaxParticles(int max);

    /// Emits one particle as described, unless MaxParticles are alive.
    void Emit(const ParticleEmission& particle);
    /// Emits count particles with the start settings from the object's position.
    void Emit(int count);

    void Play();
    /// Ends emission; with clear, the live particles go too.
    void Stop(bool clear = false);
    [[nodiscard]] bool IsPlaying() const { return _playing; }
    /// Removes every live particle; playing goes on.
    void Clear();
    [[nodiscard]] int ParticleCount() const { return static_cast<int>(_particles.size()); }

    /// Advances the particles by seconds (Update does this with the frame's scaled delta).
    void Simulate(float seconds);

    struct Particle {
        glm::vec3 Position;
        glm::vec3 Velocity;
        float StartSize;
        float StartLifetime;
        float Age;
        Color32 StartColor;
        float Rotation;
    };
    [[nodiscard]] const std::vector<Particle>& Particles() const { return _particles; }
    /// The size and colour a particle has now.
    [[nodiscard]] float SizeOf(const Particle& particle) const;
    [[nodiscard]] Color32 ColorOf(const Particle& particle) const;

    [[nodiscard]] Bounds WorldBounds() const override;

protected:
    void Start() override;
    void Update() override;
    void CollectDraws(DrawCollector& collector) override;
    [[nodiscard]] GeneratedRoom MostGenerated() const override;

private:
    std::vector<Particle> _particles;
    int _max = 1000;
    bool _playing = false;
    float _emitCarry = 0.0f;
};

}  // namespace tarvik
