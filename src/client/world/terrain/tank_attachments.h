#pragma once

#include "host/render/renderers/renderer.h"
#include "host/render/shading/color.h"
#include "host/render/shading/material.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"
#include "host/scene/scene_object.h"

namespace tarvik {

/// What hangs on a tank besides its model, under "Attachments": the team ring on the ground ("TeamRing") and the
/// short-lived item looks: "Shield" bubble, "Parachute", "Wings" (the wingsail) and the circling repair "Drone".
/// Their meshes are shared by every tank for the run. Not scaled with the model and not turned with the hull.
class TankAttachments final : public Behaviour {
public:
    /// Makes "Attachments" under the tank, built in the team colour.
    static TankAttachments& Create(SceneObject& tank, const Color& team);

    /// The parts; Create calls it.
    void Build(const Color& team);

    /// Tints the ring (team colour at alpha 0.85) and remembers the colour.
    void SetTeamColor(const Color& team);
    [[nodiscard]] const Color& Team() const { return _team; }
    void SetShield(bool on);
    /// Shows the shield if it is off and flashes it bright for 0.35 s.
    void FlashShield();
    void SetParachute(bool on);
    void SetWings(bool on);
    /// Shows the drone circling the tank for that many seconds of scene time.
    void ShowDrone(float seconds);
    /// Hides parachute and wingsail.
    void ClearTransient();
    /// Hides shield, parachute, wingsail and drone; the ring stays.
    void ClearAll();

    [[nodiscard]] bool ShieldOn() const { return _shieldOn; }
    [[nodiscard]] float ShieldFlash() const { return _shieldFlash; }
    [[nodiscard]] bool ShieldShown() const;
    [[nodiscard]] bool ParachuteShown() const;
    [[nodiscard]] bool WingsShown() const;
    [[nodiscard]] bool DroneShown() const;
    [[nodiscard]] MeshRenderer* Ring() const { return _teamRing.Get(); }
    [[nodiscard]] MeshRenderer* Shield() const { return _shield.Get(); }
    [[nodiscard]] SceneObject* Drone() const { return _droneT.Get(); }

    /// The five meshes all tanks share, built on first use: "ShieldBubble", "Parachute", "Wingsail", "RepairDrone",
    /// "TeamRing".
    static void EnsureMeshes();

protected:
    void Update() override;

private:
    /// "_Color" and "_Pulse" on the shield; flash 0 is its resting tint.
    void TintShield(float flash);

    Ref<MeshRenderer> _teamRing;
    Ref<MeshRenderer> _shield;
    Ref<SceneObject> _parachute;
    Ref<SceneObject> _wingsGo;
    Ref<SceneObject> _droneT;
    PropertyBlock _block;
    Color _team = Color::White();
    float _shieldFlash = 0.0f;
    float _droneUntil = 0.0f;
    bool _shieldOn = false;
};

}  // namespace tarvik
