#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/contracts/effect_event.h"

namespace tarvik {

/// Readings of an effect event that the archive's rules share.
namespace EffectReading {

[[nodiscard]] inline bool IsKind(const EffectEvent& e, std::string_view kind) {
    return e.Kind.has_value() && *e.Kind == kind;
}

/// False for no detail.
[[nodiscard]] inline bool DetailIs(const std::optional<std::string>& detail, std::string_view text) {
    return detail.has_value() && *detail == text;
}

/// "fell_out" or "no_landing": the tank left the island.
[[nodiscard]] inline bool IsCliffDetail(const std::optional<std::string>& detail) {
    return DetailIs(detail, "fell_out") || DetailIs(detail, "no_landing");
}

}  // namespace EffectReading
}  // namespace tarvik
