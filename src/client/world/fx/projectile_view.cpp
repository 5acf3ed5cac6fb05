/*
 * Flies a shell along trace points handed in by its caller and dresses it with a ribbon, wind
 * drift, shed particles and a ground mark. Create builds the objects once, inactive; Launch loads
 * a weapon's style and resets the flight state, MoveTo advances the shell, and Hide ends the
 * flight so that the view can be launched again. Inside MoveTo the wind step comes before the look
 * and the shedding, because its offset is part of the position they use. The offset is kept until
 * the next MoveTo, which takes it off again to find the undrifted path. LateUpdate then refits the
 * size to the camera.
 */
#include "client/world/fx/projectile_view.h"

#include <algorithm>
#include <cmath>

#include "client/ui/loc/loc.h"
#include "client/world/env/env_v3_view.h"
#include "client/world/env/env_view.h"
#include "client/world/env/local_weather_view.h"
#include "client/world/fx/floating_text_feed.h"
#include "client/world/fx/fx_quality.h"
#include "client/world/fx/hex_mark_builder.h"
#include "client/world/fx/particle_fx.h"
#include "client/world/fx/ring_fx.h"
#include "client/world/fx/weapon_styles.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/tarvik_materials.h"
#include "client/world/scene/world_space.h"
#include "client/world/shapes/shape_trails.h"
#include "client/world/terrain/mesh_factory.h"
#include "client/world/terrain/terrain_view.h"
#include "core/rules/ruleset.h"
#include "host/app/time.h"
#include "host/math/math.h"
#include "host/math/random.h"
#include "host/render/gpu/mesh.h"
#include "host/render/renderers/curve.h"
#include "host/render/renderers/gradient.h"
#include "host/scene/scene.h"

namespace tarvik {
namespace {

constexpr glm::vec3 Up{0.0f, 1.0f, 0.0f};
constexpr float MinBodyRadius = 0.05f;
// Twist per second: 6 takes the drift from nothing to full in a sixth of a second, and back again
// after the zone.
constexpr float TwistRate = 6.0f;
// Radians per second, so the corkscrew makes a little under three turns a second.
constexpr float TwistPhaseRate = 18.0f;
constexpr float TwistToGust = 0.7f;
constexpr float DriftPerRadius = 0.9f;
constexpr float StreakRate = 40.0f;
constexpr float ShedRate = 30.0f;
constexpr float ZoneHeightHexes = 4.8f;
// Half the square root of 3: the distance from a hex's centre to the middle of a side, for a
// corner radius of 1.
constexpr float Apothem = 0.8660254f;
// Most layers that UpdateUnderground looks above the shell's cell, which bounds its work per call.
constexpr int MaxClimb = 40;
constexpr float MarkParticleChance = 0.2f;

struct SharedMeshes {
    std::shared_ptr<Mesh> Body;
    std::shared_ptr<Mesh> Glow;
    std::shared_ptr<Mesh> Underground;
    Curve Width;
};

// Built on the first Create and kept for the run: never freed from a static destructor.
const SharedMeshes& Shared() {
    static const auto* shared = new SharedMeshes([] {
        SharedMeshes made;
        MeshFactory body;
        // Radius 0.5 gives a diameter of 1, so the scale of 2 * _bodyRadius in ApplyScale is the
        // width in scene units: a radius of 0.17 gives 0.34.
        body.Sphere({0.0f, 0.0f, 0.0f}, 0.5f, 14, 9, Color32{255, 255, 255, 255});
        made.Body = body.Build("ShellBody");
        MeshFactory glow;
        glow.Sphere({0.0f, 0.0f, 0.0f}, 0.5f, 12, 7, Color32{255, 255, 255, 255});
        made.Glow = glow.Build("ShellGlow");
        HexMarkBuilder ring;
        ring.Ring({0.0f, 0.0f, 0.0f}, 1.0f, 0.25f, 24, Color32{255, 255, 255, 255});
        made.Underground = std::make_shared<Mesh>();
        made.Underground->Name = "UndergroundRing";
        ring.BuildInto(*made.Underground);
        // Full width at the head, 0.6 of it at 0.35 of the way and nothing at the tail;
        // WidthMultiplier scales the whole curve.
        made.Width = Curve({{0.0f, 1.0f}, {0.35f, 0.6f}, {1.0f, 0.0f}});
        return made;
    }());
    return *shared;
}

const PropertyId& ColorId() {
    static const PropertyId id("_Color");
    return id;
}

const PropertyId& DashId() {
    static const PropertyId id("_Dash");
    return id;
}

const PropertyId& PulseId() {
    static const PropertyId id("_Pulse");
    return id;
}

// Blends alpha as well and does not clamp t; the caller keeps it within 0..1.
Color Mix(const Color& a, const Color& b, float t) {
    return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t, a.A + (b.A - a.A) * t};
}

// Squared length on the ground plane; height is left out, so callers compare it with a squared
// distance.
float FlatLengthSquared(glm::vec3 v) {
    return v.x * v.x + v.z * v.z;
}

}  // namespace

