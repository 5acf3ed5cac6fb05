#pragma once

#include <string_view>

namespace tarvik {

/// The tier ids a weapon may carry.
namespace WeaponTiers {

inline constexpr std::string_view Basic = "basic";
inline constexpr std::string_view Tactical = "tactical";
inline constexpr std::string_view Heavy = "heavy";
inline constexpr std::string_view Special = "special";
inline constexpr std::string_view Disaster = "disaster";
inline constexpr std::string_view Mobility = "mobility";

}  // namespace WeaponTiers
}  // namespace tarvik
