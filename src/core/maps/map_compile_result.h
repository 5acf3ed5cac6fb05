#pragma once

#include <memory>

#include "core/maps/map_issue.h"

namespace tarvik {

struct CompiledMap;

/// A compiled map, or none when the report holds an error from compiling. Validation adds its issues to the
/// same report and leaves the map in place: a map is playable only when the report has no error.
struct MapCompileResult {
    std::shared_ptr<CompiledMap> Map;
    MapValidationReport Report;
};

}  // namespace tarvik
