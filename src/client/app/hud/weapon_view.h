#pragma once

#include <optional>
#include <string_view>

#include "core/rules/weapon_def.h"

namespace tarvik::WeaponView {

/// The weapon's catalogue id; empty when it has none.
[[nodiscard]] inline std::string_view IdOf(const WeaponDef& w) {
    return w.WeaponId ? std::string_view(*w.WeaponId) : std::string_view();
}

/// The weapon's icon key; none when it has none.
[[nodiscard]] inline std::optional<std::string_view> IconOf(const WeaponDef& w) {
    if (!w.IconKey) {
        return std::nullopt;
    }
    return std::string_view(*w.IconKey);
}

}  // namespace tarvik::WeaponView
