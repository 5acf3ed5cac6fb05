/*
 * Renders a burning cell as text, taking the kind's word from KindName.
 */
#include "core/terrain/fire_cell.h"

#include <fmt/format.h>

namespace tarvik {

std::string_view FireCell::KindName(FireKind kind) {
    return kind == FireKind::Surface ? "surface" : "material";
}

std::string FireCell::ToString() const {
    // A default cell gives "material:0:0".
    return fmt::format("{}:{}:{}", KindName(Kind), BurnLeft, OwnerSeat);
}

}  // namespace tarvik
