/*
 * Looks an optional id up in a fixed list; StatusEffects::Apply silently ignores ids that are not
 * in it.
 */
#include "core/battle/statuses/status_kinds.h"

#include <algorithm>
#include <array>

namespace tarvik {

bool StatusKinds::IsKnown(std::optional<std::string_view> kind) {
    static constexpr std::array<std::string_view, 7> Known{Blind, Flash, Jam, Shaken, Smoke, Buried, Electrified};
    return kind.has_value() && std::find(Known.begin(), Known.end(), *kind) != Known.end();
}

}  // namespace tarvik
