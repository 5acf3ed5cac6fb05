#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "host/render/shading/color.h"

namespace tarvik::Png {

/// A PNG file's bytes for width x height pixels given bottom row first.
[[nodiscard]] std::vector<std::uint8_t> Encode(int width, int height, std::span<const Color32> pixels);
/// The same bytes written into `out`, which keeps its memory for the next picture.
void Encode(int width, int height, std::span<const Color32> pixels, std::vector<std::uint8_t>& out);

}  // namespace tarvik::Png
