#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "host/render/shading/color.h"

namespace tarvik::test {

/// Thirty samples spread over a picture: how many colours they show and how bright they are on average (0 to 1).
struct PictureSamples {
    int Colours = 0;
    float Brightness = 0.0f;
};

/// The samples of a picture of `width` x `height`, given bottom row first.
[[nodiscard]] inline PictureSamples SamplePicture(const std::vector<Color32>& pixels, int width, int height) {
    std::set<std::uint32_t> colours;
    float sum = 0.0f;
    for (int i = 0; i < 30; ++i) {
        int x = (i % 6) * width / 6 + width / 12;
        int y = (i / 6) * height / 5 + height / 10;
        Color32 p = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
        colours.insert(static_cast<std::uint32_t>(p.R) << 16 | static_cast<std::uint32_t>(p.G) << 8 | p.B);
        sum += (static_cast<float>(p.R) + static_cast<float>(p.G) + static_cast<float>(p.B)) / (3.0f * 255.0f);
    }
    return {static_cast<int>(colours.size()), sum / 30.0f};
}

}  // namespace tarvik::test
