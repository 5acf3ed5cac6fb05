#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tarvik {

/// How a seat uses an item.
enum class ItemUseKind : int32_t {
    Passive = 0,     ///< works by itself; a use-item command cannot use it
    FreeAction = 1,  ///< used by a use-item command without taking the turn
    TurnAction = 2,  ///< using it is the seat's action for the turn
    MoveFlag = 3,    ///< carried by a move command rather than used on its own
};

/// One item of a catalogue.
struct ItemDef {
    std::optional<std::string> ItemId{};  ///< catalogue key; a catalogue needs one
    ItemUseKind UseKind = ItemUseKind::Passive;
    int Cost = 0;                          ///< base shop price of one purchase in credits
    int BuyQuantity = 1;                   ///< units per purchase; <= 0 is not sold
    int MaxHold = 0;                       ///< most units held after buying; 0 is no limit
    int PerSetLimit = 0;                   ///< most units bought in one set of rounds; 0 is no limit
    std::optional<std::string> IconKey{};  ///< "icon_item_" + id
};

}  // namespace tarvik
