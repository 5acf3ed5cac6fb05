/*
 * Holds screen effect strengths that events raise and Tick moves on. Flash and vignette jump up
 * and fade to 0, while the letterbox slides towards its target.
 */
#include "client/services/feel/screen_fx_state.h"

#include <algorithm>

namespace tarvik {

namespace {
constexpr float FlashWindow = 1.0f;
constexpr int FlashesPerWindow = 3;
constexpr float FlashDecay = 3.5f;
constexpr float VignetteDecay = 1.4f;
constexpr float LetterboxSpeed = 4.0f;
}  // namespace

void ScreenFxState::AddVignette(float strength) {
    // The stronger value wins, so overlapping hits do not add up.
    Vignette = std::max(Vignette, strength);
}

void ScreenFxState::AddFlash(float strength, float now) {
    // In a window opened at 10.0, flashes at 10.3 and 10.6 pass, one at 10.9 is dropped, and 11.0
    // opens a new window.
    if (now - _flashWindowStart >= FlashWindow) {
        _flashWindowStart = now;
        _flashesInWindow = 0;
    } else if (_flashesInWindow >= FlashesPerWindow) {
        return;
    }
    ++_flashesInWindow;
    Flash = std::max(Flash, strength);
}

void ScreenFxState::Tick(float dt) {
    Flash = std::max(0.0f, Flash - FlashDecay * dt);
    Vignette = std::max(0.0f, Vignette - VignetteDecay * dt);
    float step = LetterboxSpeed * dt;
    if (Letterbox < LetterboxTarget) {
        // Clamped so that a long frame cannot overshoot the target.
        Letterbox = std::min(LetterboxTarget, Letterbox + step);
    } else if (Letterbox > LetterboxTarget) {
        Letterbox = std::max(LetterboxTarget, Letterbox - step);
    }
}

void ScreenFxState::Clear() {
    Flash = 0.0f;
    Vignette = 0.0f;
    LetterboxTarget = 0.0f;
}

}  // namespace tarvik
