#pragma once

#include <optional>
#include <string_view>

namespace tarvik {

/// Kinds of tank damage.
namespace DamageKinds {

/// "fall", "crush" or "fire": damage from where the tank is, which ignores shields and friendly-fire protection.
/// False for none.
[[nodiscard]] bool IsPositionDamage(std::optional<std::string_view> detail);

}  // namespace DamageKinds
}  // namespace tarvik
