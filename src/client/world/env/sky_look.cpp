/*
 * Maps a sky kind to its look by searching one constant table; a sky without a row gets the
 * caller's background with the neutral defaults of Look. The overload with five outputs goes
 * through the one that returns a record, so both give the same values.
 */
#include "client/world/env/sky_look.h"

namespace tarvik::SkyLook {

namespace {

struct Row {
    Sky Kind;
    Look Value;
};

// The background of Clear comes from the caller, so it is not in the table.
const Row* FindRow(Sky sky) {
    // Fields a row leaves out keep the defaults of Look, so Overcast has a white tint and neither
    // rain nor gusts. The table is static because FindRow returns pointers into it.
    static const Row rows[] = {
        {Sky::Overcast, {.Background = {0.58f, 0.63f, 0.70f, 1.0f}, .Sun = 0.75f}},
        {Sky::Rain, {.Background = {0.48f, 0.54f, 0.62f, 1.0f}, .Sun = 0.65f, .Rain = 0.45f}},
        {Sky::Downpour, {.Background = {0.38f, 0.43f, 0.50f, 1.0f}, .Sun = 0.55f, .Rain = 1.0f}},
        {Sky::Storm, {.Background = {0.27f, 0.30f, 0.38f, 1.0f}, .Sun = 0.45f, .Rain = 0.85f, .Gust = 0.3f}},
        {Sky::DryStorm,
         {.Background = {0.45f, 0.38f, 0.32f, 1.0f}, .Sun = 0.6f, .SunTint = {1.0f, 0.85f, 0.70f, 1.0f}, .Gust = 0.3f}},
        {Sky::HeatWave,
         {.Background = {0.86f, 0.74f, 0.55f, 1.0f}, .Sun = 1.12f, .SunTint = {1.0f, 0.88f, 0.70f, 1.0f}}},
        {Sky::Windstorm, {.Background = {0.62f, 0.66f, 0.70f, 1.0f}, .Sun = 0.8f, .Gust = 1.0f}},
        {Sky::Fog, {.Background = {0.75f, 0.78f, 0.80f, 1.0f}, .Sun = 0.7f}},
    };
    for (const Row& row : rows) {
        if (row.Kind == sky) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace

void Get(Sky sky, const Color& clearBackground, Color& background, float& sun, Color& sunTint, float& rain,
         float& gust) {
    // The whole look is worked out before any output is written, so background may be the same
    // object as clearBackground.
    Look look = Get(sky, clearBackground);
    background = look.Background;
    sun = look.Sun;
    sunTint = look.SunTint;
    rain = look.Rain;
    gust = look.Gust;
}

Look Get(Sky sky, const Color& clearBackground) {
    if (const Row* row = FindRow(sky)) {
        return row->Value;
    }
    return {.Background = clearBackground};
}

}  // namespace tarvik::SkyLook
