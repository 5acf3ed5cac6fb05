#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "core/battle/economy/seat_inventory.h"

namespace tarvik {

/// One seat's account over a set of rounds. Plain fields: the match set adds bounty credits and items directly.
struct SeatWallet {
    /// Equal to the wallet's index in the economy.
    int32_t Seat = 0;
    int32_t Credits = 0;
    /// What the seat carries into the next round.
    SeatInventory Inventory;
    /// Units bought per id during the whole set, for the per-set limits; bytewise key order.
    std::map<std::string, int32_t, std::less<>> PurchasedThisSet;
    /// The seat has ended its shopping in the current shop phase.
    bool FinishedShopping = false;
};

}  // namespace tarvik
