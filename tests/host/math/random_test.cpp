/*
 * Draws 4000 rounds from a seeded generator, checking each value's range at once and the spread
 * over all rounds at the end.
 */
#include "host/math/random.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarvik {
namespace {

TEST(Random, DrawsStayInTheirRangesAndSpreadOverThem) {
    Random::Seed(7);
    // The extremes start at the opposite ends, so the first draw replaces them.
    float low = 1.0f;
    float high = 0.0f;
    int hits[4] = {};
    for (int i = 0; i < 4000; ++i) {
        float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        low = std::fmin(low, v);
        high = std::fmax(high, v);
        int k = Random::Range(0, 4);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 4);
        ++hits[k];
        glm::vec2 c = Random::InsideUnitCircle();
        ASSERT_LE(c.x * c.x + c.y * c.y, 1.0f);
        glm::vec3 s = Random::OnUnitSphere();
        ASSERT_NEAR(std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z), 1.0f, 1e-4f);
    }
    EXPECT_LT(low, 0.01f);
    EXPECT_GT(high, 0.99f);
    // An even spread puts about 1000 draws in each of the four slots; 850 leaves room for chance.
    for (int h : hits) {
        EXPECT_GT(h, 850);
    }
    // An empty or reversed range gives its first argument.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(2.0f, 1.0f), 2.0f);
}

}  // namespace
}  // namespace tarvik
