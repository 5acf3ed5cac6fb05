#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace tarvik {

/// The answer to one shop command. A rejection changes no wallet.
struct ShopResult {
    bool Accepted = false;
    /// The rejection code ("SHOP_CLOSED", "NO_CREDITS", ...); none when accepted.
    std::optional<std::string> ErrorCode;
    /// A human-readable detail of a rejection, or none.
    std::optional<std::string> Detail;
    /// The remembered result of an earlier command with the same id and fingerprint.
    bool Duplicate = false;
    /// For an accepted buy: the id bought.
    std::optional<std::string> Id;
    /// For an accepted buy: units added to the inventory.
    int32_t UnitsAdded = 0;
    /// Credits taken by a buy or moved by a transfer.
    int32_t Charged = 0;
    /// The commanding wallet's credits after the command.
    int32_t CreditsAfter = 0;

    [[nodiscard]] static ShopResult Reject(std::string code, std::optional<std::string> detail = std::nullopt) {
        ShopResult result;
        result.ErrorCode = std::move(code);
        result.Detail = std::move(detail);
        return result;
    }
    /// A copy marked as a duplicate.
    [[nodiscard]] ShopResult AsDuplicate() const {
        ShopResult copy = *this;
        copy.Duplicate = true;
        return copy;
    }
};

}  // namespace tarvik
