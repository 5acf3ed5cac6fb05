#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/hex/cell_key.h"

namespace tarvik {

/// A terrain cell whose content after an action differs from before it.
struct CellChange {
    CellKey Cell;
    /// The material after the action; none when the cell was removed.
    std::optional<std::string> Material;
    /// 0 when removed.
    int32_t Durability = 0;
    /// The map object the cell belongs to; 0 for none and when removed.
    int32_t ObjectId = 0;
};

/// An overlay cell whose content changed.
struct OverlayChange {
    CellKey Cell;
    /// The overlay kind name after the action; none when the overlay was removed.
    std::optional<std::string> Kind;
    /// 0 when removed.
    int32_t Hp = 0;
    /// 0 when removed or none.
    int32_t ObjectId = 0;
};

/// A fire cell whose content changed.
struct FireChange {
    CellKey Cell;
    /// 0 when the fire is out.
    int32_t BurnLeft = 0;
    /// "material" or "surface"; none when the fire is out.
    std::optional<std::string> Kind;
    /// The seat owning the fire; -1 for none and when out.
    int32_t Owner = -1;
};

/// A change of a map object, in the order the changes happened.
struct ObjectChange {
    int32_t Id = 0;
    /// "placed", "moved", "destroyed" or "felled".
    std::optional<std::string> Change;
    /// The direction of the fall for "felled", -1 otherwise.
    int32_t Dir = -1;
    std::optional<std::string> Type;
    /// The object's base cell at the time of the change.
    CellKey Base;
};

}  // namespace tarvik
