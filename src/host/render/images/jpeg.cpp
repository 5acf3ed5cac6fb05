#include "host/render/images/jpeg.h"

#include <mutex>
#include <stdexcept>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace tarvik::Jpeg {

namespace {

void Append(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
    auto* begin = static_cast<const std::uint8_t*>(data);
    bytes->insert(bytes->end(), begin, begin + size);
}

}  // namespace

void Encode(int width, int height, std::span<const std::uint8_t> rgba, int quality, std::vector<std::uint8_t>& out) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        throw std::invalid_argument("JPEG encoding needs width x height x 4 bytes");
    }
    // This file's copy of the encoder only ever reads rows bottom first; the flag is set once, before any
    // thread encodes, so concurrent encodes never race on it.
    static std::once_flag bottomFirst;
    std::call_once(bottomFirst, [] { stbi_flip_vertically_on_write(1); });
    out.clear();
    if (stbi_write_jpg_to_func(Append, &out, width, height, 4, rgba.data(), quality) == 0) {
        throw std::runtime_error("JPEG encoding failed");
    }
}

}  // namespace tarvik::Jpeg
