/*
 * Plays three timed combo effects at a point on the ground: a fire vortex, a waterspout and a
 * lightning quake. Of finds or creates the component on the battle world; Play maps the combo name
 * to a kind, fills a slot in a fixed job array and lets Begin fire the opening effects. Update
 * then ages the jobs and feeds the running ones through Vortex, Spout or Strikes until End frees
 * the slot. Sizes mostly scale with the job's Hex. The jobs share one column object, and
 * _columnJob names the slot that may move it.
 */
#include "client/world/fx/combo_fx.h"

#include <algorithm>
#include <cmath>

#include "client/world/env/weather_view.h"
#include "client/world/fx/line_fx.h"
#include "client/world/fx/particle_fx.h"
#include "client/world/fx/ring_fx.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/tarvik_materials.h"
#include "client/world/terrain/mesh_factory.h"
#include "host/app/time.h"
#include "host/math/math.h"
#include "host/math/random.h"
#include "host/render/gpu/mesh.h"
#include "host/render/renderers/renderer.h"
#include "host/scene/scene.h"

namespace tarvik {
namespace {

constexpr glm::vec3 Up{0.0f, 1.0f, 0.0f};
constexpr float BaseLift = 0.05f;

constexpr float FirestormLife = 1.3f;
constexpr float WaterspoutLife = 1.7f;
constexpr float ThunderquakeLife = 0.8f;

// The vortex stops feeding embers here; the rest of the job lets them die out.
constexpr float VortexFeedEnd = 0.95f;
constexpr float EmberRate = 55.0f;
// Radians, a third of a full turn, which spaces the three arms evenly.
constexpr float ArmStep = 2.094f;
constexpr float ArmTurnRate = 9.0f;
constexpr float SmokeEvery = 0.15f;

constexpr float SpoutGrowTime = 0.3f;
constexpr float SpoutFadeTime = 0.45f;
constexpr float SpoutHeight = 5.0f;
// Degrees per second, unlike ArmTurnRate, which is in radians.
constexpr float SpoutSpin = 400.0f;
constexpr float SprayRate = 35.0f;
constexpr float RingsUntil = 1.2f;
constexpr float RingEvery = 0.2f;

constexpr int StrikeCount = 4;
constexpr float StrikeEvery = 0.13f;

Color WithAlpha(const Color& c, float a) {
    return {c.R, c.G, c.B, a};
}

Color Mix(const Color& a, const Color& b, float t) {
    return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t, a.A + (b.A - a.A) * t};
}

float LifeOf(ComboFx::Kind kind) {
    switch (kind) {
        case ComboFx::Kind::Firestorm:
            return FirestormLife;
        case ComboFx::Kind::Waterspout:
            return WaterspoutLife;
        case ComboFx::Kind::Thunderquake:
            return ThunderquakeLife;
        case ComboFx::Kind::None:
            break;
    }
    return 0.0f;
}

// Has and Play both go through this exact match, so they agree on which names have an effect. Any
// other name gives None, which Play ignores.
ComboFx::Kind KindOf(std::string_view combo) {
    if (combo == ComboFx::WindFire) {
        return ComboFx::Kind::Firestorm;
    }
    if (combo == ComboFx::FloodTornado) {
        return ComboFx::Kind::Waterspout;
    }
    if (combo == ComboFx::QuakeLightning) {
        return ComboFx::Kind::Thunderquake;
    }
    return ComboFx::Kind::None;
}

// The waterspout mesh, shared by every world and kept for the run.
const std::shared_ptr<Mesh>& ColumnMesh() {
    // The pointer is deliberately not deleted: the mesh then outlives static destruction instead
    // of being released at some point during exit.
    static const auto* mesh = new std::shared_ptr<Mesh>([] {
        MeshFactory factory;
        const glm::vec3 origin{0.0f};
        // Two nested shells built at unit height, so the height scale set in Spout is the column's
        // real height.
        factory.Frustum(origin, 0.45f, 1.0f, 1.0f, 20, Color32{255, 255, 255, 150}, Color32{255, 255, 255, 0});
        factory.Frustum(origin, 0.2f, 0.45f, 1.0f, 14, Color32{255, 255, 255, 220}, Color32{255, 255, 255, 0});
        return factory.Build("ComboWaterspout");
    }());
    return *mesh;
}

}  // namespace

