#include "core/projectiles/launch_math.h"

#include <gtest/gtest.h>

#include "core/hex/hex_layout.h"

namespace tarvik {
namespace {

TEST(LaunchMathTest, YawTowardsNamesTheCompassOfTheWorld) {
    HexLayout layout(100.0, 64.0);
    struct Case {
        int ToQ, ToR;
        int Expected;
    };
    // Direction 0 is +X; direction 2 (0, -1) is mostly -Z; (1, -2) is due -Z; (-1, 2) due +Z.
    const Case cases[] = {
        {0, 0, 0}, {1, 0, 900}, {-1, 0, 2700}, {1, -2, 1800}, {-1, 2, 0}, {0, -1, 2100}, {1, -1, 1500}, {0, 1, 300},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LaunchMath::YawTowards(layout, 0, 0, c.ToQ, c.ToR), c.Expected) << c.ToQ << "," << c.ToR;
    }
}

TEST(LaunchMathTest, YawTowardsIsRelativeToTheStartColumnAndStaysInOneTurn) {
    HexLayout layout(100.0, 64.0);
    EXPECT_EQ(LaunchMath::YawTowards(layout, 5, -3, 6, -3), 900);
    EXPECT_EQ(LaunchMath::YawTowards(layout, 5, -3, 5, -3), 0);
    for (int q = -4; q <= 4; ++q) {
        for (int r = -4; r <= 4; ++r) {
            int yaw = LaunchMath::YawTowards(layout, 0, 0, q, r);
            EXPECT_GE(yaw, 0);
            EXPECT_LT(yaw, 3600);
        }
    }
}

}  // namespace
}  // namespace tarvik
