#pragma once

#include <vector>

namespace tarvik {

/// A value over time 0..1 (a particle's life, a line's length): keys joined by cubic Hermite
/// segments, held flat before the first key and after the last. The result is multiplied by
/// Multiplier. An empty curve is Multiplier everywhere.
class Curve {
public:
    struct Key {
        float Time = 0.0f;
        float Value = 0.0f;
        float InTangent = 0.0f;
        float OutTangent = 0.0f;
    };

    Curve() = default;
    /// Keys sorted by time; equal times keep their order.
    explicit Curve(std::vector<Key> keys, float multiplier = 1.0f);

    [[nodiscard]] static Curve Constant(float value);
    /// A straight line from (0, from) to (1, to).
    [[nodiscard]] static Curve Linear(float from, float to);
    /// From (0, from) to (1, to) with flat tangents at both ends.
    [[nodiscard]] static Curve EaseInOut(float from, float to);

    [[nodiscard]] float Evaluate(float time) const;
    [[nodiscard]] const std::vector<Key>& Keys() const { return _keys; }

    float Multiplier = 1.0f;

private:
    std::vector<Key> _keys;
};

}  // namespace tarvik
