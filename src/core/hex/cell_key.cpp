/*
 * Formats a cell key as text, for example (3,-1,2).
 */
#include "core/hex/cell_key.h"

#include <fmt/format.h>

namespace tarvik {

std::string CellKey::ToString() const {
    return fmt::format("({},{},{})", Q, R, Layer);
}

}  // namespace tarvik
