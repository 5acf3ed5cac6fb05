#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/rules/effect_def.h"
#include "core/rules/weapon_def.h"

namespace tarvik {

/// Builders of the fixed weapon entries. Every call builds new weapon and effect objects, so rulesets built
/// separately never share weapons.
namespace DefaultWeapons {

using WeaponList = std::vector<std::shared_ptr<WeaponDef>>;

/// The 24 first-generation weapons: CreateP1, then CreateP2, then CreateP3.
[[nodiscard]] WeaponList Create();
[[nodiscard]] WeaponList CreateP1();
[[nodiscard]] WeaponList CreateP2();
[[nodiscard]] WeaponList CreateP3();
/// The one environment weapon, tidebomb.
[[nodiscard]] WeaponList CreateEnvironment();
/// The sixteen third-generation shells in WeaponIdsV3::All order.
[[nodiscard]] WeaponList CreateV3();
[[nodiscard]] std::shared_ptr<WeaponDef> CreateShieldShell();

/// A ballistic contact shell sold one at a time, held and bought per set up to hold, starting with none.
[[nodiscard]] std::shared_ptr<WeaponDef> Shell(const std::string& id, std::string tier, std::string family, int cost,
                                               int hold, std::vector<EffectDef> effects);

// Effects shared by several entries.
[[nodiscard]] EffectDef SkipperBounce();
[[nodiscard]] EffectDef KeelCore();
[[nodiscard]] EffectDef KeelRing();
[[nodiscard]] EffectDef Slicer();
[[nodiscard]] EffectDef Sinkhole();

}  // namespace DefaultWeapons
}  // namespace tarvik
