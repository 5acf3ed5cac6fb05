/*
 * Checks the player's feel settings, the signals that announce feel moments, and the flash,
 * vignette and letterbox values of the screen effects. The settings are static and backed by the
 * preferences, so the fixture clears both around each test, and ResetForTests makes the next read
 * come from the store. Signals and screen effects need no fixture, as their tests hold the
 * subscriptions and the state locally.
 */
#include <gtest/gtest.h>

#include "client/services/feel/feel_settings.h"
#include "client/services/feel/feel_signals.h"
#include "client/services/feel/screen_fx_state.h"
#include "client/world/fx/fx_quality.h"
#include "host/system/preferences.h"

namespace tarvik {
namespace {

class FeelSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::DeleteAll();
        FeelSettings::ResetForTests();
    }
    void TearDown() override {
        Preferences::DeleteAll();
        FeelSettings::ResetForTests();
        // The shake setting also reaches FxQuality::CameraShake, which would otherwise stay
        // switched off for later tests.
        FxQuality::Reset();
    }
};

TEST_F(FeelSettingsTest, DefaultsWithNothingStored) {
    EXPECT_EQ(FeelSettings::Intensity(), 1);
    EXPECT_EQ(FeelSettings::Strength(), 1.0f);
    EXPECT_EQ(FeelSettings::Quips(), QuipMode::AiOnly);
    EXPECT_TRUE(FeelSettings::Haptics());
    EXPECT_TRUE(FeelSettings::Shake());
}

TEST_F(FeelSettingsTest, StoredValuesAreClampedOnRead) {
    // Intensity goes to the nearest end, 7 to 2, but an unknown quip mode falls back to AiOnly,
    // and a switch counts any nonzero number as on.
    Preferences::SetInt(FeelSettings::KeyIntensity, 7);
    Preferences::SetInt(FeelSettings::KeyQuips, 9);
    Preferences::SetInt(FeelSettings::KeyHaptics, 5);
    Preferences::SetInt(FeelSettings::KeyShake, 0);
    EXPECT_EQ(FeelSettings::Intensity(), 2);
    EXPECT_EQ(FeelSettings::Strength(), 1.4f);
    EXPECT_EQ(FeelSettings::Quips(), QuipMode::AiOnly);
    EXPECT_TRUE(FeelSettings::Haptics());
    EXPECT_FALSE(FeelSettings::Shake());
    EXPECT_FALSE(FxQuality::CameraShake);  // the camera rig reads the same switch

    FeelSettings::ResetForTests();
    // Stored after the reset, so the read below starts from -4 and lands on the lower end, 0.
    Preferences::SetInt(FeelSettings::KeyIntensity, -4);
    EXPECT_EQ(FeelSettings::Intensity(), 0);
    EXPECT_EQ(FeelSettings::Strength(), 0.5f);
}

TEST_F(FeelSettingsTest, SettersWrapAndStore) {
    // Unlike stored values, set values wrap around the three levels: 3 becomes 0 and 5 becomes 2.
    // For -1 a plain C++ remainder would stay -1, so the setter has to bring it up to 2.
    for (auto [set, read] : {std::pair{3, 0}, {-1, 2}, {5, 2}, {1, 1}}) {
        FeelSettings::SetIntensity(set);
        EXPECT_EQ(FeelSettings::Intensity(), read) << set;
        // The fallback -9 is no valid level, so a value that was never stored would show up here.
        EXPECT_EQ(Preferences::GetInt(FeelSettings::KeyIntensity, -9), read) << set;
    }
    FeelSettings::SetQuips(QuipMode::Off);
    FeelSettings::SetShake(false);
    FeelSettings::SetHaptics(false);
    FeelSettings::ResetForTests();  // read back from the preferences
    EXPECT_EQ(FeelSettings::Quips(), QuipMode::Off);
    EXPECT_FALSE(FeelSettings::Shake());
    EXPECT_FALSE(FeelSettings::Haptics());

    QuipMode mode = QuipMode::AiOnly;
    // The modes form a ring, AiOnly, On, Off, and back to AiOnly.
    mode = FeelSettings::NextQuipMode(mode);
    EXPECT_EQ(mode, QuipMode::On);
    mode = FeelSettings::NextQuipMode(mode);
    EXPECT_EQ(mode, QuipMode::Off);
    EXPECT_EQ(FeelSettings::NextQuipMode(mode), QuipMode::AiOnly);
}

