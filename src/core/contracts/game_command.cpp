/*
 * Translates command types to wire names and back through one shared table, so both directions
 * agree.
 */
#include "core/contracts/game_command.h"

#include <array>

namespace tarvik {
namespace {

// Indexed by the enumeration's value, so the order must match it: Fire is 1 and sits at Names[1].
constexpr std::array<std::string_view, 8> Names = {"Move", "Fire",           "Pass",    "Surrender",
                                                   "Buy",  "FinishShopping", "UseItem", "TransferCredits"};

}  // namespace

std::string_view CommandTypeName(CommandType type) {
    const auto index = static_cast<size_t>(type);
    // A negative value becomes a huge size_t and fails this check too.
    return index < Names.size() ? Names[index] : std::string_view();
}

std::optional<CommandType> ParseCommandType(std::string_view name) {
    for (size_t i = 0; i < Names.size(); ++i) {
        if (Names[i] == name) {
            return static_cast<CommandType>(i);
        }
    }
    return std::nullopt;
}

}  // namespace tarvik
