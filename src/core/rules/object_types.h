#pragma once

#include <optional>
#include <string_view>

namespace tarvik {

/// The type ids of map objects.
namespace ObjectTypes {

inline constexpr std::string_view TreeS = "tree.s";
inline constexpr std::string_view TreeM = "tree.m";
inline constexpr std::string_view TreeL = "tree.l";
inline constexpr std::string_view Boulder = "boulder";
inline constexpr std::string_view Bush = "bush";
inline constexpr std::string_view Rod = "rod";

/// True for the three tree sizes; false for no type.
[[nodiscard]] constexpr bool IsTree(std::optional<std::string_view> type) {
    return type && (*type == TreeS || *type == TreeM || *type == TreeL);
}

}  // namespace ObjectTypes
}  // namespace tarvik
