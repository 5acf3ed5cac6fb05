#pragma once

namespace tarvik {

/// The full-screen overlays the feel director raises and the battle HUD draws: a flash, a darkening vignette and
/// letterbox bars, with their decay and a limit of three flashes a second. Times are unscaled seconds.
class ScreenFxState {
public:
    /// Opacity of the full-screen flash; 0 for none.
    float Flash = 0.0f;
    /// Opacity of the vignette; 0 for none.
    float Vignette = 0.0f;
    /// Current amount of the letterbox bars, 0..1.
    float Letterbox = 0.0f;
    /// 0 or 1: what Letterbox moves towards.
    float LetterboxTarget = 0.0f;

    /// The vignette becomes at least this strong.
    void AddVignette(float strength);
    /// A flash at least this strong, unless three already started in the current one-second window.
    void AddFlash(float strength, float now);
    /// Decays flash and vignette and moves the letterbox; once a frame with the unscaled frame time.
    void Tick(float dt);
    /// Drops flash and vignette and lets the letterbox ease out.
    void Clear();

private:
    float _flashWindowStart = 0.0f;
    int _flashesInWindow = 0;
};

}  // namespace tarvik
