#pragma once

#include <memory>
#include <optional>

#include "core/maps/map_issue.h"
#include "core/maps/map_source.h"

namespace tarvik {

struct CompiledMap;

/// The outcome of validating map text: the source, the compiled map and every issue found on the way.
struct MapLoadResult {
    /// Absent when the text was too large or parsing built no source.
    std::optional<MapSource> Source;
    /// Absent when parsing or compiling failed; set for a map that compiled but failed validation.
    std::shared_ptr<CompiledMap> Map;
    MapValidationReport Report;

    /// A map was built and the report has no error.
    [[nodiscard]] bool IsPlayable() const { return Map != nullptr && Report.IsValid(); }
};

}  // namespace tarvik
