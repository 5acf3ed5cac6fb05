#pragma once

namespace tarvik {

/// The start-up intro: the title scene settles from a zoomed view, letterbox bars withdraw, the word-mark fades in
/// large and glides to its place above the menu while a progress line runs along the bottom. Escape, Space, Enter
/// or the skip button end it. Sizes are virtual units. Main thread only.
class TitleIntro {
public:
    static constexpr float MotionDuration = 4.2f;
    static constexpr float StillDuration = 1.5f;

    /// Not started; skipped from the start when `skip`.
    explicit TitleIntro(bool skip);

    /// Seconds: 4.2 with motion, 1.5 without.
    [[nodiscard]] float Duration() const { return _motion ? MotionDuration : StillDuration; }
    [[nodiscard]] bool Active() const;
    [[nodiscard]] bool Motion() const { return _motion; }
    /// 0 before the start, then the share of the duration elapsed.
    [[nodiscard]] float Progress() const;
    void Skip() { _skipped = true; }
    void HandleKeys();
    void Draw(float width, float height);

    /// The look of the intro at a progress, for tests and pictures.
    struct Frame {
        float Settle = 1;
        float Menu = 1;
        float Opacity = 1;
    };
    [[nodiscard]] static Frame At(float progress, bool motion);

private:
    float _start = -1;
    bool _skipped = false;
    bool _motion = false;
};

}  // namespace tarvik