ProjectileView& ProjectileView::Create(SceneObject& parent, Camera* camera, BattleWorld* world) {
    const SharedMeshes& shared = Shared();
    SceneObject& shell = Scene::Create("Shell", &parent);
    auto& view = shell.Add<ProjectileView>();
    view._camera = camera;
    view._world = world;
    view._block.Clear();

    auto& body = shell.Add<MeshRenderer>();
    body.Mesh = shared.Body;
    body.SetMaterial(TarvikMaterials::Lit());
    view._body = &body;

    SceneObject& glowObject = Scene::Create("Glow", &shell);
    glowObject.Transform().SetLocalScale(glm::vec3(GlowScale));
    auto& glow = glowObject.Add<MeshRenderer>();
    glow.Mesh = shared.Glow;
    glow.SetMaterial(TarvikMaterials::Unlit());
    view._glow = &glow;
    // The look draws the shell's shape and puts its halo disc on the glow child.
    view._look = ShellLook::Create(shell, &glowObject, world);
    // The look supplies the shape, so the plain sphere would show as a second body. Launch still
    // tints this renderer but does not turn it on.
    body.SetEnabled(false);

    // A sibling of the shell, not a child, so the shell's rotation, boost and drift do not move
    // the ring. For the same reason hiding the shell does not hide it, and Hide has to do that
    // separately.
    SceneObject& mark = Scene::Create("UndergroundMark", &parent);
    auto& markRenderer = mark.Add<MeshRenderer>();
    markRenderer.Mesh = shared.Underground;
    markRenderer.SetMaterial(TarvikMaterials::Unlit());
    PropertyBlock markBlock;
    markBlock.SetColor(ColorId(), Color{1.0f, 0.85f, 0.4f, 0.9f});
    markBlock.SetFloat(PulseId(), 9.0f);
    markRenderer.SetPropertyBlock(markBlock);
    mark.SetActive(false);
    view._underground = &mark;

    auto& trail = shell.Add<TrailRenderer>();
    trail.SetMaterial(TarvikMaterials::Unlit());
    trail.TrailTime = 0.6f;
    trail.Width = shared.Width;
    trail.MinVertexDistance = 0.04f;
    trail.Colors = Gradient::Between(Color::White(), Color{1.0f, 1.0f, 1.0f, 0.0f});
    view._trail = &trail;

    shell.SetActive(false);
    return view;
}

// Scene units per hex radius, the measure for the wind zones, puffs and ground mark. The cast
// holds because _world is set in Create alone, from a BattleWorld pointer.
float ProjectileView::Hex() const {
    auto* world = static_cast<BattleWorld*>(_world.Get());
    return world != nullptr ? WorldSpace::HexRadius(world->Layout()) : 1.0f;
}

Color ProjectileView::WeaponColor(std::string_view weaponId) {
    return WeaponStyles::Get(weaponId).Body;
}

