/*
 * Sorts the keys once, at construction, so that Evaluate can find the segment around a time by
 * binary search and blend its two ends with Hermite weights.
 */
#include "host/render/renderers/curve.h"

#include <algorithm>

namespace tarvik {

Curve::Curve(std::vector<Key> keys, float multiplier) : Multiplier(multiplier), _keys(std::move(keys)) {
    std::stable_sort(_keys.begin(), _keys.end(), [](const Key& a, const Key& b) { return a.Time < b.Time; });
}

Curve Curve::Constant(float value) {
    return Curve({{0.0f, value, 0.0f, 0.0f}});
}

Curve Curve::Linear(float from, float to) {
    // The segment is one unit long, so its rise is its slope; equal tangents at both ends make the
    // cubic a straight line.
    float slope = to - from;
    return Curve({{0.0f, from, slope, slope}, {1.0f, to, slope, slope}});
}

Curve Curve::EaseInOut(float from, float to) {
    return Curve({{0.0f, from, 0.0f, 0.0f}, {1.0f, to, 0.0f, 0.0f}});
}

float Curve::Evaluate(float time) const {
    if (_keys.empty()) {
        return Multiplier;
    }
    if (time <= _keys.front().Time) {
        return _keys.front().Value * Multiplier;
    }
    if (time >= _keys.back().Time) {
        return _keys.back().Value * Multiplier;
    }
    // The first key later than time; a time strictly between the end keys has a neighbour on both
    // sides.
    auto next =
        std::upper_bound(_keys.begin(), _keys.end(), time, [](float t, const Key& key) { return t < key.Time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    float span = b.Time - a.Time;
    if (span <= 0.0f) {
        return b.Value * Multiplier;
    }
    float t = (time - a.Time) / span;
    float t2 = t * t;
    float t3 = t2 * t;
    float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    float h10 = t3 - 2.0f * t2 + t;
    float h01 = -2.0f * t3 + 3.0f * t2;
    float h11 = t3 - t2;
    // Tangents are per unit of time, hence the span factor. Linear(2, 6) at 0.25: 1.6875 + 0.5625
    // + 0.9375 - 0.1875 = 3.
    float value = h00 * a.Value + h10 * span * a.OutTangent + h01 * b.Value + h11 * span * b.InTangent;
    return value * Multiplier;
}

}  // namespace tarvik
