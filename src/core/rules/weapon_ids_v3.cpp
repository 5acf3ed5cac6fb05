/*
 * Tests ids by linear search, checking for a value before dereferencing it.
 */
#include "core/rules/weapon_ids_v3.h"

#include <algorithm>

namespace tarvik {

bool WeaponIdsV3::IsV3(std::optional<std::string_view> id) {
    return id && std::find(All.begin(), All.end(), *id) != All.end();
}

}  // namespace tarvik
