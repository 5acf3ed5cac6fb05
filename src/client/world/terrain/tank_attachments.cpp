/*
 * Gives a tank its visual extras: a team ring, a shield bubble, a parachute, wings and an orbiting
 * drone, each a child object shown or hidden by its active flag. Create adds the component under
 * the tank and runs Build, which makes the parts from meshes shared by all tanks, colours the ring
 * and hides the rest. After that the setters switch parts, while Update fades the shield flash and
 * moves and times out the drone. Ring and shield are tinted through one property block, which is
 * cleared before each use.
 */
#include "client/world/terrain/tank_attachments.h"

#include <algorithm>
#include <cmath>

#include "client/world/fx/hex_mark_builder.h"
#include "client/world/scene/tarvik_materials.h"
#include "client/world/terrain/mesh_factory.h"
#include "host/app/time.h"
#include "host/math/math.h"
#include "host/render/gpu/mesh.h"
#include "host/scene/scene.h"

namespace tarvik {
namespace {

constexpr glm::vec3 RingMount{0.0f, 0.015f, 0.0f};
constexpr glm::vec3 ShieldMount{0.0f, 0.36f, 0.0f};
constexpr float RingAlpha = 0.85f;
constexpr float FlashSeconds = 0.35f;
// Turns the seconds left of a flash into tint strength: at most 0.35 x 1.6 = 0.56.
constexpr float FlashGain = 1.6f;
constexpr float ShieldPulse = 2.5f;
constexpr float DroneOrbit = 0.78f;
constexpr float DroneHeight = 1.2f;
constexpr float DroneBob = 0.06f;
constexpr float DroneTurnRate = 3.0f;
constexpr float RadiansToDegrees = 180.0f / 3.14159265358979323846f;

// Looked up by name once, on first use, then reused.
PropertyId ColorId() {
    static const PropertyId id("_Color");
    return id;
}

PropertyId PulseId() {
    static const PropertyId id("_Pulse");
    return id;
}

/// The shared meshes. Never freed: they outlive every battle, and the GL context too.
struct SharedMeshes {
    std::shared_ptr<Mesh> Bubble;
    std::shared_ptr<Mesh> Chute;
    std::shared_ptr<Mesh> Wings;
    std::shared_ptr<Mesh> Drone;
    std::shared_ptr<Mesh> Ring;
};

SharedMeshes& Shared() {
    static auto* meshes = new SharedMeshes();
    return *meshes;
}

std::shared_ptr<Mesh> BuildBubble() {
    MeshFactory f;
    f.Sphere({0.0f, 0.0f, 0.0f}, 0.95f, 16, 10, {255, 255, 255, 255});
    return f.Build("ShieldBubble");
}

std::shared_ptr<Mesh> BuildChute() {
    MeshFactory f;
    f.Sphere({0.0f, 1.6f, 0.0f}, 0.7f, 12, 6, {245, 120, 60, 255});
    // Four cords at 45, 135, 225 and 315 degrees. Each is 1.1 tall around y = 1.05, so it runs
    // from 0.5 up to 1.6, the height of the canopy's centre.
    for (int k = 0; k < 4; ++k) {
        float alpha = (90.0f * static_cast<float>(k) + 45.0f) * Math::Deg2Rad;
        f.Box({0.38f * std::cos(alpha), 1.05f, 0.38f * std::sin(alpha)}, {0.025f, 1.1f, 0.025f}, {230, 230, 230, 255});
    }
    return f.Build("Parachute");
}

std::shared_ptr<Mesh> BuildWings() {
    MeshFactory f;
    // The two wings mirror each other in X: 1.2 wide around -0.9 and 0.9, they leave a gap from
    // -0.3 to 0.3 for the tank.
    f.Box({-0.9f, 0.5f, -0.05f}, {1.2f, 0.04f, 0.5f}, {235, 235, 245, 255});
    f.Box({0.9f, 0.5f, -0.05f}, {1.2f, 0.04f, 0.5f}, {235, 235, 245, 255});
    return f.Build("Wingsail");
}

std::shared_ptr<Mesh> BuildDrone() {
    MeshFactory f;
    f.Box({0.0f, 0.0f, 0.0f}, {0.23f, 0.1f, 0.23f}, {90, 200, 120, 255});
    f.Box({0.0f, 0.075f, 0.0f}, {0.46f, 0.02f, 0.06f}, {220, 220, 220, 255});
    return f.Build("RepairDrone");
}

std::shared_ptr<Mesh> BuildRing() {
    HexMarkBuilder marks;
    marks.ContactShadow(0.85f, 28);
    marks.Ring({0.0f, 0.0f, 0.0f}, 0.85f, 0.18f, 28, {8, 12, 22, 200});
    marks.Ring({0.0f, 0.0f, 0.0f}, 0.82f, 0.14f, 28, {255, 255, 255, 230});
    auto mesh = std::make_shared<Mesh>();
    mesh->Name = "TeamRing";
    marks.BuildInto(*mesh);
    return mesh;
}

/// An attachment part under parent: its mesh and one material.
MeshRenderer& MakePart(SceneObject& parent, const char* name, const std::shared_ptr<Mesh>& mesh,
                       const std::shared_ptr<Material>& material, glm::vec3 position) {
    SceneObject& part = Scene::Create(name, &parent);
    part.Transform().SetLocalPosition(position);
    auto& renderer = part.Add<MeshRenderer>();
    renderer.Mesh = mesh;
    renderer.SetMaterial(material);
    return renderer;
}

}  // namespace

void TankAttachments::EnsureMeshes() {
    SharedMeshes& meshes = Shared();
    // The bubble stands for the whole set, since all five are built in one go. A mesh added to the
    // set has to be built below as well.
    if (meshes.Bubble) {
        return;
    }
    meshes.Bubble = BuildBubble();
    meshes.Chute = BuildChute();
    meshes.Wings = BuildWings();
    meshes.Drone = BuildDrone();
    meshes.Ring = BuildRing();
}

// The parts hang under a child object of their own, so they follow the tank.
TankAttachments& TankAttachments::Create(SceneObject& tank, const Color& team) {
    auto& attachments = Scene::Create("Attachments", &tank).Add<TankAttachments>();
    attachments.Build(team);
    return attachments;
}

void TankAttachments::Build(const Color& team) {
    // Must come before the shared meshes are read, as the first tank finds them empty.
    EnsureMeshes();
    _block.Clear();
    const SharedMeshes& meshes = Shared();
    SceneObject& root = Object();
    _teamRing = &MakePart(root, "TeamRing", meshes.Ring, TarvikMaterials::Unlit(), RingMount);
    _shield = &MakePart(root, "Shield", meshes.Bubble, TarvikMaterials::Unlit(), ShieldMount);
    _parachute = &MakePart(root, "Parachute", meshes.Chute, TarvikMaterials::Lit(), glm::vec3(0.0f)).Object();
    _wingsGo = &MakePart(root, "Wings", meshes.Wings, TarvikMaterials::Lit(), glm::vec3(0.0f)).Object();
    _droneT = &MakePart(root, "Drone", meshes.Drone, TarvikMaterials::Lit(), glm::vec3(0.0f)).Object();
    // Needs the ring's renderer, so it follows the creation of the parts. ClearAll then hides
    // everything but the ring, which has no switch and stays visible.
    SetTeamColor(team);
    ClearAll();
}

// The colour is remembered even if the ring is gone. The team's own alpha is ignored in favour of
// the fixed ring alpha.
void TankAttachments::SetTeamColor(const Color& team) {
    _team = team;
    MeshRenderer* ring = _teamRing.Get();
    if (ring == nullptr) {
        return;
    }
    // The block may still hold the shield's colour and pulse, which must not reach the ring.
    _block.Clear();
    _block.SetColor(ColorId(), {team.R, team.G, team.B, RingAlpha});
    ring->SetPropertyBlock(_block);
}

// Switching on also resets the tint to its resting colour, so a shield does not reappear with the
// brightness of an old flash.
void TankAttachments::SetShield(bool on) {
    _shieldOn = on;
    if (MeshRenderer* shield = _shield.Get()) {
        shield->Object().SetActive(on);
    }
    if (on) {
        TintShield(0.0f);
    }
}

// Shows a hidden shield first. A second hit during a flash restarts the full time instead of
// adding to it. The end of the flash does not hide the shield; that takes SetShield(false) or
// ClearAll.
void TankAttachments::FlashShield() {
    if (!ShieldShown()) {
        SetShield(true);
    }
    _shieldFlash = FlashSeconds;
}

// At rest the bubble is pale blue with alpha 0.28. A flash of 0.56 lifts red to 1.01, green to
// about 1.02 and alpha to 0.84, which makes it nearly white and far less transparent.
void TankAttachments::TintShield(float flash) {
    MeshRenderer* shield = _shield.Get();
    if (shield == nullptr) {
        return;
    }
    _block.Clear();
    _block.SetColor(ColorId(), {0.45f + flash, 0.85f + 0.3f * flash, 1.0f, 0.28f + flash});
    _block.SetFloat(PulseId(), ShieldPulse);
    shield->SetPropertyBlock(_block);
}

void TankAttachments::SetParachute(bool on) {
    if (SceneObject* chute = _parachute.Get()) {
        chute->SetActive(on);
    }
}

void TankAttachments::SetWings(bool on) {
    if (SceneObject* wings = _wingsGo.Get()) {
        wings->SetActive(on);
    }
}

void TankAttachments::ShowDrone(float seconds) {
    // Stored as a point in time, so a new call replaces the old deadline and can also shorten it.
    _droneUntil = static_cast<float>(Time::Now()) + seconds;
    if (SceneObject* drone = _droneT.Get()) {
        drone->SetActive(true);
    }
}

// Covers the parachute and wings; shield and drone stay as they are.
void TankAttachments::ClearTransient() {
    SetParachute(false);
    SetWings(false);
}

void TankAttachments::ClearAll() {
    _shieldOn = false;
    if (MeshRenderer* shield = _shield.Get()) {
        shield->Object().SetActive(false);
    }
    ClearTransient();
    if (SceneObject* drone = _droneT.Get()) {
        drone->SetActive(false);
    }
    _droneUntil = 0.0f;
}

// Asks the part itself, so a part that no longer exists counts as not shown. The three queries
// below work the same way.
bool TankAttachments::ShieldShown() const {
    const MeshRenderer* shield = _shield.Get();
    return shield != nullptr && shield->Object().ActiveSelf();
}

bool TankAttachments::ParachuteShown() const {
    const SceneObject* chute = _parachute.Get();
    return chute != nullptr && chute->ActiveSelf();
}

bool TankAttachments::WingsShown() const {
    const SceneObject* wings = _wingsGo.Get();
    return wings != nullptr && wings->ActiveSelf();
}

bool TankAttachments::DroneShown() const {
    const SceneObject* drone = _droneT.Get();
    return drone != nullptr && drone->ActiveSelf();
}

void TankAttachments::Update() {
    if (_shieldFlash > 0.0f) {
        // Stopping at exactly 0 matters: the last tint is then the resting colour, and the block
        // above is skipped from the next frame on.
        _shieldFlash = std::max(0.0f, _shieldFlash - Time::Delta());
        TintShield(_shieldFlash * FlashGain);
    }
    SceneObject* drone = _droneT.Get();
    // A hidden drone costs nothing further, and its place is worked out afresh from the clock when
    // it returns.
    if (drone == nullptr || !drone->ActiveSelf()) {
        return;
    }
    auto now = static_cast<float>(Time::Now());
    if (now > _droneUntil) {
        drone->SetActive(false);
        return;
    }
    // The angle comes from absolute time, so the path does not depend on the frame rate. At 3
    // radians per second a lap takes about 2.1 seconds.
    float theta = now * DroneTurnRate;
    // The doubled angle makes the drone bob twice per lap, between heights 1.14 and 1.26.
    drone->Transform().SetLocalPosition(
        {DroneOrbit * std::cos(theta), DroneHeight + DroneBob * std::sin(2.0f * theta), DroneOrbit * std::sin(theta)});
    // Negative because the orbit runs from +X towards +Z, while a positive turn about Y takes +X
    // towards -Z. The drone thus keeps the same side towards the tank.
    drone->Transform().SetLocalRotation(Math::AngleAxis(-theta * RadiansToDegrees, {0.0f, 1.0f, 0.0f}));
}

}  // namespace tarvik