// Resets what the previous flight left in this pooled view. The style must be read first, since
// the look, the tints and the trail all draw on it, and the body radius must be known before the
// ribbon width.
void ProjectileView::Launch(glm::vec3 at, std::string_view weaponId, float hexRadius, bool child) {
    _weaponId.assign(weaponId);
    _burrowing = false;
    _style = WeaponStyles::Get(weaponId);
    float scale = _look.Launch(weaponId, child, at, _style.Body);
    // With a hex radius of 1 and a look scale of 1 this is 0.17; a scale of 0.2 would give 0.034
    // and is raised to 0.05.
    _bodyRadius = std::max(MinBodyRadius, hexRadius * BodyRadiusPerHex * scale);
    float width = 0.0f;
    float time = 0.0f;
    ShapeTrails::Ribbon(_look.Spec(), _style.TrailWidth, _style.TrailTime, width, time);
    bool low = FxQuality::Level() == FxQualityLevel::Low;
    // The ribbon is sized by the body's diameter: radius 0.17 and width 1 give 0.408, or 0.357 on
    // Low, where the ribbon also lasts less long.
    _baseTrailWidth = (low ? 1.05f : 1.2f) * 2.0f * _bodyRadius * width;

    if (_body) {
        _block.SetColor(ColorId(), _style.Body);
        _body->SetPropertyBlock(_block);
        _block.Clear();
    }
    if (_glow) {
        _block.SetColor(ColorId(), _look.HaloColor(_style.Body));
        _glow->SetPropertyBlock(_block);
        // One block serves three renderers in turn. Without this clear the glow's _Color would go
        // to the trail along with _Dash.
        _block.Clear();
    }
    if (TrailRenderer* trail = _trail.Get()) {
        _block.SetFloat(DashId(), _style.Dash);
        trail->SetPropertyBlock(_block);
        _block.Clear();
        trail->TrailTime = low ? time : time * 1.12f;
    }
    SetTrailColors(_style.Trail);

    // The position comes before ApplyScale, which measures the camera's depth to it.
    Transform().SetPosition(at);
    ApplyScale();
    Object().SetActive(true);
    if (_trail) {
        // Cleared after the move, so that no ribbon stretches from the end of the last flight to
        // the new launch point.
        _trail->Clear();
    }
    _emitCarry = 0.0f;
    // MoveTo subtracts this from the position, so a leftover offset would bend the first step of
    // the new flight.
    _windOffset = glm::vec3(0.0f);
    _twist = 0.0f;
    _twistPhase = 0.0f;
    _streakCarry = 0.0f;
    _inWind = false;
    _deflectShown = false;
}

// Runs the ribbon from head at full alpha to the weapon's body colour at zero alpha; head's own
// alpha is ignored. Reads _style, so Launch sets that beforehand.
void ProjectileView::SetTrailColors(const Color& head) {
    // The two keys made at creation are retinted in place, so the wind's easing allocates nothing.
    if (TrailRenderer* trail = _trail.Get()) {
        trail->Colors.SetColorKey(0, Color{head.R, head.G, head.B, 1.0f});
        trail->Colors.SetAlphaKey(0, 1.0f);
        trail->Colors.SetColorKey(1, Color{_style.Body.R, _style.Body.G, _style.Body.B, 0.0f});
        trail->Colors.SetAlphaKey(1, 0.0f);
    }
}

// Enlarges a shell that would look too small and leaves a large one at its true size. The boost
// changes only the drawn size; _bodyRadius, which drift and particles use, stays as launched.
void ProjectileView::ApplyScale() {
    // While there is no camera each call asks for the main one again; if none turns up, the boost
    // is 1 and _screenPx stays 0.
    if (!_camera) {
        _camera = Camera::Main();
    }
    _screenPx = 0.0f;
    float boost = 1.0f;
    if (Camera* camera = _camera.Get()) {
        const tarvik::Transform& eye = camera->Transform();
        float depth = glm::dot(Transform().Position() - eye.Position(), eye.Forward());
        auto height = static_cast<float>(camera->PixelHeight());
        // Perspective size of the diameter. Radius 0.17 at depth 50 with a 60 degree view and 1080
        // rows is about 6.4 px. The depth floor keeps the division valid for a shell beside or
        // behind the camera; the size then comes out huge and needs no boost.
        float px = 2.0f * _bodyRadius * height /
                   (std::max(depth, 0.01f) * 2.0f * std::tan(camera->FieldOfView * Math::Deg2Rad * 0.5f));
        // The largest of three minimums wins. At 1080 rows the fraction gives 21.6 px, above the
        // fixed 14, so a 6.4 px shell is boosted about 3.4 times unless the look asks for more.
        float least = std::max({MinScreenPx, _look.MinScreenPx(), MinScreenFraction * height});
        boost = px > 0.0f && px < least ? least / px : 1.0f;
        _screenPx = px * boost;
    }
    Transform().SetLocalScale(glm::vec3(boost * 2.0f * _bodyRadius));
    if (_trail) {
        // The ribbon takes the same boost, so it keeps its proportion to the shell.
        _trail->WidthMultiplier = boost * _baseTrailWidth;
    }
    _look.Late(_camera.Get(), boost * 2.0f * _bodyRadius);
}

