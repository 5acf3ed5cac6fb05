#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/rules/item_def.h"

namespace tarvik {

/// The items of a ruleset, in insertion order and by id.
class ItemCatalog {
public:
    static constexpr std::string_view Airbrake = "airbrake";
    static constexpr std::string_view Fuelcell = "fuelcell";
    static constexpr std::string_view Hexshield = "hexshield";
    static constexpr std::string_view Wingsail = "wingsail";
    static constexpr std::string_view JumpJet = "jump_jet";
    static constexpr std::string_view AnchorPlate = "anchor_plate";
    static constexpr std::string_view RepairDrone = "repair_drone";
    static constexpr std::string_view Blink = "blink";
    static constexpr std::string_view Stormrod = "stormrod";

    /// Adds the items in order. Throws ArgumentError "Duplicate item <id>" for a repeated id, and for an item without
    /// an id.
    explicit ItemCatalog(std::vector<std::shared_ptr<ItemDef>> items);

    /// The eight first-generation items.
    [[nodiscard]] static std::shared_ptr<ItemCatalog> CreateDefault();
    /// The eight, then stormrod.
    [[nodiscard]] static std::shared_ptr<ItemCatalog> CreateV2();

    [[nodiscard]] const std::vector<std::shared_ptr<ItemDef>>& All() const { return _all; }

    /// The item, or null when the id is absent or unknown.
    [[nodiscard]] const ItemDef* TryGet(std::optional<std::string_view> id) const;

private:
    std::vector<std::shared_ptr<ItemDef>> _all;
    std::map<std::string, std::shared_ptr<ItemDef>, std::less<>> _byId;
};

}  // namespace tarvik
