#pragma once

#include <memory>
#include <string_view>

#include <glm/vec3.hpp>

#include "client/world/shapes/shape_rig.h"
#include "host/render/shading/color.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"

namespace tarvik {

class BattleWorld;
class Camera;
class Mesh;
class SceneObject;
class ShapeSpec;

/// The whole flying look of one shell as the projectile view draws it: the procedural shape on its rig, a soft halo
/// disc behind it, the muzzle flash on its first movement, the shape's own trails, a short hidden phase for the
/// wedges of a splitting shell and a flight clock that follows the replay's ticks. One per pooled shell view,
/// launched at every shot. Main thread only.
class ShellLook {
public:
    /// Size factor of a child shell that has no "child:" row of its own.
    static constexpr float ChildScale = 0.7f;
    /// Hidden time of a "split_wedge" child after launch, seconds of frame time.
    static constexpr float SplitOpenSeconds = 0.15f;

    /// Keeps the nodes and the world (which may be none), makes the rig under root and, when glow has a mesh
    /// renderer, puts the shared halo disc on it.
    [[nodiscard]] static ShellLook Create(SceneObject& root, SceneObject* glow, BattleWorld* world);

    /// Starts a flight at a scene point with the weapon's body colour; the shell's size factor, which the view
    /// multiplies into its body radius.
    float Launch(std::string_view weaponId, bool child, glm::vec3 at, const Color& body);
    /// One frame of flight: pos the shell's position, moved this frame's step, bodyRadius in scene units, screenPx
    /// the on-screen diameter, trail the weapon's trail colour. True when the shape has a trail of its own, so the
    /// view sheds no generic trail particles.
    bool Move(glm::vec3 pos, glm::vec3 moved, float bodyRadius, float screenPx, const Color& trail);
    /// Places and sizes the halo after the camera has moved; diameter is the shell's displayed diameter in scene
    /// units. The camera may be none.
    void Late(const Camera* cam, float diameter);

    /// The rig's ShapeSpec; none before the first launch.
    [[nodiscard]] const ShapeSpec* Spec() const { return _rig.Spec(); }
    /// The ShapeSpec's smallest on-screen diameter; 18 without a ShapeSpec.
    [[nodiscard]] float MinScreenPx() const { return _rig.MinScreenPx(); }
    [[nodiscard]] Color HaloColor(const Color& weapon) const { return _rig.HaloColor(weapon); }
    /// Shows or hides the shape and the halo.
    void SetShown(bool shown);
    [[nodiscard]] bool Shown() const { return _shown; }
    /// Seconds since launch: replay ticks times the tick length during a replay, else frame time.
    [[nodiscard]] float FlightTime() const;
    [[nodiscard]] bool MuzzlePending() const { return _muzzlePending; }
    [[nodiscard]] const ShapeRig& Rig() const { return _rig; }

    /// The shared halo disc ("ShellHaloDisc", 24 segments), built on first use and kept for the run.
    [[nodiscard]] static const std::shared_ptr<Mesh>& HaloDisc();
    /// A disc of diameter 1 in the XY plane: a solid white core to radius 0.4 fading to clear at 0.5. seg >= 1.
    [[nodiscard]] static std::shared_ptr<Mesh> BuildDisc(int seg);

private:
    [[nodiscard]] BattleWorld* World() const;

    ShapeRig _rig;
    Ref<SceneObject> _root;
    Ref<SceneObject> _halo;
    Ref<Behaviour> _world;  // the BattleWorld
    float _launchTick = -1.0f;
    float _clock = 0.0f;
    bool _muzzlePending = false;
    bool _shown = true;
    float _revealAt = 0.0f;
    glm::vec3 _launchPos{0.0f};
    Color _body;
};

}  // namespace tarvik
