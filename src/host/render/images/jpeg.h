#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tarvik::Jpeg {

/// Encodes width x height RGBA pixels, given bottom row first (4 bytes each, alpha dropped), as a
/// JPEG file's bytes into `out`, which is cleared first and keeps its capacity. `quality` 1..100.
/// Safe to call from any thread. Throws std::invalid_argument on a size mismatch.
void Encode(int width, int height, std::span<const std::uint8_t> rgba, int quality, std::vector<std::uint8_t>& out);

}  // namespace tarvik::Jpeg
