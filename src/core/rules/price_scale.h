#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

/// A player-count price rule of the shop: ids whose price is a percentage of the base price for player counts in
/// MinPlayers to MaxPlayers.
struct PriceScale {
    int MinPlayers = 0;
    int MaxPlayers = 0;
    int Percent = 100;
    /// Weapon and item ids; rules built together may share one list.
    std::shared_ptr<const std::vector<std::string>> Ids = std::make_shared<const std::vector<std::string>>();

    [[nodiscard]] bool Applies(std::string_view id, int playerCount) const;

    /// The price by the first rule that applies, landing on a multiple of 10 rounded down; the base price when none
    /// applies or when the player count or base price is not positive. Null rules are skipped.
    [[nodiscard]] static int Apply(const std::vector<std::shared_ptr<PriceScale>>& scales, std::string_view id,
                                   int basePrice, int playerCount);

    /// Two players: meteor_swarm, chainbolt, gale at 80 %; five to eight: those at 110 % and hexshield, airbrake,
    /// wingsail at 90 %.
    [[nodiscard]] static std::vector<std::shared_ptr<PriceScale>> CreateDefault();
};

}  // namespace tarvik
