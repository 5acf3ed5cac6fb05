/*
 * Drives the look of a tank's shield through a component found or made by Of. Raise, Absorb and
 * SetStrength set timers and levels on that component, and the first two also send one-off rings
 * and particles to the world's shared effects. Update turns the timers into bubble scale, lattice
 * colour and pillar fade. Break works without the component: it plays its effects and switches the
 * shield off through the attachments. OnDisable ends a half-played animation so that the next
 * showing starts from a settled state.
 */
#include "client/world/fx/shield_fx.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "client/world/fx/line_fx.h"
#include "client/world/fx/particle_fx.h"
#include "client/world/fx/ring_fx.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/tarvik_materials.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/mesh_factory.h"
#include "client/world/terrain/tank_attachments.h"
#include "client/world/terrain/tank_view.h"
#include "host/app/time.h"
#include "host/math/math.h"
#include "host/math/random.h"
#include "host/render/gpu/mesh.h"
#include "host/scene/scene.h"

namespace tarvik {
namespace {

constexpr glm::vec3 Up{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 Right{1.0f, 0.0f, 0.0f};
constexpr int BandCount = 4;
constexpr int Spokes = 6;
constexpr float StripHalfWidth = 0.018f;
// The lattice radius at the pole, 0.95 * 1.02, so the top point lies on the same sphere as the
// bands.
constexpr float PoleY = 0.969f;
// Degrees per second; a full turn takes about 26 seconds.
constexpr float SpinRate = 14.0f;
// Flash lost per second; a full hit fades out in about 0.45 seconds.
constexpr float HitDecay = 2.2f;

const PropertyId& ColorId() {
    static const PropertyId id("_Color");
    return id;
}

Color WithAlpha(const Color& c, float a) {
    return {c.R, c.G, c.B, a};
}

// Odd bands are turned by 30 degrees, so their points sit midway between those of the bands above
// and below. Band 0 at y = -0.22 gets r = sqrt(0.9025 - 0.0484) * 1.02, about 0.943.
glm::vec3 BandPoint(int band, int j) {
    // Callers pass j - 1 and j + 1, and % keeps the sign in C++, so -1 needs the extra step to
    // become 5.
    int spoke = ((j % Spokes) + Spokes) % Spokes;
    float theta = (30.0f * static_cast<float>(band % 2) + 60.0f * static_cast<float>(spoke)) * Math::Deg2Rad;
    float y = ShieldFx::BandY[static_cast<std::size_t>(band)];
    // 0.9025 is the bubble radius squared; the strips stand just outside the bubble.
    float r = std::sqrt(std::max(0.0f, 0.9025f - y * y)) * 1.02f;
    return {r * std::cos(theta), y, r * std::sin(theta)};
}

// Lays an edge as a flat strip facing away from the bubble's centre, 0.036 wide. The points must
// differ and must not lie on one line with the centre, or the cross product has no direction.
void Strip(MeshFactory& factory, glm::vec3 a, glm::vec3 b) {
    glm::vec3 mid = (a + b) * 0.5f;
    glm::vec3 side = Math::Normalized(glm::cross(b - a, mid)) * StripHalfWidth;
    factory.Quad(a - side, a + side, b + side, b - side, Math::Normalized(mid), Color32{255, 255, 255, 255});
}

float HexOf(BattleWorld* world) {
    return world != nullptr ? WorldSpace::HexRadius(world->Layout()) : 1.0f;
}

}  // namespace

const std::shared_ptr<Mesh>& ShieldFx::LatticeMesh() {
    // Shared by every tank and kept for the run: never freed from a static destructor.
    static const auto* mesh = new std::shared_ptr<Mesh>([] {
        MeshFactory factory;
        // Each point adds its own edges towards the next point and the next band, so no edge is
        // built twice: 24 along the bands, 36 between bands and 6 to the pole make 66.
        for (int b = 0; b < BandCount; ++b) {
            for (int j = 0; j < Spokes; ++j) {
                glm::vec3 p = BandPoint(b, j);
                Strip(factory, p, BandPoint(b, j + 1));
                if (b < BandCount - 1) {
                    Strip(factory, p, BandPoint(b + 1, j));
                    // The two nearest points of the next band lie 30 degrees to either side. From
                    // an even band at 60j they are j and j - 1; from an odd band at 60j + 30 they
                    // are j and j + 1.
                    Strip(factory, p, BandPoint(b + 1, b % 2 == 0 ? j - 1 : j + 1));
                } else {
                    Strip(factory, p, {0.0f, PoleY, 0.0f});
                }
            }
        }
        return factory.Build("ShieldLattice");
    }());
    return *mesh;
}

const std::shared_ptr<Mesh>& ShieldFx::PillarMesh() {
    // Held through a pointer that is not deleted, for the same reason as the lattice mesh.
    static const auto* mesh = new std::shared_ptr<Mesh>([] {
        MeshFactory factory;
        const glm::vec3 base{0.0f, -0.36f, 0.0f};
        factory.Cylinder(base, 0.42f, 3.4f, 16, Color32{255, 255, 255, 150}, Color32{255, 255, 255, 0});
        factory.Cylinder(base, 0.18f, 3.8f, 12, Color32{255, 255, 255, 230}, Color32{255, 255, 255, 0});
        return factory.Build("ShieldPillar");
    }());
    return *mesh;
}

ShieldFx* ShieldFx::Of(TankView* tank) {
    if (tank == nullptr || tank->Attachments() == nullptr) {
        return nullptr;
    }
    SceneObject* bubble = nullptr;
    for (SceneObject* child : tank->Attachments()->Object().Children()) {
        if (child->Name() == "Shield") {
            bubble = child;
            break;
        }
    }
    if (bubble == nullptr) {
        return nullptr;
    }
    // Looks among inactive objects as well, since a hidden shield must not gain a second lattice.
    if (auto* found = bubble->GetInDescendants<ShieldFx>(true)) {
        return found;
    }
    SceneObject& lattice = Scene::Create("ShieldLattice", bubble);
    auto& fx = lattice.Add<ShieldFx>();
    fx.Build();
    return &fx;
}

// Makes the renderers for the lattice and, on a child object, the pillar. The guard matters
// because a second run would add another pair.
void ShieldFx::Build() {
    if (_built) {
        return;
    }
    _built = true;
    _block.Clear();
    auto& lattice = Object().Add<MeshRenderer>();
    lattice.Mesh = LatticeMesh();
    lattice.SetMaterial(TarvikMaterials::Unlit());
    _latticeR = &lattice;
    SceneObject& pillarObject = Scene::Create("ShieldPillar", &Object());
    auto& pillar = pillarObject.Add<MeshRenderer>();
    pillar.Mesh = PillarMesh();
    pillar.SetMaterial(TarvikMaterials::Unlit());
    pillarObject.SetActive(false);
    _pillarR = &pillar;
}

// Of places this object directly under "Shield", so the parent is the bubble. Scaling it carries
// the lattice and pillar along.
SceneObject* ShieldFx::Bubble() const {
    return Object().Parent();
}

// Of returns null for a null tank, so the tank needs no further check after it. The world may be
// null; then the bubble still pops in, without ring or sparks.
void ShieldFx::Raise(BattleWorld* world, TankView* tank) {
    ShieldFx* fx = Of(tank);
    if (fx == nullptr) {
        return;
    }
    fx->_strength = 1.0f;
    // Zero starts the pop; a negative value means none is running.
    fx->_pop = 0.0f;
    if (SceneObject* bubble = fx->Bubble()) {
        // Shrunk here already, so the bubble is not seen at full size before Update takes its
        // first pop step.
        bubble->Transform().SetLocalScale(glm::vec3(0.01f));
    }
    fx->_pillarLeft = PillarLife;
    if (fx->_pillarR) {
        fx->_pillarR->Object().SetActive(true);
    }
    float hex = HexOf(world);
    glm::vec3 ground = tank->Transform().Position() + Up * 0.05f;
    if (RingFx* rings = world != nullptr ? world->Rings() : nullptr) {
        rings->HexRing(ground, Up, 0.3f * hex, 1.3f * hex, WithAlpha(Cyan, 0.9f), 0.5f);
    }
    if (ParticleFx* particles = world != nullptr ? world->Particles() : nullptr) {
        particles->Emit(ParticleStyle::Glow, tank->Center(), Up * 2.5f, 0.08f * hex, 0.6f, Cyan, 10, 0.35f * hex);
    }
}

void ShieldFx::Absorb(BattleWorld* world, TankView* tank, std::optional<glm::vec3> from) {
    ShieldFx* fx = Of(tank);
    if (fx == nullptr) {
        return;
    }
    // Set rather than added, so rapid hits restart the flash instead of piling up.
    fx->_hit = 1.0f;
    SceneObject* bubble = fx->Bubble();
    glm::vec3 c = bubble->Transform().Position();
    // Uses the world scale, so the contact point stays on the visible surface even while the
    // bubble is popping in.
    float radius = std::max(bubble->Transform().LossyScale().x, 0.01f) * BubbleRadius;
    glm::vec3 dir = from ? *from - c : Up;
    // Without a shot position, or with one within 0.01 of the centre, the hit is shown on top of
    // the bubble.
    if (glm::dot(dir, dir) < 1e-4f) {
        dir = Up;
    }
    dir = Math::Normalized(dir);
    glm::vec3 at = c + dir * radius;
    float hex = HexOf(world);
    if (RingFx* rings = world != nullptr ? world->Rings() : nullptr) {
        rings->HexRing(at, dir, 0.1f * radius, 0.95f * radius, WithAlpha(Cyan, 0.95f), 0.45f);
        rings->HexRing(at, dir, 0.05f * radius, 0.5f * radius, Color{1.0f, 1.0f, 1.0f, 0.9f}, 0.3f);
    }
    if (LineFx* lines = world != nullptr ? world->Lines() : nullptr) {
        // Within about 26 degrees of vertical, the cross product with Up would become too short to
        // give a steady tangent, so Right takes over.
        glm::vec3 reference = std::abs(dir.y) > 0.9f ? Right : Up;
        glm::vec3 tangent = Math::Normalized(glm::cross(dir, reference));
        for (int i = 0; i < 3; ++i) {
            float jitter = Random::Range(-25.0f, 25.0f);
            // Arcs are spread 120 degrees apart with up to 25 degrees of jitter each, so two
            // neighbours stay at least 70 degrees apart.
            float angle = 120.0f * static_cast<float>(i) + jitter;
            glm::vec3 t = Math::AngleAxis(angle, dir) * tangent;
            // Mixing 0.75 outward with 0.66 sideways puts each arc's end on the bubble about 41
            // degrees away from the contact point.
            glm::vec3 end = Math::Normalized(dir * 0.75f + t * 0.66f);
            lines->Bolt(at, c + end * radius, Cyan, 0.035f * hex, 0.3f, 0.12f);
        }
    }
    if (ParticleFx* particles = world != nullptr ? world->Particles() : nullptr) {
        particles->Burst(ParticleStyle::Glow, at, 2.5f, 0.06f * hex, 0.35f, Cyan, 10, 0.3f);
    }
}

void ShieldFx::SetStrength(TankView* tank, float fraction) {
    if (ShieldFx* fx = Of(tank)) {
        fx->_strength = Math::Clamp01(fraction);
    }
}

// Does not go through Of, so breaking a shield does not build a lattice just to hide it.
void ShieldFx::Break(BattleWorld* world, TankView* tank) {
    if (tank == nullptr || tank->Attachments() == nullptr) {
        return;
    }
    float hex = HexOf(world);
    if (ParticleFx* particles = world != nullptr ? world->Particles() : nullptr) {
        particles->Burst(ParticleStyle::Heavy, tank->Center() + Up * 0.1f, 3.0f, 0.08f * hex, 0.7f,
                         Color{0.6f, 0.92f, 1.0f, 0.9f}, 16, 0.6f);
    }
    if (RingFx* rings = world != nullptr ? world->Rings() : nullptr) {
        rings->HexRing(tank->Transform().Position() + Up * 0.05f, Up, 0.6f * hex, 1.8f * hex, WithAlpha(Cyan, 0.85f),
                       0.4f);
    }
    tank->Attachments()->SetShield(false);
}

void ShieldFx::Update() {
    float dt = Time::Delta();
    // Wrapped at 360 to keep the angle small, as a growing float would lose precision and make the
    // turn jerky.
    _spin = std::fmod(_spin + SpinRate * dt, 360.0f);
    Transform().SetLocalRotation(Math::Euler({0.0f, _spin, 0.0f}));
    SceneObject* bubble = Bubble();
    if (_pop >= 0.0f) {
        _pop += dt;
        float k = Math::Clamp01(_pop / PopTime);
        float scale = 1.0f;
        // The first 60% of the pop eases out to 1.1, the rest settles back to 1. At k = 0.3, u is
        // 0.5 and the scale 0.75 * 1.1 = 0.825; at k = 0.8 it is 1.05.
        if (k < 0.6f) {
            float u = 1.0f - k / 0.6f;
            scale = (1.0f - u * u) * 1.1f;
        } else {
            scale = 1.1f - 0.1f * Math::Clamp01((k - 0.6f) / 0.4f);
        }
        // Ends the pop at exactly 1; from then on Update leaves the bubble's scale alone.
        if (k >= 1.0f) {
            _pop = -1.0f;
            scale = 1.0f;
        }
        if (bubble != nullptr) {
            bubble->Transform().SetLocalScale(glm::vec3(std::max(scale, 0.01f)));
        }
    }
    _hit = std::max(0.0f, _hit - HitDecay * dt);
    // A fresh hit moves the colour up to 70% of the way to white.
    float w = Math::Clamp01(0.7f * _hit);
    float breathe = 0.3f + 0.08f * std::sin(2.4f * static_cast<float>(Time::Now()));
    // At rest, full strength gives an alpha between 0.22 and 0.38. At zero strength 0.3 of that
    // remains, so the lattice stays faintly visible.
    float alpha = Math::Clamp01(0.6f * _hit + (0.7f * _strength + 0.3f) * breathe);
    Color lattice{Cyan.R + (1.0f - Cyan.R) * w, Cyan.G + (1.0f - Cyan.G) * w, Cyan.B + (1.0f - Cyan.B) * w, alpha};
    // Must be set each frame, because the pillar below writes its own colour into the same block.
    _block.SetColor(ColorId(), lattice);
    if (_latticeR) {
        _latticeR->SetPropertyBlock(_block);
    }
    if (_pillarLeft > 0.0f) {
        _pillarLeft -= dt;
        if (_pillarR) {
            SceneObject& pillar = _pillarR->Object();
            if (_pillarLeft <= 0.0f) {
                pillar.SetActive(false);
            } else {
                // Runs from 1 down to 0. Halfway, the pillar is 0.75 of its width with an alpha of
                // 0.275, while its height stays unchanged.
                float left = _pillarLeft / PillarLife;
                float s = 0.5f + 0.5f * left;
                pillar.Transform().SetLocalScale({s, 1.0f, s});
                _block.SetColor(ColorId(), Color{0.6f, 0.95f, 1.0f, 0.55f * left});
                _pillarR->SetPropertyBlock(_block);
            }
        }
    }
}

// An interrupted pop would leave the bubble at a partial size, so it is finished here. Strength
// and spin are kept.
void ShieldFx::OnDisable() {
    if (_pop >= 0.0f) {
        _pop = -1.0f;
        if (SceneObject* bubble = Bubble()) {
            bubble->Transform().SetLocalScale(glm::vec3(1.0f));
        }
    }
    _hit = 0.0f;
    _pillarLeft = 0.0f;
    // With _pillarLeft at 0, Update no longer touches the pillar, so one left active would stay
    // visible after the shield returns.
    if (_pillarR) {
        _pillarR->Object().SetActive(false);
    }
}

}  // namespace tarvik
