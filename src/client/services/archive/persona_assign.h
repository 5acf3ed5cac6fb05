#pragma once

#include <cstdint>
#include <string_view>

namespace tarvik {

/// Stable personas for the AI seats of a match, from its seed: consecutive seats get consecutive personas in
/// catalogue order, from a seed-dependent start.
namespace PersonaAssign {

/// A negative seat counts as seat 0.
[[nodiscard]] std::string_view ForSeedSeat(uint64_t seed, int32_t seat);

}  // namespace PersonaAssign
}  // namespace tarvik