ComboFx* ComboFx::Of(BattleWorld* world) {
    if (world == nullptr) {
        return nullptr;
    }
    ComboFx* fx = world->Object().Get<ComboFx>();
    if (fx == nullptr) {
        fx = &world->Object().Add<ComboFx>();
    }
    // Set on every call, since Play does nothing while _w is empty.
    fx->_w = world;
    return fx;
}

bool ComboFx::Has(std::string_view combo) {
    return KindOf(combo) != Kind::None;
}

SceneObject* ComboFx::Column() const {
    return _column.Get();
}

void ComboFx::Play(std::string_view combo, glm::vec3 ground, float hex) {
    Kind kind = KindOf(combo);
    if (kind == Kind::None || !_w) {
        return;
    }
    // The first free slot wins; a running job is replaced only when all are taken.
    int slot = -1;
    for (int i = 0; i < MaxJobs; ++i) {
        if (_jobs[static_cast<std::size_t>(i)].Kind == Kind::None) {
            slot = i;
            break;
        }
    }
    if (slot < 0) {
        // All busy: the oldest job gives way, the lowest slot among equals.
        slot = 0;
        for (int i = 1; i < MaxJobs; ++i) {
            if (_jobs[static_cast<std::size_t>(i)].Age > _jobs[static_cast<std::size_t>(slot)].Age) {
                slot = i;
            }
        }
    }
    Job& job = _jobs[static_cast<std::size_t>(slot)];
    // Slots are reused, so every running value starts over. Carry holds the fraction of a particle
    // still owed, Next the age at which the next puff, ring or strike is due, and Step counts
    // embers or strikes depending on the kind.
    job.Kind = kind;
    job.At = ground;
    job.Age = 0.0f;
    job.Carry = 0.0f;
    job.Next = 0.0f;
    job.Step = 0;
    job.Life = LifeOf(kind);
    job.Hex = hex;
    Begin(slot);
}

// Fires the one-time part of an effect and expects Play to have filled the job. The world's ring,
// line and particle helpers may each be missing, and the rest of the opening still plays.
void ComboFx::Begin(int slot) {
    auto* world = static_cast<BattleWorld*>(_w.Get());
    Job& job = _jobs[static_cast<std::size_t>(slot)];
    float h = job.Hex;
    glm::vec3 base = job.At + Up * BaseLift;
    RingFx* rings = world->Rings();
    LineFx* lines = world->Lines();
    ParticleFx* particles = world->Particles();
    switch (job.Kind) {
        case Kind::Firestorm:
            if (rings != nullptr) {
                rings->Disc(base, 0.4f * h, 2.3f * h, Color{1.0f, 0.38f, 0.08f, 0.4f}, 0.9f);
                rings->Ring(base, 0.3f * h, 2.6f * h, Color{1.0f, 0.6f, 0.18f, 0.95f}, 0.8f);
                rings->Ring(base, 0.2f * h, 1.7f * h, EmberHot, 0.6f);
            }
            if (particles != nullptr) {
                particles->Burst(ParticleStyle::Glow, base + Up * 0.15f, 3.5f, 0.14f * h, 0.6f, Ember, 16, 0.8f);
            }
            break;
        case Kind::Waterspout:
            EnsureColumn();
            // The newest waterspout takes the column over. An older one keeps running its spray
            // and rings, but Spout no longer moves the column for it.
            _columnJob = slot;
            if (_column) {
                _column->SetActive(true);
                _column->Transform().SetPosition(job.At);
            }
            if (particles != nullptr) {
                particles->Burst(ParticleStyle::Heavy, base, 3.0f, 0.1f * h, 0.8f, Spray, 18, 0.9f);
            }
            if (rings != nullptr) {
                rings->Ring(base, 0.3f * h, 2.0f * h, Spray, 0.7f);
            }
            break;
        case Kind::Thunderquake:
            if (WeatherView* weather = world->Weather()) {
                // Flash only ever raises the level, so a stronger flash already showing is kept.
                weather->Flash(0.5f);
            }
            if (rings != nullptr) {
                rings->Ring(base, 0.1f, 2.4f * h, WithAlpha(Volt, 0.9f), 0.5f);
            }
            if (lines != nullptr) {
                for (int i = 0; i < 6; ++i) {
                    // Six rays 60 degrees apart, each shifted by up to 20, so neighbours stay at
                    // least 20 degrees apart and the star looks uneven without rays crossing.
                    float jitter = Random::Range(-20.0f, 20.0f);
                    float a = (60.0f * static_cast<float>(i) + jitter) * Math::Deg2Rad;
                    float l = h * Random::Range(1.4f, 2.4f);
                    lines->Arc(base, base + glm::vec3(std::cos(a) * l, 0.0f, std::sin(a) * l), Volt, 0.07f * h, 0.6f);
                }
            }
            break;
        case Kind::None:
            break;
    }
}

