/*
 * Matches the damage detail exactly, case included; any other text gives false.
 */
#include "core/effects/damage_kinds.h"

namespace tarvik {

bool DamageKinds::IsPositionDamage(std::optional<std::string_view> detail) {
    return detail.has_value() && (*detail == "fall" || *detail == "crush" || *detail == "fire");
}

}  // namespace tarvik
