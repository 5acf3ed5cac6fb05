/*
 * Checks the table that turns a kind of sky into a background colour, sun strength, tint, rain and
 * gust, one row at a time.
 */
#include <gtest/gtest.h>

#include "client/world/env/sky_look.h"

namespace tarvik {
namespace {

TEST(SkyLook, EachSkyHasItsRow) {
    // The four channels differ, so a swapped channel would show.
    const Color clear{0.1f, 0.2f, 0.3f, 0.4f};
    struct Case {
        Sky Kind;
        float BackgroundR;
        float Sun;
        float TintB;
        float Rain;
        float Gust;
    };
    // The clear sky takes its background from the colour passed in, hence 0.1. A value outside the
    // enum, 42, gets the same results as the clear sky.
    const Case cases[] = {
        {Sky::Clear, 0.1f, 1.0f, 1.0f, 0.0f, 0.0f},       {Sky::Overcast, 0.58f, 0.75f, 1.0f, 0.0f, 0.0f},
        {Sky::Rain, 0.48f, 0.65f, 1.0f, 0.45f, 0.0f},     {Sky::Downpour, 0.38f, 0.55f, 1.0f, 1.0f, 0.0f},
        {Sky::Storm, 0.27f, 0.45f, 1.0f, 0.85f, 0.3f},    {Sky::DryStorm, 0.45f, 0.6f, 0.70f, 0.0f, 0.3f},
        {Sky::HeatWave, 0.86f, 1.12f, 0.70f, 0.0f, 0.0f}, {Sky::Windstorm, 0.62f, 0.8f, 1.0f, 0.0f, 1.0f},
        {Sky::Fog, 0.75f, 0.7f, 1.0f, 0.0f, 0.0f},        {static_cast<Sky>(42), 0.1f, 1.0f, 1.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        Color background;
        // Starts at -1, which no row contains, so an output that Get failed to write cannot pass
        // for an expected 0.
        float sun = -1.0f;
        Color tint;
        float rain = -1.0f;
        float gust = -1.0f;
        SkyLook::Get(c.Kind, clear, background, sun, tint, rain, gust);
        SCOPED_TRACE(static_cast<int>(c.Kind));
        EXPECT_FLOAT_EQ(background.R, c.BackgroundR);
        EXPECT_FLOAT_EQ(sun, c.Sun);
        EXPECT_FLOAT_EQ(tint.B, c.TintB);
        EXPECT_FLOAT_EQ(rain, c.Rain);
        EXPECT_FLOAT_EQ(gust, c.Gust);
    }
    Color background;
    float sun = 0.0f;
    Color tint;
    float rain = 0.0f;
    float gust = 0.0f;
    SkyLook::Get(Sky::Clear, clear, background, sun, tint, rain, gust);
    // The caller's alpha comes through unchanged too.
    EXPECT_EQ(background.A, 0.4f);
}

}  // namespace
}  // namespace tarvik