void ProjectileView::LateUpdate() {
    // Repeated each frame because a moving camera changes the depth even when the shell stands
    // still.
    ApplyScale();
}

void ProjectileView::MoveTo(glm::vec3 p) {
    // The transform holds the drifted position. Taking off the last offset gives the previous
    // trace point, so moved is the trace's own step and the corkscrew does not wobble the heading.
    glm::vec3 moved = p - (Transform().Position() - _windOffset);
    // Steps of up to 0.001 units keep the old rotation, as they give no reliable direction.
    if (glm::dot(moved, moved) > 1e-6f) {
        Transform().SetRotation(Math::LookRotation(moved, Up));
    }
    _windOffset = WindStep(p, moved);
    Transform().SetPosition(p + _windOffset);
    // A shape with trails of its own leaves nothing for the view to shed.
    if (!_look.Move(p + _windOffset, moved, _bodyRadius, _screenPx, _style.Trail)) {
        ShedParticles(moved);
    }
    // Takes the trace point without the drift, so the mark does not circle with the corkscrew.
    UpdateUnderground(p);
}

// Returns the sideways offset for this frame and handles entering and leaving a zone. Position p
// is the trace point and d the trace's step. After the exit the offset shrinks with _twist instead
// of stopping dead.
glm::vec3 ProjectileView::WindStep(glm::vec3 p, glm::vec3 d) {
    float dt = Time::Delta();
    bool inWind = InWindZone(p);
    // A crossing counts only on a frame with movement, since the puff ring and the deflection test
    // need a direction. A crossing seen while standing still is picked up on the next moving
    // frame.
    if (inWind != _inWind && glm::dot(d, d) > 1e-8f) {
        _inWind = inWind;
        if (inWind) {
            _windEntry = d;
        }
        Puff(p, d, !inWind);
    }
    float before = _twist;
    _twist = Math::MoveTowards(_twist, _inWind ? 1.0f : 0.0f, TwistRate * dt);
    // The trail is recoloured only while the twist changes. At full twist the head is 70 % of the
    // way to Gust.
    if (_twist != before) {
        Color head = Mix(_style.Trail, Gust, Math::Clamp01(TwistToGust * _twist));
        head.A = 1.0f;
        SetTrailColors(head);
    }
    if (_twist <= 0.0f) {
        return glm::vec3(0.0f);
    }
    _twistPhase += TwistPhaseRate * dt;
    glm::vec3 fwd = glm::dot(d, d) > 1e-8f ? glm::normalize(d) : Transform().Forward();
    glm::vec3 cross = glm::cross(fwd, Up);
    // In vertical flight the cross product with Up vanishes, so the X axis stands in and the
    // normalize has a length to divide by.
    glm::vec3 side = glm::dot(cross, cross) < 1e-6f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::normalize(cross);
    glm::vec3 u = glm::cross(side, fwd);
    if (inWind) {
        Streaks(p, fwd, side, u, dt);
    }
    // A circle across the flight direction: at full twist and radius 0.17 it is 0.153 units wide
    // from its centre.
    return DriftPerRadius * _bodyRadius * _twist * (side * std::cos(_twistPhase) + u * std::sin(_twistPhase));
}

// Tests p against upright cylinders around tornadoes. It gives false when the rules switch wind
// zones off or any link from the world to its weather is absent.
bool ProjectileView::InWindZone(glm::vec3 p) const {
    auto* world = static_cast<BattleWorld*>(_world.Get());
    if (world == nullptr || !world->RulesPtr() || !world->Rules().ProjectileWindZones) {
        return false;
    }
    EnvView* env = world->Env();
    EnvV3View* v3 = env != nullptr ? env->V3() : nullptr;
    LocalWeatherView* locals = v3 != nullptr ? v3->Locals() : nullptr;
    if (locals == nullptr) {
        return false;
    }
    float hex = Hex();
    for (const auto& item : locals->Items()) {
        if (!item || item->Kind != "tornado") {
            continue;
        }
        // A weather radius counts rings of hexes around the centre one. Radius 0 reaches 0.87 hex
        // radii and radius 1 reaches 3 * 0.866, about 2.6.
        float reach = hex * static_cast<float>(2 * std::max(0, item->Radius) + 1) * Apothem;
        glm::vec3 off = p - item->Pos;
        if (FlatLengthSquared(off) <= reach * reach && item->Pos.y <= p.y &&
            p.y <= item->Pos.y + ZoneHeightHexes * hex) {
            return true;
        }
    }
    return false;
}

