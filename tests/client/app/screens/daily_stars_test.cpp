/*
 * Samples single pixels of the computed star, glow, outline and twinkle pictures to check their
 * form and orientation, then checks the tint of each mark.
 */
#include "client/app/screens/daily_stars.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

std::uint8_t At(const std::vector<std::uint8_t>& alpha, int x, int y) {
    // Rows are stored one after another, N values each; row 0 is the star's lower edge, as the tip
    // near y = 58 shows.
    return alpha[static_cast<std::size_t>(y) * DailyStars::N + static_cast<std::size_t>(x)];
}

TEST(DailyStarsTest, TheShapesHaveOneTipUpAndAnOutlineBand) {
    const DailyStars::Shapes s = DailyStars::ComputeShapes();
    // Row 58 lies just inside the upper tip and row 61 just beyond it, so a flipped or enlarged
    // star fails.
    EXPECT_EQ(At(s.Fill, 31, 58), 255);
    EXPECT_EQ(At(s.Fill, 31, 61), 0);
    EXPECT_EQ(At(s.Fill, 31, 5), 0);  // between the two lower tips
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{63, 0}, std::pair{0, 63}, std::pair{63, 63}}) {
        EXPECT_EQ(At(s.Fill, x, y), 0);
        EXPECT_EQ(At(s.Glow, x, y), 0);
    }
    // The outline is hollow at the centre but opaque at the tip.
    EXPECT_EQ(At(s.Ring, 31, 31), 0);
    EXPECT_EQ(At(s.Ring, 31, 58), 255);
    EXPECT_GT(At(s.Glow, 31, 31), 240);
    EXPECT_GT(At(s.Spark, 31, 31), 240);
    EXPECT_EQ(At(s.Spark, 10, 10), 0);  // between the twinkle's rays
}

TEST(DailyStarsTest, MarksTakeTheirColours) {
    EXPECT_EQ(DailyStars::Tint(DailyStars::Mark::ToDo), DailyStars::Gold);
    EXPECT_EQ(DailyStars::Tint(DailyStars::Mark::Earned), DailyStars::Gold);
    EXPECT_EQ(DailyStars::Tint(DailyStars::Mark::AtRisk), DailyStars::Risk);
    EXPECT_EQ(DailyStars::Tint(DailyStars::Mark::Lost), DailyStars::Grey);
}

}  // namespace
}  // namespace tarvik
