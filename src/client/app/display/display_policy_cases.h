#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "client/app/display/display_types.h"

namespace tarvik {

/// A built-in table of display cases that the scenario runner runs on the real build: each feeds the display
/// rules (and the interface scale rule) fixed inputs and reports the cases whose outcome differs.
namespace DisplayPolicyCases {

/// The interface scale rule: (screen height, safe width, safe height, dpi, user multiplier, pixel ratio) to the
/// interface scale.
using ScaleRule = std::function<float(float, float, float, float, float, float)>;

/// The texts of the failing cases of the start-up, window, interface-size and scale groups; empty when all pass.
/// The scale group checks the skin's own rule unless another is given.
[[nodiscard]] std::vector<std::string> Run(const ScaleRule& computeScale = {});
/// Appends what when not ok.
void Check(std::vector<std::string>& failures, bool ok, std::string_view what);
/// |a - b| within a millionth of the larger, or a few of the smallest floats.
[[nodiscard]] bool Approximately(float a, float b);

}  // namespace DisplayPolicyCases
}  // namespace tarvik
