/*
 * Moves one reusable crest mesh from cell to cell and throws spray from it. Init must run first,
 * as it stores the world and builds the hidden crest; Play then fixes path, heading and size and
 * shows it. Update advances the replay clock, lets Step derive position, scale and fade from the
 * progress, and emits particles at a steady rate. The crest object's active flag is the running
 * state, so hiding the crest is all it takes to stop a wave.
 */
#include "client/world/fx/tidal_wave_fx.h"

#include <algorithm>
#include <cmath>

#include "client/world/fx/fx_quality.h"
#include "client/world/fx/particle_fx.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/tarvik_materials.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/mesh_factory.h"
#include "core/hex/hex_coord.h"
#include "host/app/time.h"
#include "host/math/math.h"
#include "host/math/random.h"
#include "host/render/gpu/mesh.h"

namespace tarvik {
namespace {

constexpr glm::vec3 Up{0.0f, 1.0f, 0.0f};
constexpr int Columns = 12;
constexpr float MinPower = 1.0f;
constexpr float MaxPower = 2.2f;
constexpr Color SprayColor{0.85f, 0.97f, 1.0f, 0.9f};

float Smooth(float s) {
    return s * s * (3.0f - 2.0f * s);
}

// Height of the crest across its width: 1 in the middle, about 0.9 at x = 0.5 and 0.25 at the
// ends. The max keeps rounding at the ends from putting a negative number under the root.
float Profile(float x) {
    return 0.25f + 0.75f * std::sqrt(std::max(0.0f, 1.0f - x * x));
}

// The cast holds because Init stores nothing but a BattleWorld in this reference.
BattleWorld* WorldOf(const Ref<Behaviour>& world) {
    return static_cast<BattleWorld*>(world.Get());
}

}  // namespace

std::shared_ptr<Mesh> TidalWaveFx::BuildCrest() {
    constexpr Color32 Water{40, 154, 226, 195};
    constexpr Color32 Foam{220, 250, 255, 240};
    constexpr Color32 Fin{45, 170, 235, 190};
    constexpr Color32 FinFoam{225, 250, 255, 235};
    constexpr float Lean = 0.12f;
    constexpr float Lip = 0.12f;
    const glm::vec3 front{0.0f, 0.0f, 1.0f};
    MeshFactory factory;
    for (int i = 0; i < Columns; ++i) {
        // Column edges as i / 6 - 1 in float, so that 12 columns span -1..1.
        float x0 = static_cast<float>(i) / 6.0f - 1.0f;
        // Computed just as the next column computes its x0, so neighbouring columns meet without a
        // gap.
        float x1 = static_cast<float>(i + 1) / 6.0f - 1.0f;
        float h0 = Profile(x0);
        float h1 = Profile(x1);
        factory.Quad({x0, 0.0f, 0.0f}, {x1, 0.0f, 0.0f}, {x1, h1, Lean}, {x0, h0, Lean}, front, Water);
        // The foam stands upright at the top edge's z while the water leans towards it, so it lies
        // slightly in front of the sheet. The lowest column edge is 0.25 high, more than the lip,
        // so foam stays above the base.
        factory.Quad({x0, h0 - Lip, Lean}, {x1, h1 - Lip, Lean}, {x1, h1, Lean}, {x0, h0, Lean}, front, Foam);
    }
    const glm::vec3 side{1.0f, 0.0f, 0.0f};
    // An upright fin along the travel direction, since the front sheet is almost edge-on when seen
    // from the side.
    factory.Quad({0.0f, 0.0f, -0.42f}, {0.0f, 0.0f, 0.42f}, {0.0f, 0.8f, 0.42f}, {0.0f, 0.8f, -0.42f}, side, Fin);
    factory.Quad({0.0f, 0.68f, -0.42f}, {0.0f, 0.68f, 0.42f}, {0.0f, 0.8f, 0.42f}, {0.0f, 0.8f, -0.42f}, side, FinFoam);
    return factory.Build("TidalCrest");
}

// May be called again: the world is replaced, while an existing mesh and crest are kept.
void TidalWaveFx::Init(BattleWorld& world) {
    _world = &world;
    if (!_mesh) {
        _mesh = BuildCrest();
    }
    if (!_crest) {
        SceneObject& crest = Scene::Create("TidalCrest", &Object());
        auto& renderer = crest.Add<MeshRenderer>();
        renderer.Mesh = _mesh;
        renderer.SetMaterial(TarvikMaterials::SceneryUnlit());
        crest.SetActive(false);
        _crest = &crest;
        _renderer = &renderer;
    }
    _block.Clear();
}

bool TidalWaveFx::Running() const {
    return _crest && _crest->ActiveSelf();
}

// Does nothing before Init or once the world is gone. A call during a running wave restarts it on
// the new path.
void TidalWaveFx::Play(const CellKey& from, const CellKey& to, int direction, float power) {
    BattleWorld* world = WorldOf(_world);
    if (world == nullptr || !_crest) {
        return;
    }
    const HexLayout& layout = world->Layout();
    _hex = WorldSpace::HexRadius(layout);
    _power = std::clamp(power, MinPower, MaxPower);
    _from = WorldSpace::TopFace(layout, from) + Up * (0.12f * _hex);
    _to = WorldSpace::TopFace(layout, to) + Up * (0.12f * _hex);
    glm::vec3 heading = _to - _from;
    heading.y = 0.0f;
    // With no horizontal distance between the cells, the heading comes from the neighbour in the
    // given direction. This turns the crest but leaves _to unchanged, so the wave rises and
    // collapses on the spot.
    if (heading.x * heading.x + heading.z * heading.z < 1e-6f) {
        int dir = std::clamp(direction, 0, HexCoord::DirectionCount - 1);
        HexCoord next = HexCoord(from.Q, from.R).Neighbor(dir);
        heading = WorldSpace::TopFace(layout, CellKey(next.Q, next.R, from.Layer)) - _from;
        heading.y = 0.0f;
    }
    float length = std::sqrt(heading.x * heading.x + heading.z * heading.z);
    _direction = length > Math::NormalizeEpsilon ? heading / length : glm::vec3(0.0f);
    _crest->Transform().SetPositionAndRotation(_from, Math::LookRotation(_direction, Up));
    _time = 0.0f;
    _carry = 0.0f;
    _crest->SetActive(true);
    // Applies the starting pose and colour now, so the last wave's end state is not shown.
    Step(0.0f);
}

void TidalWaveFx::Clear() {
    if (_crest) {
        _crest->SetActive(false);
    }
}

// Sets the crest for progress k in 0..1. Callers must have made sure that the crest exists.
void TidalWaveFx::Step(float k) {
    tarvik::Transform& crest = _crest->Transform();
    crest.SetPosition(_from + (_to - _from) * k);
    // Fully opaque until k = 0.78, then fading; at k = 0.89 the fade is 0.5.
    float fade = 1.0f - Smooth(Math::Clamp01((k - 0.78f) / 0.22f));
    // Grows from 8% to full height over the first fifth of the wave, 0.4 seconds of replay time.
    float rise = 0.08f + 0.92f * Smooth(Math::Clamp01(5.0f * k));
    // The fade also lowers the crest, with a floor of 0.05 so the height does not reach zero.
    // Power changes width and height but not the depth along the travel.
    crest.SetLocalScale({2.4f * _hex * _power, std::max(fade, 0.05f) * rise * 2.8f * _hex * _power, 1.1f * _hex});
    static const PropertyId colorId("_Color");
    _block.SetColor(colorId, {1.0f, 1.0f, 1.0f, fade});
    if (_renderer) {
        _renderer->SetPropertyBlock(_block);
    }
}

void TidalWaveFx::Update() {
    BattleWorld* world = WorldOf(_world);
    if (!Running() || world == nullptr) {
        return;
    }
    float dt = Time::Delta() * world->ReplayScale;
    _time += dt;
    if (_time >= Duration) {
        _crest->SetActive(false);
        return;
    }
    // The factor is 1 / Duration, so the two have to change together.
    Step(Math::Clamp01(_time * 0.5f));
    ParticleFx* particles = world->Particles();
    if (particles == nullptr) {
        return;
    }
    float rate = FxQuality::Level() == FxQualityLevel::Low ? 9.0f : 22.0f;
    // Keeps the fraction of a particle left over between frames. At 60 frames per second, replay
    // scale 1 and power 1, each frame adds 0.37, so the third reaches 1.1, emits one and keeps
    // 0.1.
    _carry += dt * rate * std::min(_power, 1.5f);
    const tarvik::Transform& crest = _crest->Transform();
    glm::vec3 right = crest.Right();
    glm::vec3 at = crest.Position();
    float scale = _hex * _power;
    // A long frame emits several particles, which keeps the rate independent of the frame rate.
    while (_carry >= 1.0f) {
        _carry -= 1.0f;
        // The crest reaches 2.4 * scale to each side, so spray starts within the middle half of
        // its width.
        float a = Random::Range(-1.2f, 1.2f);
        float b = Random::Range(0.6f, 1.3f);
        float c = Random::Range(0.5f, 1.4f);
        float d = Random::Range(1.1f, 2.4f);
        glm::vec3 position = at + right * (a * scale) + Up * (b * scale);
        glm::vec3 velocity = _direction * c + Up * (d * _power);
        particles->Emit(ParticleStyle::Heavy, position, velocity, 0.14f * _hex, 0.75f, SprayColor, 1, 0.0f);
    }
}

void TidalWaveFx::OnDestroy() {
    _mesh.reset();
}

}  // namespace tarvik
