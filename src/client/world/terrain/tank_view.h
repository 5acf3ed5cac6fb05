#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "client/world/terrain/tank_attachments.h"
#include "host/render/renderers/renderer.h"
#include "host/render/shading/color.h"
#include "host/render/shading/property_id.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"
#include "host/scene/scene_object.h"

namespace tarvik {

class Material;
class Mesh;

/// One seat's tank: a low-poly model of boxes, cylinders and a frustum in the team colour, under the object
/// "Tank<seat>" with the children "Body/Hull", "Body/Turret", "Body/Turret/BarrelPivot/Barrel" and "Attachments".
/// It aims, shows alive and wrecked looks, shakes, and offers the points that others hang things on. Each part draws
/// three passes: lit, the tank mask, and the silhouette seen through cover.
class TankView final : public Behaviour {
public:
    /// Scale of "Body": the model is built at 1 and shown 1.3 times as large.
    static constexpr float VisualScale = 1.3f;
    /// From the barrel pivot to the muzzle, in model units.
    static constexpr float BarrelLength = 0.58f;
    /// Tilt of a wreck about the Z axis, degrees.
    static constexpr float WreckTilt = 14.0f;

    /// Makes "Tank<seat>" under parent with a built tank view.
    static TankView& Create(SceneObject& parent, int seat);

    /// Builds the model and its attachments in the seat's colour; Create calls it.
    void Build(int seat);

    /// Rest position and world position = topFace, the support cell's top face centre.
    void Place(glm::vec3 topFace);
    /// The hull's heading, degrees; a yaw of t turns +Z towards +X.
    void SetBodyYaw(float yawDeg);
    /// Turret heading and barrel elevation, degrees; a positive pitch lifts the muzzle.
    void SetAim(float yawDeg, float pitchDeg);
    /// The turret along the hull, the barrel 8 degrees up.
    void ResetAim();
    /// Alive: enamel, white tint, upright, silhouette shown. Dead: grey, no enamel, tilted, silhouette hidden, every
    /// attachment but the ring cleared.
    void SetAlive(bool alive);
    /// Activates or deactivates the tank's object.
    void SetVisible(bool visible);
    /// Jitters the tank upward for that many seconds; never shortens a running shake.
    void Shake(float seconds);
    /// New hull and turret in the team colour, the silhouette and the ring; the barrel keeps its colours. Nothing
    /// before the tank is built.
    void SetTeamColor(const Color& team);
    /// "_OccluderMask" and "_SeeIndex" on the silhouette material, sent only when they change.
    void SetOccluderMask(float mask);
    void SetSeeIndex(int index);
    /// How far the tank reaches from origin along the unit direction axis: the largest reach of hull, turret and
    /// barrel.
    [[nodiscard]] float HalfExtent(glm::vec3 axis, glm::vec3 origin) const;

    [[nodiscard]] int Seat() const { return _seat; }
    [[nodiscard]] TankAttachments* Attachments() const;
    [[nodiscard]] bool Alive() const { return _alive; }
    [[nodiscard]] bool Built() const { return _material != nullptr; }
    /// Seconds of shake left.
    [[nodiscard]] float ShakeLeft() const { return _shake; }
    [[nodiscard]] glm::vec3 RestPosition() const { return _restPosition; }
    /// World position raised 0.3 x VisualScale (0.39).
    [[nodiscard]] glm::vec3 Center() const;
    /// World position raised 1.05 x VisualScale (1.365): where the name tag hangs.
    [[nodiscard]] glm::vec3 TagAnchor() const;
    /// The far end of the barrel in world space.
    [[nodiscard]] glm::vec3 MuzzleTip() const;

    /// The parts, for the see-through passes and for tests; none before Build.
    [[nodiscard]] SceneObject* Body() const;
    [[nodiscard]] SceneObject* Hull() const;
    [[nodiscard]] SceneObject* Turret() const;
    [[nodiscard]] SceneObject* BarrelPivot() const;
    [[nodiscard]] const std::shared_ptr<tarvik::Material>& Material() const { return _material; }
    [[nodiscard]] const std::shared_ptr<tarvik::Material>& OccludedMaterial() const { return _occludedMaterial; }
    [[nodiscard]] const std::shared_ptr<Mesh>& HullMesh() const;
    [[nodiscard]] const std::shared_ptr<Mesh>& TurretMesh() const;
    [[nodiscard]] const std::shared_ptr<Mesh>& BarrelMesh() const { return _barrelMesh; }

    /// The hull and turret meshes in a team colour (the model is built from them).
    [[nodiscard]] static std::shared_ptr<Mesh> BuildHull(const Color& team);
    [[nodiscard]] static std::shared_ptr<Mesh> BuildTurret(const Color& team);
    [[nodiscard]] static std::shared_ptr<Mesh> BuildBarrel(const Color& team);

    [[nodiscard]] static PropertyId OccluderMaskId();
    [[nodiscard]] static PropertyId SeeIndexId();

protected:
    void Update() override;
    void OnDestroy() override;

private:
    /// A part object under parent with a renderer drawing mesh in the three passes.
    MeshRenderer& MakePart(const char* name, SceneObject& parent, std::shared_ptr<Mesh> mesh);

    int _seat = 0;
    bool _alive = true;
    Ref<TankAttachments> _attachments;
    Ref<SceneObject> _body;
    Ref<SceneObject> _hull;
    Ref<SceneObject> _turret;
    Ref<SceneObject> _barrelPivot;
    Ref<MeshRenderer> _hullMesh;
    Ref<MeshRenderer> _turretMesh;
    Ref<MeshRenderer> _barrelFilter;
    std::shared_ptr<Mesh> _barrelMesh;
    std::shared_ptr<tarvik::Material> _material;
    std::shared_ptr<tarvik::Material> _occludedMaterial;
    float _bodyYaw = 0.0f;
    float _shake = 0.0f;
    glm::vec3 _restPosition{0.0f};
    float _occluderMask = -1.0f;
    float _seeIndex = -2.0f;
};

}  // namespace tarvik
