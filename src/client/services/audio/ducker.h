#pragma once

namespace tarvik {

/// Ducks the music after a heavy impact: half volume for `Hold` seconds, then back to full over
/// `Release`. Times are unscaled seconds.
class Ducker {
public:
    static constexpr float DuckGain = 0.5f;
    static constexpr float Hold = 0.8f;
    static constexpr float Release = 0.3f;

    void Trigger(float now) { _until = now + Hold; }
    /// Music gain at a time: 1, DuckGain while held, a linear release in between.
    [[nodiscard]] float Gain(float now) const;
    void Clear() { _until = -1.0f; }

private:
    float _until = -1.0f;
};

}  // namespace tarvik
