#pragma once

#include <string>

#include "core/contracts/game_command.h"

namespace tarvik {

class BattleState;
struct Ruleset;
struct TankState;

/// One seat's aim in the integer units of the fire command: heading and elevation in tenths of a degree, power
/// and weapon. All clamping and rounding of the aim happen here; float inputs round half to even.
class AimState {
public:
    /// 0..3599.
    int Yaw10 = 0;
    /// Within the weapon's pitch range once clamped.
    int Pitch10 = 450;
    /// Within the ruleset's power range once clamped.
    int Power = 60;
    std::string WeaponId = "standard";

    [[nodiscard]] float YawDeg() const { return static_cast<float>(Yaw10) / 10.0f; }
    [[nodiscard]] float PitchDeg() const { return static_cast<float>(Pitch10) / 10.0f; }

    /// Turns toward the nearest other living tank (allies too; the first of equals); no change without one.
    void FaceNearestEnemy(const BattleState& state, int seat);
    /// Turns by a signed amount, wrapping; a change below half a tenth is lost.
    void AddYaw(float degrees);
    void SetPitchDeg(float degrees, const Ruleset& rules);
    /// The ruleset's range, narrowed to a beam weapon's own.
    void PitchRange(const Ruleset& rules, int& min, int& max) const;
    /// Pulls the elevation into the current weapon's range.
    void ClampToWeapon(const Ruleset& rules);
    void SetPower(float power, const Ruleset& rules);
    /// Falls back to "standard" when the weapon is unknown or its ammunition is short, then clamps.
    void EnsureUsableWeapon(const TankState& tank, const Ruleset& rules);
    [[nodiscard]] FireCommand ToCommand(int seat) const;
};

}  // namespace tarvik
