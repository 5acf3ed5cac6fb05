#pragma once

#include <optional>
#include <vector>

#include "core/maps/map_issue.h"
#include "core/maps/map_source.h"

namespace tarvik {

/// A map source read from text, with every problem seen on the way.
struct MapParseResult {
    /// Absent when the text is not JSON or its root is not an object; present (with fallbacks) otherwise.
    std::optional<MapSource> Source;
    std::vector<MapIssue> Errors;

    [[nodiscard]] bool Ok() const { return Source.has_value() && Errors.empty(); }
};

}  // namespace tarvik
