/*
 * Maps a music mode, the chaos level and the turn clock to one target volume per layer and a
 * low-pass cutoff, and moves a volume toward a target in limited steps. No state is kept here, so
 * the caller holds the current volume and passes it back to Fade.
 */
#include "client/services/audio/music_mixer.h"

#include <algorithm>
#include <cmath>

#include "client/services/audio/sfx_synth.h"

namespace tarvik::MusicMixer {

float Targets(MusicMode mode, float chaos, float secondsLeft, bool killCam,
              std::array<float, MusicLayerCount>& target) {
    target.fill(0.0f);
    float c = SfxSynth::Clamp01(chaos);
    // A negative clock means no clock, so it must not count as tense: 9.9 seconds left adds 0.01
    // to the lead, exactly 10 adds nothing.
    float tense = secondsLeft >= 0.0f && secondsLeft < TenseSeconds ? 0.01f : 0.0f;
    auto set = [&target](MusicLayer layer, float value) { target[static_cast<std::size_t>(layer)] = value; };
    float cutoff = OpenCutoff;
    switch (mode) {
        case MusicMode::Silent:
            break;
        case MusicMode::Menu:
            set(MusicLayer::Pad, 0.3f);
            set(MusicLayer::Bass, 0.3f);
            set(MusicLayer::Perc, 0.38f);
            set(MusicLayer::Lead, 0.29f);
            cutoff = AimCutoff;
            break;
        case MusicMode::Aiming:
            set(MusicLayer::Pad, 0.3f - 0.04f * c);
            set(MusicLayer::Bass, 0.30f + 0.01f * c);
            set(MusicLayer::Perc, 0.36f + 0.02f * c);
            set(MusicLayer::Lead, 0.28f + 0.02f * c + tense);
            cutoff = AimCutoff;
            break;
        case MusicMode::Flight:
            set(MusicLayer::Pad, 0.3f - 0.04f * c);
            set(MusicLayer::Bass, 0.32f + 0.01f * c);
            set(MusicLayer::Perc, 0.39f + 0.02f * c);
            set(MusicLayer::Lead, 0.31f + 0.02f * c + tense);
            break;
        case MusicMode::Shop:
        case MusicMode::Result:
            set(MusicLayer::Shop, 0.7f);
            break;
    }
    // The kill cam replaces the cutoff of whichever mode is active.
    return killCam ? KillCamCutoff : cutoff;
}

float Fade(float current, float target, float dt, float seconds) {
    // With seconds = 2 and dt = 0.02 the step is 0.01; the floor prevents division by zero.
    float step = dt / std::max(0.01f, seconds);
    if (std::abs(target - current) <= step) {
        return target;
    }
    return current < target ? current + step : current - step;
}

}  // namespace tarvik::MusicMixer
