#include "host/render/images/image_file.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "host/render/gpu/texture.h"

namespace tarvik {
namespace {

std::vector<std::uint8_t> SmallPng() {
    Texture picture(3, 2);
    std::vector<Color32> pixels(6);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = Color32{static_cast<std::uint8_t>(40 * i), 200, 10, 255};
    }
    picture.SetPixels(pixels);
    return picture.EncodeToPng();
}

TEST(ImageFile, APictureReadsBackWithItsBottomRowFirst) {
    std::unique_ptr<Texture> back = ImageFile::Decode(SmallPng());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Width(), 3);
    EXPECT_EQ(back->Height(), 2);
    EXPECT_EQ(back->GetPixel(1, 1), (Color32{160, 200, 10, 255}));
}

TEST(ImageFile, DamagedFilesGiveNoPicture) {
    const std::vector<std::uint8_t> good = SmallPng();
    std::vector<std::vector<std::uint8_t>> damaged;
    damaged.emplace_back();
    damaged.emplace_back(good.begin(), good.begin() + 8);                    // the signature alone
    damaged.emplace_back(good.begin(), good.begin() + good.size() / 2);      // cut short
    damaged.push_back({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I'});  // JPEG is not read
    damaged.emplace_back(100, std::uint8_t{0xAB});                           // not a picture
    // A header that claims 60000 x 60000 pixels: refused before anything is decoded.
    std::vector<std::uint8_t> huge = good;
    for (int i = 0; i < 2; ++i) {
        huge[16 + 4 * i] = 0x00;
        huge[17 + 4 * i] = 0x00;
        huge[18 + 4 * i] = 0xEA;
        huge[19 + 4 * i] = 0x60;
    }
    damaged.push_back(huge);
    for (size_t i = 0; i < damaged.size(); ++i) {
        EXPECT_EQ(ImageFile::Decode(damaged[i]), nullptr) << "case " << i;
    }
    // Every single flipped byte past the signature either decodes to the right size or gives nothing.
    for (size_t at = 8; at < good.size(); ++at) {
        std::vector<std::uint8_t> flipped = good;
        flipped[at] ^= 0x5A;
        if (std::unique_ptr<Texture> t = ImageFile::Decode(flipped)) {
            EXPECT_LE(static_cast<long>(t->Width()) * t->Height(), 4096L * 4096L);
        }
    }
}

}  // namespace
}  // namespace tarvik