void ComboFx::End(int slot) {
    _jobs[static_cast<std::size_t>(slot)].Kind = Kind::None;
    // Only the slot that owns the column may hide it; an older waterspout that ends leaves the
    // newer one's column standing.
    if (_columnJob == slot) {
        _columnJob = -1;
        if (_column) {
            _column->SetActive(false);
        }
    }
}

void ComboFx::Update() {
    if (!_w) {
        return;
    }
    float dt = Time::Delta();
    for (int slot = 0; slot < MaxJobs; ++slot) {
        Job& job = _jobs[static_cast<std::size_t>(slot)];
        if (job.Kind == Kind::None) {
            continue;
        }
        job.Age += dt;
        // Tested before the effect runs, so the methods below see an age less than Life.
        if (job.Age >= job.Life) {
            End(slot);
            continue;
        }
        switch (job.Kind) {
            case Kind::Thunderquake:
                Strikes(job);
                break;
            case Kind::Waterspout:
                Spout(slot, dt);
                break;
            case Kind::Firestorm:
                Vortex(job, dt);
                break;
            case Kind::None:
                break;
        }
    }
}

void ComboFx::Vortex(Job& job, float dt) {
    ParticleFx* particles = static_cast<BattleWorld*>(_w.Get())->Particles();
    if (job.Age > VortexFeedEnd || particles == nullptr) {
        return;
    }
    float h = job.Hex;
    // The fraction left over is carried to the next frame, which keeps the rate independent of
    // frame time. At 60 frames per second 0.917 embers are due: the first frame emits none, the
    // second has 1.83 due, emits one and carries 0.83.
    float due = dt * EmberRate + job.Carry;
    int n = static_cast<int>(std::floor(due));
    job.Carry = due - static_cast<float>(n);
    // The vortex grows from 0.15 to 3.35 hex sizes tall over the feeding time.
    float grown = std::clamp(job.Age / VortexFeedEnd, 0.0f, 1.0f) * 3.2f + 0.15f;
    for (int i = 0; i < n; ++i) {
        float jitter = Random::Range(-0.3f, 0.3f);
        // Successive embers go to the three arms in turn, while the age turns all arms together.
        float angle = jitter + job.Age * ArmTurnRate + static_cast<float>(job.Step % 3) * ArmStep;
        ++job.Step;
        float rise = Random::Range(0.55f, 1.0f);
        float y = rise * h * grown;
        // The funnel widens with height, from 0.45 hex sizes at the ground to about 0.72 at the
        // full 3.35.
        float r = 0.45f * h + 0.08f * y;
        float c = std::cos(angle);
        float s = std::sin(angle);
        glm::vec3 position = job.At + glm::vec3(c * r, y, s * r);
        // Upward speed, plus a push along the circle in the direction the arms turn, less a weaker
        // part that pulls the ember inward.
        glm::vec3 velocity = Up * (2.2f * h) + glm::vec3(-s, 0.0f, c) * (4.5f * h) - glm::vec3(c, 0.0f, s) * (0.6f * h);
        float heat = Random::Value();
        particles->Emit(ParticleStyle::Glow, position, velocity, 0.13f * h, 0.55f, Mix(Ember, EmberHot, heat), 1, 0.0f);
    }
    if (job.Age >= job.Next) {
        // Advancing by the interval rather than from the current age keeps the rhythm: a late
        // frame does not delay the puffs after it. At most one puff leaves per frame.
        job.Next += SmokeEvery;
        particles->Emit(ParticleStyle::Soft, job.At + Up * (2.5f * h), Up * h, 0.7f * h, 0.9f,
                        Color{0.25f, 0.2f, 0.18f, 0.4f}, 1, 0.3f * h);
    }
}

