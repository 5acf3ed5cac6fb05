#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "client/world/fx/weapon_style.h"
#include "client/world/shapes/shell_look.h"
#include "host/render/cameras/camera.h"
#include "host/render/renderers/line_renderer.h"
#include "host/render/renderers/renderer.h"
#include "host/render/shading/color.h"
#include "host/render/shading/material.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"
#include "host/scene/scene_object.h"

namespace tarvik {

class BattleWorld;

/// One shell in flight, pooled by the battle world under its "Shells" parent. Playback launches it at the first
/// point of a projectile trace and moves it to the interpolated trace point every frame; the view adds what the
/// trace does not carry: a trail ribbon in the weapon's colours, a minimum on-screen size so that small shells stay
/// visible from far away, a corkscrew drift through a tornado's wind zone (with puffs, streaks and a "deflected"
/// text), particles shed along the flight, and a pulsing mark on the ground above a shell travelling underground.
class ProjectileView final : public Behaviour {
public:
    /// Least turn, in degrees, that earns the deflection text.
    static constexpr float DeflectDegrees = 12.0f;
    /// Body radius per hex radius.
    static constexpr float BodyRadiusPerHex = 0.17f;
    /// Scale of the "Glow" child.
    static constexpr float GlowScale = 1.9f;
    /// Least on-screen diameter: 14 px, or 2 % of the screen height when that is more.
    static constexpr float MinScreenPx = 14.0f;
    static constexpr float MinScreenFraction = 0.02f;
    /// Tint of everything wind-related.
    static constexpr Color Gust{0.85f, 0.97f, 1.0f, 0.8f};

    ProjectileView() = default;

    /// Builds one pooled view under parent, inactive. Without a camera the main camera is used; the world may be
    /// none (no wind zones, puffs, shedding or underground mark).
    static ProjectileView& Create(SceneObject& parent, Camera* camera, BattleWorld* world);

    /// Starts a flight at a scene point; child: the trace has a parent projectile. Hex radius in scene units.
    void Launch(glm::vec3 at, std::string_view weaponId, float hexRadius, bool child);
    /// Moves the shell to the next trace point; called every frame of the flight.
    void MoveTo(glm::vec3 p);
    /// Clears the trail and hides the shell and its underground mark.
    void Hide();
    /// A "drill" or "mole" shell is known to be inside the ground; other weapons are ignored.
    void MarkBurrowing();
    /// The on-screen boost, placed late in each frame and at launch.
    void ApplyScale();

    [[nodiscard]] static Color WeaponColor(std::string_view weaponId);

    /// On-screen diameter in pixels after the boost; 0 without a camera.
    [[nodiscard]] float ScreenPx() const { return _screenPx; }
    [[nodiscard]] const std::string& WeaponId() const { return _weaponId; }
    [[nodiscard]] const WeaponStyle& Style() const { return _style; }
    /// Scene units; 0.17 before the first launch.
    [[nodiscard]] float BodyRadius() const { return _bodyRadius; }
    [[nodiscard]] float BaseTrailWidth() const { return _baseTrailWidth; }
    [[nodiscard]] bool Burrowing() const { return _burrowing; }
    [[nodiscard]] glm::vec3 WindOffset() const { return _windOffset; }
    [[nodiscard]] bool DeflectShown() const { return _deflectShown; }
    [[nodiscard]] TrailRenderer* Trail() const { return _trail.Get(); }
    [[nodiscard]] MeshRenderer* Body() const { return _body.Get(); }
    [[nodiscard]] MeshRenderer* Glow() const { return _glow.Get(); }
    /// The "UndergroundMark" ring beside the shell.
    [[nodiscard]] SceneObject* Underground() const { return _underground.Get(); }
    /// The shell's shape, halo, muzzle flash and shape trails.
    [[nodiscard]] const ShellLook& Look() const { return _look; }

protected:
    void LateUpdate() override;

private:
    glm::vec3 WindStep(glm::vec3 p, glm::vec3 d);
    [[nodiscard]] bool InWindZone(glm::vec3 p) const;
    void Puff(glm::vec3 p, glm::vec3 d, bool exit);
    void Streaks(glm::vec3 p, glm::vec3 fwd, glm::vec3 side, glm::vec3 up, float dt);
    void ShedParticles(glm::vec3 moved);
    void UpdateUnderground(glm::vec3 p);
    void SetTrailColors(const Color& head);
    [[nodiscard]] float Hex() const;

    Ref<TrailRenderer> _trail;
    Ref<MeshRenderer> _body;
    Ref<MeshRenderer> _glow;
    Ref<SceneObject> _underground;
    PropertyBlock _block;
    Ref<Camera> _camera;
    Ref<Behaviour> _world;  // the BattleWorld
    WeaponStyle _style;
    ShellLook _look;
    std::string _weaponId;
    float _screenPx = 0.0f;
    float _bodyRadius = 0.17f;
    float _baseTrailWidth = 0.0f;
    float _emitCarry = 0.0f;
    bool _burrowing = false;
    glm::vec3 _windOffset{0.0f};
    glm::vec3 _windEntry{0.0f};
    float _twist = 0.0f;
    float _twistPhase = 0.0f;
    float _streakCarry = 0.0f;
    bool _inWind = false;
    bool _deflectShown = false;
};

}  // namespace tarvik
