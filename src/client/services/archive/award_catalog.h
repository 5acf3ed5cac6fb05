#pragma once

#include <vector>

#include "client/services/archive/award_def.h"

namespace tarvik {

/// The sixteen award definitions, in the order of the shared award rules' codes, so that a rule's definition
/// index is an index into All. Built once on first use.
namespace AwardCatalog {

[[nodiscard]] const std::vector<AwardDef>& All();
/// The definition's index in All; -1 for a definition that is not one of them.
[[nodiscard]] int IndexOf(const AwardDef* def);

}  // namespace AwardCatalog
}  // namespace tarvik