void ComboFx::Spout(int slot, float dt) {
    Job& job = _jobs[static_cast<std::size_t>(slot)];
    float h = job.Hex;
    float g = std::clamp(job.Age / SpoutGrowTime, 0.0f, 1.0f);
    // Smooth start and stop: a quarter of the way through the growth the column has 16 percent of
    // its height, halfway through it has 50.
    float eased = 3.0f * g * g - 2.0f * g * g * g;
    float height = SpoutHeight * h * eased;
    // Stays at 1 until 0.45 seconds before the end, at age 1.25, then falls toward 0. It dims the
    // column and thins the spray alike.
    float fade = std::clamp((job.Life - job.Age) / SpoutFadeTime, 0.0f, 1.0f);
    if (_column && _columnJob == slot) {
        tarvik::Transform& column = _column->Transform();
        // The lower bound keeps the height scale above zero in the first moments.
        column.SetLocalScale({0.9f * h, std::max(height, 0.01f), 0.9f * h});
        column.SetRotation(Math::AngleAxis(job.Age * SpoutSpin, Up));
        static const PropertyId colorId("_Color");
        _block.SetColor(colorId, Color{0.55f, 0.88f, 1.0f, 0.5f * fade});
        if (_columnR) {
            _columnR->SetPropertyBlock(_block);
        }
    }
    auto* world = static_cast<BattleWorld*>(_w.Get());
    ParticleFx* particles = world->Particles();
    if (particles == nullptr) {
        return;
    }
    if (job.Age < RingsUntil && job.Age >= job.Next) {
        job.Next += RingEvery;
        if (RingFx* rings = world->Rings()) {
            // Later rings start higher, climbing with the age: 0.4 hex sizes at the start, 2.5 at
            // 0.55 seconds and 4.6 from 1.1 seconds on.
            float y = h * (std::clamp(job.Age / 1.1f, 0.0f, 1.0f) * 4.2f + 0.4f);
            rings->Ring(job.At + Up * y, 0.5f * h, 1.25f * h, WithAlpha(Spray, 0.75f), 0.4f);
        }
    }
    float due = dt * SprayRate * fade + job.Carry;
    int n = static_cast<int>(std::floor(due));
    job.Carry = due - static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        // Normalizing moves the random point out to the circle's edge, so spray leaves from a rim
        // at the column's current top and flies outward.
        glm::vec2 v = Math::Normalized(Random::InsideUnitCircle());
        glm::vec3 position = job.At + Up * height + glm::vec3(0.7f * h * v.x, 0.0f, 0.7f * h * v.y);
        glm::vec3 velocity{2.0f * h * v.x, 0.8f * h, 2.0f * h * v.y};
        particles->Emit(ParticleStyle::Heavy, position, velocity, 0.09f * h, 0.9f, Spray, 1, 0.0f);
    }
}

// Creates the column on the first waterspout and reuses it afterwards. It starts hidden; Begin
// shows it once the owner is set.
void ComboFx::EnsureColumn() {
    if (_column) {
        return;
    }
    _block.Clear();
    SceneObject& column = Scene::Create("ComboWaterspout", &Object());
    auto& renderer = column.Add<MeshRenderer>();
    renderer.Mesh = ColumnMesh();
    renderer.SetMaterial(TarvikMaterials::Unlit());
    column.SetActive(false);
    _column = &column;
    _columnR = &renderer;
}

void ComboFx::Strikes(Job& job) {
    auto* world = static_cast<BattleWorld*>(_w.Get());
    LineFx* lines = world->Lines();
    // Step stops the series after four strikes. They fall due at ages 0, 0.13, 0.26 and 0.39, so
    // they fit well within the 0.8 second life; at most one falls per frame.
    if (job.Step > StrikeCount - 1 || job.Age < job.Next || lines == nullptr) {
        return;
    }
    ++job.Step;
    job.Next += StrikeEvery;
    float h = job.Hex;
    glm::vec2 u = Random::InsideUnitCircle();
    // Strikes land within 1.8 hex sizes of the centre, lifted slightly off the ground.
    glm::vec3 g = job.At + glm::vec3(1.8f * h * u.x, 0.05f, 1.8f * h * u.y);
    float dx = Random::Range(-1.2f, 1.2f);
    float dz = Random::Range(-1.2f, 1.2f);
    glm::vec3 top = g + glm::vec3(dx, 12.0f * h, dz);
    lines->Bolt(top, g, Volt, 0.13f * h, 0.35f, 1.1f);
    // A thinner white bolt between the same two points gives the coloured one a bright core.
    lines->Bolt(top, g, Color::White(), 0.05f * h, 0.25f, 0.8f);
    if (ParticleFx* particles = world->Particles()) {
        particles->Burst(ParticleStyle::Glow, g, 3.5f, 0.08f * h, 0.4f, Volt, 10, 0.5f);
    }
    if (RingFx* rings = world->Rings()) {
        rings->Ring(g, 0.1f, 0.9f * h, Color{0.5f, 0.8f, 1.0f, 0.8f}, 0.3f);
    }
}

}  // namespace tarvik
