/*
 * Keeps each weapon both in insertion order and in a map keyed by id, and looks weapons up through
 * that map. Both hold shared pointers to the same objects, so a change made through TryGet or Get
 * shows in All as well.
 */
#include "core/rules/weapon_catalog.h"

#include <utility>

#include "core/contracts/errors.h"
#include "core/rules/default_weapons.h"

namespace tarvik {

WeaponCatalog::WeaponCatalog(std::vector<std::shared_ptr<WeaponDef>> weapons) {
    for (const std::shared_ptr<WeaponDef>& weapon : weapons) {
        if (!weapon || !weapon->WeaponId) {
            throw ArgumentError("Weapon without an id");
        }
        // The key is a copy of the id, so changing WeaponId later does not move the entry.
        if (!_byId.emplace(*weapon->WeaponId, weapon).second) {
            throw ArgumentError("Duplicate weapon " + *weapon->WeaponId);
        }
    }
    // Moved last because the loop above still reads the vector.
    _all = std::move(weapons);
}

std::shared_ptr<WeaponCatalog> WeaponCatalog::CreateDefault() {
    return std::make_shared<WeaponCatalog>(DefaultWeapons::Create());
}

WeaponDef* WeaponCatalog::TryGet(std::optional<std::string_view> id) const {
    if (!id) {
        return nullptr;
    }
    auto it = _byId.find(*id);
    return it == _byId.end() ? nullptr : it->second.get();
}

WeaponDef& WeaponCatalog::Get(std::string_view id) const {
    WeaponDef* weapon = TryGet(id);
    if (weapon == nullptr) {
        throw NotFoundError("Unknown weapon " + std::string(id));
    }
    return *weapon;
}

}  // namespace tarvik
