#pragma once

#include <optional>

#include "core/hex/cell_key.h"

namespace tarvik {

struct CompiledMap;

/// Tells whether a map's water pools stay where they are once water settles.
namespace MapWaterCheck {

/// Pours every connected body of pool water again as if it were empty; the entry of the first body that loses
/// water, or the first planned cell outside its body; none when every body is stable.
[[nodiscard]] std::optional<CellKey> FirstUnstable(const CompiledMap& map);

}  // namespace MapWaterCheck
}  // namespace tarvik
