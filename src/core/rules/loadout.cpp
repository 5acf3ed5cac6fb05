/*
 * Builds loadouts and works out how much ammunition one grants for a weapon.
 */
#include "core/rules/loadout.h"

#include <utility>

#include "core/rules/weapon_def.h"

namespace tarvik {

std::shared_ptr<Loadout> Loadout::CreateDefault() {
    auto loadout = std::make_shared<Loadout>();
    loadout->Weapons = {
        {"drill", 2}, {"dirt", 2}, {"split", 1}, {"roller", 1}, {"shockwave", 1}, {"nova_small", 1}, {"skipper", 1},
    };
    loadout->Items = {{"airbrake", 1}};
    return loadout;
}

std::shared_ptr<Loadout> Loadout::CreateEmpty(std::string id) {
    auto loadout = std::make_shared<Loadout>();
    loadout->LoadoutId = std::move(id);
    loadout->FallbackToStartAmmo = false;
    return loadout;
}

int Loadout::AmmoFor(const WeaponDef& weapon) const {
    // Checked first, so a negative StartAmmo gives -1 even for a weapon listed with 2.
    if (weapon.StartAmmo < 0) {
        return -1;
    }
    if (weapon.WeaponId) {
        auto it = Weapons.find(*weapon.WeaponId);
        if (it != Weapons.end()) {
            return it->second;
        }
    }
    // Reached only by unlisted weapons: a listed 0 has already been returned as 0. Loadouts from
    // CreateEmpty give 0 here.
    return FallbackToStartAmmo ? weapon.StartAmmo : 0;
}

}  // namespace tarvik
