/*
 * Ties a ShapeRig, a halo disc and the battle world together into the look of one reusable shell
 * view. Create wires the parts once, and Launch resets clocks, visibility and the pending muzzle
 * effect for a flight. Move advances a frame: reveal, rig pose, muzzle effect, then trails. Late
 * places the halo from the root's current position, so the root has to be moved first. The world
 * may be absent; timing then falls back to summed frame time, and muzzle effects and trails are
 * left out.
 */
#include "client/world/shapes/shell_look.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "client/world/scene/battle_world.h"
#include "client/world/shapes/muzzle_variants.h"
#include "client/world/shapes/shape_spec.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_catalog.h"
#include "core/rules/weapon_def.h"
#include "host/app/time.h"
#include "host/math/math.h"
#include "host/render/cameras/camera.h"
#include "host/render/gpu/mesh.h"
#include "host/render/renderers/renderer.h"
#include "host/scene/scene_object.h"

namespace tarvik {
namespace {

constexpr int HaloSegments = 24;
constexpr float CoreRadius = 0.4f;
// A rim radius of 0.5 makes the disc one unit across, so the scale set in Late is directly the
// halo's diameter in the root's units.
constexpr float RimRadius = 0.5f;
// Lower limit for the frame time Move divides by, so a zero-length frame does not produce an
// infinite or NaN velocity.
constexpr float MinFrame = 0.0001f;
constexpr std::string_view SplitWedge = "split_wedge";
constexpr std::string_view ChildPrefix = "child:";

}  // namespace

const std::shared_ptr<Mesh>& ShellLook::HaloDisc() {
    // Never freed from a static destructor: the GL context is gone by then.
    static const auto* disc = new std::shared_ptr<Mesh>(BuildDisc(HaloSegments));
    return *disc;
}

// Vertex 0 is the centre, 1 to seg the opaque inner ring and seg + 1 to 2 * seg the transparent
// rim, so the edge fades out between the two radii. With 24 segments that is 49 vertices and 216
// indices. A seg below 1 is raised to 1, which keeps the division and the modulo below valid.
std::shared_ptr<Mesh> ShellLook::BuildDisc(int seg) {
    seg = std::max(seg, 1);
    std::vector<glm::vec3> vertices;
    std::vector<Color32> colors;
    std::vector<std::uint32_t> triangles;
    vertices.reserve(2 * static_cast<std::size_t>(seg) + 1);
    colors.reserve(vertices.capacity());
    triangles.reserve(9 * static_cast<std::size_t>(seg));
    vertices.emplace_back(0.0f);
    colors.push_back(Color32{255, 255, 255, 255});
    for (int ring = 0; ring < 2; ++ring) {
        float r = ring == 0 ? CoreRadius : RimRadius;
        for (int i = 0; i < seg; ++i) {
            float a = static_cast<float>(i) * 2.0f * Math::Pi / static_cast<float>(seg);
            vertices.emplace_back(r * std::cos(a), r * std::sin(a), 0.0f);
            colors.push_back(Color32{255, 255, 255, static_cast<std::uint8_t>(ring == 0 ? 255 : 0)});
        }
    }
    auto u = [](int v) { return static_cast<std::uint32_t>(v); };
    for (int i = 0; i < seg; ++i) {
        int n = (i + 1) % seg;
        // One triangle of the core and two for the fading band, all wound the same way. For seg 24
        // and i = 0 they are (0, 2, 1), (1, 2, 25) and (2, 26, 25); at i = 23, n wraps to 0 and
        // closes the disc.
        for (int v : {0, 1 + n, 1 + i, 1 + i, 1 + n, 1 + seg + i, 1 + n, 1 + seg + n, 1 + seg + i}) {
            triangles.push_back(u(v));
        }
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->Name = "ShellHaloDisc";
    mesh->SetVertices(vertices);
    mesh->SetColors(colors);
    mesh->SetTriangles(triangles);
    mesh->RecalculateBounds();
    return mesh;
}

ShellLook ShellLook::Create(SceneObject& root, SceneObject* glow, BattleWorld* world) {
    ShellLook look;
    look._root = &root;
    look._halo = glow;
    look._world = world;
    look._rig = ShapeRig::Create(root);
    if (glow != nullptr) {
        if (auto* renderer = glow->Get<MeshRenderer>()) {
            renderer->Mesh = HaloDisc();
        }
    }
    return look;
}

BattleWorld* ShellLook::World() const {
    // The cast is unchecked; it holds because Create stores nothing but a BattleWorld here.
    return static_cast<BattleWorld*>(_world.Get());
}

float ShellLook::Launch(std::string_view weaponId, bool child, glm::vec3 at, const Color& body) {
    BattleWorld* world = World();
    std::optional<std::string_view> family;
    std::optional<std::string_view> tier;
    if (world != nullptr && world->RulesPtr() && world->Rules().Weapons) {
        if (const WeaponDef* weapon = world->Rules().Weapons->TryGet(weaponId)) {
            family = weapon->Family;
            tier = weapon->Tier;
        }
    }
    _rig.Launch(weaponId, family, tier, child);
    // A negative tick means there is no replay clock, and FlightTime then uses _clock.
    _launchTick = world != nullptr ? world->ReplayTick() : -1.0f;
    _clock = 0.0f;
    _muzzlePending = !child;
    _launchPos = at;
    // Valid only after _rig.Launch above, which sets the spec.
    const ShapeSpec& spec = *_rig.Spec();
    // Child shells of this shape stay hidden until SplitOpenSeconds have passed; Move reveals
    // them. All other shells show at once.
    _revealAt = child && spec.ShapeId == SplitWedge ? SplitOpenSeconds : 0.0f;
    SetShown(_revealAt <= 0.0f);
    _body = body;
    bool ownRow = spec.WeaponId.starts_with(ChildPrefix);
    // A row keyed with the child prefix already holds the child's own size. ChildScale applies
    // only when a child borrows a row without that prefix.
    return child && !ownRow ? spec.Size * ChildScale : spec.Size;
}

bool ShellLook::Move(glm::vec3 pos, glm::vec3 moved, float bodyRadius, float screenPx, const Color& trail) {
    float frame = Time::Delta();
    float dt = std::max(frame, MinFrame);
    // Adds the real frame time, not the clamped dt, so a paused game does not creep toward the
    // reveal.
    _clock += frame;
    if (!_shown && _clock >= _revealAt) {
        SetShown(true);
    }
    _rig.Tick(FlightTime(), moved / dt, screenPx, dt);
    BattleWorld* world = World();
    const ShapeSpec* spec = _rig.Spec();
    // The effect needs a direction, so it waits for the first real step, yet it plays at the
    // launch position. While there is no world it stays pending.
    if (_muzzlePending && glm::dot(moved, moved) > 1e-8f && world != nullptr) {
        _muzzlePending = false;
        MuzzleVariants::Play(spec, world->Particles(), world->Rings(), _launchPos, moved, 2.0f * bodyRadius, _body);
    }
    if (spec == nullptr || (spec->Trail == ShellTrail::None && spec->Trail2 == ShellTrail::None)) {
        return false;
    }
    if (world != nullptr) {
        _rig.EmitTrails(world->Particles(), world->Rings(), world->Lines(), pos, moved, bodyRadius, trail, dt);
    }
    // Reports that the spec names a trail, not that anything was drawn: it is true without a world
    // as well.
    return true;
}

float ShellLook::FlightTime() const {
    BattleWorld* world = World();
    if (world == nullptr || _launchTick < 0.0f || !world->RulesPtr()) {
        return _clock;
    }
    float tick = world->ReplayTick();
    if (tick < 0.0f) {
        return _clock;
    }
    // Follows replay ticks, so the pose slows, stops or jumps with the replay. With 0.02 seconds a
    // tick, a shell launched at tick 120 is 0.6 seconds into its flight at tick 150. Going back
    // before the launch gives 0.
    return std::max(0.0f, (tick - _launchTick) * static_cast<float>(world->Rules().TickSeconds));
}

void ShellLook::SetShown(bool shown) {
    _shown = shown;
    _rig.SetVisible(shown);
    // The halo is a node of its own outside the rig's pivot, so hiding the rig does not hide it.
    if (SceneObject* halo = _halo.Get()) {
        halo->SetActive(shown);
    }
}

void ShellLook::Late(const Camera* cam, float diameter) {
    SceneObject* halo = _halo.Get();
    SceneObject* root = _root.Get();
    if (halo == nullptr || root == nullptr) {
        return;
    }
    float d = _rig.HaloDiameter();
    if (cam == nullptr) {
        halo->Transform().SetLocalPosition(glm::vec3(0.0f));
        halo->Transform().SetLocalScale(glm::vec3(d));
        return;
    }
    const Transform& eye = cam->Transform();
    glm::vec3 f = eye.Forward();
    glm::vec3 at = root->Transform().Position();
    // The floor keeps the division below finite when the shell is level with the camera or behind
    // it.
    float depth = std::max(0.01f, glm::dot(f, at - eye.Position()));
    // Half the halo's size in scene units, enough to move the disc behind the body along the view
    // direction.
    float push = d * diameter * 0.5f;
    halo->Transform().SetPositionAndRotation(at + f * push, eye.Rotation());
    // In perspective the pushed-back disc would look smaller, so it grows by the ratio of the
    // distances. With d 2, diameter 1 and depth 4, push is 1 and the scale 2 * 5 / 4 = 2.5. An
    // orthographic view needs no correction.
    float scale = cam->Projection == Projection::Orthographic ? d : d * (push + depth) / depth;
    halo->Transform().SetLocalScale(glm::vec3(scale));
}

}  // namespace tarvik
