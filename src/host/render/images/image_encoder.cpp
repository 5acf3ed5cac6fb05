#include "host/render/images/image_encoder.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace tarvik::ImageEncoder {

namespace {

void Append(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
    auto* begin = static_cast<const std::uint8_t*>(data);
    bytes->insert(bytes->end(), begin, begin + size);
}

// The encoder's row order is one flag for all its formats. It is set once, before the first encode on any thread,
// and never changed, so concurrent encodes never race on it.
void ReadBottomRowFirst() {
    static const bool set = [] {
        stbi_flip_vertically_on_write(1);
        return true;
    }();
    (void)set;
}

}  // namespace

bool WritePng(int width, int height, const std::uint8_t* pixels, std::vector<std::uint8_t>& out) {
    ReadBottomRowFirst();
    out.clear();
    return stbi_write_png_to_func(Append, &out, width, height, 4, pixels, width * 4) != 0;
}

bool WriteJpeg(int width, int height, const std::uint8_t* pixels, int quality, std::vector<std::uint8_t>& out) {
    ReadBottomRowFirst();
    out.clear();
    return stbi_write_jpg_to_func(Append, &out, width, height, 4, pixels, quality) != 0;
}

}  // namespace tarvik::ImageEncoder
