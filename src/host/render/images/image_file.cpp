#include "host/render/images/image_file.h"

#include <limits>
#include <vector>

#include "host/render/gpu/texture.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
// PNG only: the system's JPEG reader writes past its tables on some damaged files, and the game ships no JPEG.
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 8192
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace tarvik::ImageFile {

namespace {

/// Larger pictures are refused before any pixel is decoded, so a damaged or hostile header cannot ask for gigabytes.
constexpr int MaxSide = 8192;
constexpr size_t MaxPixels = size_t{4096} * 4096;

}  // namespace

std::unique_ptr<Texture> Decode(std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        return nullptr;
    }
    const int size = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (stbi_info_from_memory(bytes.data(), size, &width, &height, &channels) == 0 || width <= 0 || height <= 0 ||
        width > MaxSide || height > MaxSide || static_cast<size_t>(width) * static_cast<size_t>(height) > MaxPixels) {
        return nullptr;
    }
    stbi_uc* data = stbi_load_from_memory(bytes.data(), size, &width, &height, &channels, 4);
    if (data == nullptr) {
        return nullptr;
    }
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide ||
        static_cast<size_t>(width) * static_cast<size_t>(height) > MaxPixels) {
        stbi_image_free(data);
        return nullptr;
    }
    // Files store the top row first; textures keep the bottom row first.
    std::vector<Color32> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row) {
        const stbi_uc* source = data + static_cast<size_t>(height - 1 - row) * static_cast<size_t>(width) * 4;
        Color32* target = pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) {
            target[x] = Color32{source[4 * static_cast<size_t>(x)], source[4 * static_cast<size_t>(x) + 1],
                                source[4 * static_cast<size_t>(x) + 2], source[4 * static_cast<size_t>(x) + 3]};
        }
    }
    stbi_image_free(data);
    auto texture = std::make_unique<Texture>(width, height, true);
    texture->SetPixels(pixels);
    return texture;
}

}  // namespace tarvik::ImageFile
