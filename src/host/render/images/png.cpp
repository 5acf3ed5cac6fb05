#include "host/render/images/png.h"

#include <stdexcept>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace tarvik::Png {

namespace {

void Append(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
    auto* begin = static_cast<const std::uint8_t*>(data);
    bytes->insert(bytes->end(), begin, begin + size);
}

}  // namespace

std::vector<std::uint8_t> Encode(int width, int height, std::span<const Color32> pixels) {
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        throw std::invalid_argument("PNG encoding needs width x height pixels");
    }
    std::vector<std::uint8_t> bytes;
    // PNG stores the top row first: start at the last row and step back one row at a time.
    const auto* last =
        reinterpret_cast<const std::uint8_t*>(pixels.data() + static_cast<std::size_t>(height - 1) * width);
    int stride = -width * 4;
    if (stbi_write_png_to_func(Append, &bytes, width, height, 4, last, stride) == 0) {
        throw std::runtime_error("PNG encoding failed");
    }
    return bytes;
}

}  // namespace tarvik::Png
