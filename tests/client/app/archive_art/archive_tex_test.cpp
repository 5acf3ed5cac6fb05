#include <gtest/gtest.h>

#include "client/app/archive/art/archive_tex.h"

namespace tarvik {
namespace {

TEST(ArchiveTex, HexagonEdgesAreInsideAndStarTipPointsUp) {
    // The flat side of a pointy-top hexagon of circumradius 0.4 lies at 0.866 * 0.4 from the centre.
    EXPECT_TRUE(ArchiveTex::InHex(0.5f, 0.1f, 0.5f, 0.5f, 0.4f));
    EXPECT_FALSE(ArchiveTex::InHex(0.5f, 0.09f, 0.5f, 0.5f, 0.4f));
    EXPECT_TRUE(ArchiveTex::InHex(0.5f + 0.346f, 0.5f, 0.5f, 0.5f, 0.4f));
    EXPECT_FALSE(ArchiveTex::InHex(0.5f + 0.35f, 0.5f, 0.5f, 0.5f, 0.4f));
    // The first point of a five-point star is straight up (v smaller); straight down lies between two points.
    EXPECT_TRUE(ArchiveTex::InStar(0.5f, 0.5f - 0.19f, 0.5f, 0.5f, 0.2f, 0.08f, 5));
    EXPECT_FALSE(ArchiveTex::InStar(0.5f, 0.5f + 0.19f, 0.5f, 0.5f, 0.2f, 0.08f, 5));
    EXPECT_TRUE(ArchiveTex::InStar(0.5f, 0.5f, 0.5f, 0.5f, 0.2f, 0.08f, 5));
}

TEST(ArchiveTex, DigitsFollowTheFontAndRejectNonDigits) {
    // Rows from the top of every digit, as the font draws them.
    const char* rows[10] = {"####.##.##.####", ".#.##..#..#.###", "###..#####..###", "###..####..####",
                            "#.##.####..#..#", "####..###..####", "####..####.####", "###..#..#..#..#",
                            "####.#####.####", "####.####..####"};
    for (int d = 0; d < 10; ++d) {
        for (int cell = 0; cell < 15; ++cell) {
            const int column = cell % 3;
            const int row = cell / 3;
            const float u = (static_cast<float>(column) + 0.5f) / 3.0f;
            const float v = (static_cast<float>(row) + 0.5f) / 5.0f;
            EXPECT_EQ(ArchiveTex::InDigit(u, v, d, 0, 0, 1, 1), rows[d][cell] == '#') << d << " cell " << cell;
        }
    }
    for (int bad : {-1, 10}) {
        for (float u = 0.05f; u < 1.0f; u += 0.1f) {
            EXPECT_FALSE(ArchiveTex::InDigit(u, 0.5f, bad, 0, 0, 1, 1));
        }
    }
    EXPECT_FALSE(ArchiveTex::InDigit(1.0f, 0.5f, 8, 0, 0, 1, 1)) << "the box's right edge is outside";
}

TEST(ArchiveTex, ChevronSegmentSmoothAndHash) {
    // A chevron of slope 0.55 and half-width 0.2 peaks 0.055 above its centre.
    EXPECT_TRUE(ArchiveTex::InChevron(0.5f, 0.445f, 0.5f, 0.5f, 0.2f, 0.02f, 0.55f));
    EXPECT_TRUE(ArchiveTex::InChevron(0.69f, 0.5f + 0.05f, 0.5f, 0.5f, 0.2f, 0.02f, 0.55f));
    EXPECT_FALSE(ArchiveTex::InChevron(0.71f, 0.555f, 0.5f, 0.5f, 0.2f, 0.02f, 0.55f));
    EXPECT_FLOAT_EQ(ArchiveTex::Seg(0, 1, 0, 0, 1, 0), 1.0f);
    EXPECT_FLOAT_EQ(ArchiveTex::Seg(2, 0, 0, 0, 1, 0), 1.0f);
    EXPECT_FLOAT_EQ(ArchiveTex::Seg(3, 4, 0, 0, 0, 0), 5.0f);
    EXPECT_FLOAT_EQ(ArchiveTex::Smooth(0, 1, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(ArchiveTex::Smooth(0, 1, 2), 1.0f);
    // PCG of 0: s = 2891336453, shifted by 14, giving 0x2993BAF3 / 2^32 after the output mix.
    const uint32_t s = 2891336453u;
    const uint32_t w = ((s >> ((s >> 28u) + 4u)) ^ s) * 277803737u;
    EXPECT_FLOAT_EQ(ArchiveTex::Hash(0), static_cast<float>((w >> 22u) ^ w) / 4294967296.0f);
    EXPECT_NE(ArchiveTex::Hash(-1), ArchiveTex::Hash(1));
    for (int n = -50; n < 50; ++n) {
        EXPECT_GE(ArchiveTex::Hash(n), 0.0f);
        EXPECT_LE(ArchiveTex::Hash(n), 1.0f);
    }
}

TEST(ArchiveTex, BakeAveragesByAlphaAndStoresThePictureUpright) {
    // Red on the top half of the picture, transparent below.
    const auto pixels = ArchiveTex::BakePixels(4, 2, [](float, float v) {
        return v < 0.5f ? Color{1, 0, 0, 1} : Color::Clear();
    });
    ASSERT_EQ(pixels.size(), 16u);
    // Texture row 3 is the picture's top row.
    EXPECT_EQ(pixels[3 * 4 + 0], (Color32{255, 0, 0, 255}));
    EXPECT_EQ(pixels[0], (Color32{0, 0, 0, 0})) << "no alpha gives a transparent pixel, not black";
    // Half of the samples opaque white, half transparent: white at half alpha, not grey.
    const auto half =
        ArchiveTex::BakePixels(1, 2, [](float u, float) { return u < 0.5f ? Color::White() : Color::Clear(); });
    EXPECT_EQ(half[0], (Color32{255, 255, 255, 128}));
}

}  // namespace
}  // namespace tarvik