TEST(FeelSignals, SubscribersHearInOrderAndSilenceIsHarmless) {
    FeelSignals::RaiseCallout(CalloutKind::Sweep, 1, 4);  // nobody listens
    std::vector<int> heard;
    Subscription first = FeelSignals::Callout().Subscribe([&](CalloutKind kind, int seat, int step) {
        heard.insert(heard.end(), {1, static_cast<int>(kind), seat, step});
    });
    Subscription second = FeelSignals::Callout().Subscribe([&](CalloutKind, int, int) { heard.push_back(2); });
    FeelSignals::RaiseCallout(CalloutKind::Sweep, 1, 4);
    // The first listener writes its mark 1, the kind (Sweep is 5), seat 1 and step 4; the second
    // then adds its 2. Subscription order decides the sequence.
    EXPECT_EQ(heard, (std::vector<int>{1, 5, 1, 4, 2}));
    // Resetting a subscription ends that one alone; the second listener still hears the next
    // callout.
    first.Reset();
    heard.clear();
    FeelSignals::RaiseCallout(CalloutKind::FirstKill, 0, 1);
    EXPECT_EQ(heard, (std::vector<int>{2}));
}

TEST(ScreenFxState, AtMostThreeFlashesASecond) {
    ScreenFxState fx;
    // This flash opens the one-second window. The weaker one at 5.6 still uses up a place, which
    // is why the one at 5.9 is refused although it is stronger.
    fx.AddFlash(0.2f, 5.0f);
    fx.AddFlash(0.3f, 5.3f);
    fx.AddFlash(0.1f, 5.6f);  // weaker: kept, does not lower
    EXPECT_EQ(fx.Flash, 0.3f);
    fx.AddFlash(0.9f, 5.9f);  // a fourth in the window
    EXPECT_EQ(fx.Flash, 0.3f);
    fx.AddFlash(0.9f, 6.0f);  // a second after the window opened
    EXPECT_EQ(fx.Flash, 0.9f);
}

TEST(ScreenFxState, DecayAndLetterbox) {
    ScreenFxState fx;
    fx.AddFlash(1.0f, 10.0f);
    fx.AddVignette(0.7f);
    fx.LetterboxTarget = 1.0f;
    // Fifteen ticks are 0.25 s: the letterbox has arrived while the flash is still fading. The
    // flash is gone at 18 ticks (0.3 s) and the vignette at 30 (0.5 s).
    for (int i = 0; i < 15; ++i) {
        fx.Tick(1.0f / 60.0f);
    }
    EXPECT_GT(fx.Flash, 0.0f);
    EXPECT_EQ(fx.Letterbox, 1.0f);  // lands exactly, no overshoot
    for (int i = 0; i < 3; ++i) {
        fx.Tick(1.0f / 60.0f);
    }
    EXPECT_EQ(fx.Flash, 0.0f);
    EXPECT_GT(fx.Vignette, 0.0f);
    for (int i = 0; i < 12; ++i) {
        fx.Tick(1.0f / 60.0f);
    }
    // Repeated float steps may leave a tiny remainder, hence a tolerance here.
    EXPECT_NEAR(fx.Vignette, 0.0f, 1e-5f);
    fx.Clear();
    EXPECT_EQ(fx.LetterboxTarget, 0.0f);
    EXPECT_EQ(fx.Letterbox, 1.0f);  // eases out on its own
}

}  // namespace
}  // namespace tarvik
