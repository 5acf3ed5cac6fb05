#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

class SetEconomy;

/// The shopping of an AI seat between rounds, from a fixed priority list.
namespace AiShopper {

/// Tried in this order; the first three are the lead picks, of which each seat tries one in its first pass.
inline constexpr std::array<std::string_view, 16> Priority = {
    "nova_core", "sinkhole",  "meteor_swarm", "hexshield", "fuelcell", "nova_small",   "skipper", "drill",
    "airbrake",  "chainbolt", "split",        "lance",     "dirt",     "repair_drone", "gale",    "roller",
};

/// Buys for the seat through the economy in two passes and finishes its shopping; the ids bought, one per pack,
/// in purchase order. Nothing for a seat without a wallet or one that has finished.
std::vector<std::string> ShopAll(SetEconomy& economy, int32_t seat);

}  // namespace AiShopper
}  // namespace tarvik