// Marks a crossing with a ring and soft particles, larger on exit. On exit it may also add the
// deflection text, at most once per launch.
void ProjectileView::Puff(glm::vec3 p, glm::vec3 d, bool exit) {
    auto* world = static_cast<BattleWorld*>(_world.Get());
    if (world == nullptr) {
        return;
    }
    float hex = Hex();
    if (RingFx* rings = world->Rings()) {
        rings->Ring(p, d, 0.1f * hex, (exit ? 0.7f : 0.45f) * hex, Gust, 0.35f);
    }
    if (ParticleFx* particles = world->Particles()) {
        particles->Burst(ParticleStyle::Soft, p, 1.4f, 0.22f * hex, 0.5f, Color{1.0f, 1.0f, 1.0f, 0.45f}, exit ? 8 : 4,
                         0.2f);
    }
    if (!exit || _deflectShown) {
        return;
    }
    // Headings are compared on the ground plane, so a shell that merely arcs downward does not
    // count as deflected. A turn from (1, 0) to (0.97, 0.26) is about 15 degrees and earns the
    // text; 10 degrees does not.
    glm::vec3 entry{_windEntry.x, 0.0f, _windEntry.z};
    glm::vec3 now{d.x, 0.0f, d.z};
    if (FlatLengthSquared(entry) < 1e-8f || FlatLengthSquared(now) < 1e-8f) {
        return;
    }
    if (Math::Angle(entry, now) >= DeflectDegrees) {
        _deflectShown = true;
        if (world->Feed) {
            world->Feed->Add(p + Up * 0.4f, Loc::T("world.deflected"), Color{0.55f, 0.93f, 1.0f, 1.0f});
        }
    }
}

void ProjectileView::Streaks(glm::vec3 p, glm::vec3 fwd, glm::vec3 side, glm::vec3 up, float dt) {
    auto* world = static_cast<BattleWorld*>(_world.Get());
    float due = StreakRate * dt + _streakCarry;
    int count = static_cast<int>(std::floor(due));
    // The fraction is kept for the next frame. At 60 frames a second 0.67 streaks are due per
    // frame, so the counts run 0, 1, 1 and the rate stays 40 a second.
    _streakCarry = due - static_cast<float>(count);
    ParticleFx* particles = world != nullptr ? world->Particles() : nullptr;
    if (particles == nullptr) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        float angle = Random::Range(0.0f, 2.0f * Math::Pi);
        glm::vec3 o = 2.2f * _bodyRadius * (side * std::cos(angle) + up * std::sin(angle));
        // Starts on a circle around the shell and flies outward and backward, each streak with its
        // own emit call because its velocity depends on its angle.
        particles->Emit(ParticleStyle::Streak, p + o, 3.0f * o - 5.0f * fwd, 0.5f * _bodyRadius, 0.25f, Gust, 1, 0.0f);
    }
}

