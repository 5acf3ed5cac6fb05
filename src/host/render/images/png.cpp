/*
 * Both overloads end in the one that fills a caller's buffer; it checks the pixel count, hands the
 * pixels to ImageEncoder and turns a false result into std::runtime_error.
 */
#include "host/render/images/png.h"

#include <stdexcept>

#include "host/render/images/image_encoder.h"

namespace tarvik::Png {

std::vector<std::uint8_t> Encode(int width, int height, std::span<const Color32> pixels) {
    std::vector<std::uint8_t> bytes;
    Encode(width, height, pixels, bytes);
    return bytes;
}

void Encode(int width, int height, std::span<const Color32> pixels, std::vector<std::uint8_t>& out) {
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        throw std::invalid_argument("PNG encoding needs width x height pixels");
    }
    // The cast relies on Color32 being four bytes with no padding.
    if (!ImageEncoder::WritePng(width, height, reinterpret_cast<const std::uint8_t*>(pixels.data()), out)) {
        throw std::runtime_error("PNG encoding failed");
    }
}

}  // namespace tarvik::Png
