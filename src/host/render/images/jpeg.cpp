/*
 * Checks that the span holds exactly width x height x 4 bytes before passing its bare pointer to
 * ImageEncoder, which is given no length, and turns a false result into std::runtime_error.
 */
#include "host/render/images/jpeg.h"

#include <stdexcept>

#include "host/render/images/image_encoder.h"

namespace tarvik::Jpeg {

void Encode(int width, int height, std::span<const std::uint8_t> rgba, int quality, std::vector<std::uint8_t>& out) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        throw std::invalid_argument("JPEG encoding needs width x height x 4 bytes");
    }
    if (!ImageEncoder::WriteJpeg(width, height, rgba.data(), quality, out)) {
        throw std::runtime_error("JPEG encoding failed");
    }
}

}  // namespace tarvik::Jpeg
