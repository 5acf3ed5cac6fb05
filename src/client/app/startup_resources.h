#pragma once

#include <vector>

#include "host/system/required_resources.h"

namespace tarvik {

/// The game's own files that it cannot start without: both localisation tables (the texts of every screen, the
/// Korean one the fallback of any other) and the shaders of the battle's scene. The maps are not among them: without
/// them the title says which map is missing and everything else still works.
namespace StartupResources {

[[nodiscard]] std::vector<RequiredResource> List();

}  // namespace StartupResources
}  // namespace tarvik
