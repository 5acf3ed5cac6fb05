/*
 * Converts overlay kinds to and from their wire names and formats a cell as text. Name and Parse
 * must list the same kinds for a value to survive the round trip.
 */
#include "core/terrain/overlay_cell.h"

#include <fmt/format.h>

namespace tarvik {

std::optional<std::string_view> OverlayKinds::Name(OverlayKind kind) {
    switch (kind) {
        case OverlayKind::Water:
            return Water;
        case OverlayKind::Foliage:
            return Foliage;
        case OverlayKind::Bush:
            return Bush;
        case OverlayKind::Stream:
            return Stream;
        // None shares the exit below with values outside the enumeration.
        case OverlayKind::None:
            break;
    }
    return std::nullopt;
}

OverlayKind OverlayKinds::Parse(std::optional<std::string_view> name) {
    if (!name) {
        return OverlayKind::None;
    }
    if (*name == Water) {
        return OverlayKind::Water;
    }
    if (*name == Foliage) {
        return OverlayKind::Foliage;
    }
    if (*name == Bush) {
        return OverlayKind::Bush;
    }
    if (*name == Stream) {
        return OverlayKind::Stream;
    }
    return OverlayKind::None;
}

std::string OverlayCell::ToString() const {
    std::string_view name = OverlayKinds::Name(Kind).value_or("");
    // Object id 0 means no owner, so the # part is left out.
    if (ObjectId != 0) {
        return fmt::format("{}:{}#{}", name, Hp, ObjectId);
    }
    return fmt::format("{}:{}", name, Hp);
}

}  // namespace tarvik
