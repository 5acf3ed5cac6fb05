#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/hex/cell_key.h"

namespace tarvik {

/// The states of a map object.
namespace ObjectStates {

inline constexpr std::string_view Ok = "ok";
inline constexpr std::string_view Felled = "felled";
inline constexpr std::string_view Destroyed = "destroyed";
inline constexpr std::string_view Moved = "moved";
inline constexpr std::string_view Placed = "placed";

}  // namespace ObjectStates

/// A map object standing on the terrain: a tree, boulder or rod. Its body is Base and the Height - 1 cells above.
struct MapObject {
    /// Unique within the battle.
    int32_t Id = 0;
    /// Object type of the object catalogue: "tree.s", "tree.m", "tree.l", "boulder", "bush", "rod".
    std::string Type;
    /// The lowest cell of the body.
    CellKey Base;
    /// Optional look variant from the map.
    std::optional<std::string> Variant;
    /// Cells the body is tall.
    int32_t Height = 0;
    /// One of ObjectStates.
    std::string State{ObjectStates::Ok};

    [[nodiscard]] bool IsOk() const { return State == ObjectStates::Ok; }
    /// A field-by-field copy.
    [[nodiscard]] MapObject Clone() const { return *this; }
    /// id " " type " " base " " height " " state, e.g. "3 tree.m (1,2,4) 3 ok".
    [[nodiscard]] std::string ToString() const;
};

}  // namespace tarvik
