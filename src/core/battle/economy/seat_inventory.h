#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

struct Ruleset;
struct TankState;

/// What a seat carries between rounds: ammunition per weapon and units per item. A weapon with unlimited
/// ammunition is never stored here.
struct SeatInventory {
    using CountMap = std::map<std::string, int32_t, std::less<>>;

    CountMap Ammo;
    CountMap Items;

    /// The count; 0 for an absent id or none.
    [[nodiscard]] int32_t AmmoCount(std::optional<std::string_view> id) const;
    [[nodiscard]] int32_t ItemCount(std::optional<std::string_view> id) const;

    /// The ruleset's starting inventory.
    [[nodiscard]] static SeatInventory FromLoadout(const Ruleset& rules);
    /// What a tank carries out of a round: negative counts as 0, unlimited weapons left out.
    [[nodiscard]] static SeatInventory FromTank(const TankState& tank, const Ruleset& rules);
    /// Replaces the tank's ammunition (every catalogue weapon, -1 for unlimited ones) and items.
    void ApplyTo(TankState& tank, const Ruleset& rules) const;
    [[nodiscard]] SeatInventory Clone() const { return *this; }
};

}  // namespace tarvik
