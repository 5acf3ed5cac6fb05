/*
 * Checks how the effect quality level is chosen and what follows from it. The level comes from the
 * platform and its memory on first read, unless one was written before, and the particle, rain and
 * other budgets depend on it. The comfort switches are set separately. All of this is static state
 * shared by the whole process, so the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include "client/world/fx/fx_quality.h"
#include "host/system/platform.h"

namespace tarvik {
namespace {

class FxQualityTest : public ::testing::Test {
protected:
    void SetUp() override {
        FxQuality::Reset();
        Platform::Reset();
    }
    void TearDown() override {
        FxQuality::Reset();
        Platform::Reset();
    }
};

TEST_F(FxQualityTest, DefaultLevelFollowsPlatformAndMemory) {
    struct Case {
        PlatformKind Kind;
        int Megabytes;
        FxQualityLevel Expected;
    };
    // Android and Web turn from Low to Medium at 3000 MB: 2999 is Low, 3000 is Medium. A reading
    // of zero or less counts as unknown and gives Medium, not Low. Desktop and Windows get High
    // even with 512 or 0.
    const Case cases[] = {
        {PlatformKind::Desktop, 512, FxQualityLevel::High}, {PlatformKind::Windows, 0, FxQualityLevel::High},
        {PlatformKind::Android, 2999, FxQualityLevel::Low}, {PlatformKind::Android, 3000, FxQualityLevel::Medium},
        {PlatformKind::Android, 0, FxQualityLevel::Medium}, {PlatformKind::Web, -5, FxQualityLevel::Medium},
        {PlatformKind::Web, 1024, FxQualityLevel::Low},
    };
    for (const Case& c : cases) {
        Platform::SetKind(c.Kind);
        Platform::SetSystemMemoryMegabytes(c.Megabytes);
        EXPECT_EQ(FxQuality::Default(), c.Expected) << static_cast<int>(c.Kind) << " " << c.Megabytes;
    }
}

TEST_F(FxQualityTest, LevelIsFixedOnFirstReadUnlessWrittenFirst) {
    Platform::SetKind(PlatformKind::Android);
    Platform::SetSystemMemoryMegabytes(1000);
    EXPECT_EQ(FxQuality::Level(), FxQualityLevel::Low);
    // The device check ran once; a later change of the device does not move the level.
    Platform::SetSystemMemoryMegabytes(8000);
    EXPECT_EQ(FxQuality::Level(), FxQualityLevel::Low);

    // Reset forgets the fixed level. The device, Android with 8000 MB, would now give Medium, so
    // reading High shows that the written level wins.
    FxQuality::Reset();
    FxQuality::SetLevel(FxQualityLevel::High);
    EXPECT_EQ(FxQuality::Level(), FxQualityLevel::High);
}

TEST_F(FxQualityTest, BudgetsByLevel) {
    struct Row {
        FxQualityLevel Level;
        int Particles, Rain, Fire, Chunks, Tanks;
        bool Splashes;
    };
    // Values are matched to the fields by position, so a new budget needs its place in both.
    // Medium and High share the tank count and splashes.
    const Row rows[] = {
        {FxQualityLevel::Low, 300, 150, 8, 6, 3, false},
        {FxQualityLevel::Medium, 800, 400, 16, 10, 8, true},
        {FxQualityLevel::High, 1500, 800, 32, 24, 8, true},
    };
    for (const Row& row : rows) {
        FxQuality::SetLevel(row.Level);
        EXPECT_EQ(FxQuality::MaxParticles(), row.Particles);
        EXPECT_EQ(FxQuality::RainParticles(), row.Rain);
        EXPECT_EQ(FxQuality::FireEmitters(), row.Fire);
        EXPECT_EQ(FxQuality::ChunkBuildsPerFrame(), row.Chunks);
        EXPECT_EQ(FxQuality::SeeThroughTanks(), row.Tanks);
        EXPECT_EQ(FxQuality::Splashes(), row.Splashes);
    }
}

TEST_F(FxQualityTest, ComfortSwitches) {
    EXPECT_TRUE(FxQuality::CameraShake);
    EXPECT_EQ(FxQuality::FlashScale(), 1.0f);
    FxQuality::ReduceFlashes = true;
    EXPECT_EQ(FxQuality::FlashScale(), 0.3f);

    struct Case {
        int Level;
        float Fade, Radius;
    };
    // Values outside 0 to 3, here 4 and -1, fall back to the numbers of level 2, so a bad stored
    // setting still gives a usable view.
    const Case cases[] = {{0, 0.0f, 1.0f},  {1, 0.45f, 0.85f}, {2, 0.62f, 1.0f},
                          {3, 0.7f, 1.25f}, {4, 0.62f, 1.0f},  {-1, 0.62f, 1.0f}};
    for (const Case& c : cases) {
        FxQuality::SeeThrough = static_cast<SeeThroughLevel>(c.Level);
        EXPECT_EQ(FxQuality::SeeThroughFade(), c.Fade) << c.Level;
        EXPECT_EQ(FxQuality::SeeThroughRadius(), c.Radius) << c.Level;
    }
}

}  // namespace
}  // namespace tarvik