void ProjectileView::ShedParticles(glm::vec3 moved) {
    auto* world = static_cast<BattleWorld*>(_world.Get());
    ParticleFx* particles = world != nullptr ? world->Particles() : nullptr;
    if (_style.Emit == TrailEmit::None || particles == nullptr) {
        return;
    }
    _emitCarry += ShedRate * Time::Delta();
    float r = _bodyRadius;
    glm::vec3 at = Transform().Position();
    // A long frame catches up: 0.1 s makes three particles, all at the current position. At 60
    // frames a second one appears every other frame.
    while (_emitCarry >= 1.0f) {
        _emitCarry -= 1.0f;
        switch (_style.Emit) {
            case TrailEmit::Smoke:
                particles->Emit(ParticleStyle::Soft, at, Up * 0.2f, 1.6f * r, 0.7f, Color{0.35f, 0.33f, 0.32f, 0.35f},
                                1, 0.0f);
                break;
            case TrailEmit::Dust:
                particles->Emit(ParticleStyle::Soft, at, glm::vec3(0.0f), 1.8f * r, 0.6f,
                                Color{0.55f, 0.42f, 0.3f, 0.4f}, 1, 0.0f);
                break;
            case TrailEmit::Sparks:
                particles->Emit(ParticleStyle::Glow, at, Random::InsideUnitSphere() * 0.6f, 0.6f * r, 0.35f,
                                _style.Trail, 1, 0.0f);
                break;
            case TrailEmit::Embers:
                particles->Emit(ParticleStyle::Glow, at, -Up * 0.6f + Random::InsideUnitSphere() * 0.4f, 0.7f * r, 0.6f,
                                Color{1.0f, 0.5f, 0.1f, 1.0f}, 1, 0.0f);
                break;
            case TrailEmit::Wind: {
                float length = glm::length(moved);
                glm::vec3 back = length > 1e-5f ? -0.4f * (moved / length) : glm::vec3(0.0f);
                particles->Emit(ParticleStyle::Soft, at, back, 1.2f * r, 0.4f, Color{1.0f, 1.0f, 1.0f, 0.25f}, 1, 0.0f);
                break;
            }
            case TrailEmit::Water:
                particles->Emit(ParticleStyle::Heavy, at, Random::InsideUnitSphere() * 0.5f, 0.6f * r, 0.4f,
                                Color{0.55f, 0.8f, 1.0f, 0.7f}, 1, 0.0f);
                break;
            case TrailEmit::Meteor:
                particles->Emit(ParticleStyle::Glow, at, Random::InsideUnitSphere() * 0.3f, 1.1f * r, 0.4f,
                                Color{1.0f, 0.55f, 0.15f, 1.0f}, 1, 0.0f);
                break;
            case TrailEmit::None:
                break;
        }
    }
}

// Places the ring on top of the ground above the shell, or hides it. Without terrain it is hidden.
void ProjectileView::UpdateUnderground(glm::vec3 p) {
    auto* world = static_cast<BattleWorld*>(_world.Get());
    SceneObject* mark = _underground.Get();
    if (mark == nullptr) {
        return;
    }
    TerrainView* terrain = world != nullptr ? world->Terrain() : nullptr;
    if (terrain == nullptr) {
        mark->SetActive(false);
        return;
    }
    const HexLayout& layout = world->Layout();
    const TerrainGrid& grid = terrain->Grid();
    CellKey cell = WorldSpace::CellAt(layout, p);
    int layer = cell.Layer;
    bool show = false;
    if (grid.IsSolid(cell)) {
        // Climbs while the next layer is solid and stops at the first gap. From layer 3 with 4 to
        // 6 solid and 7 empty, the ring sits on 6.
        for (int i = 0; i < MaxClimb && grid.IsSolid(cell.Q, cell.R, layer + 1); ++i) {
            ++layer;
        }
        show = true;
    } else if (_burrowing) {
        // A burrowing shell may be in an empty cell, so the column above is searched across gaps.
        // The loop does not stop at a hit: with 4, 5 and 9 solid, the ring goes to 9. With nothing
        // solid above, it stays hidden.
        int top = std::min(world->Bounds().MaxLayer, cell.Layer + MaxClimb);
        for (int l = cell.Layer + 1; l <= top; ++l) {
            if (grid.IsSolid(cell.Q, cell.R, l)) {
                layer = l;
                show = true;
            }
        }
    }
    mark->SetActive(show);
    if (!show) {
        return;
    }
    float hex = Hex();
    glm::vec3 at = WorldSpace::TopFace(layout, CellKey(cell.Q, cell.R, layer)) + Up * 0.05f;
    mark->Transform().SetPosition(at);
    mark->Transform().SetLocalScale({0.7f * hex, 1.0f, 0.7f * hex});
    if (Random::Value() < MarkParticleChance) {
        if (ParticleFx* particles = world->Particles()) {
            particles->Emit(ParticleStyle::Heavy, at, Up * 1.2f, 0.15f * 0.7f * hex, 0.5f,
                            Color{0.5f, 0.4f, 0.3f, 0.8f}, 1, 0.1f);
        }
    }
}

// Call it after Launch, which clears the flag and sets the weapon id tested here.
void ProjectileView::MarkBurrowing() {
    if (_weaponId == "drill" || _weaponId == "mole") {
        _burrowing = true;
    }
}

void ProjectileView::Hide() {
    if (_trail) {
        _trail->Clear();
    }
    if (_underground) {
        _underground->SetActive(false);
    }
    Object().SetActive(false);
}

}  // namespace tarvik
