#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/rules/item_catalog.h"
#include "core/rules/item_def.h"
#include "core/rules/loadout.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_catalog.h"
#include "core/rules/weapon_def.h"

namespace tarvik::testing {

struct Priced {
    std::string Id;
    int StartAmmo = 0;
    int Cost = 100;
    int BuyQuantity = 1;
    int MaxHold = 0;
    int PerSetLimit = 0;
};

/// A shop of a few weapons and items with round prices: "dirt" comes in packs of 2 up to 4 held, "lance" at most
/// 6 a set, "relic" and "trophy" are not sold, "standard" is unlimited; the three lead picks of the AI cost 100.
inline std::shared_ptr<Ruleset> ShopRules() {
    auto rules = std::make_shared<Ruleset>();
    std::vector<std::shared_ptr<WeaponDef>> weapons;
    for (const Priced& p : std::vector<Priced>{{"standard", -1},
                                               {"dirt", 2, 100, 2, 4},
                                               {"lance", 0, 300, 1, 0, 6},
                                               {"relic", 0, 100, 0},
                                               {"meteor_swarm", 0, 500},
                                               {"nova_core"},
                                               {"sinkhole"}}) {
        auto weapon = std::make_shared<WeaponDef>();
        weapon->WeaponId = p.Id;
        weapon->StartAmmo = p.StartAmmo;
        weapon->Cost = p.Cost;
        weapon->BuyQuantity = p.BuyQuantity;
        weapon->MaxHold = p.MaxHold;
        weapon->PerSetLimit = p.PerSetLimit;
        weapons.push_back(weapon);
    }
    std::vector<std::shared_ptr<ItemDef>> items;
    for (const Priced& p : std::vector<Priced>{{"hexshield", 0, 200}, {"fuelcell", 0, 150}, {"trophy", 0, 50, 0}}) {
        auto item = std::make_shared<ItemDef>();
        item->ItemId = p.Id;
        item->Cost = p.Cost;
        item->BuyQuantity = p.BuyQuantity;
        items.push_back(item);
    }
    rules->Weapons = std::make_shared<WeaponCatalog>(std::move(weapons));
    rules->Items = std::make_shared<ItemCatalog>(std::move(items));
    auto loadout = Loadout::CreateEmpty("test");
    loadout->Weapons = {{"dirt", 2}};
    loadout->Items = {{"fuelcell", 1}};
    rules->Loadout = loadout;
    rules->CreditsPerShop = 1000;
    rules->RoundsPerSet = 3;
    return rules;
}

/// The end of a round: every seat's tank with the given ammunition.
inline BattleState FinalState(int players, const TankState::CountMap& ammo = {}) {
    BattleState state;
    for (int seat = 0; seat < players; ++seat) {
        TankState tank;
        tank.Seat = seat;
        tank.Ammo = ammo;
        state.Tanks.push_back(tank);
    }
    return state;
}

}  // namespace tarvik::testing
