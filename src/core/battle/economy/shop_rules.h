#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

struct Ruleset;
struct SeatWallet;

/// One sellable pack of ammunition or items.
struct ShopOffer {
    std::string Id;
    /// An item, not a weapon's ammunition.
    bool IsItem = false;
    /// Credits per pack after the player-count price rules.
    int32_t Price = 0;
    /// Units per pack, at least 1.
    int32_t PackSize = 1;
    /// Most units a seat may hold after buying; 0 or less: no limit.
    int32_t MaxHold = 0;
    /// Most units a seat may buy of the id in one set; 0 or less: no limit.
    int32_t PerSetLimit = 0;
};

/// What the between-rounds shop sells and whether a seat may buy it. A player count of 0 leaves base prices.
namespace ShopRules {

inline constexpr int32_t MaxPacksPerBuy = 99;

/// The offer for a weapon or item id; none for a weapon with unlimited ammunition, a quantity below 1, or an id
/// in neither catalogue. A weapon id is never looked up among the items.
[[nodiscard]] std::optional<ShopOffer> TryOffer(const Ruleset& rules, std::optional<std::string_view> id,
                                                int32_t playerCount = 0);
/// The weapon offers in catalogue order, then the item offers.
[[nodiscard]] std::vector<ShopOffer> Offers(const Ruleset& rules, int32_t playerCount = 0);

/// The outcome of a purchase check: the rejection code (none when allowed), its detail, and the offer whenever
/// one exists for the id.
struct CheckResult {
    std::optional<std::string> Code;
    std::optional<std::string> Detail;
    std::optional<ShopOffer> Offer;
};

/// Checks buying packs of id against the wallet, in a fixed order of rules; changes nothing.
[[nodiscard]] CheckResult Check(const Ruleset& rules, const SeatWallet& wallet, std::optional<std::string_view> id,
                                int32_t packs, int32_t playerCount = 0);

}  // namespace ShopRules
}  // namespace tarvik
