/*
 * Builds one seat's tank as a small tree of scene objects, then moves, recolours and shakes it by
 * writing to transforms, meshes and two materials. Build makes the materials first, then the hull,
 * turret and barrel parts that draw with them, then the attachments. Hull and turret are siblings
 * under the scaled body, so their headings are independent, while the barrel follows the turret.
 * The setters reach parts through refs and skip those that are absent. Update moves the tank only
 * while a shake runs and ends at the position last given to Place.
 */
#include "client/world/terrain/tank_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "client/world/scene/tarvik_materials.h"
#include "client/world/terrain/mesh_factory.h"
#include "host/app/time.h"
#include "host/math/math.h"
#include "host/math/random.h"
#include "host/render/gpu/mesh.h"
#include "host/render/shading/material.h"
#include "host/scene/scene.h"

namespace tarvik {
namespace {

using TarvikMaterials::Scale;

constexpr glm::vec3 Up{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 TurretMount{0.0f, 0.29f, 0.0f};
constexpr glm::vec3 PivotMount{0.0f, 0.1f, 0.08f};
constexpr float RestPitch = 8.0f;
constexpr float CenterHeight = 0.3f;
constexpr float TagHeight = 1.05f;
constexpr float ShakeReach = 0.05f;
constexpr Color WreckTint{0.35f, 0.35f, 0.38f, 1.0f};

constexpr Color32 Track{34, 40, 54, 255};
constexpr Color32 Gunmetal{70, 70, 76, 255};
constexpr Color32 Headlight{255, 225, 138, 255};
constexpr Color32 Wheel{70, 79, 92, 255};
constexpr Color32 StripeTarget{245, 253, 255, 255};
constexpr Color32 TurretRing{32, 46, 61, 255};
constexpr Color32 Sight{37, 61, 79, 255};
constexpr Color32 White{255, 255, 255, 255};

PropertyId EnamelId() {
    static const PropertyId id("_Enamel");
    return id;
}

PropertyId VisibleId() {
    static const PropertyId id("_Visible");
    return id;
}

/// Channel clamped to 0..1, times 255, rounded half to even.
std::uint8_t ToByte(float channel) {
    // The clamp comes before the cast, since converting a float outside the byte's range is
    // undefined. For example, 0.5 gives 127.5 and becomes 128.
    return static_cast<std::uint8_t>(std::nearbyint(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

Color32 Team8(const Color& team) {
    return {ToByte(team.R), ToByte(team.G), ToByte(team.B), 255};
}

std::uint8_t Towards(std::uint8_t c, std::uint8_t target, float share) {
    // The difference is signed, so a channel can also move down. With share 0.45, 200 towards 245
    // gives 220.25, stored as 220, and 255 towards 245 gives 250.5, stored as 250. A share within
    // 0..1 keeps the result in byte range.
    float moved = static_cast<float>(c) + static_cast<float>(static_cast<int>(target) - static_cast<int>(c)) * share;
    return static_cast<std::uint8_t>(moved);
}

/// Each channel, alpha too, moved a share of the way towards the target, truncated toward zero.
Color32 Towards(Color32 c, Color32 target, float share) {
    return {Towards(c.R, target.R, share), Towards(c.G, target.G, share), Towards(c.B, target.B, share),
            Towards(c.A, target.A, share)};
}

/// How far a part reaches from origin along axis: its mesh bounds' centre and half axes in world space.
float PartExtent(const MeshRenderer* part, glm::vec3 axis, glm::vec3 origin) {
    // A missing part reaches 0, so it cannot win the maximum in HalfExtent.
    if (part == nullptr || !part->Mesh) {
        return 0.0f;
    }
    const Bounds& bounds = part->Mesh->Bounds();
    const tarvik::Transform& t = part->Transform();
    glm::vec3 w = t.TransformPoint(bounds.Center);
    glm::vec3 ex = t.TransformVector({bounds.Extents.x, 0.0f, 0.0f});
    glm::vec3 ey = t.TransformVector({0.0f, bounds.Extents.y, 0.0f});
    glm::vec3 ez = t.TransformVector({0.0f, 0.0f, bounds.Extents.z});
    // Absolute values make the reach the same for either sign of axis. A centre 2 along the axis
    // with half axes projecting to 0.5 in total reaches 2.5.
    return std::abs(glm::dot(axis, w - origin)) + std::abs(glm::dot(axis, ex)) + std::abs(glm::dot(axis, ey)) +
           std::abs(glm::dot(axis, ez));
}

}  // namespace

PropertyId TankView::OccluderMaskId() {
    static const PropertyId id("_OccluderMask");
    return id;
}

PropertyId TankView::SeeIndexId() {
    static const PropertyId id("_SeeIndex");
    return id;
}

TankView& TankView::Create(SceneObject& parent, int seat) {
    SceneObject& tank = Scene::Create("Tank" + std::to_string(seat), &parent);
    TankView& view = tank.Add<TankView>();
    view.Build(seat);
    return view;
}

void TankView::Build(int seat) {
    _seat = seat;
    // The tint is white because the team paint is in the mesh colours. From here on Built() is
    // true.
    _material = TarvikMaterials::NewLit(Color::White());
    _material->SetFloat(EnamelId(), 1.0f);
    Color team = TarvikMaterials::TeamColor(seat);
    _occludedMaterial = TarvikMaterials::NewOccludedTank(team);

    // The scale sits on the body and not on the tank's own object, so the attachments, made under
    // the latter, are not enlarged.
    SceneObject& body = Scene::Create("Body", &Object());
    body.Transform().SetLocalScale(glm::vec3(VisualScale));
    _body = &body;

    _hullMesh = &MakePart("Hull", body, BuildHull(team));
    _hull = &_hullMesh->Object();
    // A heading given before Build was stored by SetBodyYaw and takes effect here.
    _hull->Transform().SetLocalRotation(Math::AngleAxis(_bodyYaw, Up));
    _turretMesh = &MakePart("Turret", body, BuildTurret(team));
    _turret = &_turretMesh->Object();
    // The turret's parent is the body, not the hull, so turning the hull leaves the aim alone.
    _turret->Transform().SetLocalPosition(TurretMount);

    _barrelMesh = BuildBarrel(team);
    SceneObject& pivot = Scene::Create("BarrelPivot", _turret.Get());
    pivot.Transform().SetLocalPosition(PivotMount);
    _barrelPivot = &pivot;
    _barrelFilter = &MakePart("Barrel", pivot, _barrelMesh);

    _attachments = &TankAttachments::Create(Object(), team);
}

// Needs both materials to exist already, which is why Build creates them before the first part.
MeshRenderer& TankView::MakePart(const char* name, SceneObject& parent, std::shared_ptr<Mesh> mesh) {
    SceneObject& part = Scene::Create(name, &parent);
    auto& renderer = part.Add<MeshRenderer>();
    renderer.Mesh = std::move(mesh);
    // Lit, then the mask that marks the tank's pixels, then the silhouette where cover hides it.
    renderer.SetMaterials({_material, TarvikMaterials::TankMask(), _occludedMaterial});
    return renderer;
}

std::shared_ptr<Mesh> TankView::BuildHull(const Color& team) {
    Color32 paint = Team8(team);
    Color32 plate = Scale(paint, 0.55f);
    Color32 stripe = Towards(paint, StripeTarget, 0.45f);
    MeshFactory f;
    f.Box({-0.34f, 0.09f, 0.0f}, {0.2f, 0.18f, 0.98f}, Track);
    f.Box({0.34f, 0.09f, 0.0f}, {0.2f, 0.18f, 0.98f}, Track);
    f.Box({0.0f, 0.2f, 0.0f}, {0.58f, 0.18f, 0.88f}, paint);
    f.Box({0.0f, 0.24f, 0.45f}, {0.46f, 0.08f, 0.08f}, plate);
    // The factor s mirrors x only, so both sides get the same heights and depths.
    for (float s : {-1.0f, 1.0f}) {
        f.Box({0.35f * s, 0.2f, 0.0f}, {0.15f, 0.056f, 0.8f}, paint);
        // Slightly wider than the panel it lies on, 0.152 against 0.15, so the side faces do not
        // coincide and flicker.
        f.Box({0.35f * s, 0.23f, 0.16f}, {0.152f, 0.018f, 0.077f}, stripe);
        f.Box({0.19f * s, 0.269f, 0.467f}, {0.075f, 0.052f, 0.066f}, Headlight);
        // Seven wheels a side, centred on the hull: j from -3 to 3 puts them at z from -0.408 to
        // 0.408.
        for (int j = -3; j <= 3; ++j) {
            f.Box({0.433f * s, 0.097f, 0.136f * static_cast<float>(j)}, {0.022f, 0.135f, 0.084f}, Wheel);
        }
    }
    for (int i = 0; i <= 2; ++i) {
        f.Box({0.0f, 0.297f, -0.32f - 0.047f * static_cast<float>(i)}, {0.35f, 0.018f, 0.028f}, Track);
    }
    return f.Build("TankHull");
}

std::shared_ptr<Mesh> TankView::BuildTurret(const Color& team) {
    Color32 paint = Team8(team);
    MeshFactory f;
    f.Cylinder({0.0f, 0.0f, 0.0f}, 0.27f, 0.052f, 12, TurretRing, paint);
    // Starts at 0.051, just under the ring's top at 0.052, so no gap shows. It ends at 0.051 +
    // 0.143 = 0.194, where the next cylinder begins.
    f.Frustum({0.0f, 0.051f, 0.0f}, 0.29f, 0.23f, 0.143f, 10, Scale(paint, 0.87f), paint);
    f.Cylinder({-0.06f, 0.194f, -0.046f}, 0.119f, 0.036f, 10, Scale(paint, 0.5f), Towards(paint, White, 0.24f));
    f.Box({0.1f, 0.211f, 0.085f}, {0.11f, 0.04f, 0.062f}, Sight);
    return f.Build("TankTurret");
}

std::shared_ptr<Mesh> TankView::BuildBarrel(const Color& team) {
    MeshFactory f;
    f.Box({0.0f, 0.0f, 0.29f}, {0.09f, 0.09f, 0.58f}, Gunmetal);
    // A band in a dark team shade at the muzzle.
    f.Box({0.0f, 0.0f, BarrelLength - 0.04f}, {0.13f, 0.13f, 0.08f}, Scale(Team8(team), 0.55f));
    return f.Build("TankBarrel");
}

void TankView::Place(glm::vec3 topFace) {
    // Stored apart from the transform because a running shake jitters round this point and has to
    // find its way back to it.
    _restPosition = topFace;
    Transform().SetPosition(topFace);
}

void TankView::SetBodyYaw(float yawDeg) {
    // Kept even when there is no hull yet: Build and ResetAim both read it.
    _bodyYaw = yawDeg;
    if (SceneObject* hull = _hull.Get()) {
        hull->Transform().SetLocalRotation(Math::AngleAxis(yawDeg, Up));
    }
}

void TankView::SetAim(float yawDeg, float pitchDeg) {
    if (SceneObject* turret = _turret.Get()) {
        turret->Transform().SetLocalRotation(Math::AngleAxis(yawDeg, Up));
    }
    if (SceneObject* pivot = _barrelPivot.Get()) {
        // A positive turn about +X swings +Z downwards, so the sign is flipped to make a positive
        // pitch lift the muzzle.
        pivot->Transform().SetLocalRotation(Math::AngleAxis(-pitchDeg, {1.0f, 0.0f, 0.0f}));
    }
}

void TankView::ResetAim() {
    // The turret does not inherit the hull's heading, so it is passed on explicitly: a hull at 90
    // degrees gives SetAim(90, 8).
    SetAim(_bodyYaw, RestPitch);
}

void TankView::SetAlive(bool alive) {
    _alive = alive;
    if (_material) {
        _material->SetFloat(EnamelId(), alive ? 1.0f : 0.0f);
        _material->SetMainColor(alive ? Color::White() : WreckTint);
    }
    if (_occludedMaterial) {
        _occludedMaterial->SetFloat(VisibleId(), alive ? 1.0f : 0.0f);
    }
    if (alive) {
        // Both branches set an absolute rotation, so repeated calls never add up tilt. Returning
        // to life does not bring back attachments that were cleared.
        Transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        return;
    }
    if (TankAttachments* attachments = Attachments()) {
        attachments->ClearAll();
    }
    // Tilts the tank's own object, so the ring that stays leans along with the model.
    Transform().SetLocalRotation(Math::AngleAxis(WreckTilt, {0.0f, 0.0f, 1.0f}));
}

void TankView::SetVisible(bool visible) {
    Object().SetActive(visible);
}

void TankView::Shake(float seconds) {
    // Takes the longer time, not the sum: with 0.5 s left, a call for 0.3 s changes nothing.
    _shake = std::max(_shake, seconds);
}

void TankView::SetTeamColor(const Color& team) {
    // The lit material's tint is not touched below, so a wreck keeps its grey look when its team
    // colour changes.
    if (!Built()) {
        return;
    }
    if (_occludedMaterial) {
        _occludedMaterial->SetMainColor(team);
    }
    if (MeshRenderer* hull = _hullMesh.Get()) {
        hull->Mesh = BuildHull(team);
    }
    if (MeshRenderer* turret = _turretMesh.Get()) {
        turret->Mesh = BuildTurret(team);
    }
    if (TankAttachments* attachments = Attachments()) {
        attachments->SetTeamColor(team);
    }
}

void TankView::SetOccluderMask(float mask) {
    // A call before Build is dropped without being remembered, so the same value is still sent
    // later. The field starts at -1, so a first mask of 0 counts as a change.
    if (!_occludedMaterial || mask == _occluderMask) {
        return;
    }
    _occluderMask = mask;
    _occludedMaterial->SetFloat(OccluderMaskId(), mask);
}

void TankView::SetSeeIndex(int index) {
    auto value = static_cast<float>(index);
    // The stored value starts at -2, so a first index of -1 is sent too.
    if (!_occludedMaterial || value == _seeIndex) {
        return;
    }
    _seeIndex = value;
    _occludedMaterial->SetFloat(SeeIndexId(), value);
}

float TankView::HalfExtent(glm::vec3 axis, glm::vec3 origin) const {
    return std::max({PartExtent(_hullMesh.Get(), axis, origin), PartExtent(_turretMesh.Get(), axis, origin),
                     PartExtent(_barrelFilter.Get(), axis, origin)});
}

TankAttachments* TankView::Attachments() const {
    return _attachments.Get();
}

glm::vec3 TankView::Center() const {
    // The offset is along world up, so a tilted wreck's centre stays straight above its origin.
    // The position read here includes any shake.
    return Transform().Position() + glm::vec3(0.0f, CenterHeight * VisualScale, 0.0f);
}

glm::vec3 TankView::TagAnchor() const {
    return Transform().Position() + glm::vec3(0.0f, TagHeight * VisualScale, 0.0f);
}

glm::vec3 TankView::MuzzleTip() const {
    if (const SceneObject* pivot = _barrelPivot.Get()) {
        // The point is in the pivot's space, so turret yaw, pitch and body scale all apply: 0.58
        // becomes 0.754 if nothing above the tank is scaled.
        return pivot->Transform().TransformPoint({0.0f, 0.0f, BarrelLength});
    }
    return Center();
}

SceneObject* TankView::Body() const {
    return _body.Get();
}

SceneObject* TankView::Hull() const {
    return _hull.Get();
}

SceneObject* TankView::Turret() const {
    return _turret.Get();
}

SceneObject* TankView::BarrelPivot() const {
    return _barrelPivot.Get();
}

const std::shared_ptr<Mesh>& TankView::HullMesh() const {
    // Gives the returned reference something to refer to when there is no hull. Otherwise it
    // refers to the renderer's own pointer, which SetTeamColor replaces; copy it to hold on to a
    // mesh.
    static const std::shared_ptr<Mesh> none;
    const MeshRenderer* hull = _hullMesh.Get();
    return hull != nullptr ? hull->Mesh : none;
}

const std::shared_ptr<Mesh>& TankView::TurretMesh() const {
    static const std::shared_ptr<Mesh> none;
    const MeshRenderer* turret = _turretMesh.Get();
    return turret != nullptr ? turret->Mesh : none;
}

void TankView::Update() {
    if (_shake <= 0.0f) {
        return;
    }
    _shake -= Time::Delta();
    if (_shake > 0.0f) {
        // Upward only: a shaken tank never sinks into its cell.
        glm::vec3 o = Random::InsideUnitSphere() * ShakeReach;
        // Offset from the rest position, not the current one, so the jitter cannot drift.
        Transform().SetPosition(_restPosition + glm::vec3(o.x, std::abs(o.y), o.z));
    } else {
        // Runs once, on the frame the time runs out, and removes the last offset.
        Transform().SetPosition(_restPosition);
    }
}

void TankView::OnDestroy() {
    if (MeshRenderer* hull = _hullMesh.Get()) {
        hull->Mesh.reset();
    }
    if (MeshRenderer* turret = _turretMesh.Get()) {
        turret->Mesh.reset();
    }
    if (MeshRenderer* barrel = _barrelFilter.Get()) {
        barrel->Mesh.reset();
    }
    // The barrel mesh is held here as well as by its renderer, so both holders must let go.
    _barrelMesh.reset();
    // Built() is false from here on, which turns a later SetTeamColor into a no-op.
    _material.reset();
    _occludedMaterial.reset();
}

}  // namespace tarvik
