#include "client/app/screens/title_art.h"

#include <vector>

#include <gtest/gtest.h>

#include "host/render/gpu/texture.h"
#include "support/host_gl_fixture.h"

namespace tarvik {
namespace {

constexpr Color32 Clear{0, 0, 0, 0};
constexpr Color32 White{255, 255, 255, 255};

/// Row `a` from the top of an array painted on a width x 1 grid at scale 1.
std::vector<Color32> FillRow(int width, std::vector<int> xy, int dx = 0) {
    std::vector<Color32> pixels(static_cast<size_t>(width) * 2, Clear);
    TitleArt::Fill(pixels, width, 2, 1, dx, false, xy);
    return pixels;
}

TEST(TitleArtTest, SpansAreCutAtBothEdgesOfTheArray) {
    // A quad wider than the array on both sides fills every pixel of its rows and writes nothing beyond them.
    const std::vector<Color32> pixels = FillRow(6, {-3, 0, 9, 0, 9, 2, -3, 2});
    for (Color32 p : pixels) {
        EXPECT_EQ(p, White);
    }
    // Shifted past the right edge, a span starts inside and stops at the width.
    const std::vector<Color32> shifted = FillRow(6, {1, 0, 4, 0, 4, 2, 1, 2}, 4);
    EXPECT_EQ(shifted[4], Clear);
    EXPECT_EQ(shifted[5], White);
}

TEST(TitleArtTest, RowsSampleThePixelCentresAndRunFromTheBottom) {
    // A triangle whose apex is at the top: the top row (array row 1) is narrower than the bottom row (row 0).
    std::vector<Color32> pixels(static_cast<size_t>(8) * 8, Clear);
    TitleArt::Fill(pixels, 8, 8, 1, 0, false, std::vector<int>{4, 0, 8, 8, 0, 8});
    auto width = [&](int row) {
        int n = 0;
        for (int x = 0; x < 8; ++x) {
            n += pixels[static_cast<size_t>(row) * 8 + static_cast<size_t>(x)] == White ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(width(0), 8);  // y = 7.5: from 0.25 to 7.75, rounded to 0 .. 8
    EXPECT_EQ(width(7), 0);  // y = 0.5: from 3.75 to 4.25, both rounded to 4
    EXPECT_EQ(width(1), 6);  // y = 6.5: 0.75 .. 7.25
    EXPECT_EQ(width(5), 2);  // y = 2.5: 2.75 .. 5.25
}

TEST(TitleArtTest, TheWordMarkLeansAndTakesTwoGradients) {
    std::vector<Color32> pixels(static_cast<size_t>(20) * 5 * 42 * 5, Clear);
    // A bar of grid rows 8 to 40, two units wide, as a cool letter.
    TitleArt::Fill(pixels, 20, 42, 5, 0, true, std::vector<int>{0, 8, 2, 8, 2, 40, 0, 40});
    const int w = 100;
    const int h = 210;
    // At y = 40 the row is not shifted; at y = 8 it is shifted 0.13 x 32 = 4.16 grid units right.
    const Color32 bottom = pixels[static_cast<size_t>(h - 1 - 199) * w + 0];
    EXPECT_EQ(bottom, (Color{0.69f, 0.89f, 1, 1}.ToColor32()));
    EXPECT_EQ(pixels[static_cast<size_t>(h - 1 - 41) * w + 0], Clear);
    const Color32 top = pixels[static_cast<size_t>(h - 1 - 41) * w + 21];
    EXPECT_EQ(top.A, 255);
    EXPECT_GE(top.R, 250);

    // From grid column 100 on, letters are warm: orange at the foot.
    std::vector<Color32> wide(static_cast<size_t>(1040) * 210, Clear);
    TitleArt::Fill(wide, 208, 42, 5, 100, true, std::vector<int>{0, 8, 2, 8, 2, 40, 0, 40});
    EXPECT_EQ(wide[static_cast<size_t>(h - 1 - 199) * 1040 + 500], (Color{1, 0.49f, 0.12f, 1}.ToColor32()));
}

class TitleArtTextures : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_NE(test::HeadlessGlWindow(&error), nullptr) << error;
        TitleArt::ResetForTests();
    }
    void TearDown() override { TitleArt::ResetForTests(); }
};

TEST_F(TitleArtTextures, EachTextureIsPaintedOnceAtItsSize) {
    const std::shared_ptr<Texture>& logo = TitleArt::Logo();
    EXPECT_EQ(logo->Width(), 1040);
    EXPECT_EQ(logo->Height(), 210);
    EXPECT_EQ(TitleArt::Logo().get(), logo.get());
    EXPECT_EQ(TitleArt::Painted(), 1);
    EXPECT_EQ(TitleArt::Rain()->Wrap(), TextureWrap::Repeat);
    EXPECT_EQ(TitleArt::Glow()->Wrap(), TextureWrap::Clamp);
    EXPECT_EQ(TitleArt::Shade()->GetPixel(0, 0).A, 255);
    EXPECT_EQ(TitleArt::Shade()->GetPixel(127, 0).A, 0);
    EXPECT_EQ(TitleArt::Bottom()->GetPixel(0, 0).A, 255);
    EXPECT_EQ(TitleArt::Icon(TitleArt::Symbol::Daily)->Width(), 128);
    // The star's centre is filled, its corners are not.
    EXPECT_EQ(TitleArt::Icon(TitleArt::Symbol::Daily)->GetPixel(64, 64), White);
    EXPECT_EQ(TitleArt::Icon(TitleArt::Symbol::Daily)->GetPixel(2, 2), Clear);
    EXPECT_EQ(TitleArt::Painted(), 6);
}

}  // namespace
}  // namespace tarvik
