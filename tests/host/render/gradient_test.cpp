/*
 * Checks that replacing a gradient's keys by index gives the same colours as building the gradient
 * from those values, and that an index without a key returns false and changes nothing.
 */
#include "host/render/renderers/gradient.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

void ExpectColor(const Color& actual, const Color& expected) {
    EXPECT_FLOAT_EQ(actual.R, expected.R);
    EXPECT_FLOAT_EQ(actual.G, expected.G);
    EXPECT_FLOAT_EQ(actual.B, expected.B);
    EXPECT_FLOAT_EQ(actual.A, expected.A);
}

TEST(GradientKeys, RetintingInPlaceMatchesAFreshGradientAndKeepsTheTimes) {
    // Keys given out of order are sorted by time, so indices count from the earliest key.
    Gradient g({{{0, 0, 1, 1}, 1.0f}, {{1, 0, 0, 1}, 0.0f}}, {{0.0f, 1.0f}, {1.0f, 0.0f}});
    EXPECT_TRUE(g.SetColorKey(0, {0.2f, 0.4f, 0.6f, 1.0f}));
    EXPECT_TRUE(g.SetColorKey(1, {1.0f, 0.8f, 0.0f, 1.0f}));
    EXPECT_TRUE(g.SetAlphaKey(0, 0.9f));
    EXPECT_TRUE(g.SetAlphaKey(1, 0.1f));
    // In both lists the key at time 0 was given second, so index 0 reaches it only after sorting:
    // alpha 0.9 belongs at time 0 and 0.1 at time 1.
    Gradient fresh = Gradient::Between({0.2f, 0.4f, 0.6f, 0.9f}, {1.0f, 0.8f, 0.0f, 0.1f});
    // Times outside 0 to 1 are sampled as well, so the colours beyond the end keys must agree too.
    for (float t : {-0.5f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.5f}) {
        SCOPED_TRACE(t);
        ExpectColor(g.Evaluate(t), fresh.Evaluate(t));
    }
}

TEST(GradientKeys, AMissingKeyIsRefusedAndChangesNothing) {
    Gradient g = Gradient::Between({1, 0, 0, 1}, {0, 0, 1, 0});
    Color before = g.Evaluate(0.3f);
    EXPECT_FALSE(g.SetColorKey(2, {0, 1, 0, 1}));
    EXPECT_FALSE(g.SetAlphaKey(2, 0.5f));
    ExpectColor(g.Evaluate(0.3f), before);
    Gradient empty;
    EXPECT_FALSE(empty.SetColorKey(0, {0, 1, 0, 1}));
    EXPECT_FALSE(empty.SetAlphaKey(0, 0.5f));
    ExpectColor(empty.Evaluate(0.5f), Color::White());
}

}  // namespace
}  // namespace tarvik
