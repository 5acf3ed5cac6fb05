/*
 * Writes a map object as space-separated text, leaving Variant out.
 */
#include "core/terrain/map_object.h"

#include <fmt/format.h>

namespace tarvik {

std::string MapObject::ToString() const {
    return fmt::format("{} {} {} {} {}", Id, Type, Base.ToString(), Height, State);
}

}  // namespace tarvik
