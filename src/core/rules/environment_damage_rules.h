#pragma once

namespace tarvik {

/// Damage of flood wading and of the electrified status.
struct EnvironmentDamageRules {
    int FloodWadingDamage = 6;  ///< per world phase
    int ElectrifiedDamage = 5;
    int ElectrifiedTurns = 2;
};

}  // namespace tarvik
