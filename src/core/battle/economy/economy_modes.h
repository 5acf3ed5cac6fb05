#pragma once

#include <optional>
#include <string_view>

namespace tarvik {

/// How a round of a set pays: every seat the ruleset's CreditsPerShop, or each seat its combat ledger line.
namespace EconomyModes {

inline constexpr std::string_view Flat = "flat";
inline constexpr std::string_view Payroll = "payroll";

/// Exactly "flat" or "payroll" (case-sensitive); none for anything else.
[[nodiscard]] constexpr std::optional<std::string_view> Parse(std::optional<std::string_view> name) {
    if (name == Payroll) {
        return Payroll;
    }
    if (name == Flat) {
        return Flat;
    }
    return std::nullopt;
}

}  // namespace EconomyModes
}  // namespace tarvik
