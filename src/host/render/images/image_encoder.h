#pragma once

#include <cstdint>
#include <vector>

namespace tarvik {

/// The game's one copy of the PNG and JPEG encoders. Pixels are width x height x 4 bytes, bottom row first; the file's
/// bytes go into `out`, which is cleared first and keeps its capacity. Sizes are the caller's to check. Safe to call
/// from any thread.
namespace ImageEncoder {

/// False when the encoder fails.
[[nodiscard]] bool WritePng(int width, int height, const std::uint8_t* pixels, std::vector<std::uint8_t>& out);
/// Alpha is dropped; `quality` 1..100. False when the encoder fails.
[[nodiscard]] bool WriteJpeg(int width, int height, const std::uint8_t* pixels, int quality,
                             std::vector<std::uint8_t>& out);

}  // namespace ImageEncoder
}  // namespace tarvik
