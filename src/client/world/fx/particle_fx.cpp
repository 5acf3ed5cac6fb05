/*
 * Feeds four particle systems, one per style, that emit nothing by themselves. Awake builds them
 * and then sets their budgets; afterwards Emit and Burst fill in one shared parameter record per
 * particle and hand it to the chosen system. Update watches the quality level and sets the budgets
 * again when it changes. A caller's request can be cut short, because both emitters stop once the
 * system is full.
 */
#include "client/world/fx/particle_fx.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "client/world/scene/tarvik_materials.h"
#include "core/math/rounding.h"
#include "host/math/random.h"
#include "host/scene/scene.h"
#include "host/scene/scene_object.h"

namespace tarvik {

namespace {

// The table below is indexed by the style's numeric value, so its order must follow the enum. The
// three nonzero shares add up to 1 and divide FxQuality::MaxParticles among them.
struct StyleSetup {
    const char* Name;
    float Gravity;
    float Share;
};

// By style: Glow, Soft, Heavy, Streak. Streak's budget follows the rain instead of a share.
constexpr std::array<StyleSetup, ParticleStyleCount> Setups{{
    {.Name = "Glow", .Gravity = 0.0f, .Share = 0.35f},
    {.Name = "Soft", .Gravity = 0.0f, .Share = 0.3f},
    {.Name = "Heavy", .Gravity = 1.3f, .Share = 0.35f},
    {.Name = "Streak", .Gravity = 0.0f, .Share = 0.0f},
}};

constexpr int MinimumBudget = 32;
constexpr int StreakHeadroom = 120;
constexpr float StreakVelocityScale = 0.05f;
constexpr float StreakLengthScale = 1.5f;
constexpr float DirectionEpsilon = 1e-5f;

// Soft and Heavy share the alpha material through the default case.
const std::shared_ptr<Material>& MaterialFor(ParticleStyle style) {
    switch (style) {
        case ParticleStyle::Glow:
            return TarvikMaterials::ParticleAdditive();
        case ParticleStyle::Streak:
            return TarvikMaterials::ParticleStreak();
        default:
            return TarvikMaterials::ParticleAlpha();
    }
}

// Full alpha for most of a life, then out: 1 at birth, 0.9 at 60 %, 0 at death.
Gradient LifeFade() {
    return Gradient({{Color::White(), 0.0f}, {Color::White(), 1.0f}}, {{1.0f, 0.0f}, {0.9f, 0.6f}, {0.0f, 1.0f}});
}

}  // namespace

void ParticleFx::Awake() {
    for (int i = 0; i < ParticleStyleCount; ++i) {
        Build(static_cast<ParticleStyle>(i));
    }
    // Must follow the builds, as it reads the systems and shares they store.
    ApplyBudget();
}

void ParticleFx::Build(ParticleStyle style) {
    const StyleSetup& setup = Setups[static_cast<std::size_t>(style)];
    SceneObject& object = Scene::Create(std::string("Particles") + setup.Name, &Object());
    auto& system = object.Add<ParticleSystem>();
    system.Stop(true);
    system.Looping = true;
    system.PlayOnStart = false;
    system.GravityModifier = setup.Gravity;
    system.StartSpeed = 0.0f;
    // With no emission rate of its own, the looping system only shows what Emit and Burst hand it.
    system.EmissionRate = 0.0f;
    system.ColorOverLifetimeEnabled = true;
    system.ColorOverLifetime = LifeFade();
    // Soft particles grow from 0.6 to 1.6 times their start size, Glow and Heavy shrink to a
    // quarter, and Streak gets no size curve.
    if (style == ParticleStyle::Soft) {
        system.SizeOverLifetimeEnabled = true;
        system.SizeOverLifetime = Curve::Linear(0.6f, 1.6f);
    } else if (style != ParticleStyle::Streak) {
        system.SizeOverLifetimeEnabled = true;
        system.SizeOverLifetime = Curve::EaseInOut(1.0f, 0.25f);
    }
    system.SetMaterial(MaterialFor(style));
    if (style == ParticleStyle::Streak) {
        system.RenderMode = ParticleRenderMode::StretchedBillboard;
        system.VelocityScale = StreakVelocityScale;
        system.LengthScale = StreakLengthScale;
    } else {
        system.RenderMode = ParticleRenderMode::Billboard;
    }
    system.Play();
    _systems[static_cast<std::size_t>(style)] = &system;
    _share[static_cast<std::size_t>(style)] = setup.Share;
}

void ParticleFx::ApplyBudget() {
    // Remembering the level lets Update skip this work on frames where the quality has not
    // changed.
    _builtFor = FxQuality::Level();
    for (int i = 0; i < ParticleStyleCount; ++i) {
        int budget = 0;
        if (static_cast<ParticleStyle>(i) == ParticleStyle::Streak) {
            budget = FxQuality::RainParticles() + StreakHeadroom;
        } else {
            float share = _share[static_cast<std::size_t>(i)] * static_cast<float>(FxQuality::MaxParticles());
            // With a maximum of 1000, Soft gets 300. With 50 its share is 15 and the floor lifts
            // it to 32, so at low settings the budgets together can exceed the maximum.
            budget = std::max(static_cast<int>(RoundHalfEven(share)), MinimumBudget);
        }
        if (ParticleSystem* system = _systems[static_cast<std::size_t>(i)].Get()) {
            system->SetMaxParticles(budget);
        }
    }
}

void ParticleFx::Update() {
    if (_builtFor != FxQuality::Level()) {
        ApplyBudget();
    }
}

ParticleSystem* ParticleFx::System(ParticleStyle style) const {
    auto index = static_cast<std::size_t>(style);
    // A style outside the enum's range yields null, as does a system that is not built or no
    // longer exists; both emitters then do nothing.
    return index < _systems.size() ? _systems[index].Get() : nullptr;
}

void ParticleFx::Emit(ParticleStyle style, glm::vec3 pos, glm::vec3 velocity, float size, float life,
                      const Color& color, int count, float spread) {
    ParticleSystem* system = System(style);
    if (count <= 0 || system == nullptr) {
        return;
    }
    Color32 colour = color.ToColor32();
    for (int i = 0; i < count; ++i) {
        // A full system drops what it is handed, so a huge count from a caller costs no more than its budget.
        if (system->ParticleCount() >= system->MaxParticles()) {
            return;
        }
        // One value sets both scatter and drift: a spread of 0.5 moves the start by up to 0.5
        // units and changes the velocity by up to 1 unit a second. At zero or below, position and
        // velocity are used exactly as given.
        if (spread > 0.0f) {
            glm::vec3 offset = Random::InsideUnitSphere();
            glm::vec3 drift = Random::InsideUnitSphere();
            _ep.Position = pos + offset * spread;
            _ep.Velocity = velocity + drift * (2.0f * spread);
        } else {
            _ep.Position = pos;
            _ep.Velocity = velocity;
        }
        float sizeFactor = Random::Range(0.75f, 1.25f);
        float lifeFactor = Random::Range(0.8f, 1.2f);
        _ep.StartSize = size * sizeFactor;
        _ep.StartLifetime = life * lifeFactor;
        // The record is reused for each particle and by both emitters, so each must write all the
        // fields it relies on; a skipped one would keep the last particle's value.
        _ep.StartColor = colour;
        _ep.Rotation = Random::Range(0.0f, 360.0f);
        system->Emit(_ep);
    }
}

void ParticleFx::Burst(ParticleStyle style, glm::vec3 pos, float speed, float size, float life, const Color& color,
                       int count, float upBias) {
    ParticleSystem* system = System(style);
    if (count <= 0 || system == nullptr) {
        return;
    }
    Color32 colour = color.ToColor32();
    for (int i = 0; i < count; ++i) {
        if (system->ParticleCount() >= system->MaxParticles()) {
            return;
        }
        glm::vec3 s = Random::InsideUnitSphere();
        // Blends y with its absolute value, so only downward draws change. With upBias 0.75, y =
        // -0.4 becomes -0.1 + 0.3 = 0.2; 0 leaves the burst spherical and 1 folds it wholly
        // upward.
        glm::vec3 d(s.x, (1.0f - upBias) * s.y + upBias * std::abs(s.y), s.z);
        float length = glm::length(d);
        // Normalising leaves the speed to speedFactor alone: a speed of 10 gives 4 to 10. A draw
        // too short to have a direction yields a particle with no starting velocity.
        d = length > DirectionEpsilon ? d / length : glm::vec3(0.0f);
        float speedFactor = Random::Range(0.4f, 1.0f);
        float sizeFactor = Random::Range(0.7f, 1.3f);
        float lifeFactor = Random::Range(0.7f, 1.2f);
        _ep.Position = pos;
        _ep.Velocity = d * (speed * speedFactor);
        _ep.StartSize = size * sizeFactor;
        _ep.StartLifetime = life * lifeFactor;
        _ep.StartColor = colour;
        _ep.Rotation = Random::Range(0.0f, 360.0f);
        system->Emit(_ep);
    }
}

void ParticleFx::ClearAll() {
    for (const Ref<ParticleSystem>& system : _systems) {
        // Skips systems that no longer exist; budgets stay as they are.
        if (ParticleSystem* live = system.Get()) {
            live->Clear();
        }
    }
}

// The match is exact and case-sensitive, and whatever is not recognised becomes Streak: "glow"
// does, just as "Streak" itself does.
ParticleStyle ParticleFx::NameToStyle(std::string_view name) {
    if (name == "Glow") {
        return ParticleStyle::Glow;
    }
    if (name == "Soft") {
        return ParticleStyle::Soft;
    }
    if (name == "Heavy") {
        return ParticleStyle::Heavy;
    }
    return ParticleStyle::Streak;
}

}  // namespace tarvik
