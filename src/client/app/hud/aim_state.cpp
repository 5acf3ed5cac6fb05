/*
 * Keeps a seat's aim in whole units and turns it into the fire command. Float input is rounded
 * first and clamped afterwards, so the stored values stay integers. The pitch limits depend on
 * `WeaponId`, so the elevation has to be clamped again after the weapon changes;
 * `EnsureUsableWeapon` does both in that order.
 */
#include "client/app/hud/aim_state.h"

#include <climits>

#include "core/battle/state/battle_state.h"
#include "core/hex/hex_coord.h"
#include "core/math/rounding.h"
#include "core/projectiles/launch_math.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_catalog.h"
#include "core/rules/weapon_def.h"

namespace tarvik {

namespace {

constexpr int FullTurn10 = 3600;
constexpr std::string_view FallbackWeapon = "standard";

int RoundTenths(float degrees) {
    float tenths = degrees * 10.0f;
    return static_cast<int>(RoundHalfEven(tenths));
}

const WeaponDef* FindWeapon(const Ruleset& rules, const std::string& id) {
    return rules.Weapons != nullptr ? rules.Weapons->TryGet(id) : nullptr;
}

}  // namespace

void AimState::FaceNearestEnemy(const BattleState& state, int seat) {
    const TankState* own = state.Tank(seat);
    if (own == nullptr) {
        return;
    }
    int best = INT_MAX;
    for (const TankState& other : state.Tanks) {
        if (!other.Alive || other.Seat == seat) {
            continue;
        }
        int d = HexCoord::Distance(own->Support.Q, own->Support.R, other.Support.Q, other.Support.R);
        if (d < best) {
            best = d;
            Yaw10 = LaunchMath::YawTowards(state.Layout(), own->Support.Q, own->Support.R, other.Support.Q,
                                           other.Support.R);
        }
    }
}

void AimState::AddYaw(float degrees) {
    // `%` keeps the sign of a negative sum, so one more turn is added below: 10 tenths turned by
    // -2 degrees gives -10, stored as 3590.
    int yaw = (Yaw10 + RoundTenths(degrees)) % FullTurn10;
    Yaw10 = yaw < 0 ? yaw + FullTurn10 : yaw;
}

void AimState::PitchRange(const Ruleset& rules, int& min, int& max) const {
    min = rules.Pitch10Min;
    max = rules.Pitch10Max;
    const WeaponDef* weapon = FindWeapon(rules, WeaponId);
    if (weapon != nullptr && weapon->FlightKind == FlightKind::Beam) {
        min = std::max(min, weapon->BeamPitch10Min);
        max = std::min(max, weapon->BeamPitch10Max);
    }
}

void AimState::SetPitchDeg(float degrees, const Ruleset& rules) {
    int min = 0;
    int max = 0;
    PitchRange(rules, min, max);
    int v = RoundTenths(degrees);
    // The lower limit is tested first, so it wins if a beam's range and the ruleset's do not
    // overlap and `min` ends up above `max`.
    Pitch10 = v < min ? min : std::min(v, max);
}

void AimState::ClampToWeapon(const Ruleset& rules) {
    // The trip through degrees loses nothing: 455 becomes 45.5 and rounds back to 455, so a value
    // already in range stays put.
    SetPitchDeg(PitchDeg(), rules);
}

void AimState::SetPower(float power, const Ruleset& rules) {
    auto v = static_cast<int>(RoundHalfEven(power));
    Power = v < rules.PowerMin ? rules.PowerMin : std::min(v, rules.PowerMax);
}

void AimState::EnsureUsableWeapon(const TankState& tank, const Ruleset& rules) {
    const WeaponDef* weapon = FindWeapon(rules, WeaponId);
    if (weapon == nullptr) {
        WeaponId = FallbackWeapon;
    } else if (!weapon->UnlimitedAmmo()) {
        auto held = tank.Ammo.find(WeaponId);
        // A weapon without an entry counts as zero rounds, which still suffices if its cost is
        // zero.
        int count = held != tank.Ammo.end() ? held->second : 0;
        if (count < weapon->AmmoCost) {
            WeaponId = FallbackWeapon;
        }
    }
    // Runs on all paths, after `WeaponId` is settled, because the limits are looked up by that id.
    ClampToWeapon(rules);
}

FireCommand AimState::ToCommand(int seat) const {
    return FireCommand(seat, WeaponId, Yaw10, Pitch10, Power);
}

}  // namespace tarvik
